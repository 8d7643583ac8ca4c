#include "app/widgets/desktop/search_text_highlight_widget.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>

using namespace tavrio;

namespace {

const QColor kMark(255, 214, 0);
const QColor kInk(40, 40, 40);

struct LimitCase
{
    const char *name;
    QString text;
    QString keyword;
    int maxLines;
    std::optional<int> leadIn;
    int width;
    int lines;
    bool elided;
    QString firstLine; // empty: not checked
};

std::ostream &operator<<(std::ostream &out, const LimitCase &c)
{
    return out << c.name;
}

const QString kLong = QStringLiteral("季度报告需要在周五之前整理完毕并提交给项目负责人审核，审核通过以后再同步到共享空间供所有成员查阅和补充意见");

class LineLimitTest : public testing::TestWithParam<LimitCase>
{
};

TEST_P(LineLimitTest, ShowsAtMostTheLimitAndCutsTheLastLine)
{
    const LimitCase &c = GetParam();
    SearchTextHighlightWidget widget({c.keyword, c.text, kMark, 14, kInk, c.maxLines, c.leadIn});
    widget.setFixedWidth(c.width);
    widget.resize(c.width, widget.heightForWidth(c.width));
    const QStringList lines = widget.shownLines();
    EXPECT_EQ(lines.size(), c.lines) << lines.join('|').toStdString();
    EXPECT_EQ(widget.isElided(), c.elided);
    EXPECT_EQ(widget.height(), c.lines * widget.lineAdvance());
    const QFontMetricsF metrics(widget.options().font);
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), c.width + 0.5) << line.toStdString();
    // What is shown is the start of the highlighted text, with the ellipsis last.
    QString shown = lines.join(QString());
    if (c.elided) {
        ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
        shown.chop(1);
    }
    const QString full = QString(widget.text()).remove(QLatin1Char('\n'));
    EXPECT_TRUE(c.elided ? full.startsWith(shown) && shown.size() < full.size() : full == shown)
        << shown.toStdString();
    if (!c.firstLine.isEmpty())
        EXPECT_EQ(lines.value(0), c.firstLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineLimitTest,
    testing::Values(
        LimitCase{"ShortTextOneLine", QStringLiteral("整理报告"), QStringLiteral("报告"), 3, 50, 200, 1, false,
                  QStringLiteral("整理报告")},
        LimitCase{"LongTextCutAtTwoLines", kLong, QStringLiteral("审核"), 2, 50, 200, 2, true, {}},
        LimitCase{"LongTextCutAtOneLine", kLong, QStringLiteral("审核"), 1, 50, 200, 1, true, {}},
        LimitCase{"LongTextWithinSixLines", kLong, QStringLiteral("审核"), 6, 50, 200, 4, false, {}},
        LimitCase{"HardBreaksPastTheLimit", QStringLiteral("第一行\n第二行\n第三行"), QStringLiteral("行"), 2, 50,
                  200, 2, true, QStringLiteral("第一行")},
        LimitCase{"HardBreaksExactlyAtTheLimit", QStringLiteral("第一行\n第二行"), QStringLiteral("行"), 2, 50, 200,
                  2, false, QStringLiteral("第一行")},
        LimitCase{"LateFirstMatchComesForward",
                  QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十关键词在这里"),
                  QStringLiteral("关键词"), 1, 5, 400, 1, false, QStringLiteral("...六七八九十关键词在这里")},
        LimitCase{"NoLeadInKeepsTheWholeText", QStringLiteral("abcdefghij KEY tail"), QStringLiteral("key"), 1,
                  std::nullopt, 400, 1, false, QStringLiteral("abcdefghij KEY tail")}),
    [](const testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

int markedPixels(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    int marked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            marked += image.pixelColor(x, y).rgb() == kMark.rgb();
    return marked;
}

} // namespace

TEST(SearchTextHighlightTest, OccurrencesSitOnTheHighlightColour)
{
    SearchTextHighlightWidget marked({QStringLiteral("report"), QStringLiteral("the REPORT is due"), kMark, 14, kInk, 3, 50});
    marked.resize(300, marked.heightForWidth(300));
    SearchTextHighlightWidget missing({QStringLiteral("absent"), QStringLiteral("the REPORT is due"), kMark, 14, kInk, 3, 50});
    missing.resize(300, missing.heightForWidth(300));
    EXPECT_GT(markedPixels(marked), 50);
    EXPECT_EQ(markedPixels(missing), 0);
    // The letters of the text, not of the keyword.
    EXPECT_EQ(marked.shownLines(), QStringList{QStringLiteral("the REPORT is due")});
}

TEST(SearchTextHighlightTest, DocumentTreeVariantIsOneWholeLine)
{
    const QString text = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十关键词");
    // A line limit and a lead-in given anyway are not read.
    doc_tree::SearchTextHighlightWidget row({QStringLiteral("关键词"), text, kMark, 14, kInk, 3, 5});
    row.resize(160, row.heightForWidth(160));
    const QStringList lines = row.shownLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(row.isElided());
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("一二三"))) << lines[0].toStdString();
    EXPECT_EQ(row.height(), row.lineAdvance());
}

TEST(SearchTextHighlightTest, ReadsAsItsTextForAssistiveTools)
{
    SearchTextHighlightWidget widget({QStringLiteral("周"), QStringLiteral("本周计划"), kMark, 14, kInk, 2, 50});
    EXPECT_EQ(widget.accessibleName(), QStringLiteral("本周计划"));
}
