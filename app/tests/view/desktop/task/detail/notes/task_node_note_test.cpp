/*
 * Exercises the note pane of a task item over the real task service and configuration store, from
 * cached drafts to the clipboard. A controller is opened on an item with a generation number and
 * loads in the background, so the tests wait for the document's owner and editor before touching
 * either. Typing writes the draft and its upload flag to the configuration; a successful save
 * stores the note and turns the flag off. Later loads choose between draft and stored note by that
 * flag, which is why several tests set the two keys by hand.
 */
#include "app/tests/view/desktop/task/detail/notes/task_pane_fixture.h"
#include "app/view/desktop/note/outline_controller.h"
#include "app/view/desktop/task/detail/notes/task_issue_editor_controller.h"
#include "app/view/desktop/task/detail/notes/task_node_note_controller.h"
#include "app/view/desktop/task/detail/notes/task_node_note_view.h"
#include "app/view/desktop/task/detail/notes/task_note_cache.h"
#include "app/view/desktop/task/detail/notes/task_note_document.h"
#include "app/view/desktop/task/detail/notes/task_note_editor_surface.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "editor/widget/edit_surface.h"

#include "ui_kit/utils/split_layout/split_layout_controller.h"
#include <QClipboard>
#include <QGuiApplication>

namespace tavrio::test {
namespace {

class TaskNodeNoteTest : public TaskPaneTest
{
protected:
    void SetUp() override
    {
        TaskPaneTest::SetUp();
        addItem(QStringLiteral("a"));
        addItem(QStringLiteral("b"));
        // Made once the space is current: it keeps that space's service.
        note = std::make_unique<TaskNodeNoteController>();
    }
    void TearDown() override
    {
        // The window goes first because the view in it was built on a raw pointer to the
        // controller. The controller in turn goes before the base fixture takes the service down.
        window.reset();
        note.reset();
        TaskPaneTest::TearDown();
    }
    std::unique_ptr<TaskNodeNoteController> note;

    // The text is pasted into a JSON literal unescaped, so it must hold no quotes or backslashes.
    // A failed assertion here ends only this helper, not the calling test.
    void storeNote(const QString &name, const QString &text)
    {
        ASSERT_TRUE(base::test::wait(service().createTaskNodeNote(idOf(name), para(text))));
    }
    // The owner is checked as well as the editor, since the previous item's editor may still be
    // installed. A test that opens more than one item passes rising generations.
    void openAndLoad(const QString &name, quint64 generation = 1)
    {
        note->openTaskNode(item(name), generation);
        ASSERT_TRUE(waitUntil([&] { return note->document().ownerId() == idOf(name) && note->editController(); }));
    }
    void type(const QString &text) { typeInto(note->editController(), text); }
};

TEST_F(TaskNodeNoteTest, CacheKeysCarryThePaneAndTheUuid)
{
    // Only the prefix separates the two panes, so a note and an issue with the same uuid would
    // still have different keys.
    EXPECT_EQ(TaskNoteCache(TaskNodeNoteController::kCachePrefix).flagKey(QStringLiteral("u1")),
              QStringLiteral("note.upload.u1"));
    EXPECT_EQ(TaskNoteCache(TaskNodeNoteController::kCachePrefix).contentKey(QStringLiteral("u1")),
              QStringLiteral("note.content.u1"));
    EXPECT_EQ(TaskNoteCache(TaskIssueEditorController::kCachePrefix).flagKey(QStringLiteral("u2")),
              QStringLiteral("issue.upload.u2"));
    EXPECT_EQ(TaskNoteCache(TaskIssueEditorController::kCachePrefix).contentKey(QStringLiteral("u2")),
              QStringLiteral("issue.content.u2"));

    // An edit writes both keys under the item's uuid.
    openAndLoad(QStringLiteral("a"));
    // No view exists and no save is asked for, so both keys can only come from the edit itself.
    type(QStringLiteral("草稿"));
    EXPECT_TRUE(note->unsaved());
    EXPECT_EQ(read(QStringLiteral("note.upload.") + idOf(QStringLiteral("a"))), QVariant(true));
    EXPECT_TRUE(
        read(QStringLiteral("note.content.") + idOf(QStringLiteral("a"))).toString().contains(QStringLiteral("草稿")));
}

TEST_F(TaskNodeNoteTest, ACachedCopyWinsOnlyFlaggedAndNonEmpty)
{
    // `shown` is the text expected in the editor after the load, `unsaved` the state expected with
    // it; without a flag value the key is written as an invalid QVariant.
    struct Case
    {
        const char *name;
        std::optional<bool> flag;
        QString cached;
        QString shown;
        bool unsaved;
    };
    // The text and the unsaved state follow different rules. A cached text needs the flag and some
    // content to be shown, while the flag alone makes the note unsaved: the second row falls back
    // to the stored text and still counts as unsaved.
    const std::vector<Case> cases{
        {"flagged copy", true, para(QStringLiteral("缓存")), QStringLiteral("缓存"), true},
        {"flagged empty copy", true, QString(), QStringLiteral("已存"), true},
        {"unflagged copy", false, para(QStringLiteral("缓存")), QStringLiteral("已存"), false},
        {"no copy", std::nullopt, QString(), QStringLiteral("已存"), false},
    };
    storeNote(QStringLiteral("a"), QStringLiteral("已存"));
    const QString id = idOf(QStringLiteral("a"));
    quint64 generation = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        config().writeConfig(QStringLiteral("note.upload.") + id, c.flag ? QVariant(*c.flag) : QVariant());
        // An empty text is written as an invalid QVariant, so the second and fourth rows differ in
        // the flag alone.
        config().writeConfig(QStringLiteral("note.content.") + id,
                             c.cached.isEmpty() ? QVariant() : QVariant(c.cached));
        // Another item between the loads, so each one builds a new editor.
        openAndLoad(QStringLiteral("b"), ++generation);
        // Two opens a case, so the four cases run through generations 1 to 8 and no load looks
        // older than the one before.
        openAndLoad(QStringLiteral("a"), ++generation);
        EXPECT_TRUE(json(note->editController()).contains(c.shown)) << json(note->editController()).toStdString();
        EXPECT_EQ(note->unsaved(), c.unsaved);
    }

    // The issue answer follows the same rule against the issue's own answer.
    cloud_client::ZoltTaskNodeIssue issue;
    issue.uuid = cloud_client::UuidValue::generate();
    // The fallback text travels in the issue itself; nothing is stored through the service for it.
    issue.answer = para(QStringLiteral("答案"));
    const QString issueId = issue.uuid.toString();
    config().writeConfig(QStringLiteral("issue.upload.") + issueId, QVariant(true));
    config().writeConfig(QStringLiteral("issue.content.") + issueId, QVariant(QString()));
    TaskIssueEditorController answer(issue);
    finishWithin(answer.fetchNote());
    EXPECT_TRUE(json(answer.editController()).contains(QStringLiteral("答案")));
    EXPECT_TRUE(answer.unsaved());
}

TEST_F(TaskNodeNoteTest, ASaveThatStoresNothingOrFailsKeepsTheChangeAndSaysSo)
{
    // The failing database must come second: its triggers stay in place, and the deleted item's
    // save would otherwise fail for the wrong reason.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing database" : "item gone");
        const QString name = fails ? QStringLiteral("b") : QStringLiteral("a");
        openAndLoad(name, fails ? 2 : 1);
        // Loaded and typed before anything is broken, so the save is the first step that can meet
        // the failure.
        type(QStringLiteral("未保存"));
        if (fails)
            breakWrites(QStringLiteral("zolt_task_node_note_record"));
        else
            base::test::wait(service().deleteTaskNodeList({idOf(name)}));
        // A new spy for each pass, so the count of one below covers this save alone.
        QSignalSpy toasts(note.get(), &TaskNodeNoteController::toastRequested);
        finishWithin(note->saveNote());
        EXPECT_TRUE(note->unsaved());
        EXPECT_EQ(read(QStringLiteral("note.upload.") + idOf(name)), QVariant(true));
        ASSERT_EQ(toasts.count(), 1);
        EXPECT_EQ(toasts.at(0).at(0).toString(), TaskNoteDocument::kSaveFailed);
        // Neither item was given a note beforehand, so an empty answer means that the save stored
        // nothing.
        EXPECT_FALSE(base::test::wait(service().queryTaskNodeNote(idOf(name))));
    }
}

TEST_F(TaskNodeNoteTest, TheLaterOfTwoOverlappingLoadsInstallsItsEditor)
{
    // "a" waits for the service, "b" has a cached copy and builds at once.
    storeNote(QStringLiteral("a"), QStringLiteral("甲的笔记"));
    config().writeConfig(QStringLiteral("note.upload.") + idOf(QStringLiteral("b")), QVariant(true));
    config().writeConfig(QStringLiteral("note.content.") + idOf(QStringLiteral("b")),
                         QVariant(para(QStringLiteral("乙的缓存"))));

    // All three opens are issued without a wait between them, so the load of "a" can still be
    // under way when "b" takes over.
    note->openTaskNode(item(QStringLiteral("a")), 1);
    note->openTaskNode(item(QStringLiteral("b")), 2);
    // An answer of an older generation arriving late changes nothing.
    note->openTaskNode(item(QStringLiteral("a")), 1);
    // With no detached work left, the slow answer has had its chance to overwrite "b"; checking
    // sooner could pass before it arrives.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }, 5000));
    pump(50);
    EXPECT_EQ(note->taskNodeId(), idOf(QStringLiteral("b")));
    // The selected item and the document's owner are checked apart, because a late load could
    // replace the document while the selection stays right.
    EXPECT_EQ(note->document().ownerId(), idOf(QStringLiteral("b")));
    EXPECT_TRUE(json(note->editController()).contains(QStringLiteral("乙的缓存")));

    // The other way round: the earlier load is the quick one.
    note->openTaskNode(item(QStringLiteral("b")), 3);
    note->openTaskNode(item(QStringLiteral("a")), 4);
    // An absent editor reads as an empty string, so this can poll while the load is still
    // replacing it.
    ASSERT_TRUE(waitUntil([&] { return json(note->editController()).contains(QStringLiteral("甲的笔记")); }));
    EXPECT_EQ(note->document().ownerId(), idOf(QStringLiteral("a")));
}

TEST_F(TaskNodeNoteTest, TypedIntoThePaneItIsStoredOnSave)
{
    // Each theme gets its own item, so the dark pass starts without the draft and flag left by the
    // light one.
    for (const bool isDark : {false, true}) {
        applyTheme(isDark);
        const QString name = isDark ? QStringLiteral("b") : QStringLiteral("a");
        // A heading, so the outline has a row.
        ASSERT_TRUE(base::test::wait(service().createTaskNodeNote(
            idOf(name),
            QStringLiteral(R"([{"type":"text","level":1,"text":"发布计划"},{"type":"text","level":0,"text":""}])"))));
        note = std::make_unique<TaskNodeNoteController>();
        // The layout made by host() hands the view to the window, which deletes it on reset.
        auto *view = new TaskNodeNoteView(note.get());
        host(view);
        snapWindow(QStringLiteral("note_pane_empty"));
        EXPECT_FALSE(view->saveButton()->isVisible());

        note->openTaskNode(item(name), 1);
        ASSERT_TRUE(waitUntil([&] { return view->editor()->surface() && view->editor()->surface()->isVisible(); }));
        auto *surface = view->editor()->surface();
        pump(50);
        // A real click, because the keys sent next should reach a surface that took the focus by
        // itself.
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(300, 62));
        ASSERT_TRUE(waitUntil([&] { return surface->hasFocus(); }, 3000));
        const QString typed = isDark ? QStringLiteral("dark note") : QStringLiteral("light note");
        QTest::keyClicks(surface, typed);
        ASSERT_TRUE(waitUntil([&] { return view->saveButton()->isEnabled(); }));
        EXPECT_TRUE(read(QStringLiteral("note.upload.") + idOf(name)).toBool());
        view->outlineButton()->click();
        pump(400);
        snapWindow(QStringLiteral("note_pane_typed"));

        view->saveButton()->click();
        // The save runs on after the click returns; the unsaved state dropping is the sign that it
        // has finished.
        ASSERT_TRUE(waitUntil([&] { return !note->unsaved(); }));
        const auto stored = base::test::wait(service().queryTaskNodeNote(idOf(name)));
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->content->contains(typed)) << stored->content->toStdString();
        EXPECT_FALSE(view->saveButton()->isEnabled());
        EXPECT_EQ(read(QStringLiteral("note.upload.") + idOf(name)), QVariant(false));
        // The cached text stays; with its flag off it no longer counts.
        EXPECT_TRUE(read(QStringLiteral("note.content.") + idOf(name)).toString().contains(typed));
        EXPECT_TRUE(note->splitController()->size > 0);
        EXPECT_EQ(view->menuEntries().front().enabled, false);
        // Same order as in TearDown: the view must be gone before the controller it points to.
        window.reset();
        note.reset();
    }
}

} // namespace
} // namespace tavrio::test

namespace tavrio::test {
namespace {

TEST_F(TaskNodeNoteTest, MarkdownCopiesANoteThatWasNeverShown)
{
    ASSERT_TRUE(base::test::wait(service().createTaskNodeNote(
        idOf(QStringLiteral("a")),
        QStringLiteral(R"([{"type":"text","level":1,"text":"标题"},{"type":"text","level":0,"text":"正文"}])"))));
    // Loaded with no view around it, so copying cannot rely on a layout made for the screen.
    openAndLoad(QStringLiteral("a"));
    // Emptied first, so text left by something else cannot satisfy the checks.
    QGuiApplication::clipboard()->clear();
    finishWithin(note->document().copyAsMarkdown());
    const QString copied = QGuiApplication::clipboard()->text();
    // The level 1 block comes out as a "#" heading, the level 0 block as plain text.
    EXPECT_TRUE(copied.contains(QStringLiteral("# 标题"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("正文")));
}

} // namespace
} // namespace tavrio::test
