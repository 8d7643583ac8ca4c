/*
 * Checks how a mind-map note behaves in its view and in the store: editing, undo, caching, titles,
 * conversion, export, tags, toolbar and reload. The tests build map JSON from short row strings,
 * create a note through the note service, then open it either as a bare controller with its view
 * or as a whole note page. Edits go through key events or straight to the map controller, and
 * results are read from the provider, the config service or the stored record. Loading, saving and
 * caching finish later than the calls that start them, so checks on them come after a bounded
 * wait.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/widgets/note/scripted_file_dialogs.h"
#include "app/view/desktop/note/config_mind_map_state_holder.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_metadata_row.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QLabel>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace tavrio::test {
namespace {

using base::test::wait;

// Fills JSON templates as plain text without escaping, so a field must hold no quote, backslash or
// pipe. The first row names the root, which means the list must not be empty. For example "r||X"
// and "a|r|Y" give primaryRootId "r", a node r without parentId and a node a with parentId "r".
QString mapJson(const QStringList &rows)
{
    // rows: "uuid|parent|label"
    QStringList nodes;
    for (const auto &row : rows) {
        // The split keeps empty parts, so "r||" still yields three parts, and a row with an empty
        // label can be indexed like the others.
        const auto parts = row.split(QLatin1Char('|'));
        // The two-argument arg fills both places in one pass, so a label that itself contains %1
        // is not substituted again.
        QString node = QStringLiteral(R"({"uuid":"%1","content":"%2")").arg(parts[0], parts[2]);
        if (!parts[1].isEmpty())
            node += QStringLiteral(R"(,"parentId":"%1")").arg(parts[1]);
        // The brace is added last because parentId is written only for a node that has a parent.
        nodes << node + QLatin1Char('}');
    }
    return QStringLiteral(R"({"primaryRootId":"%1","nodes":[%2]})")
        .arg(rows.first().section(QLatin1Char('|'), 0, 0), nodes.join(QLatin1Char(',')));
}

class MindNoteTest : public NotePageTest
{
protected:
    // Passing nullopt stores a note without any content, which differs from a map holding a single
    // root. The result is dereferenced unchecked, so creation has to succeed; the returned record
    // carries the uuid used for later lookups.
    cloud_client::ZoltNote makeMindNote(const QString &title, const std::optional<QString> &content)
    {
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteType = NoteTypes::kMindMap;
        note.noteContent = content;
        return *wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
    }

    // The view is built on the controller, so it is declared second and therefore destroyed first;
    // keep that order. Both sit behind pointers, so moving the struct leaves their addresses
    // unchanged.
    struct Opened
    {
        std::unique_ptr<ZoltMindContentController> controller;
        std::unique_ptr<ZoltMindContentView> view;
        ZoltMindContentController *operator->() const { return controller.get(); }
        // The static cast holds because open() always hands the controller a ZoltNoteProvider.
        ZoltNoteProvider &provider() const { return static_cast<ZoltNoteProvider &>(controller->noteProvider()); }
    };

    // The view exists before onInit starts the load, so it is there for whatever the load
    // announces. The wait ends once a map controller exists, so this suits only notes whose
    // content can be read. It uses EXPECT because a fatal gtest assertion needs a function
    // returning void. The view is not shown; tests that need it on screen call show() themselves.
    Opened open(const cloud_client::ZoltNote &note, QSize size = {900, 600})
    {
        Opened opened;
        opened.controller = std::make_unique<ZoltMindContentController>(
            std::make_unique<ZoltNoteProvider>(note, spaceId));
        opened.view = std::make_unique<ZoltMindContentView>(*opened.controller);
        opened.view->resize(size);
        opened.controller->onInit();
        EXPECT_TRUE(waitUntil([&] { return opened.controller->mindMapController() != nullptr; }));
        return opened;
    }

    // The note page on screen and active, its map's canvas built.
    static bool showActive(NoteContentHost &page)
    {
        page.resize(900, 640);
        page.show();
        if (!waitUntil([&] { return page.mindController() && page.mindController()->mindMapController(); })
            || !waitUntil([&] { return page.mindView() && page.mindView()->canvas(); }))
            return false;
        // Key presses and focus checks depend on an active window, so activation is requested and
        // then waited for, up to five seconds.
        QApplication::setActiveWindow(&page);
        return QTest::qWaitForWindowActive(&page, 5000);
    }

    // Waits for detached work to end, such as the save a page starts as it is destroyed. Reading
    // the store before this could still find the old record.
    static bool settle()
    {
        return waitUntil([] { return content::runningDetached() == 0; });
    }
};

// The first page lives in an inner scope so that its destruction triggers the save checked below.
// The second half opens the stored note in a new page, where the undo history starts empty.
TEST_F(MindNoteTest, AChildAddedWithTabAndNamedIsStoredAndUndoRestoresTheText)
{
    const QString original = mapJson({QStringLiteral("r||中心"), QStringLiteral("a|r|分支")});
    const auto note = makeMindNote(QStringLiteral("中心"), original);
    const QString id = note.uuid.toString();
    {
        NoteContentHost page(id);
        ASSERT_TRUE(showActive(page));
        auto *map = page.mindController()->mindMapController();
        auto *canvas = page.mindView()->canvas();
        // Tab adds its child under the selected node, so "a" is selected first and the new node
        // lands at the third level.
        map->selectState().setSelectNode(map->getNodeByUuid(QStringLiteral("a")));
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Tab);
        ASSERT_TRUE(waitUntil([&] { return canvas->editor() && canvas->editor()->isVisible(); }, 3000));
        // Chinese arrives as an input method's commit.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("新想法"));
        QApplication::sendEvent(canvas->editor(), &commit);
        QTest::keyClick(canvas->editor(), Qt::Key_Return);
        // The edit reaches the note's text some time after Return, so both the cache flag and the
        // new label are awaited before the outline is read.
        ASSERT_TRUE(waitUntil([&] {
            return page.mindController()->isCache() && page.mindController()->noteContent()
                   && page.mindController()->noteContent()->contains(QStringLiteral("新想法"));
        }));
        // The provider's content may be absent, so it is tested before being dereferenced; an
        // absent outline then fails the comparison instead of crashing.
        const QString outline = page.mindController()->noteProvider().hasContent()
                                    ? static_cast<ZoltNoteProvider &>(page.mindController()->noteProvider())
                                          .content->textContent.value_or(QString())
                                    : QString();
        // The outline has one line per node, indented four spaces per level: the root at 0, its
        // child at 4 and the new grandchild at 8.
        EXPECT_EQ(outline, QStringLiteral("中心\n    分支\n        新想法\n"));
        savePicture(page, QStringLiteral("mind-page-light"));
    }
    ASSERT_TRUE(settle());
    const auto saved = stored(id);
    ASSERT_TRUE(saved && saved->noteContent);
    EXPECT_TRUE(saved->noteContent->contains(QStringLiteral("新想法"))) << saved->noteContent->toStdString();
    // For a map the preview is the same full JSON text, not a shortened one.
    EXPECT_EQ(saved->previewContent, saved->noteContent);

    // Undo in a fresh page takes the map back to the text it was stored with before.
    NoteContentHost again(id);
    again.resize(900, 640);
    again.show();
    ASSERT_TRUE(waitUntil([&] { return again.mindController() && again.mindController()->mindMapController(); }));
    auto *map = again.mindController()->mindMapController();
    map->selectState().setSelectNode(map->root());
    map->addChild();
    map->closeEdit();
    // The added child must be registered as a pending change first; otherwise the undo could pass
    // without having reverted anything the note had seen.
    ASSERT_TRUE(waitUntil([&] { return again.mindController()->isCache(); }));
    // One undo is enough here because no label was typed, so adding the child is the only step.
    map->undo();
    wait(again.mindController()->flushPendingChange());
    ASSERT_TRUE(waitUntil([&] {
        return !again.mindController()->isCache() || again.mindController()->noteContent() == saved->noteContent;
    }));
    // Parsed values are compared rather than strings, so a difference in spacing or in the order
    // of an object's keys does not count.
    const auto back = base::parseJson(*again.mindController()->noteContent());
    EXPECT_EQ(back, base::parseJson(*saved->noteContent));
}

// Ctrl+S on the canvas stores the map while the page stays open, as 保存数据 does.
TEST_F(MindNoteTest, CtrlSOnTheCanvasStoresTheMap)
{
    const auto note = makeMindNote(QStringLiteral("中心"), mapJson({QStringLiteral("r||中心")}));
    const QString id = note.uuid.toString();
    NoteContentHost page(id);
    ASSERT_TRUE(showActive(page));
    auto *map = page.mindController()->mindMapController();
    auto *canvas = page.mindView()->canvas();
    map->selectState().setSelectNode(map->root());
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return canvas->editor() && canvas->editor()->isVisible(); }, 3000));
    QTest::keyClicks(canvas->editor(), QStringLiteral("leaf"));
    QTest::keyClick(canvas->editor(), Qt::Key_Return);
    // Return closes the editor, and the shortcut below goes to whichever widget has focus, so the
    // canvas must have it back first.
    ASSERT_TRUE(waitUntil([&] { return canvas->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return stored(id)->noteContent.value_or(QString()).contains(QStringLiteral("leaf")); }))
        << stored(id)->noteContent.value_or(QString()).toStdString();
}

// Nodes added one after another without a pause still reach the working copy while
// the run goes on, so a killed app keeps them.
TEST_F(MindNoteTest, NodesAddedInAnUnbrokenRunAreCachedBeforeTheRunEnds)
{
    const auto note = makeMindNote(QStringLiteral("中心"), mapJson({QStringLiteral("r||中心")}));
    const QString key = QStringLiteral("note.cache.") + note.uuid.toString();
    Opened opened = open(note);
    auto *map = opened->mindMapController();
    bool cachedDuringRun = false;
    // Each round waits a sixth of kIdleMs, so no planned pause reaches the full idle time. The
    // limit of 300 rounds gives caching about 50 idle periods to happen and ends the loop if it
    // never does.
    for (int i = 0; i < 300 && !cachedDuringRun; ++i) {
        map->selectState().setSelectNode(map->root());
        map->addChild();
        map->closeEdit();
        QTest::qWait(ZoltMindContentController::kIdleMs / 6);
        cachedDuringRun = !ConfigServiceImpl::instance().readValue(key).toString().isEmpty();
    }
    ASSERT_TRUE(cachedDuringRun);
    // The cached record holds the map with the added nodes, not only its root.
    const auto cached = base::parseJson(ConfigServiceImpl::instance().readValue(key).toString());
    // The default value turns a record without noteContent into an empty string, which fails the
    // count below instead of throwing.
    const QString content = base::fromStd(cached.value("noteContent", std::string()));
    // A lone root contributes one "uuid" key, so a count above one shows that added nodes were
    // cached too.
    EXPECT_GT(content.count(QStringLiteral("\"uuid\"")), 1) << content.toStdString();
}

// Renaming the root renames the note and signals it once. Emptying the root changes the content
// but must not wipe the name, so the note's info and its content are checked separately.
TEST_F(MindNoteTest, TheRootsTextIsTheTitleAndAnEmptiedRootKeepsIt)
{
    const auto note = makeMindNote(
        QStringLiteral("旧名"), mapJson({QStringLiteral("r||旧名"), QStringLiteral("a|r|B"), QStringLiteral("c|a|C")}));
    auto opened = open(note);
    int renamed = 0;
    QObject::connect(opened.controller.get(), &ZoltMindContentController::titleUpdated, [&renamed] { ++renamed; });
    auto *map = opened->mindMapController();
    map->updateNodeLabel(map->root(), QStringLiteral("新名"));
    ASSERT_TRUE(waitUntil([&] { return opened->titleText() == QStringLiteral("新名"); }));
    EXPECT_EQ(opened.provider().info->title, QStringLiteral("新名"));
    EXPECT_EQ(renamed, 1);
    wait(opened->saveNote());
    EXPECT_EQ(stored(note.uuid.toString())->title, QStringLiteral("新名"));

    map->updateNodeLabel(map->root(), QString());
    wait(opened->flushPendingChange());
    EXPECT_EQ(opened->titleText(), QStringLiteral("新名"));
    EXPECT_EQ(opened.provider().info->title, QStringLiteral("新名"));
    EXPECT_EQ(opened.provider().content->title, QString());
    // The emptied root still takes a line of its own, so the outline starts with a bare line break
    // and B and C keep their indentation of 4 and 8 spaces.
    EXPECT_EQ(opened.provider().content->textContent, QStringLiteral("\n    B\n        C\n"));
}

// Merely opening a note without content must leave no trace. The root is made in memory with a
// uuid and the note's title, while the cache flag stays off and the cache key has no value.
TEST_F(MindNoteTest, ANewMindNoteOpensOneRootNamedAfterItAndWritesNothing)
{
    const auto note = makeMindNote(QStringLiteral("空白导图"), std::nullopt);
    auto opened = open(note);
    auto *map = opened->mindMapController();
    EXPECT_EQ(map->root()->info->content, QStringLiteral("空白导图"));
    EXPECT_FALSE(map->root()->uuid().isEmpty());
    EXPECT_FALSE(opened->isCache());
    EXPECT_TRUE(ConfigServiceImpl::instance().readValue(QStringLiteral("note.cache.") + note.uuid.toString()).isNull());
}

// An untitled map shows placeholder text in its root, and the first child turns that placeholder
// into the real title. The page is closed before the store is read, so the check covers what is
// saved on the way out.
TEST_F(MindNoteTest, AnUntitledNewMapShowsANamedRootAndItsFirstChildNamesTheNote)
{
    // As the create menu makes it: no title and no content.
    const auto note = makeMindNote(QString(), std::nullopt);
    const QString id = note.uuid.toString();
    {
        NoteContentHost page(id);
        ASSERT_TRUE(showActive(page));
        auto *map = page.mindController()->mindMapController();
        EXPECT_EQ(map->root()->info->content, ZoltMindContentController::kNewRootText);
        savePicture(page, QStringLiteral("mind-page-new-untitled"));

        auto *canvas = page.mindView()->canvas();
        map->selectState().setSelectNode(map->root());
        canvas->setFocus();
        QTest::keyClick(canvas, Qt::Key_Tab);
        ASSERT_TRUE(waitUntil([&] { return canvas->editor() && canvas->editor()->isVisible(); }, 3000));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("第一项"));
        QApplication::sendEvent(canvas->editor(), &commit);
        QTest::keyClick(canvas->editor(), Qt::Key_Return);
        // Adding the child makes the note take the root's text as its title, which happens after
        // the key press and so is waited for.
        ASSERT_TRUE(
            waitUntil([&] { return page.mindController()->titleText() == ZoltMindContentController::kNewRootText; }));
        savePicture(page, QStringLiteral("mind-page-new-untitled-child"));
    }
    ASSERT_TRUE(settle());
    const auto saved = stored(id);
    ASSERT_TRUE(saved && saved->noteContent);
    EXPECT_EQ(saved->title, ZoltMindContentController::kNewRootText);
    const auto json = base::parseJson(*saved->noteContent);
    // The root is looked up by its id, so the test does not depend on where it stands in the node
    // list.
    const auto root = json["primaryRootId"].get<std::string>();
    bool rootNamed = false;
    for (const auto &node : json["nodes"])
        if (node["uuid"].get<std::string>() == root)
            rootNamed = node["content"].get<std::string>() == ZoltMindContentController::kNewRootText.toStdString();
    EXPECT_TRUE(rootNamed) << saved->noteContent->toStdString();
    EXPECT_TRUE(saved->noteContent->contains(QStringLiteral("第一项")));
}

// The content "[1,2]" is valid JSON but an array, not the object a map needs, so the failure comes
// from its shape and not from the JSON syntax. The controller and view are built by hand because
// open() would wait for a map that never appears.
TEST_F(MindNoteTest, UnreadableContentShowsTheReasonAndNoMap)
{
    const auto note = makeMindNote(QStringLiteral("坏"), QStringLiteral("[1,2]"));
    ZoltMindContentController controller(std::make_unique<ZoltNoteProvider>(note, spaceId));
    ZoltMindContentView view(controller);
    controller.onInit();
    ASSERT_TRUE(waitUntil([&] { return !controller.loadError().isEmpty(); }));
    EXPECT_EQ(controller.mindMapController(), nullptr);
    // Only the beginning of the label is compared, leaving room for details after the fixed text.
    EXPECT_TRUE(view.stateLabel()->text().startsWith(ZoltMindContentController::kUnreadable));
}

TEST_F(MindNoteTest, ConversionGoesBothWaysAndKeepsTheNodeOrder)
{
    // Empty content: told at once, no question.
    auto emptyNote = makeMindNote(QStringLiteral("无内容"), std::nullopt);
    auto empty = open(emptyNote);
    empty.view->show();
    // No dialog opens for empty content, so this call can be waited for directly, unlike the
    // conversions below.
    wait(empty->convertToRichText(empty.view.get()));
    EXPECT_EQ(Toast::lastMessage(), ZoltMindContentController::kConvertEmpty);

    const auto note = makeMindNote(QStringLiteral("顺序"),
                                   mapJson({QStringLiteral("r||顺序"), QStringLiteral("a|r|甲"),
                                            QStringLiteral("b|r|乙"), QStringLiteral("c|r|丙")}));
    auto opened = open(note);
    opened.view->show();
    // Finds the visible confirm dialog among all widgets and clicks one of its buttons. The
    // visibility test matters because a dialog answered earlier may still exist while hidden.
    const auto answer = [](bool confirm) {
        DesktopConfirmDialog *question = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *d = qobject_cast<DesktopConfirmDialog *>(w); d && d->isVisible())
                    question = d;
            return question != nullptr;
        }));
        if (!question)
            return;
        if (confirm)
            question->confirmButton()->click();
        else
            question->cancelButton()->click();
    };
    // "取消" leaves the note as it was.
    auto cancelled = opened->convertToRichText(opened.view.get());
    // The conversion is started first, then answered, then waited for. Waiting before answering
    // would hang, since the conversion cannot finish until its question is closed.
    answer(false);
    wait(std::move(cancelled));
    EXPECT_EQ(stored(note.uuid.toString())->noteType, NoteTypes::kMindMap);

    bool changed = false;
    QObject::connect(opened.controller.get(), &ZoltMindContentController::noteTypeChanged,
                     [&changed] { changed = true; });
    auto running = opened->convertToRichText(opened.view.get());
    answer(true);
    wait(std::move(running));
    ASSERT_TRUE(changed);
    EXPECT_EQ(Toast::lastMessage(), ZoltMindContentController::kConverted);
    auto rich = stored(note.uuid.toString());
    ASSERT_EQ(rich->noteType, NoteTypes::kRichText);

    // And back through the rich view's conversion: the children keep their order.
    ZoltRichContentController back(std::make_unique<ZoltNoteProvider>(*rich, spaceId));
    back.onInit();
    // The rich text editor also loads after onInit, and the conversion back is started only once
    // it is ready.
    ASSERT_TRUE(waitUntil([&] { return back.editController() != nullptr; }));
    QWidget host;
    host.show();
    auto converting = back.convertToMindMap(&host);
    answer(true);
    wait(std::move(converting));
    const auto mind = stored(note.uuid.toString());
    ASSERT_EQ(mind->noteType, NoteTypes::kMindMap);
    auto reopened = open(*mind);
    QStringList labels;
    reopened->mindMapController()->root()->visitChildren(
        [&labels](const mindmap::MindNodePtr &n) { labels << n->info->content.value_or(QString()); });
    const QString joined = labels.join(QLatin1Char(','));
    // The three names must appear side by side in their original order, while other labels may
    // stand before or after them.
    EXPECT_TRUE(joined.contains(QStringLiteral("甲,乙,丙"))) << joined.toStdString();
}

// The scripted backend answers every dialog with the same path, so only the suggested name differs
// between rows. An empty title gives a date and time name, "a/../b" must lose its slashes, and
// Chinese text is kept as it is.
TEST_F(MindNoteTest, ThePngNameIsSafeForAnyTitle)
{
    auto dialogs = std::make_shared<ScriptedFileDialogs>();
    FileDialogService::setBackendForTesting(dialogs);
    const QString out = notePictureFolder() + QStringLiteral("/exported-map.png");
    struct Row
    {
        QString title;
        QRegularExpression name;
    };
    const std::vector<Row> rows = {
        {QString(), QRegularExpression(QStringLiteral(R"(^\d{8}_\d{6}\.png$)"))},
        {QStringLiteral("a/../b"), QRegularExpression(QStringLiteral(R"(^[^/]+\.png$)"))},
        {QStringLiteral("计划"), QRegularExpression(QStringLiteral(R"(^计划\.png$)"))},
    };
    for (const auto &row : rows) {
        auto opened = open(makeMindNote(row.title, mapJson({QStringLiteral("r||") + row.title})));
        opened.view->show();
        // One answer is queued before each export, because the export asks for a path while it
        // runs.
        dialogs->answers.push_back({out});
        wait(opened->exportAsPng(opened.view.get()));
        ASSERT_FALSE(dialogs->asks.empty());
        const QString suggested = dialogs->asks.back().suggestedName;
        EXPECT_TRUE(row.name.match(suggested).hasMatch()) << suggested.toStdString();
        // A leading dot would make the exported picture a hidden file on Unix-like systems.
        EXPECT_FALSE(suggested.startsWith(QLatin1Char('.'))) << suggested.toStdString();
        EXPECT_EQ(Toast::lastMessage(), ZoltMindContentController::kExported + out);
        QImage written(out);
        EXPECT_FALSE(written.isNull());
    }
    // The backend is shared by the whole process, so it is put back for the tests that follow.
    FileDialogService::resetForTesting();
}

TEST_F(MindNoteTest, TagsAreJoinedAndTheScrollKeysNameTheNote)
{
    const auto note = makeMindNote(QStringLiteral("标签"), mapJson({QStringLiteral("r||标签")}));
    auto opened = open(note);
    opened->tagPopupController().setSelectTags(QStringLiteral("x,y"));
    // Storing the tags runs detached, hence the settle() before the provider is read. The same
    // path with an empty string clears them.
    opened->updateTags();
    ASSERT_TRUE(settle());
    EXPECT_EQ(opened.provider().info->tags, QStringLiteral("x,y"));
    opened->tagPopupController().setSelectTags(QString());
    opened->updateTags();
    ASSERT_TRUE(settle());
    EXPECT_EQ(opened.provider().info->tags, QString());

    mindmap::MindDocument document;
    document.noteId = note.uuid.toString();
    EXPECT_EQ(ConfigMindMapStateHolder::key(document, "xOffset"),
              QStringLiteral("mindmap.state.null.") + note.uuid.toString() + QStringLiteral(".xOffset"));
    document.xScrollOffset = 120;
    document.yScrollOffset = -40;
    ConfigMindMapStateHolder::instance().writeState(document);
    // A new document carrying only the note id proves that the offsets come from storage and not
    // from the object written. The negative value must survive as well.
    mindmap::MindDocument read;
    read.noteId = note.uuid.toString();
    bool done = false;
    ConfigMindMapStateHolder::instance().readState(read, [&done] { done = true; });
    // The flag is checked without a wait, so readState has to call back before it returns.
    EXPECT_TRUE(done);
    EXPECT_EQ(read.xScrollOffset, 120);
    EXPECT_EQ(read.yScrollOffset, -40);
}

TEST_F(MindNoteTest, TheFloatingToolbarAndInfoPanelFollowTheWidth)
{
    EXPECT_EQ(ZoltMindContentView::formatDate(std::nullopt), QStringLiteral("--"));
    // The toolbar fits one row from a width of 520 upwards, so 520 and 519 test both sides of the
    // limit.
    EXPECT_TRUE(ZoltMindContentView::toolbarOneRow(520));
    EXPECT_FALSE(ZoltMindContentView::toolbarOneRow(519));
    // A width of 520 leaves 268 for the panel, 1000 stops at 520, and 20 gives 0 rather than a
    // negative width.
    EXPECT_EQ(ZoltMindContentView::infoPanelMaxWidth(520), 268);
    EXPECT_EQ(ZoltMindContentView::infoPanelMaxWidth(1000), 520);
    EXPECT_EQ(ZoltMindContentView::infoPanelMaxWidth(20), 0);

    const auto note = makeMindNote(QStringLiteral("工具栏"),
                                   mapJson({QStringLiteral("r||工具栏"), QStringLiteral("a|r|一")}));
    auto opened = open(note);
    // An entry inside a submenu is listed as its parent's text, a slash and its own text, so this
    // fixes the nesting and the order as well as the wording.
    EXPECT_EQ(opened.view->menuTexts(),
              QStringList({QStringLiteral("保存"), QStringLiteral("转换"), QStringLiteral("转换/转换为富文本笔记"),
                           QStringLiteral("转换/创建任务"), QStringLiteral("分享笔记"), QStringLiteral("发送到AI员工"),
                           QStringLiteral("导出"), QStringLiteral("导出/导出为图片"), QStringLiteral("详情")}));
    // Nothing has been edited since loading, so there is nothing to save yet.
    EXPECT_FALSE(opened.view->saveButton()->isEnabled());
    EXPECT_TRUE(opened.view->infoPanel()->dateButton()->toolTip().startsWith(QStringLiteral("创建时间：")));
    QStringList tips;
    for (auto *b : opened.view->toolButtons())
        tips << b->toolTip();
    EXPECT_EQ(tips, QStringList({QStringLiteral("插入链接"), QStringLiteral("插入澜序链"), QStringLiteral("插入图片"),
                                 QStringLiteral("插入公式"), QStringLiteral("插入待办"), QStringLiteral("保存数据"),
                                 QStringLiteral("更多")}));
    // A new view is opened after each theme switch. The tags are set only in the popup controller
    // and never stored, so updateView is emitted by hand before the picture is taken.
    for (bool dark : {false, true}) {
        useTheme(dark);
        auto shown = open(note);
        shown->tagPopupController().setSelectTags(QStringLiteral("计划,想法"));
        Q_EMIT shown->updateView();
        savePicture(*shown.view, dark ? QStringLiteral("mind-view-dark") : QStringLiteral("mind-view-light"));
    }
    // Returns to the light theme so that later tests are not drawn dark.
    useTheme(false);
}

// The string "true" must be ignored and only the JSON boolean true may reload. Both notices name
// the document "other", so the reload does not depend on the id matching this note.
TEST_F(MindNoteTest, OnlyABooleanRefreshReloadsTheMap)
{
    const auto note = makeMindNote(QStringLiteral("刷新"), mapJson({QStringLiteral("r||刷新")}));
    auto opened = open(note);
    int reloads = 0;
    QObject::connect(opened.controller.get(), &ZoltMindContentController::mapAboutToChange, [&reloads] { ++reloads; });
    auto &bus = EditServiceImpl::getInstance(spaceId);
    wait(bus.notifyDocUpdated(QStringLiteral("other"), base::Json{{"refresh", "true"}}));
    // Any reload the notice might have set off gets time to finish, otherwise the count of zero
    // would prove little.
    ASSERT_TRUE(settle());
    EXPECT_EQ(reloads, 0);
    // The stored map changed under the view: a refresh shows the new one.
    auto changed = *stored(note.uuid.toString());
    changed.noteContent = mapJson({QStringLiteral("r||刷新"), QStringLiteral("n|r|新来的")});
    // The new map must be in the store before the notice goes out, because the reload takes its
    // content from there.
    writeUnannounced(changed);
    wait(bus.notifyDocUpdated(QStringLiteral("other"), base::Json{{"refresh", true}}));
    // The signal can come before the new map is in place, so the wait asks for both the single
    // reload and node "n". The map controller is fetched anew on each try instead of being kept
    // across the reload.
    ASSERT_TRUE(
        waitUntil([&] { return reloads == 1 && opened->mindMapController()->getNodeByUuid(QStringLiteral("n")); }));
}

TEST_F(MindNoteTest, TheStoredMapLeavesOutNullFieldsAndReadsBackTheSameNodes)
{
    const auto note = makeMindNote(QStringLiteral("紧凑"),
                                   mapJson({QStringLiteral("r||紧凑"), QStringLiteral("a|r|一")}));
    auto opened = open(note);
    auto *map = opened->mindMapController();
    map->selectState().setSelectNode(map->getNodeByUuid(QStringLiteral("a")));
    // The toggle makes a change, so the text checked below is written from the live map and is not
    // the JSON the test supplied.
    map->toggleTodo();
    wait(opened->flushPendingChange());
    const QString text = opened->noteContent().value_or(QString());
    // This searches the whole text, so no label in this map may contain the word null.
    EXPECT_FALSE(text.contains(QStringLiteral("null"))) << text.toStdString();
    const auto back = mindmap::MindDocument::fromJson(base::parseJson(text));
    const auto live = map->getContent();
    // The loop below indexes both lists by the size of the first, so a difference in length has to
    // end the test here.
    ASSERT_EQ(back.nodes.size(), live.nodes.size());
    // Nodes are compared by position and by value, so their order counts, and the pointers are
    // dereferenced because the two documents hold separate objects.
    for (size_t i = 0; i < back.nodes.size(); ++i)
        EXPECT_EQ(*back.nodes[i], *live.nodes[i]) << i;
    EXPECT_EQ(back.primaryRootId, live.primaryRootId);
}

} // namespace
} // namespace tavrio::test
