/*
 * Checks PDF export at two depths. Single blocks are turned into PDF elements whose types, styles
 * and sizes are inspected directly, and whole notes are rendered, written to a temporary home and
 * read back with the poppler tools. The fixture holds the home, the blocks and the fonts that
 * these steps share. Tests that save through exportToPdf install a scripted dialog backend, which
 * is global and has to be reset. Tests that read a PDF back skip themselves where the tools are
 * not installed.
 */
#include "app/tests/widgets/note/note_block_fixture.h"
#include "app/tests/widgets/note/scripted_file_dialogs.h"
#include "app/widgets/note/pdf/pdf_box.h"
#include "app/widgets/note/pdf/pdf_colors.h"
#include "app/widgets/note/pdf/pdf_column.h"
#include "app/widgets/note/pdf/pdf_image.h"
#include "app/widgets/note/pdf/pdf_paginator.h"
#include "app/widgets/note/pdf/pdf_row.h"
#include "app/widgets/note/pdf/pdf_table.h"
#include "app/widgets/note/pdf_export_utils.h"

#include "editor/block/element/line_element.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_table_element.h"
#include "editor/crdt/doc_utils.h"
#include "crdt/utils/y_doc.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

using Elements = std::vector<editor::PryxElementPtr>;

// The text argument replaces whatever text the init carries.
editor::PryxTextElementPtr para(const QString &text, editor::TextElementInit init = {})
{
    init.text = text;
    return editor::PryxTextElement::make(init);
}

// checked stays unset for items that are not check boxes, which differs from false, an open check
// box.
editor::PryxTextElementPtr item(const QString &text, const QString &type, std::optional<bool> checked = std::nullopt,
                                qint64 indent = 0)
{
    editor::TextElementInit init;
    init.itemType = type;
    init.checked = checked;
    init.indent = indent;
    return para(text, init);
}

editor::PryxTextElementPtr heading(const QString &text, qint64 level)
{
    editor::TextElementInit init;
    init.level = level;
    return para(text, init);
}

// Sets just the path and no id, unlike the elements of a stored note, which are looked up by id.
std::shared_ptr<editor::PryxImageElement> image(const QString &file)
{
    auto element = std::make_shared<editor::PryxImageElement>();
    element->file = file;
    return element;
}

// With no rows given, the rows field stays unset, which is not the same as an empty list of rows.
std::shared_ptr<editor::PryxTableElement> table(const std::vector<QStringList> &rows)
{
    auto element = std::make_shared<editor::PryxTableElement>();
    if (rows.empty())
        return element;
    element->rows.emplace();
    for (const auto &row : rows) {
        // The reference is good only until the next row is appended, since that may move the rows.
        auto &cells = element->rows->emplace_back();
        for (const auto &cell : row)
            cells.push_back(para(cell));
    }
    return element;
}

// Writes a plain picture of the given pixel size and returns its path. An existing file of that
// name is overwritten.
QString picture(base::test::TempHome &home, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x99, 0xCC));
    const QString path = home.file(name);
    // EXPECT and not ASSERT, because a gtest ASSERT can only be used in a function that returns
    // void.
    EXPECT_TRUE(image.save(path));
    return path;
}

// A poppler tool's output; empty when it is not installed.
QString poppler(const QString &program, const QStringList &args)
{
    // The result is also empty after a timeout, so tests check for the program first and do not
    // take an empty text as a missing tool.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return QString();
    QProcess process;
    process.start(path, args);
    // Ends a tool that hangs after a minute, so that it cannot hold up the whole test run.
    if (!process.waitForFinished(60'000)) {
        process.kill();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return QString();
    }
    // A bad exit code fails the test, with the tool's own message, but the output is still
    // returned.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext reads the narrow blanks of "第 N 页" between CJK glyphs as no gap.
int footerCount(const QString &text, int page)
{
    // The number has to fill the space between the two characters, so page 1 does not also count
    // the footer of page 11.
    const QRegularExpression footer(QStringLiteral("第\\s?%1\\s?页").arg(page));
    int count = 0;
    for (auto it = footer.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}

bool haveProgram(const char *name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave the helper and the test would go on. It has to stand directly in the test body.
#define REQUIRE_POPPLER()                                                                                              \
    if (!haveProgram("pdftotext") || !haveProgram("pdfinfo") || !haveProgram("pdffonts"))                            \
    GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo, pdffonts) is not installed"

QString writePdf(base::test::TempHome &home, const QString &name, const QByteArray &bytes)
{
    const QString path = home.file(name);
    // The file closes when it goes out of scope, so the bytes are on disk before a tool opens the
    // path.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Folder for what a reviewer opens: outside the source and build trees.
QString outputFolder()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/tavrio_note_pdf_test");
    QDir().mkpath(folder);
    return folder;
}

// gtest makes a new fixture for each test, so no blocks or files carry over from one to the next.
class PdfExportTest : public testing::Test
{
protected:
    base::test::TempHome home;
    test::NoteBlocks blocks;
    PdfFonts fonts = PdfFonts::load();

    // Each call replaces the fixture's blocks, so a list taken from fromElements earlier then
    // shows the new block. The block stands alone here; a test that depends on neighbours, such as
    // list numbering, has to pass the whole list itself.
    PdfElementPtr build(const editor::PryxElementPtr &element)
    {
        const auto &list = blocks.fromElements({element});
        return PdfExportUtils::blockToPdfWidget(*list.front(), fonts.regular, fonts.bold);
    }
};

TEST_F(PdfExportTest, AFixtureReadsBackAsA4WithTitleFootersAndEmbeddedNoto)
{
    REQUIRE_POPPLER();
    // One block of each kind that the export draws differently, so a kind that fails to render
    // shows up as missing text below.
    const auto &list = blocks.fromElements(
        {heading("第一章 概述", 1), para("这是一段正文，包含中文与 English。"), item("苹果", "li"), item("香蕉", "oli"),
         item("樱桃", "oli"), item("已完成", "check", true), item("未完成", "check", false), std::make_shared<editor::LineElement>(),
         std::make_shared<editor::PryxCodeElement>(QStringLiteral("int main() { return 0; }"), QStringLiteral("cpp")),
         table({{"名称", "数量"}, {"苹果", "3"}}), image(picture(home, "p.png", QSize(300, 200)))});
    int pages = 0;
    const QByteArray bytes = PdfExportUtils::renderPdf(list, QStringLiteral("我的笔记"), &pages);
    ASSERT_TRUE(bytes.startsWith("%PDF"));
    const QString path = writePdf(home, "fixture.pdf", bytes);

    const QString info = poppler("pdfinfo", {path});
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    // A4 is 210 x 297 mm; at 72 points per 25.4 mm that makes 595.28 x 841.89 points.
    EXPECT_NEAR(size.captured(1).toDouble(), 595.28, 0.01);
    EXPECT_NEAR(size.captured(2).toDouble(), 841.89, 0.01);
    // The count handed back through the pointer has to match the pages in the file.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << info.toStdString();

    const QString text = poppler("pdftotext", {path, QStringLiteral("-")});
    for (const char *expected : {"我的笔记", "第一章 概述", "English", "苹果", "1.", "2.", "int main()", "cpp", "名称", "✓"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    for (int page = 1; page <= pages; ++page)
        EXPECT_EQ(footerCount(text, page), 1) << page;

    const QString fontList = poppler("pdffonts", {path});
    bool embeddedNoto = false;
    // Both matches are made on one line, as each line describes one font: the name, then the
    // encoding, followed by yes if the font is embedded. Checked apart, another font's yes could
    // stand in for Noto's.
    for (const QString &line : fontList.split(u'\n'))
        if (line.contains(QLatin1String("NotoSansCJK")) && line.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes\\s"))))
            embeddedNoto = true;
    EXPECT_TRUE(embeddedNoto) << fontList.toStdString();
}

TEST_F(PdfExportTest, AnEmptyNoteIsOnePageWithTitleAndFooter)
{
    REQUIRE_POPPLER();
    int pages = 0;
    const QString path = writePdf(home, "empty.pdf", PdfExportUtils::renderPdf({}, QStringLiteral("空笔记"), &pages));
    // No blocks still make one page, as the title and the footer need a place.
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(poppler("pdfinfo", {path}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    const QString text = poppler("pdftotext", {path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("空笔记")));
    EXPECT_EQ(footerCount(text, 1), 1);
    // Makes sure the count of one page is not contradicted by a second footer.
    EXPECT_EQ(footerCount(text, 2), 0);
}

TEST_F(PdfExportTest, ImagesScaleToFitTheNarrowedPage)
{
    struct Row
    {
        QSize pixels;
        QSizeF points;
    };
    // Pictures are shrunk to fit 481.89 x 728.50 points and never enlarged here. 1000 x 500 is
    // limited by its width: the factor 0.48189 gives a height of 240.94. 400 x 1600 is limited by
    // its height: 728.50 / 1600 gives a width of 182.13. 300 x 200 fits and stays as it is.
    for (const Row &row : {Row{{1000, 500}, {481.89, 240.94}}, Row{{300, 200}, {300, 200}}, Row{{400, 1600}, {182.13, 728.50}}}) {
        // Each row overwrites the same file, so a size remembered by path would fail from the
        // second row on.
        const auto element = build(image(picture(home, QStringLiteral("i.png"), row.pixels)));
        const auto *shown = dynamic_cast<const PdfImage *>(element.get());
        ASSERT_TRUE(shown);
        EXPECT_NEAR(shown->size().width(), row.points.width(), 0.01) << row.pixels.width();
        EXPECT_NEAR(shown->size().height(), row.points.height(), 0.01) << row.pixels.width();
        element->layout(515);
        // The element takes 16 points more than the picture it shows, and the paginator works with
        // this full height.
        EXPECT_NEAR(element->height(), row.points.height() + 16, 0.01);
    }
}

TEST_F(PdfExportTest, AnImageThatCannotBeShownLeavesAVisibleMarker)
{
    QFile junk(home.file("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image");
    // Closed before the build below, so that the content is on disk when the file is read.
    junk.close();
    // Three ways to fail: no path, a path without a file, and a file that is no picture. Each has
    // to end in the same marker.
    for (const QString &file : {QString(), home.file("missing.png"), junk.fileName()}) {
        const auto element = build(image(file));
        const auto *marker = dynamic_cast<const PdfBox *>(element.get());
        ASSERT_TRUE(marker) << file.toStdString();
        const auto *label = dynamic_cast<const PdfText *>(marker->child());
        ASSERT_TRUE(label) << file.toStdString();
        // Only the start is compared, so the label may go on after the fixed text.
        EXPECT_TRUE(label->text().startsWith(QString::fromUtf8(PdfExportUtils::kMissingImageText)))
            << label->text().toStdString();
    }
    // A table without rows becomes a small gap, with neither a box nor a marker.
    const auto empty = build(table({}));
    ASSERT_TRUE(dynamic_cast<const PdfSpacer *>(empty.get()));
    EXPECT_EQ(empty->height(), 8);
}

// The image lookup of a note loaded from storage: ids only, files on disk.
struct StoredAssets final : editor::ZoltAssetsFileManager
{
    // Asset id to path on disk. An id that is not in it gives no file info, like "gone" below.
    QHash<QString, QString> paths;
    // The id is taken by value, so the coroutine holds its own copy for as long as it runs.
    QCoro::Task<std::optional<editor::ZoltAssetsFile>> getFileInfo(QString id) override
    {
        if (!paths.contains(id))
            co_return std::nullopt;
        editor::ZoltAssetsFile file;
        file.uuid = id;
        file.path = paths.value(id);
        co_return file;
    }
    // Never gives any bytes, so a picture can only get into the PDF through the path from
    // getFileInfo.
    QCoro::Task<std::optional<QByteArray>> readFile(QString) override { co_return std::nullopt; }
};

TEST_F(PdfExportTest, AStoredNotesImageReachesItsPdf)
{
    // Asks for its own set of programs, because REQUIRE_POPPLER does not look for pdfimages.
    if (!haveProgram("pdfimages") || !haveProgram("pdftotext"))
        GTEST_SKIP() << "poppler-utils (pdfimages, pdftotext) is not installed";
    StoredAssets assets;
    assets.paths.insert(QStringLiteral("asset-1"), picture(home, QStringLiteral("stored.png"), QSize(120, 80)));
    // The fixture keeps a plain pointer to this local, so assets has to live until the export is
    // done. It is set before the blocks are made.
    blocks.assets = &assets;
    // As the note's row holds it: the path is another device's, or none.
    const QString stored = QStringLiteral(
        R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"看图"}]},)"
        R"({"type":"image","level":0,"id":"asset-1","file":"/elsewhere/stored.png","width":120,"height":80,"showWidth":null,"showHeight":null},)"
        R"({"type":"image","level":0,"id":"gone","file":"","width":10,"height":10,"showWidth":null,"showHeight":null}])");
    // The JSON goes into a Y document and back out as elements, so the image id has to survive
    // both steps for the lookup to find its file.
    const auto doc = editor::jsonToYDoc(stored);
    const auto &list = blocks.fromElements(editor::yDocToPryxElements(*doc));

    auto dialogs = std::make_shared<test::ScriptedFileDialogs>();
    FileDialogService::setBackendForTesting(dialogs);
    const QString path = home.file(QStringLiteral("stored.pdf"));
    dialogs->answers = {{path}};
    EXPECT_TRUE(wait(PdfExportUtils::exportToPdf(list, QStringLiteral("笔记.pdf"), QStringLiteral("笔记"))));
    // Done before the ASSERTs below: one that fails returns at once and would leave the scripted
    // backend in place for later tests.
    FileDialogService::resetForTesting();

    const QStringList rows = poppler("pdfimages", {QStringLiteral("-list"), path}).split(u'\n', Qt::SkipEmptyParts);
    // A header of two lines, then one line per image: page, number, type, width, height.
    ASSERT_EQ(rows.size(), 3) << rows.join(u'\n').toStdString();
    // The single image row is that of asset-1, as "gone" adds none. Its size is still the 120 x 80
    // pixels of the file, so the picture is embedded without resampling.
    const QStringList columns = rows.at(2).simplified().split(u' ');
    ASSERT_GE(columns.size(), 5);
    EXPECT_EQ(columns.at(2), QStringLiteral("image"));
    EXPECT_EQ(columns.at(3), QStringLiteral("120"));
    EXPECT_EQ(columns.at(4), QStringLiteral("80"));
    // The image with no file says so.
    EXPECT_TRUE(poppler("pdftotext", {path, QStringLiteral("-")}).contains(QString::fromUtf8(PdfExportUtils::kMissingImageText)));
    // The first page as a picture, for a reviewer to look at.
    if (haveProgram("pdftoppm"))
        poppler("pdftoppm", {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                             QStringLiteral("1"), QStringLiteral("-singlefile"), path,
                             outputFolder() + QStringLiteral("/stored_image")});
}

// Finds the text inside nested elements: through a box to its child and through a row to its
// content, not its marker. The box must have a child. The reference points into the given tree and
// is good only as long as that tree lives. An element of another kind, a column for example,
// throws and so fails the test.
const PdfText &textOf(const PdfElement &element)
{
    if (const auto *text = dynamic_cast<const PdfText *>(&element))
        return *text;
    if (const auto *box = dynamic_cast<const PdfBox *>(&element))
        return textOf(*box->child());
    if (const auto *row = dynamic_cast<const PdfRow *>(&element))
        return textOf(*row->content());
    throw std::logic_error("no text");
}

TEST_F(PdfExportTest, TextStylesFollowTheElement)
{
    struct Row
    {
        const char *name;
        editor::TextElementInit init;
        qint64 level = 0;
        std::optional<double> fontSize;
        // The complete style, compared as a whole, so an attribute that is set but not expected
        // fails the row too.
        PdfTextStyle expected;
    };
    PdfTextStyle base;
    base.family = fonts.regular;
    // Changes a copy, so that one row's style cannot leak into the next.
    const auto with = [&](auto change) {
        PdfTextStyle style = base;
        change(style);
        return style;
    };
    // Bold changes two things together: the font family, because the bold face is loaded as a font
    // of its own, and the flag.
    const auto bold = [&](PdfTextStyle &s) {
        s.family = fonts.bold;
        s.bold = true;
    };
    std::vector<Row> rows{
        {"plain", {}, 0, {}, base},
        {"bold and struck has no underline", {.bold = true, .lineThrough = true, .underline = true}, 0, {},
         with([&](PdfTextStyle &s) {
             bold(s);
             // The element asks for both strike-through and underline, but only the strike-through
             // is expected to remain.
             s.lineThrough = true;
         })},
        {"italic underlined", {.italic = true, .underline = true}, 0, {}, with([](PdfTextStyle &s) {
             s.italic = true;
             s.underline = true;
         })},
        {"colour and background", {.color = 0x80FF0000, .background = 0xFF00FF00}, 0, {}, with([](PdfTextStyle &s) {
             // Colours are stored as ARGB: in 0x80FF0000 the alpha is 0x80, or 128, and red is
             // 255. QColor takes the alpha last.
             s.color = QColor(255, 0, 0, 128);
             s.background = QColor(0, 255, 0, 255);
         })},
        {"font size", {}, 0, 18.5, with([](PdfTextStyle &s) { s.size = 18.5; })},
    };
    for (qint64 level = 1; level <= 7; ++level)
        rows.push_back({"heading", {}, level, {}, with([&](PdfTextStyle &s) {
                            bold(s);
                            // Level 1 reads index 0, so level 3 gives 20. Level 7 has the same
                            // size as level 6.
                            s.size = std::vector<double>{24, 22, 20, 18, 16, 14, 14}[size_t(level - 1)];
                        })});
    for (const Row &row : rows) {
        auto element = para(QStringLiteral("文字"), row.init);
        // Level and font size are set on the finished element, after para has applied the rest of
        // the init.
        element->level = row.level;
        element->fontSize = row.fontSize;
        const auto built = build(element);
        // Goes through textOf because the text may sit inside a box.
        EXPECT_EQ(textOf(*built).style(), row.expected) << row.name << " " << row.level;
    }
}

TEST_F(PdfExportTest, ItemsGetTheirMarkers)
{
    // Built as one list, since a number depends on the items before it. The first two get 1 and 2.
    // The paragraph at index 3 ends that run, so the item at index 4 starts again at 1.
    const auto &list = blocks.fromElements({item("一", "oli"), item("二", "oli"), item("三", "oli", std::nullopt, 1),
                                            para("隔开"), item("再一", "oli"), item("点", "li", std::nullopt, 2),
                                            item("已办", "check", true), item("待办", "check", false)});
    std::vector<PdfElementPtr> built;
    for (const auto &block : list)
        built.push_back(PdfExportUtils::blockToPdfWidget(*block, fonts.regular, fonts.bold));
    const auto markerText = [&](size_t i) {
        const auto *row = dynamic_cast<const PdfRow *>(built[i].get());
        // Reports a wrong element type and then falls back to an empty text, so the test fails
        // without following a null pointer.
        EXPECT_TRUE(row) << i;
        const auto *text = row ? dynamic_cast<const PdfText *>(row->marker()) : nullptr;
        return text ? text->text() : QString();
    };
    EXPECT_EQ(markerText(0), QStringLiteral("1. "));
    EXPECT_EQ(markerText(1), QStringLiteral("2. "));
    EXPECT_EQ(markerText(4), QStringLiteral("1. "));
    EXPECT_EQ(markerText(5), QStringLiteral("• "));
    // Each indent step is 20 points, so two steps give 40. A cast to a reference throws when the
    // type is wrong, which also fails the test.
    EXPECT_EQ(dynamic_cast<const PdfRow &>(*built[2]).rowLayout().indent, 20);
    EXPECT_EQ(dynamic_cast<const PdfRow &>(*built[5]).rowLayout().indent, 40);
    EXPECT_TRUE(dynamic_cast<const PdfBox *>(built[3].get()));

    struct Check
    {
        size_t index;
        QColor fill;
        QColor border;
        bool tick;
    };
    // A ticked box has its fill and border in one colour and holds the tick as its child. An open
    // one is filled like the paper, has a border of another colour and no child.
    for (const Check &check : {Check{6, pdf_colors::checkTicked(), pdf_colors::checkTicked(), true},
                               Check{7, pdf_colors::paper(), pdf_colors::checkBorder(), false}}) {
        const auto &row = dynamic_cast<const PdfRow &>(*built[check.index]);
        const auto &box = dynamic_cast<const PdfBox &>(*row.marker());
        EXPECT_EQ(box.style().fill, check.fill);
        EXPECT_EQ(box.style().left.color, check.border);
        EXPECT_EQ(box.style().size, QSizeF(14, 14));
        EXPECT_EQ(box.style().radius, 2);
        EXPECT_EQ(box.style().marginTop, 3);
        EXPECT_EQ(row.rowLayout().gap, 8);
        EXPECT_EQ(box.child() != nullptr, check.tick);
        if (check.tick)
            EXPECT_EQ(dynamic_cast<const PdfText &>(*box.child()).text(), QStringLiteral("✓"));
    }
}

TEST_F(PdfExportTest, QuotesAndCodeAreBoxes)
{
    editor::TextElementInit quoteInit;
    quoteInit.type = QStringLiteral("quote");
    // Also marked as a list item, to show that the quote type wins: the result is a box, not a row
    // with a marker.
    quoteInit.itemType = QStringLiteral("li");
    const auto quote = build(para(QStringLiteral("引用"), quoteInit));
    const auto &quoteBox = dynamic_cast<const PdfBox &>(*quote);
    EXPECT_EQ(quoteBox.style().left.width, 4);
    EXPECT_EQ(quoteBox.style().left.color, pdf_colors::line());
    // One sum covers the three other sides, as a quote has a line on the left only.
    EXPECT_EQ(quoteBox.style().top.width + quoteBox.style().right.width + quoteBox.style().bottom.width, 0);
    EXPECT_EQ(quoteBox.style().fill, pdf_colors::panel());
    EXPECT_EQ(quoteBox.style().padding, QMarginsF(12, 12, 12, 12));

    const auto code = build(std::make_shared<editor::PryxCodeElement>(QStringLiteral("a\nb"), QStringLiteral("python")));
    const auto &codeBox = dynamic_cast<const PdfBox &>(*code);
    EXPECT_EQ(codeBox.style().radius, 4);
    const auto &column = dynamic_cast<const PdfColumn &>(*codeBox.child());
    // The language label comes first and the code second.
    ASSERT_EQ(column.children().size(), 2u);
    EXPECT_EQ(textOf(*column.children()[0]).style().color, pdf_colors::secondaryText());
    EXPECT_EQ(textOf(*column.children()[0]).style().size, 12);
    EXPECT_EQ(textOf(*column.children()[1]).style().family, QStringLiteral("Courier"));
    const auto bare = build(std::make_shared<editor::PryxCodeElement>(QStringLiteral("x"), QString()));
    // Without a language the label is left out altogether, so the code is the only child.
    EXPECT_EQ(dynamic_cast<const PdfColumn &>(*dynamic_cast<const PdfBox &>(*bare).child()).children().size(), 1u);
}

TEST(PdfPaginatorTest, ElementsMoveOrSplitAtTheirBreaks)
{
    // Content height of A4 less 40 points each side: 761.89.
    struct Stack final : PdfElement
    {
        // Height and breaks are fixed here, and layout changes neither, so each row tests the
        // paging alone, without fonts or line wrapping.
        explicit Stack(std::vector<double> cuts, double height) : cuts(std::move(cuts)) { _height = height; }
        void layout(double) override {}
        std::vector<double> breaks() const override { return cuts; }
        void paint(QPainter &, QPointF, double, double) const override {}
        std::vector<double> cuts;
    };
    struct Row
    {
        const char *name;
        // Height of each element with the offsets at which it may be cut.
        std::vector<std::pair<double, std::vector<double>>> elements;
        // page:from-to per placement
        QStringList placements;
    };
    // With 100 points used, 661.89 are left. The tall element can break at 300 or 600 but not at
    // 700, so it is cut at 600 and its last 400 points go to the next page. When 700 is the only
    // break, the element starts on a fresh page and is cut there. An element of 100 points that
    // would fit a page moves whole, and its break at 50 is not used. Without any break, 2000 is
    // cut at 761.89 and at 1523.78.
    const std::vector<Row> rows{
        {"fits", {{700, {}}, {60, {}}}, {"0:0-700@0", "0:0-60@700"}},
        {"moves whole", {{700, {}}, {100, {50}}}, {"0:0-700@0", "1:0-100@0"}},
        {"tall splits at last fitting break", {{100, {}}, {1000, {300, 600, 700, 900}}},
         {"0:0-100@0", "0:0-600@100", "1:600-1000@0"}},
        {"no break fits: fresh page first", {{100, {}}, {1000, {700}}}, {"0:0-100@0", "1:0-700@0", "2:700-1000@0"}},
        {"no break at all: hard cut", {{2000, {}}}, {"0:0-761.89@0", "1:761.89-1523.78@0", "2:1523.78-2000@0"}},
        {"zero height", {{0, {}}}, {"0:0-0@0"}},
    };
    for (const Row &row : rows) {
        std::vector<PdfElementPtr> elements;
        for (const auto &[height, cuts] : row.elements)
            elements.push_back(std::make_unique<Stack>(cuts, height));
        PdfPaginator paginator;
        paginator.paginate(elements);
        QStringList placed;
        // Six significant digits show 1523.78 in full and drop the rounding noise of the sums
        // behind it.
        for (const auto &p : paginator.placements())
            placed << QStringLiteral("%1:%2-%3@%4").arg(p.page).arg(p.from, 0, 'g', 6).arg(p.to, 0, 'g', 6).arg(p.y, 0, 'g', 6);
        EXPECT_EQ(placed, row.placements) << row.name;
        // Pages count from 0. Reading the last placement needs at least one, which is why an
        // element of zero height has to be placed too.
        EXPECT_EQ(paginator.pageCount(), paginator.placements().back().page + 1);
    }
}

// Thirty pages of headings, paragraphs and items with a code block longer
// than a page in the middle: every line comes out once and in order.
TEST_F(PdfExportTest, ALongNoteSplitsItsCodeBlockAcrossPages)
{
    REQUIRE_POPPLER();
    Elements elements;
    QStringList expected;
    // Runs on over both calls of prose, so the tags after the code block continue the count and
    // none is used twice.
    int paragraph = 0;
    const auto prose = [&](int count) {
        for (int i = 0; i < count; ++i, ++paragraph) {
            // A heading before every tenth paragraph carries the same number with an H, so it
            // stays apart from the paragraph's P tag.
            if (paragraph % 10 == 0) {
                elements.push_back(heading(QStringLiteral("章节 H%1").arg(paragraph, 4, 10, QLatin1Char('0')), 2));
                expected << QStringLiteral("H%1").arg(paragraph, 4, 10, QLatin1Char('0'));
            }
            // Padded to four digits, so that no tag is part of another: "P1" would also be found
            // in "P10", and the count below would be wrong.
            const QString tag = QStringLiteral("P%1").arg(paragraph, 4, 10, QLatin1Char('0'));
            // Numbers that divide by three become items, the odd ones numbered and the even ones
            // with a bullet: 3 is "oli", 6 is "li". The rest are paragraphs long enough to wrap.
            elements.push_back(paragraph % 3 ? para(tag + QStringLiteral(" 这是一段用于分页测试的中文正文，内容足够长以便折行显示。"))
                                             : item(tag + QStringLiteral(" 列表项"), paragraph % 2 ? "oli" : "li"));
            expected << tag;
        }
    };
    prose(280);
    QStringList code;
    for (int line = 0; line < 120; ++line) {
        // arg fills both places of %1, but the tag with its prefix still occurs once in the line.
        code << QStringLiteral("codeline_%1 = compute(%1)").arg(line, 4, 10, QLatin1Char('0'));
        expected << QStringLiteral("codeline_%1").arg(line, 4, 10, QLatin1Char('0'));
    }
    elements.push_back(std::make_shared<editor::PryxCodeElement>(code.join(u'\n'), QStringLiteral("python")));
    prose(280);

    int pages = 0;
    const QByteArray bytes = PdfExportUtils::renderPdf(blocks.fromElements(elements), QStringLiteral("分页测试笔记"), &pages);
    EXPECT_GE(pages, 30);
    // Read back from this test's own folder: the review folder is shared by
    // every run on the machine, and another run's file can replace it meanwhile.
    const QString path = writePdf(home, QStringLiteral("long_note.pdf"), bytes);
    const QString text = poppler("pdftotext", {path, QStringLiteral("-")});
    EXPECT_TRUE(text.startsWith(QStringLiteral("分页测试笔记")));
    // Each search starts at the tag found last, so a tag that comes too early is not found. The
    // count makes sure that nothing is repeated or lost where a page ends.
    qsizetype at = 0;
    for (const QString &tag : expected) {
        EXPECT_EQ(text.count(tag), 1) << tag.toStdString();
        const qsizetype found = text.indexOf(tag, at);
        // Has to stop the test, because -1 as the next start would make the following searches
        // meaningless.
        ASSERT_GE(found, 0) << tag.toStdString() << " out of order";
        at = found;
    }
    for (int page = 1; page <= pages; ++page)
        EXPECT_EQ(footerCount(text, page), 1) << page;

    // The first page and the page where the code block is cut, for a reviewer.
    int codePage = 0;
    // pdftotext ends each page with a form feed, so the pieces are the pages in order, counted
    // from 1.
    for (const QString &pageText : text.split(u'\f')) {
        ++codePage;
        // A page with code lines but without the last one, 0119, is where the block is cut and
        // goes on overleaf.
        if (pageText.contains(QStringLiteral("codeline_")) && !pageText.contains(QStringLiteral("codeline_0119")))
            break;
    }
    if (haveProgram("pdftoppm")) {
        // First and last page are set to the same number to draw just that page. pdftoppm adds the
        // page number to the file name, so the two pictures do not replace each other.
        for (int page : {1, codePage})
            poppler("pdftoppm", {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
                                 QString::number(page), QStringLiteral("-l"), QString::number(page), path,
                                 outputFolder() + QStringLiteral("/page")});
        std::cout << "PNGs in " << outputFolder().toStdString() << " (code cut on page " << codePage << ")\n";
    }
}

TEST_F(PdfExportTest, ACancelledSaveWritesNothingAndSaysSo)
{
    auto dialogs = std::make_shared<test::ScriptedFileDialogs>();
    FileDialogService::setBackendForTesting(dialogs);
    const QString folder = home.file("out");
    QDir().mkpath(folder);
    // The same list serves all three exports. Another call of fromElements would replace its
    // blocks.
    const auto &list = blocks.fromElements({para("内容")});

    // No answer has been scripted yet, which stands for a cancelled dialog: the result is false
    // and not an exception.
    EXPECT_FALSE(wait(PdfExportUtils::exportToPdf(list, QStringLiteral("笔记.pdf"), QStringLiteral("笔记"))));
    EXPECT_TRUE(QDir(folder).isEmpty());
    // The user is asked once, with the given file name as the suggestion.
    ASSERT_EQ(dialogs->asks.size(), 1u);
    EXPECT_EQ(dialogs->asks[0].suggestedName, QStringLiteral("笔记.pdf"));
    EXPECT_EQ(dialogs->asks[0].filter, QStringLiteral("PDF 文件 (*.pdf)"));

    // A chosen name without the extension gets it; an existing file is replaced.
    QFile old(folder + QStringLiteral("/导出.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    // Closed so that the old content is on disk before the export replaces it.
    old.close();
    dialogs->answers = {{folder + QStringLiteral("/导出")}};
    EXPECT_TRUE(wait(PdfExportUtils::exportToPdf(list, QStringLiteral("笔记.pdf"), QStringLiteral("笔记"))));
    QFile written(folder + QStringLiteral("/导出.pdf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
    // One file means that the PDF took the place of the old one and that nothing is left under the
    // name without the extension.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

    // A folder that cannot be written to is an error for the caller to show.
    dialogs->answers = {{home.file("no/such/folder/x.pdf")}};
    // A failed write throws, while a cancelled dialog returns false, so a caller can tell the two
    // apart.
    EXPECT_THROW(wait(PdfExportUtils::exportToPdf(list, QStringLiteral("x.pdf"), QStringLiteral("x"))), std::exception);
    FileDialogService::resetForTesting();
}

} // namespace
