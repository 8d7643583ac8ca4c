#include "editor/utils/rich_text_layout.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace editor {
namespace {

RichTextStyle baseStyle()
{
    RichTextStyle style;
    style.font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    style.font.setPixelSize(16);
    return style;
}

std::vector<RichRun> plainRuns(const QString &text)
{
    RichRun run;
    run.text = text;
    return {run};
}

struct Sample
{
    const char *name;
    QString text;
    double width;
};

class CaretTest : public ::testing::TestWithParam<Sample>
{
};

// Along every line the caret moves right, and the position under a caret is
// the caret's own position (with its affinity at soft line breaks).
TEST_P(CaretTest, CaretGrowsAndHitTestInvertsIt)
{
    RichTextLayout layout;
    layout.setRuns(plainRuns(GetParam().text), baseStyle());
    layout.layout(GetParam().width);
    ASSERT_EQ(layout.length(), GetParam().text.size());
    int lineCount = 0;
    double lastX = -1;
    double lastY = -1;
    for (qint64 p = 0; p <= layout.length(); ++p) {
        for (TextAffinity affinity : {TextAffinity::upstream, TextAffinity::downstream}) {
            const TextPosition at{p, affinity};
            const QPointF caret = layout.caretOffset(at);
            const double height = layout.caretHeight(at);
            ASSERT_GT(height, 0);
            if (affinity == TextAffinity::downstream) {
                if (caret.y() != lastY) {
                    ++lineCount;
                    lastY = caret.y();
                } else {
                    EXPECT_GT(caret.x(), lastX) << GetParam().name << " at " << p;
                }
                lastX = caret.x();
            }
            const TextPosition hit = layout.positionForPoint(caret + QPointF(0, height / 2));
            EXPECT_EQ(hit.offset, p) << GetParam().name << " at " << p;
            const TextRange line = layout.lineBoundary(at);
            if (hit.offset == line.end && p == line.end && line.end != layout.length())
                EXPECT_EQ(layout.lineBoundary(hit).start, line.start) << GetParam().name << " at " << p;
        }
    }
    EXPECT_GT(lineCount, 1) << "the sample must wrap";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CaretTest,
    ::testing::Values(Sample{"ascii", QStringLiteral("the quick brown fox jumps over the lazy dog again"), 120},
                      Sample{"cjk", QStringLiteral("中文文本的光标位置应当随字符前进并且可以换行显示"), 100},
                      Sample{"hardBreaks", QStringLiteral("ab\ncd\n\nef"), -1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RichTextLayout, SoftBreakAffinityPicksTheLine)
{
    RichTextLayout layout;
    layout.setRuns(plainRuns(QStringLiteral("aaaa bbbb cccc")), baseStyle());
    layout.layout(60);
    const TextRange first = layout.lineBoundary({0});
    ASSERT_LT(first.end, layout.length());
    const QPointF up = layout.caretOffset({first.end, TextAffinity::upstream});
    const QPointF down = layout.caretOffset({first.end, TextAffinity::downstream});
    EXPECT_LT(up.y(), down.y());
    EXPECT_GT(up.x(), down.x());
    EXPECT_EQ(layout.lineBoundary({first.end, TextAffinity::downstream}).start, first.end);
}

TEST(RichTextLayout, PlaceholdersSelectionAndWords)
{
    RichRun head;
    head.text = QStringLiteral("ab ");
    RichRun box;
    box.placeholder = QSizeF(30, 24);
    RichRun tail;
    tail.text = QStringLiteral(" 中文 word");
    tail.bold = true;
    RichTextLayout layout;
    layout.setRuns({head, box, tail}, baseStyle());
    layout.layout();
    EXPECT_EQ(layout.length(), 3 + 1 + 8);
    const auto boxes = layout.placeholderBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(boxes[0].width(), 30);
    EXPECT_DOUBLE_EQ(boxes[0].height(), 24);
    EXPECT_NEAR(layout.caretOffset({4}).x() - layout.caretOffset({3}).x(), 30, 0.5);
    EXPECT_GE(layout.height(), 24);

    EXPECT_TRUE(layout.boxesForSelection(2, 2).empty());
    const auto forward = layout.boxesForSelection(1, 6);
    const auto backward = layout.boxesForSelection(6, 1);
    ASSERT_EQ(forward.size(), 1u);
    EXPECT_EQ(forward, backward);
    EXPECT_NEAR(forward[0].left(), layout.caretOffset({1}).x(), 0.5);

    EXPECT_EQ(layout.wordBoundary({1}), (TextRange{0, 2}));
    EXPECT_EQ(layout.wordBoundary({10}), (TextRange{8, 12}));
    EXPECT_EQ(layout.lineBoundary({5}), (TextRange{0, 12}));

    QImage image(QSize(int(layout.width()) + 20, int(layout.height()) + 20), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    int painted = 0;
    layout.paint(painter, QPointF(10, 10), [&](QPainter &p, int index, const QRectF &rect) {
        EXPECT_EQ(index, 0);
        p.fillRect(rect, Qt::red);
        ++painted;
    });
    painter.end();
    EXPECT_EQ(painted, 1);
    const QPoint inBox = (boxes[0].center() + QPointF(10, 10)).toPoint();
    EXPECT_EQ(image.pixelColor(inBox), QColor(Qt::red));
}

TEST(RichTextLayout, ForcedStrutGivesEqualLines)
{
    RichTextStyle style = baseStyle();
    style.strutHeight = 30;
    RichRun small;
    small.text = QStringLiteral("a\n");
    RichRun big;
    big.text = QStringLiteral("B");
    big.fontSize = 28;
    RichTextLayout layout;
    layout.setRuns({small, big}, style);
    layout.layout();
    EXPECT_DOUBLE_EQ(layout.caretOffset({2}).y() - layout.caretOffset({0}).y(), 30);
    EXPECT_DOUBLE_EQ(layout.caretHeight({0}), layout.caretHeight({2}));
}

// An element's run tree lays out with the element's own positions: the
// formula run takes one position and gets the box its painter asks for.
TEST(RichTextLayout, ElementSpansKeepElementPositions)
{
    auto formula = PryxTextElement::make({.text = QStringLiteral("y"), .itemType = QStringLiteral("formula")});
    auto element = PryxTextElement::make(
        {.text = QStringLiteral("ab"),
         .color = 4294901760,
         .children = TextRuns{PryxTextElement::make({.text = QStringLiteral("中文"), .bold = true}), formula,
                              PryxTextElement::make({.text = QStringLiteral("ef"), .url = QStringLiteral("u")})}});
    int asked = 0;
    const auto runs = flattenSpan(element->getSpan({}, {}), [&](const PryxTextElement &leaf) {
        EXPECT_EQ(leaf.text, QStringLiteral("y"));
        ++asked;
        return QSizeF(20, 10);
    });
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(runs[1].color, QColor(255, 0, 0)); // inherited from the block
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[3].color, QColor(3, 169, 244)); // a link without a colour of its own is blue
    RichTextLayout layout;
    layout.setRuns(runs, baseStyle());
    layout.layout();
    EXPECT_EQ(layout.length(), element->length);
    EXPECT_NEAR(layout.caretOffset({5}).x() - layout.caretOffset({4}).x(), 20, 0.5);
}

TEST(RichTextLayout, AlignmentScaleAndUnlimitedWidth)
{
    const QString text = QStringLiteral("centred line");
    RichTextLayout left;
    left.setRuns(plainRuns(text), baseStyle());
    left.layout();
    EXPECT_NEAR(left.caretOffset({0}).x(), 0, 0.01);
    EXPECT_EQ(left.lineBoundary({0}), (TextRange{0, text.size()}));

    RichTextStyle centred = baseStyle();
    centred.alignment = Qt::AlignHCenter;
    RichTextLayout middle;
    middle.setRuns(plainRuns(text), centred);
    middle.layout(400);
    EXPECT_NEAR(middle.caretOffset({0}).x(), (400 - left.width()) / 2, 2);

    RichTextStyle scaled = baseStyle();
    scaled.textScale = 2;
    RichTextLayout big;
    big.setRuns(plainRuns(text), scaled);
    big.layout();
    EXPECT_NEAR(big.width(), left.width() * 2, left.width() * 0.15);
    EXPECT_GT(big.height(), left.height() * 1.6);
}

} // namespace
} // namespace editor

namespace editor {
namespace {

// A log of `lines` short lines with a bold word and a placeholder in line 3.
std::vector<RichRun> logRuns(int lines)
{
    QStringList all;
    for (int i = 0; i < lines; ++i)
        all << QStringLiteral("2024-05-01 12:%1 INFO worker request %2 handled").arg(i % 60).arg(i);
    RichRun head;
    head.text = all.mid(0, 3).join(u'\n') + QStringLiteral("\n前 ");
    RichRun bold;
    bold.text = QStringLiteral("加粗");
    bold.bold = true;
    RichRun box;
    box.placeholder = QSizeF(30, 40);
    RichRun tail;
    tail.text = QStringLiteral(" 后\n") + all.mid(3).join(u'\n');
    return {head, bold, box, tail};
}

struct RunsEdit
{
    const char *name;
    std::function<void(std::vector<RichRun> &)> apply;
};

QString &lastText(std::vector<RichRun> &runs)
{
    return runs.back().text;
}

// Whatever changes between two sets of runs, the layout that took both in
// turn answers as one that only ever saw the second: text, height, carets
// and boxes, for a text laid out whole and for one laid out as it is asked.
class RichTextEditsTest : public ::testing::TestWithParam<int>
{
};

TEST_P(RichTextEditsTest, NewRunsLayOutAsAFreshLayoutDoes)
{
    RichTextStyle style = baseStyle();
    style.strutHeight = 24;
    style.textScale = 1.02;
    const RunsEdit edits[] = {
        {"typed at the end", [](auto &runs) { lastText(runs) += QStringLiteral("xyz"); }},
        {"typed in line 10", [](auto &runs) { lastText(runs).insert(lastText(runs).indexOf(u'\n', 200), u'Q'); }},
        {"a line broken", [](auto &runs) { lastText(runs).insert(300, u'\n'); }},
        {"two lines joined", [](auto &runs) { lastText(runs).remove(lastText(runs).indexOf(u'\n', 400), 1); }},
        {"lines deleted across", [](auto &runs) { lastText(runs).remove(150, 260); }},
        {"a long word that wraps", [](auto &runs) { lastText(runs).insert(60, QString(120, u'w')); }},
        {"bold taken off", [](auto &runs) { runs[1].bold = false; }},
        {"a carriage return", [](auto &runs) { lastText(runs).insert(100, QStringLiteral("\r\n")); }},
        {"typed after it", [](auto &runs) { lastText(runs).insert(500, u'T'); }},
        {"the placeholder removed", [](auto &runs) { runs.erase(runs.begin() + 2); }},
        {"typed at the start", [](auto &runs) { runs.front().text.prepend(QStringLiteral("开头")); }},
        {"all replaced", [](auto &runs) { runs = plainRuns(QStringLiteral("换了\n全部")); }},
    };
    std::vector<RichRun> runs = logRuns(GetParam());
    RichTextLayout kept;
    kept.setRuns(runs, style);
    kept.layout(300);
    for (const RunsEdit &edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.apply(runs);
        kept.setRuns(runs, style);
        kept.layout(300);
        RichTextLayout fresh;
        fresh.setRuns(runs, style);
        fresh.layout(300);
        ASSERT_EQ(kept.plainText(), fresh.plainText());
        ASSERT_EQ(kept.length(), fresh.length());
        // Both laid out whole: the heights agree to the pixel.
        EXPECT_EQ(kept.width(), fresh.width());
        EXPECT_EQ(kept.height(), fresh.height());
        EXPECT_EQ(kept.placeholderBoxes(), fresh.placeholderBoxes());
        const qint64 step = std::max<qint64>(1, kept.length() / 400);
        for (qint64 p = 0; p <= kept.length(); p += step) {
            for (const TextAffinity affinity : {TextAffinity::upstream, TextAffinity::downstream}) {
                ASSERT_EQ(kept.caretOffset({p, affinity}), fresh.caretOffset({p, affinity})) << p;
                ASSERT_EQ(kept.lineBoundary({p, affinity}), fresh.lineBoundary({p, affinity})) << p;
            }
            ASSERT_EQ(kept.wordBoundary({p}), fresh.wordBoundary({p})) << p;
            const QPointF below = kept.caretOffset({p}) + QPointF(1, 5);
            ASSERT_EQ(kept.positionForPoint(below).offset, fresh.positionForPoint(below).offset) << p;
        }
        EXPECT_EQ(kept.boxesForSelection(10, kept.length() - 10), fresh.boxesForSelection(10, fresh.length() - 10));
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, RichTextEditsTest, ::testing::Values(20, 3000),
                         [](const auto &info) { return info.param > 100 ? "long" : "short"; });

// A long text lays out what it is asked about: the lines a view shows and
// those around a caret, each at the height the whole layout gives it.
TEST(RichTextLayout, ALongTextLaysOutWhatIsShownAndAskedAbout)
{
    RichTextStyle style = baseStyle();
    style.strutHeight = 24;
    const auto runs = logRuns(20'000);
    RichTextLayout lazy;
    lazy.setRuns(runs, style);
    lazy.layout(300);
    ASSERT_GT(lazy.paragraphs(), 19'000);
    EXPECT_LT(lazy.laidOutParagraphs(), 10);
    lazy.layoutRange(0, 600);
    const int shown = lazy.laidOutParagraphs();
    EXPECT_GT(shown, 5);
    EXPECT_LT(shown, 60);
    // The end: its caret and a paint there lay out only the lines there.
    const QPointF end = lazy.caretOffset({lazy.length()});
    QImage image(300, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    lazy.paint(painter, QPointF(0, 600 - end.y() - 30));
    painter.end();
    EXPECT_LT(lazy.laidOutParagraphs(), shown + 60);
    int inked = 0;
    for (int y = 570; y < 594; ++y)
        for (int x = 0; x < 300; ++x)
            inked += image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(inked, 50) << "the last line is painted";

    RichTextLayout whole;
    whole.setRuns(runs, style);
    whole.layout(300);
    whole.width();
    EXPECT_EQ(whole.laidOutParagraphs(), whole.paragraphs());
    lazy.width();
    EXPECT_EQ(lazy.height(), whole.height());
    EXPECT_EQ(lazy.caretOffset({lazy.length()}), whole.caretOffset({whole.length()}));
}

} // namespace
} // namespace editor
