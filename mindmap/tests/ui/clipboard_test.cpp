#include "canvas_fixture.h"

#include "base/next_signal.h"
#include "base/testing/temp_home.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/commons/service/copy_service.h"
#include "editor/commons/util/rich_clipboard.h"
#include "editor/tests/commons/fake_importer.h"
#include "mindmap/utils/clipboard.h"
#include "mindmap/utils/text_nodes.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

namespace mindmap::test {
namespace {

// "a(b(c),d)" style picture of the pasted trees; labels in quotes so blanks,
// tabs and carriage returns show.
QString shape(const std::vector<MindNodePtr> &nodes)
{
    QStringList parts;
    for (const auto &n : nodes) {
        QString label = n->info->content.value_or(QString());
        label.replace('\r', "\\r").replace('\t', "\\t");
        QString s = '"' + label + '"';
        if (!n->children.empty())
            s += '(' + shape(n->children) + ')';
        parts << s;
    }
    return parts.join(',');
}

TEST(MindClipboard, TextPasteTable)
{
    struct Case
    {
        const char *text;
        const char *tree;
    } cases[] = {
        {"a\n\tb\n\t\tc\n\td\n", R"("a"("b"("c"),"d"))"},
        // Windows and old Mac line ends end the line; no "\r" stays in a label.
        {"a\r\n\tb\r\n\t\tc\r\n\td\r\n", R"("a"("b"("c"),"d"))"},
        {"a\r\tb\r\t\tc", R"("a"("b"("c")))"},
        {"a\r\n\r\n\r\nb", R"("a","b")"},
        {"a\n\n\n\tb\n", R"("a"("b"))"},
        // Skipped levels: two leading tabs first is still top-level; three tabs
        // under one tab becomes its child.
        {"\t\tx\n\ty\n\t\t\tz\n", R"("x","y"("z"))"},
        // Blanks are a label; a line of tabs only is a top-level label of tabs.
        {"a\n   \n\t\t\n\tb", R"("a","   ","\t\t"("b"))"},
        // A copied root without content: its empty line is skipped and its
        // children come back as top-level nodes.
        {"\n\ta\n\t\tb\n\tc\n", R"("a"("b"),"c")"},
        {"", ""},
        {"\r\n\n\r", ""},
    };
    for (const auto &c : cases) {
        const auto nodes = QCoro::waitFor(readTextClipboard(QString::fromUtf8(c.text)));
        EXPECT_EQ(shape(nodes), QString::fromUtf8(c.tree)) << c.text;
    }
}

TEST(MindClipboard, PasteDepthsFollowTheTree)
{
    const auto nodes = nodesFromText("a\r\n\tb\r\n\t\tc\r\n");
    ASSERT_EQ(nodes.size(), 1u);
    const auto c = nodes[0]->children[0]->children[0];
    EXPECT_EQ(c->depth, 2);
    EXPECT_EQ(c->parent(), nodes[0]->children[0]);
    EXPECT_EQ(c->properties.value("tabCount").toInt(), 2);
}

TEST(MindClipboard, CopiedSubtreePastesBackThroughMemoryClipboard)
{
    CanvasFixture f({{"r", nullptr, "根"},
                     {"a", "r", "甲"},
                     {"a1", "a", "甲一"},
                     {"a2", "a", "甲二"},
                     {"a21", "a2", "甲二一"},
                     {"b", "r", "乙"}});
    editor::MemoryClipboard clipboard;
    QCoro::waitFor(writeTextClipboard({f.node("a"), f.node("b")}, &clipboard));
    ASSERT_TRUE(clipboard.textValue);
    EXPECT_EQ(*clipboard.textValue, QStringLiteral("甲\n\t甲一\n\t甲二\n\t\t甲二一\n乙\n"));
    EXPECT_EQ(clipboard.writes, 1);

    // Another application's CRLF copy of the same text pastes the same trees.
    const auto back = QCoro::waitFor(readTextClipboard(std::nullopt, &clipboard));
    clipboard.textValue->replace("\n", "\r\n");
    const auto crlf = QCoro::waitFor(readTextClipboard(std::nullopt, &clipboard));
    EXPECT_EQ(shape(back), QStringLiteral(R"("甲"("甲一","甲二"("甲二一")),"乙")"));
    EXPECT_EQ(shape(crlf), shape(back));
    EXPECT_NE(back[0]->uuid(), "a"); // new records, not the copied ones

    // Nothing to copy leaves the clipboard as it was.
    QCoro::waitFor(writeTextClipboard({}, &clipboard));
    EXPECT_EQ(clipboard.writes, 1);
    clipboard.textValue.reset();
    EXPECT_TRUE(QCoro::waitFor(readTextClipboard(std::nullopt, &clipboard)).empty());
}

TEST(MindClipboard, ControllerPastesCrlfTextUnderTheSelection)
{
    CanvasFixture f({{"r", nullptr, "根"}, {"a", "r", "甲"}});
    editor::MemoryClipboard clipboard;
    f.controller->options.readClipboardText = [&] { return clipboard.text().value_or(QString()); };
    f.controller->options.writeClipboardText = [&](const QString &t) { clipboard.writeText(t); };
    f.controller->selectState().setSelectNode(f.node("a"));
    f.controller->copy();
    EXPECT_EQ(clipboard.textValue, QStringLiteral("甲\n"));

    clipboard.textValue = QStringLiteral("新\r\n\t子\r\n");
    f.controller->selectState().setSelectNode(f.node("r"));
    f.controller->paste();
    const auto r = f.node("r");
    ASSERT_EQ(r->children.size(), 2u);
    EXPECT_EQ(shape({r->children[1]}), QStringLiteral(R"("新"("子"))"));
    EXPECT_EQ(r->children[1]->children[0]->depth, 2);
}

TEST(MindClipboard, EditorElementsNestByLevel)
{
    using editor::PryxTextElement;
    struct Case
    {
        std::vector<std::shared_ptr<editor::PryxElement>> elements;
        const char *tree;
    } cases[] = {
        {{PryxTextElement::make({.text = "h1", .type = "title", .level = 1}), PryxTextElement::make({.text = "p1"}),
          PryxTextElement::make({.text = "p2"}), PryxTextElement::make({.text = "p3"})},
         R"("h1"("p1","p2","p3"))"},
        // Indented paragraphs sit under the paragraph before; code gives no node.
        {{PryxTextElement::make({.text = "p"}), PryxTextElement::make({.text = "q", .indent = 1}),
          std::make_shared<editor::PryxCodeElement>("x", "cpp"), PryxTextElement::make({.text = "r", .indent = 2}),
          PryxTextElement::make({.text = "h2", .type = "title", .level = 2})},
         R"("p"("q"("r")),"h2")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shape(elementsToNodes(c.elements)), QString::fromUtf8(c.tree));

    auto check = PryxTextElement::make({.text = "做", .itemType = "check", .checked = true, .childNote = "n1"});
    auto node = elementToNode(*check);
    EXPECT_EQ(node->info->isTodo, true);
    EXPECT_EQ(node->info->isChecked, true);
    EXPECT_EQ(node->info->note, "n1");
    editor::PryxImageElement image;
    image.id = "img";
    image.width = 200;
    image.height = 100;
    node = elementToNode(image);
    EXPECT_EQ(node->info->image, "img");
    EXPECT_EQ(node->info->imageShowWidth, 100.0);
    EXPECT_EQ(node->info->imageShowHeight, 50.0);
}

TEST(MindClipboard, RichCopyPastesBackAsNodes)
{
    base::test::TempHome home;
    QTemporaryDir assetsDir;
    editor::test::FakeImporter assets{assetsDir.path()};
    editor::CopyService service;
    editor::MemoryClipboard clipboard;
    CanvasFixture f({{"r", nullptr, "根"},
                     {"a", "r", "甲"},
                     {"f", "a", ""},
                     {"i", "a", ""},
                     {"i1", "i", "图下"},
                     {"b", "r", "乙"}});
    f.node("f")->info->content.reset();
    f.node("f")->info->formula = "x^2";
    f.node("i")->info->content.reset();
    f.node("i")->info->image = "unknown-asset";
    f.node("b")->info->isTodo = true;

    QCoro::waitFor(writeRichClipboard({f.node("a"), f.node("b")}, service, assets, &clipboard));
    ASSERT_TRUE(clipboard.htmlValue);
    EXPECT_EQ(assets.lookups, QStringList{"unknown-asset"});
    // The unknown image is left out and its child still comes. A formula is a
    // body paragraph (no heading level), so the image's child, a level-4
    // heading, ranks above it and lands under "甲" next to the formula's blank.
    const auto nodes = QCoro::waitFor(readRichClipboard(service, assets, &clipboard));
    EXPECT_EQ(shape(nodes), QStringLiteral(R"("甲"(" ","图下"),"乙")"));
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1]->info->isTodo, true);

    // Plain text only: the tab-indented form.
    clipboard.writeText("x\r\n\ty\r\n");
    EXPECT_EQ(shape(QCoro::waitFor(readRichClipboard(service, assets, &clipboard))), QStringLiteral(R"("x"("y"))"));
}

} // namespace
} // namespace mindmap::test

namespace mindmap::test {
namespace {

// Keeps clipboard bytes as a file the way the space's asset store would, and
// records what it was given.
struct FakeImageWriter
{
    QString dir;
    enum class Answer { kept, none, noPath } answer = Answer::kept;
    int calls = 0;

    ClipboardImageWriter writer()
    {
        return [this](QByteArray bytes) -> QCoro::Task<std::optional<editor::AssetFileInfo>> {
            ++calls;
            if (answer == Answer::none)
                co_return std::nullopt;
            editor::AssetFileInfo record;
            record.uuid = QStringLiteral("pasted-%1").arg(calls);
            if (answer == Answer::kept) {
                record.path = dir + "/" + record.uuid + ".png";
                QFile file(record.path);
                if (file.open(QIODevice::WriteOnly))
                    file.write(bytes);
            }
            co_return record;
        };
    }
};

QByteArray pngBytes(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(MindClipboard, ClipboardImagePastesAsOneImageNodeOnDesktopOnly)
{
    struct Case
    {
        const char *name;
        FakeImageWriter::Answer answer;
        bool mobile;
        int writes;
        const char *tree; // empty: the image node
    } cases[] = {
        {"kept", FakeImageWriter::Answer::kept, false, 1, ""},
        {"not kept", FakeImageWriter::Answer::none, false, 1, R"("甲")"},
        {"kept without a path", FakeImageWriter::Answer::noPath, false, 1, R"("甲")"},
        {"phone", FakeImageWriter::Answer::kept, true, 0, R"("甲")"},
    };
    for (const auto &c : cases) {
        base::test::TempHome home;
        QTemporaryDir dir;
        editor::test::FakeImporter assets{dir.path()};
        editor::CopyService service;
        editor::MemoryClipboard clipboard;
        clipboard.write(QStringLiteral("<p>甲</p>"), QStringLiteral("甲"));
        clipboard.imageValue = pngBytes({40, 30});
        FakeImageWriter writer{dir.path(), c.answer};
        const auto nodes =
            QCoro::waitFor(readRichClipboard(service, assets, &clipboard, writer.writer(), c.mobile));
        EXPECT_EQ(writer.calls, c.writes) << c.name;
        if (*c.tree) {
            EXPECT_EQ(shape(nodes), QString::fromUtf8(c.tree)) << c.name;
            continue;
        }
        ASSERT_EQ(nodes.size(), 1u) << c.name;
        const MindNodeInfo &info = *nodes[0]->info;
        EXPECT_EQ(info.image, QStringLiteral("pasted-1"));
        EXPECT_EQ(info.imageWidth, 40);
        EXPECT_EQ(info.imageHeight, 30);
        // Offscreen the screen ratio is 1: shown at its pixel size.
        EXPECT_EQ(info.imageShowWidth, 40.0);
        EXPECT_EQ(nodes[0]->depth, 0);
        EXPECT_TRUE(nodes[0]->children.empty());
        EXPECT_FALSE(info.content);
    }
}

TEST(MindClipboard, ThePagesRichClipboardCopiesAndPastesThroughTheController)
{
    base::test::TempHome home;
    QTemporaryDir dir;
    editor::test::FakeImporter assets{dir.path()};
    editor::CopyService service;
    editor::MemoryClipboard clipboard;
    FakeImageWriter writer{dir.path()};
    CanvasFixture f({{"r", nullptr, "根"}, {"a", "r", "甲"}, {"a1", "a", "甲一"}, {"b", "r", "乙"}});
    setRichClipboard(f.controller->options, service, assets, writer.writer(), &clipboard);

    f.controller->selectState().setSelectNode(f.node("a"));
    QCoro::waitFor(f.controller->copy());
    ASSERT_TRUE(clipboard.htmlValue);
    f.controller->selectState().setSelectNode(f.node("b"));
    QCoro::waitFor(f.controller->paste());
    EXPECT_EQ(shape(f.node("b")->children), QStringLiteral(R"("甲"("甲一"))"));

    // An image on the clipboard wins over the HTML beside it.
    clipboard.imageValue = pngBytes({16, 8});
    f.controller->selectState().setSelectNode(f.node("r"));
    QCoro::waitFor(f.controller->paste());
    ASSERT_EQ(f.node("r")->children.size(), 3u);
    EXPECT_EQ(f.node("r")->children[2]->info->image, QStringLiteral("pasted-1"));
    EXPECT_EQ(f.node("r")->children[2]->depth, 1);
}

TEST(MindClipboard, APasteStillReadingWhenTheMapClosesChangesNothing)
{
    for (bool closeFirst : {false, true}) {
        CanvasFixture f(smallMap());
        QObject gate; // its name change lets the clipboard answer
        f.controller->options.pasteFunction = [&gate]() -> QCoro::Task<std::optional<std::vector<MindNodePtr>>> {
            co_await base::nextSignal(&gate, &QObject::objectNameChanged);
            co_return std::vector<MindNodePtr>{MindNode::create(MindNodeInfo::create())};
        };
        f.controller->selectState().setSelectNode(f.node("B"));
        startCommand(f.controller->paste(), "paste");
        EXPECT_TRUE(f.node("B")->children.empty()) << "still reading";
        auto keep = f.node("B");
        if (closeFirst) {
            f.canvas.reset();
            f.controller.reset();
        }
        gate.setObjectName(QStringLiteral("answer"));
        QCoreApplication::processEvents();
        EXPECT_EQ(keep->children.size(), closeFirst ? 0u : 1u) << closeFirst;
    }
}

TEST(MindClipboard, AFailingPageClipboardFailsTheCommandAndLeavesTheMap)
{
    CanvasFixture f(smallMap());
    f.controller->options.pasteFunction = []() -> QCoro::Task<std::optional<std::vector<MindNodePtr>>> {
        throw std::runtime_error("clipboard gone");
        co_return std::nullopt;
    };
    f.controller->options.copyFunction = [](std::vector<MindNodePtr>) -> QCoro::Task<void> {
        throw std::runtime_error("asset store gone");
        co_return;
    };
    f.controller->selectState().setSelectNode(f.node("B"));
    // Awaited, the command fails with the page's error.
    QStringList errors;
    const auto failure = [&errors](QCoro::Task<void> task) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (const std::runtime_error &e) {
            errors << QString::fromUtf8(e.what());
        }
    };
    QCoro::waitFor(failure(f.controller->paste()));
    QCoro::waitFor(failure(f.controller->copy()));
    EXPECT_EQ(errors, QStringList({"clipboard gone", "asset store gone"}));
    EXPECT_TRUE(f.node("B")->children.empty());
    EXPECT_FALSE(f.controller->canUndo());
    // Started without waiting, from a key or a menu, the failure is logged.
    EXPECT_NO_THROW(startCommand(f.controller->paste(), "paste"));
    EXPECT_TRUE(f.node("B")->children.empty());
}

} // namespace
} // namespace mindmap::test
