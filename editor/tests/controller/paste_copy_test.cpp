/*
 * Checks what a paste puts into the document and what copy and cut put on the clipboard. Most
 * tests build a ControllerFixture from JSON, place the caret or selection, fill its in-memory
 * clipboard and compare the document's JSON with an expected one. insertContent is tested on its
 * own with ready-made blocks, then through paste with plain text, Markdown, HTML and the editor's
 * own copies. Long pastes also check batching, undo and blocks that are built only when first
 * used; those tests call frame() before they look at the blocks.
 */
#include "editor/tests/controller/controller_fixture.h"

#include "base/json_util.h"
#include "editor/block/text/text_block.h"
#include "editor/commons/util/html.h"
#include "editor/tests/commons/fake_importer.h"
#include "editor/tests/large_paste.h"

#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

namespace editor {
namespace {

using test::ControllerFixture;
using test::docOf;
using test::para;

// These macros build JSON by joining adjacent string literals, so s must itself be a literal,
// already escaped for JSON. T("ab") becomes {"type":"text","level":0,"text":"ab"}.
#define T(s) R"({"type":"text","level":0,"text":")" s R"("})"
#define H2(s) R"({"type":"text","level":2,"text":")" s R"("})"
// A title element is not a text block of level 2: foreign HTML headings give this one, H2 the
// other.
#define TITLE2(s) R"({"type":"title","level":2,"text":")" s R"("})"
#define LI(s) R"({"type":"text","level":0,"itemType":"li","text":")" s R"("})"
#define IMG R"({"type":"image","level":0,"id":"a","width":4,"height":4})"
// Items are parted by a "," literal, as in DOC(T("a") "," T("b")). A bare comma would break the
// joining of the literals.
#define DOC(...) "[" __VA_ARGS__ "]"
#define IMG_B R"({"type":"image","level":0,"id":"b","width":4,"height":4})"
#define RULE R"({"type":"line","level":0})"
// A line break inside the code is written \\n, so that the JSON holds the escape and not a raw
// line end.
#define CODE(s) R"({"type":"code","level":0,"code":")" s R"(","language":""})"

// Sends the JSON through a document and back, so that hand-written rows are compared in the very
// form yDocToJson writes.
QString normal(const char *json)
{
    return yDocToJson(*jsonToYDoc(QString::fromUtf8(json)));
}

// Makes one loose block for each item, in order. They belong to the given host but are not in its
// document until insertContent takes them.
std::vector<ZoltBlockPtr> blocksOf(BlockHost &host, const char *json)
{
    std::vector<ZoltBlockPtr> out;
    for (const auto &item : base::parseJson(QString::fromUtf8(json)))
        out.push_back(createZoltBlock(host, PryxElement::parseJson(item)));
    return out;
}

// One insertion: the document before, where the caret stands, what goes in, and the document and
// caret expected after. On an image or a rule, offset 0 is before it and 1 after it.
struct InsertRow
{
    const char *name;
    const char *before;
    qint64 block;
    qint64 offset;
    const char *pasted;
    const char *after;
    int caretBlock;
    qint64 caretOffset;
};

// The first pasted text joins what stands before the caret and the last joins what stands after,
// so X, image, Y put into ab|cd give abX, image, Ycd with the caret after Y. An image never joins;
// it splits the paragraph instead. Code takes plain lines: x, an empty line, an image and z become
// x, two empty lines and z. Those are five characters put in at offset 1, so the caret ends at 6.
const InsertRow insertRows[] = {
    {"one text block mid-paragraph gives only its runs", DOC(T("abcd")), 0, 2, DOC(H2("XY")), DOC(T("abXYcd")), 0, 4},
    {"text, image, text mid-paragraph", DOC(T("abcd")), 0, 2, DOC(T("X") "," IMG "," T("Y")),
     DOC(T("abX") "," IMG "," T("Ycd")), 2, 1},
    {"image, text mid-paragraph", DOC(T("abcd")), 0, 2, DOC(IMG "," T("Y")), DOC(T("ab") "," IMG "," T("Ycd")), 2, 1},
    {"text, image mid-paragraph", DOC(T("abcd")), 0, 2, DOC(T("X") "," IMG), DOC(T("abX") "," IMG "," T("cd")), 1, 1},
    {"single image mid-paragraph splits it", DOC(T("abcd")), 0, 2, DOC(IMG), DOC(T("ab") "," IMG "," T("cd")), 1, 1},
    {"image at offset 0 goes before", DOC(T("ab")), 0, 0, DOC(IMG), DOC(IMG "," T("ab")), 0, 1},
    {"text at offset 0 ends before the text", DOC(T("ab")), 0, 0, DOC(T("X") "," T("Y")), DOC(T("X") "," T("Yab")), 1,
     1},
    {"into an empty block replaces it", DOC(T("")), 0, 0, DOC(T("X") "," T("Y")), DOC(T("X") "," T("Y")), 1, 1},
    {"at the end the first text joins", DOC(T("ab")), 0, 2, DOC(T("X") "," T("Y")), DOC(T("abX") "," T("Y")), 1, 1},
    {"pasted into a list item continues the list", DOC(LI("ab")), 0, 2, DOC(T("X") "," T("Y")),
     DOC(LI("abX") "," LI("Y")), 1, 1},
    {"before an image", DOC(IMG), 0, 0, DOC(IMG_B), DOC(IMG_B "," IMG), 0, 1},
    {"after an image", DOC(IMG), 0, 1, DOC(IMG_B "," T("X")), DOC(IMG "," IMG_B "," T("X")), 2, 1},
    {"after a rule", DOC(RULE "," T("c")), 0, 1, DOC(T("X")), DOC(RULE "," T("X") "," T("c")), 1, 1},
    {"into code as plain lines", DOC(CODE("ab")), 0, 1, DOC(H2("x") "," T("") "," IMG "," T("z")),
     DOC(CODE("ax\\n\\n\\nzb")), 0, 6},
};

TEST(InsertContent, AtTheCaret)
{
    for (const auto &row : insertRows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f(QString::fromUtf8(row.before));
        f.caret(row.block, row.offset);
        // Blocks go in the first argument and plain text in the second; the next test passes text
        // alone.
        f.controller.insertContent(blocksOf(f.controller, row.pasted), {});
        EXPECT_EQ(f.json(), normal(row.after));
        EXPECT_EQ(f.caretBlock(), row.caretBlock);
        EXPECT_EQ(f.caretOffset(), row.caretOffset);
        // One undo step brings the document back.
        f.controller.undo();
        EXPECT_EQ(f.json(), normal(row.before));
    }
}

TEST(InsertContent, ReplacesTheSelectionInTheSameStep)
{
    ControllerFixture f(normal(DOC(T("abcd"))));
    f.select(0, 1, 0, 3);
    f.controller.insertContent({}, QStringLiteral("中"));
    EXPECT_EQ(f.json(), normal(DOC(T("a中d"))));
    // A single undo brings back both the removed bc and the text before it, so deletion and
    // insertion share one step.
    f.controller.undo();
    EXPECT_EQ(f.json(), normal(DOC(T("abcd"))));
}

struct PasteRow
{
    const char *name;
    // No value means that the clipboard offers no HTML at all. HTML that is there but holds
    // nothing, such as <p></p>, is another case with its own row.
    std::optional<QString> html;
    std::optional<QString> text;
    ZoltEditController::PasteOptions options;
    const char *after;
};

// Thousands of blocks go in batches; they keep their order across a batch's
// end, and the caret's paragraph still wraps them.
TEST(InsertContent, ManyBlocksKeepTheirOrderAcrossBatches)
{
    ControllerFixture f(normal(DOC(T("abcd"))));
    f.caret(0, 2);
    std::vector<ZoltBlockPtr> blocks;
    // Each block's text is its own index, so a block out of place shows at once.
    for (int i = 0; i < 9000; ++i)
        blocks.push_back(createZoltBlock(f.controller, PryxTextElement::make({.text = QString::number(i)})));
    f.controller.insertContent(std::move(blocks), {});
    f.frame();
    const auto &shown = f.controller.blockManager().blocks;
    // The count stays 9000 because the split halves ab and cd join the first and last pasted
    // blocks and add none of their own.
    ASSERT_EQ(shown.size(), 9000u);
    // 8190 to 8193 lie on both sides of the end of a batch of 8192; 1 and 8998 are next to the two
    // joined ends.
    for (const size_t i : {size_t(1), size_t(8190), size_t(8191), size_t(8192), size_t(8193), size_t(8998)})
        EXPECT_EQ(shown[i]->element()->getText(), QString::number(i)) << i;
    EXPECT_EQ(shown.front()->element()->getText(), QStringLiteral("ab0"));
    EXPECT_EQ(shown.back()->element()->getText(), QStringLiteral("8999cd"));
    EXPECT_EQ(f.caretBlock(), 8999);
    // The caret stands after the pasted 8999, four characters in, and before the cd it pushed
    // along.
    EXPECT_EQ(f.caretOffset(), 4);
}

// A long formatted paste is one undo step: undo gives the document back as
// it was, and redo brings every paragraph back with its bold and italic runs.
TEST(Paste, UndoAndRedoOfALongFormattedPaste)
{
    ControllerFixture f(normal(DOC(T("前") "," T("后"))));
    f.caret(0, 1);
    const QString before = f.json();
    // A marker: if the HTML gave nothing, the paste would fall back to this text and the checks
    // would fail.
    f.clipboard.textValue = QStringLiteral("x");
    // 400 << 10 is 409,600, meant to give more than one batch; the assertion below makes sure that
    // it does.
    f.clipboard.htmlValue = test::paragraphsHtml(400 << 10);
    f.paste();
    f.frame();
    const QString pasted = f.json();
    const size_t blocks = f.controller.blockManager().blocks.size();
    // More than one batch of inserted block maps.
    ASSERT_GT(blocks, size_t(8'192));
    // Writes a paragraph's runs as one string, with {b} and {i} after bold and italic ones, so
    // that text, split and format are compared together. A block without child runs gives an empty
    // string. The cast holds only for text blocks.
    const auto runsOf = [&](size_t i) {
        QStringList runs;
        const auto element = std::static_pointer_cast<PryxTextElement>(
            f.controller.blockManager().blocks[i]->element());
        for (const auto &run : element->children.value_or(TextRuns{}))
            runs << run->text.value_or(QString()) + (run->bold.value_or(false) ? "{b}" : "")
                        + (run->italic.value_or(false) ? "{i}" : "");
        return runs.join(QLatin1Char('|'));
    };
    // Pasted paragraphs alternate with the empty lines between them.
    const size_t middle = blocks / 2 + (f.controller.blockManager().blocks[blocks / 2]->isEmpty() ? 1 : 0);
    const QString runs = QStringLiteral("这是一段粘贴来的文字，|加粗{b}|和|斜体{i}|都在。");
    ASSERT_EQ(runsOf(middle), runs);

    f.controller.undo();
    f.frame();
    EXPECT_EQ(f.json(), before);
    // Counted apart from the JSON, because the blocks shown must follow the undo as well as the
    // document.
    EXPECT_EQ(f.controller.blockManager().blocks.size(), 2u);

    f.controller.redo();
    f.frame();
    EXPECT_EQ(f.json(), pasted);
    ASSERT_EQ(f.controller.blockManager().blocks.size(), blocks);
    // The same index is read again after the redo, so the runs must be back in their old place
    // with their formats.
    EXPECT_EQ(runsOf(middle), runs);
    // The caret stood at the end of 前, with no text after it to join. The last pasted paragraph
    // therefore stays whole and 后 follows as a block of its own.
    EXPECT_EQ(f.controller.blockManager().blocks[blocks - 2]->element()->getText(), QStringLiteral("最后一段"));
    EXPECT_EQ(f.controller.blockManager().blocks.back()->element()->getText(), QStringLiteral("后"));
}

// The runs of a pasted paragraph share one buffer of characters: typing
// into one, at its end or inside it, changes that run alone.
TEST(Paste, TypingIntoPastedRunsChangesOnlyThatRun)
{
    ControllerFixture f(QStringLiteral("[]"));
    f.caret(0, 0);
    f.clipboard.textValue = QStringLiteral("x");
    f.clipboard.htmlValue = QStringLiteral("<p>甲乙<b>丙丁</b>戊己</p>");
    f.paste();
    f.frame();
    ASSERT_EQ(f.controller.blockManager().blocks.front()->element()->getText(), QStringLiteral("甲乙丙丁戊己"));
    // Each offset counts what was typed before it. Y at 1 makes the text seven long, so 7 is its
    // end and takes Z; 4 then falls between 丙 and 丁, inside the bold run.
    f.caret(0, 1);
    f.type(QStringLiteral("Y"));
    f.caret(0, 7);
    f.type(QStringLiteral("Z"));
    f.caret(0, 4);
    f.type(QStringLiteral("X"));
    f.frame();
    const auto element = std::static_pointer_cast<PryxTextElement>(
        f.controller.blockManager().blocks.front()->element());
    QStringList runs;
    for (const auto &run : element->children.value_or(TextRuns{}))
        runs << run->text.value_or(QString()) + (run->bold.value_or(false) ? "{b}" : "");
    EXPECT_EQ(runs.join(QLatin1Char('|')), QStringLiteral("甲Y乙|丙X丁{b}|戊己Z"));
    const QString typed = f.json();
    // The edited runs must also survive being stored and read back.
    EXPECT_EQ(yDocToJson(*jsonToYDoc(typed)), typed);
}

TEST(Paste, FourVariantsThroughTheClipboard)
{
    // The options choose which clipboard value is read and how. pasteText passes over the HTML
    // even when there is some, and takes \r\n as one line end, so a\r\n\r\nb gives three
    // paragraphs. With no option set the HTML comes first and the text is the fallback.
    const PasteRow rows[] = {
        {"plain text splits at line ends",
         QStringLiteral("<p>忽略</p>"),
         QStringLiteral("a\r\n\r\nb"),
         {.pasteText = true},
         DOC(T("a") "," T("") "," T("b"))},
        {"markdown keeps headings and lists",
         std::nullopt,
         QStringLiteral("# 标题\n\n- 一\n- 二\n"),
         {.pasteMarkdown = true},
         DOC(R"({"type":"text","level":1,"text":"标题"})"
             "," LI("一") "," LI("二"))},
        // A heading of foreign HTML is a title element.
        {"html from the text",
         std::nullopt,
         QStringLiteral("<h2>小节</h2><p>正文</p>"),
         {.pasteHtml = true},
         DOC(TITLE2("小节") "," T("正文"))},
        {"rich paste reads the html",
         QStringLiteral("<p>一</p><p>二</p>"),
         QStringLiteral("x"),
         {},
         DOC(T("一") "," T("二"))},
        {"rich paste of empty html falls back to the text",
         QStringLiteral("<p></p>"),
         QStringLiteral("纯文本"),
         {},
         DOC(T("纯文本"))},
        {"rich paste without html takes the text",
         std::nullopt,
         QStringLiteral("甲\n乙"),
         {},
         DOC(T("甲") "," T("乙"))},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f(QStringLiteral("[]"));
        // The paste lands in an empty note, and the expected rows show that no empty paragraph is
        // left before or after it.
        f.caret(0, 0);
        f.clipboard.htmlValue = row.html;
        f.clipboard.textValue = row.text;
        f.paste(row.options);
        EXPECT_EQ(f.json(), normal(row.after));
    }
}

// Anyone may have put the Markdown on the clipboard: it reads no local file
// and fetches nothing. A data: image and the space's own asset come in; a
// path stays as its text and a web image as a link.
TEST(Paste, PastedMarkdownReadsNoLocalFileAndFetchesNothing)
{
    ControllerFixture f(QStringLiteral("[]"));
    test::FakeImporter importer(f.home.path() + "/space");
    f.controller.setAssetsFileManager(&importer);
    const QString png = f.home.path() + "/pic.png";
    // The picture exists and can be read, so if it stays out, that is the paste's doing and not a
    // missing file's.
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(png, "PNG"));
    const QString own = f.home.path() + "/space/assets/own/own.png";
    QDir().mkpath(QFileInfo(own).absolutePath());
    ASSERT_TRUE(QImage(3, 2, QImage::Format_RGB32).save(own, "PNG"));
    // The importer knows this file by its id, which is how assets/own in the Markdown can resolve
    // to an image.
    importer.known.insert("own", AssetFileInfo{.uuid = "own", .path = own});
    // The fake has an answer for this address, so the empty download list below means that nobody
    // asked for it.
    importer.web.insert("https://example.test/w.png", "an image the paste must not fetch");
    QFile source(png);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString data = "data:image/png;base64," + QString::fromLatin1(source.readAll().toBase64());
    f.caret(0, 0);
    f.clipboard.textValue = "![](" + png + ")\n\n![](file://" + png
                            + ")\n\n![](/etc/passwd)\n\n"
                              "![](https://example.test/w.png)\n\n![]("
                            + data + ")\n\n![](assets/own)\n\n正文\n";
    f.paste({.pasteMarkdown = true});
    // The fake notes what it is asked to copy, download or create. Nothing is copied or
    // downloaded, and the one file created comes from the data: image.
    EXPECT_TRUE(importer.copiedSources.isEmpty()) << importer.copiedSources.join(", ").toStdString();
    EXPECT_TRUE(importer.downloads.isEmpty());
    EXPECT_EQ(importer.created.size(), 1);
    const base::Json blocks = base::parseJson(f.json());
    std::vector<std::string> images, texts, links;
    for (const auto &block : blocks) {
        if (block["type"] == "image") {
            images.push_back(block["id"].get<std::string>());
            continue;
        }
        // A block need not have child runs, hence the empty default; links are kept on the runs,
        // not on the block.
        for (const auto &run : block.value("children", base::Json::array()))
            if (run.contains("url"))
                links.push_back(run["url"].get<std::string>());
        texts.push_back(PryxElement::parseJson(block)->getText().toStdString());
    }
    // Both images come in the order of the Markdown: the new file made from the data first, then
    // the asset already known.
    EXPECT_EQ(images, (std::vector<std::string>{"created-1", "own"}));
    // Each image that was not let in leaves its address behind as a paragraph, in its old place;
    // only the web address is also a link.
    EXPECT_EQ(texts, (std::vector<std::string>{png.toStdString(), "file://" + png.toStdString(), "/etc/passwd",
                                               "https://example.test/w.png", "正文"}));
    EXPECT_EQ(links, (std::vector<std::string>{"https://example.test/w.png"}));
}

struct LocalImageRow
{
    const char *name;
    // What the clipboard lists besides the HTML: the image itself, another
    // file, or nothing.
    enum { none, theImage, another } listed;
    // Whether the image named by the HTML should end up in the note.
    bool imported;
};

const LocalImageRow localImageRows[] = {
    {"HTML alone names no local file", LocalImageRow::none, false},
    {"a file URL for the image lets it in", LocalImageRow::theImage, true},
    {"a file URL for another file does not", LocalImageRow::another, false},
};

TEST(Paste, HtmlCopiesALocalImageOnlyWhenTheClipboardListsTheFile)
{
    for (const auto &row : localImageRows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f(QStringLiteral("[]"));
        test::FakeImporter importer(f.home.path() + "/space");
        f.controller.setAssetsFileManager(&importer);
        const QString png = f.home.path() + "/pic.png";
        // Written in every row, so the rows differ only in what the clipboard lists.
        ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(png, "PNG"));
        f.caret(0, 0);
        f.clipboard.htmlValue = "<p>前<img src=\"" + png + "\">后</p>";
        f.clipboard.textValue = QStringLiteral("前后");
        if (row.listed == LocalImageRow::theImage)
            f.clipboard.localFilesValue = {png};
        else if (row.listed == LocalImageRow::another)
            f.clipboard.localFilesValue = {f.home.path() + "/other.png"};
        f.paste();
        // Checked at the importer as well as in the document, so that a file copied but never
        // shown would still be noticed.
        EXPECT_EQ(importer.copiedSources, row.imported ? QStringList{png} : QStringList{});
        EXPECT_EQ(f.json().count(QStringLiteral("\"type\":\"image\"")), row.imported ? 1 : 0);
        // The text behind the image must arrive whether or not the image does.
        EXPECT_TRUE(f.json().contains(QStringLiteral("后")));
    }
}

TEST(Paste, OwnCopyRestoresTheCachedElements)
{
    ControllerFixture f(normal(DOC(H2("标题") "," T("正文"))));
    f.select(0, 0, 1, 2);
    f.copySelect();
    // Without this the paste would replace the selected text instead of adding to it.
    f.controller.clearSelection();
    f.caret(1, 2);
    f.paste();
    // The copied heading joins the end of 正文 and takes on that paragraph's level, while the copied
    // 正文 becomes a new block.
    EXPECT_EQ(f.json(), normal(DOC(H2("标题") "," T("正文标题") "," T("正文"))));

    // Another copy id is read as HTML.
    f.clipboard.htmlValue = CopyUtils::htmlHead() + CopyUtils::bodyStart(QStringLiteral("other"))
                            + QStringLiteral("<p>外</p>") + CopyUtils::htmlEnd();
    f.caret(2, 2);
    f.paste();
    EXPECT_EQ(f.json(), normal(DOC(H2("标题") "," T("正文标题") "," T("正文外"))));
}

TEST(Paste, ControllerGoneBeforeTheImportEndsTouchesNothing)
{
    base::test::TempHome home;
    MemoryClipboard clipboard;
    clipboard.htmlValue = QStringLiteral("<p>一</p><p>二</p>");
    // The test keeps its own hold on the document, so it can still be read once the controller is
    // gone.
    auto doc = jsonToYDoc(QStringLiteral("[]"));
    const QString before = yDocToJson(*doc);
    auto controller = std::make_unique<YsEditController>(nullptr, doc, nullptr, QMarginsF(), EditControllerOptions{},
                                                         &clipboard);
    // Started but not waited for, so that the controller can be destroyed while the paste is under
    // way. The wait below then runs it to its end.
    auto pasting = controller->paste();
    controller.reset();
    base::test::wait(std::move(pasting));
    EXPECT_EQ(yDocToJson(*doc), before);
    // No ControllerFixture is used here, so the copy service's static state is reset by hand.
    CopyService::resetForTesting();
}

// The document outlives the editor that showed it: an edit made after the
// editor is gone, as by sync, reaches none of the editor's blocks.
TEST(Paste, DocumentEditedAfterItsEditorIsGone)
{
    std::shared_ptr<crdt::YDoc> doc;
    {
        ControllerFixture f(normal(DOC(T("ab") "," T("cd"))));
        f.caret(1, 1);
        f.type(QStringLiteral("y"));
        // This second hold keeps the document alive when the fixture goes at the end of the block.
        doc = f.doc;
    }
    // With no controller left, the edit goes straight into the second block's map and turns cyd
    // into xcyd. Anything of the editor still listening to the document would be called here.
    doc->getArray()
        ->get(1)
        .as<crdt::YMap>()
        ->get(QStringLiteral("text"))
        .as<crdt::YText>()
        ->insert(0, QStringLiteral("x"));
    EXPECT_EQ(yDocToJson(*doc), normal(DOC(T("ab") "," T("xcyd"))));
}

TEST(Paste, CommittedTextEqualToTheClipboardIsPasted)
{
    ControllerFixture f(QStringLiteral("[]"));
    f.caret(0, 0);
    f.clipboard.textValue = QStringLiteral("一\n二");
    // The input method commits the very text that the clipboard holds. It is handled as a paste,
    // so the line end parts it into two paragraphs.
    f.controller.onSystemInputText(TextEditingValue{QStringLiteral("一\n二"), {}, std::nullopt}, std::nullopt);
    EXPECT_EQ(f.json(), normal(DOC(T("一") "," T("二"))));
}

// A long paste builds the runs of the paragraphs shown only; one far below
// reads its map as it is when first used, edits made to it before included.
TEST(Paste, FarParagraphsReadTheirTextWhenFirstUsed)
{
    ControllerFixture f(QStringLiteral("[]"));
    f.caret(0, 0);
    QString html;
    // One heading sits among 1999 paragraphs, far from the top, so that its level can be asked for
    // while its block is still unbuilt.
    for (int i = 0; i < 2000; ++i)
        html += i == 1700 ? QStringLiteral("<h2>标题</h2>") : QStringLiteral("<p>第%1段<b>粗</b></p>").arg(i);
    f.clipboard.htmlValue = html;
    f.clipboard.textValue = QStringLiteral("x");
    f.paste();
    f.frame();
    auto &blocks = f.controller.blockManager().blocks;
    ASSERT_EQ(blocks.size(), 2000u);
    // The first block is on screen and so has its runs; the one at 1500 must not have them yet, or
    // the edit below would prove nothing.
    EXPECT_TRUE(blocks.front()->asText()->textElement.built());
    const TextBlock *far = blocks[1500]->asText();
    ASSERT_NE(far, nullptr);
    EXPECT_FALSE(far->textElement.built());
    // The outline asks every block for its heading level.
    EXPECT_EQ(far->level(), 0);
    EXPECT_EQ(blocks[1700]->asText()->level(), 2);
    // Asking for the level must not build the block, or one pass over the outline would build the
    // whole note.
    EXPECT_FALSE(blocks[1700]->asText()->textElement.built());
    // Changes the map while the block is still unbuilt, so the first read must take the map as it
    // now stands, with 改 in front, and not as it was pasted.
    f.controller.ysTree()
        .blockMap(1500)
        ->get(QStringLiteral("text"))
        .as<crdt::YText>()
        ->insert(0, QStringLiteral("改"));
    f.frame();
    EXPECT_EQ(blocks[1500]->element()->getText(), QStringLiteral("改第1500段粗"));
    // A far paragraph that nobody touched reads right as well.
    EXPECT_EQ(blocks[1999]->element()->getText(), QStringLiteral("第1999段粗"));
}

// Runs of every format the import reads, an empty paragraph, a line break,
// a formula, a heading and a link, three or more paragraphs so that the
// middle ones are pasted in their compact form.
const QString mixedFormatsHtml = QStringLiteral(
    "<p>甲<b>粗</b><i>斜</i><u>下</u><s>删</s>尾</p>"
    "<p><span style=\"color:#ff0000\">红</span><span style=\"background-color:#00ff00\">底</span>"
    "<a href=\"https://x.example/\">链</a><b><i>粗斜</i></b></p>"
    "<p></p><p></p>"
    "<p>一<br>二</p>"
    "<p><b>全粗</b></p>"
    "<p><span itemtype=\"formula\">x^2</span>后</p>"
    "<p itemtype=\"check\" indent=\"2\"><font lineThrough=\"true\" underline=\"true\">勾</font></p>"
    "<h2>标题</h2>"
    "<p>末<i>段</i></p>");

// Where a paste lands: the document before it and the caret's place in it.
struct LandingRow
{
    const char *name;
    const char *before;
    qint64 block;
    qint64 offset;
};

// The same paste read as whole elements and inserted through insertContent,
// which is what compact paragraphs stand in for.
QString pastedAsElements(const LandingRow &row, const QString &html)
{
    ControllerFixture f(normal(row.before));
    f.caret(row.block, row.offset);
    test::FakeImporter assets(f.home.path());
    // Reads the HTML directly with the parser instead of through the clipboard, which gives whole
    // elements to measure the real paste against.
    const PryxElements elements = base::test::wait(parseHtmlBlockElements(f.copyService, assets, html));
    std::vector<ZoltBlockPtr> blocks = pastedElementBlocks(f.controller, elements);
    // Empty blocks are dropped at both ends only; those between other blocks stay.
    while (!blocks.empty() && blocks.front()->isEmpty())
        blocks.erase(blocks.begin());
    while (!blocks.empty() && blocks.back()->isEmpty())
        blocks.pop_back();
    // The text is the same x that the compared paste finds on its clipboard, so both sides start
    // from equal input.
    f.controller.insertContent(std::move(blocks), QStringLiteral("x"));
    return f.json();
}

// Wherever a paste lands, its compact paragraphs give the document, the
// stored JSON and what a copy of it pastes back that whole elements give.
TEST(Paste, CompactParagraphsLoseNoFormat)
{
    // The block under the caret shapes what goes in: a list or a quote goes on through the pasted
    // paragraphs, and code turns them into plain lines. Each landing is therefore compared on its
    // own.
    const LandingRow rows[] = {
        {"into an empty note", "[]", 0, 0},
        {"mid list item, the list goes on", DOC(LI("abcd")), 0, 2},
        {"at the end of a quote, the quote goes on", DOC(R"({"type":"quote","level":0,"text":"引用"})"), 0, 2},
        {"into an indented paragraph", DOC(R"({"type":"text","level":0,"indent":2,"text":"ab"})"), 0, 1},
        {"into code as plain lines", DOC(CODE("ab")), 0, 1},
    };
    for (const LandingRow &row : rows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f(normal(row.before));
        f.caret(row.block, row.offset);
        f.clipboard.htmlValue = mixedFormatsHtml;
        f.clipboard.textValue = QStringLiteral("x");
        f.paste();
        const QString pasted = f.json();
        EXPECT_EQ(pasted, pastedAsElements(row, mixedFormatsHtml));
        // What the note stores reads back as the same document.
        EXPECT_EQ(yDocToJson(*jsonToYDoc(pasted)), pasted);
    }

    // A copy of the pasted note pastes back the same runs.
    ControllerFixture f(QStringLiteral("[]"));
    f.caret(0, 0);
    f.clipboard.htmlValue = mixedFormatsHtml;
    f.clipboard.textValue = QStringLiteral("x");
    f.paste();
    const QString pasted = f.json();
    const qint64 last = qint64(f.controller.blockManager().blocks.size()) - 1;
    // Ends at the last block's full length, so that the selection covers the whole note.
    f.select(0, 0, last, f.controller.blockManager().blocks.back()->length());
    f.copySelect();
    // With a copy id set, the next paste restores the editor's own copied elements instead of
    // reading HTML.
    ASSERT_TRUE(f.copyService.copyId);
    // Pasted over the whole selection.
    f.paste();
    EXPECT_EQ(f.json(), pasted);
}

// A laid-out paragraph learns whether its neighbours are quote lines from
// their maps, without building them, and pads as a built neighbour would.
TEST(Paste, NeighboursTellTheirQuoteWithoutBuilding)
{
    QStringList blocks;
    // Every third block is a quote, at 1, 4, 7 and so on, so each one stands alone between two
    // plain paragraphs.
    for (int i = 0; i < 400; ++i)
        blocks << (i % 3 == 1 ? QStringLiteral(R"({"type":"quote","level":0,"text":"引%1"})").arg(i)
                              : para(QStringLiteral("段%1").arg(i)));
    ControllerFixture f(docOf(blocks));
    const auto &all = f.controller.blockManager().blocks;
    // The first block past those laid out.
    size_t next = 0;
    // needLayout is still set on a block that has not been laid out, so the loop stops at the
    // first of those.
    while (next < all.size() && !all[next]->needLayout)
        ++next;
    // next must be at least 3 for the loop below to reach the quote at index 1, and below 400 so
    // that an unbuilt block is there to check.
    ASSERT_GT(next, 2u);
    ASSERT_LT(next, all.size());
    EXPECT_FALSE(all[next]->asText()->textElement.built());
    for (size_t i = 0; i + 1 < next; ++i) {
        const TextBlock *text = all[i]->asText();
        ASSERT_NE(text, nullptr);
        const bool quote = i % 3 == 1;
        const double pad = quote ? 10 : 0;
        // Padding is 0 on a side that meets a quote, and otherwise 10 for a quote and 0 for a
        // plain paragraph. Here the quotes never touch, so block 1 gets 10 above and below, and
        // blocks 0 and 2 get none.
        EXPECT_EQ(text->quotePaddingTop(), i > 0 && (i - 1) % 3 == 1 ? 0 : pad) << i;
        EXPECT_EQ(text->quotePaddingBottom(), i % 3 == 0 ? 0 : pad) << i;
    }
}

// The full HTML that a copy writes for the given id and content.
QString bodyOf(const QString &id, const QString &inner)
{
    return CopyUtils::htmlHead() + CopyUtils::bodyStart(id) + inner + CopyUtils::htmlEnd();
}

TEST(CopySelect, AcrossThreeParagraphs)
{
    ControllerFixture f(normal(DOC(T("abcdef") "," T("ghi") "," T("jklm"))));
    // From offset 2 of the first paragraph to offset 2 of the third: cdef, all of ghi, and jk.
    f.select(0, 2, 2, 2);
    f.copySelect();
    ASSERT_TRUE(f.copyService.copyId);
    const QString id = *f.copyService.copyId;
    // The id is a UUID in text form, 36 characters long, and the character at index 14 is its
    // version digit.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id[14], QLatin1Char('1'));
    EXPECT_EQ(*f.clipboard.textValue, QStringLiteral("cdef\nghi\njk"));
    // Spelled out in full instead of built with CopyUtils, so that a change to the wrapper itself
    // shows up here.
    EXPECT_EQ(*f.clipboard.htmlValue,
              QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"></meta></head><body copyid='")
                  + id + QStringLiteral("'><p>cdef</p><p>ghi</p><p>jk</p></body></html>"));
    ASSERT_TRUE(f.copyService.copyElements);
    ASSERT_EQ(f.copyService.copyElements->size(), 3u);

    // The copy also goes to a cache file under the same id as in the HTML, so the two can be
    // matched later.
    QFile cache(CopyService::cacheFilePath());
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const auto stored = base::parseJson(QString::fromUtf8(cache.readAll()));
    EXPECT_EQ(QString::fromStdString(stored.at("copyId").get<std::string>()), id);
}

TEST(CopySelect, InsideOneParagraphAndAtABlockStart)
{
    ControllerFixture f(normal(DOC(T("abcdef") "," T("ghi"))));
    f.select(1, 0, 1, 2);
    f.copySelect();
    EXPECT_EQ(*f.clipboard.htmlValue, bodyOf(f.copyService.copyId.value_or(QString()), QStringLiteral("<p>gh</p>")));
    EXPECT_EQ(*f.clipboard.textValue, QStringLiteral("gh"));

    // The selection ends at the start of the second block. It takes none of that block's text, but
    // the line end between the two is still copied.
    f.select(0, 4, 1, 0);
    f.copySelect();
    EXPECT_EQ(*f.clipboard.textValue, QStringLiteral("ef\n"));
}

TEST(CopySelect, NothingWithoutASelection)
{
    ControllerFixture f(normal(DOC(T("abc"))));
    f.copySelect();
    // A selection that starts and ends at the same place counts as none: nothing is written and no
    // id is made.
    f.select(0, 1, 0, 1);
    f.copySelect();
    EXPECT_EQ(f.clipboard.writes, 0);
    EXPECT_FALSE(f.copyService.copyId);
}

TEST(CopySelect, BlockCopiesGoThroughTheControllersClipboard)
{
    ControllerFixture f(normal(DOC(T("abc"))));
    // Put on the system clipboard first, so that its unchanged text at the end shows that both
    // copies went to the controller's own.
    QGuiApplication::clipboard()->setText(QStringLiteral("系统"));
    f.select(0, 0, 0, 2);
    f.copySelect();
    f.controller.copyElements({f.controller.blockManager().blocks[0]->element()});
    EXPECT_EQ(f.clipboard.writes, 2);
    ASSERT_TRUE(f.copyService.copyId);
    // The id in the HTML must be that of the latest copy, here the block copy and not the
    // selection's.
    EXPECT_TRUE(f.clipboard.htmlValue->contains(QStringLiteral("copyid='") + *f.copyService.copyId + u'\''));
    // A whole block is copied with its line end, unlike the text of a selection inside it.
    EXPECT_EQ(*f.clipboard.textValue, QStringLiteral("abc\n"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("系统"));
}

TEST(Cut, CopiesThenDeletes)
{
    ControllerFixture f(normal(DOC(T("abcdef"))));
    f.caret(0, 1);
    // With only a caret, cut leaves both the document and the clipboard as they were.
    f.controller.cut();
    EXPECT_EQ(f.json(), normal(DOC(T("abcdef"))));
    EXPECT_EQ(f.clipboard.writes, 0);
    f.select(0, 1, 0, 3);
    f.controller.cut();
    EXPECT_EQ(*f.clipboard.textValue, QStringLiteral("bc"));
    EXPECT_EQ(f.json(), normal(DOC(T("adef"))));
    // The caret stays where the removed text began, between a and d.
    EXPECT_EQ(f.caretOffset(), 1);
}

} // namespace
} // namespace editor
