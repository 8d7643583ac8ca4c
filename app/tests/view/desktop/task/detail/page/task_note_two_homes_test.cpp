/*
 * Writes a task item's note through the editor in one home and checks that the other home's task
 * page shows the same lines after a sync. The task and its item are created in A and synced first,
 * because B's page opens them by their ids. Each step then types and saves in A's pane, syncs
 * until both stores hold equal content, and reopens B's page. A's pane stays open throughout, so
 * the steps build on each other's text.
 */
#include "app/service/task/task_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/view/desktop/note/two_homes_fixture.h"
#include "app/view/desktop/task/detail/notes/task_node_note_controller.h"
#include "app/view/desktop/task/detail/notes/task_node_note_view.h"
#include "app/view/desktop/task/detail/notes/task_note_document.h"
#include "app/view/desktop/task/detail/notes/task_note_editor_surface.h"
#include "app/view/desktop/task/detail/page/task_detail_controller.h"
#include "app/view/desktop/task/detail/page/task_detail_page.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "editor/widget/edit_surface.h"

#include <QVBoxLayout>

namespace tavrio::test {
namespace {

using base::test::wait;

// A task item's note written in A's note pane, read in B's task page, over
// one WebDAV folder on loopback.
class TaskNoteTwoHomesTest : public TwoHomesTest
{
protected:
    void TearDown() override
    {
        // The windows go before the controller, because A's note view lives in one of them and
        // works on paneOnA through a plain pointer.
        window.reset();
        windows.clear();
        paneOnA.reset();
        TwoHomesTest::TearDown();
        TerminalController::resetForTesting();
    }
    TaskServiceImpl &tasksOf(const QString &space) { return TaskServiceImpl::getInstance(space); }
    QString storedNote(const QString &space)
    {
        // A missing note and a note without content both read as an empty string.
        const auto note = wait(tasksOf(space).queryTaskNodeNote(item.uuid.toString()));
        return note ? note->content.value_or(QString()) : QString();
    }

    // A's note pane of the item, as the task page holds it, in a window of A's.
    void openPaneOnA()
    {
        paneOnA = std::make_unique<TaskNodeNoteController>();
        QWidget *w = deviceWindow(900, 600);
        auto *layout = new QVBoxLayout(w);
        // The view is parented to the window, which owns it. The controller is owned by the
        // fixture and only lent to the view.
        layout->setContentsMargins(0, 0, 0, 0);
        viewOnA = new TaskNodeNoteView(paneOnA.get(), w);
        layout->addWidget(viewOnA);
        w->show();
        paneOnA->openTaskNode(item, 1);
        // Opening the item is not finished when the call returns. Keys are of use only once the
        // document belongs to this item and the editing surface is visible.
        ASSERT_TRUE(waitUntil([&] {
            return paneOnA->document().ownerId() == item.uuid.toString() && viewOnA->editor()->surface()
                   && viewOnA->editor()->surface()->isVisible();
        }));
    }
    // Keys into A's pane, then its save button; true once the note is stored.
    bool typeAndSaveOnA(const std::function<void(QWidget *surface)> &keys)
    {
        QWidget *top = viewOnA->window();
        // B's window may have been activated in the step before, and key focus needs an active
        // window, so activation is requested again on each poll until it takes hold.
        if (!waitUntil([&] {
                if (!top->isActiveWindow())
                    QApplication::setActiveWindow(top);
                return top->isActiveWindow();
            }))
            return false;
        QWidget *surface = viewOnA->editor()->surface();
        surface->setFocus();
        // With the caret at the end new keys append, so ", then more" follows "from A" instead of
        // landing inside it.
        putCaretAtEnd(paneOnA->editController());
        keys(surface);
        // A click on a disabled button does nothing, so the edit must have reached the controller
        // and enabled the button first.
        if (!waitUntil([&] { return paneOnA->unsaved() && viewOnA->saveButton()->isEnabled(); }))
            return false;
        viewOnA->saveButton()->click();
        return waitUntil([&] { return !paneOnA->unsaved(); });
    }

    // B's task page opened anew on the item, as after a restart on B; the note's lines.
    QStringList openItemOnB()
    {
        // The former page is closed before the current space changes to B, and the new page is
        // built after that.
        window.reset();
        wait(SpaceConfigService::instance().updateCurrentSpace(b));
        openWindow();
        QWidget *w = window.get();
        w->resize(1280, 860);
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        pageOnB = new TaskDetailPage(new TaskDetailController(task.uuid.toString(), item.uuid.toString()), w);
        layout->addWidget(pageOnB);
        w->show();
        TaskNodeNoteController *note = pageOnB->controller()->panes.taskNodeNoteController;
        // The lines are read once the document belongs to the item, its edit controller exists and
        // no detached work is left, so a load still under way is not mistaken for the result.
        const bool loaded = waitUntil([&] {
            return note->document().ownerId() == item.uuid.toString() && note->editController()
                   && content::runningDetached() == 0;
        });
        EXPECT_TRUE(loaded) << "B's page never opened the item's note";
        // A failed load returns an empty list, which differs from the single empty line of a
        // cleared note, so the two cannot be confused.
        return loaded ? linesOf(note->editController()) : QStringList();
    }

    cloud_client::ZoltTask task;
    cloud_client::ZoltTaskNode item;
    std::unique_ptr<TaskNodeNoteController> paneOnA;
    // A plain pointer to a widget owned by its parent window, valid as long as that window is. The
    // same goes for pageOnB, which is replaced on each reopening.
    TaskNodeNoteView *viewOnA = nullptr;
    TaskDetailPage *pageOnB = nullptr;
};

// Written, edited and cleared on A: B's page of the item shows the note as A left it each time.
TEST_F(TaskNoteTwoHomesTest, AnItemsNoteWrittenEditedAndClearedOnOneHomeReadsSoOnTheOther)
{
    task.name = QStringLiteral("发布计划");
    wait(tasksOf(a).createTask(task));
    item.taskId = task.uuid.toString();
    item.name = QStringLiteral("写说明");
    wait(tasksOf(a).createTaskNode(item));
    // B must know the item before a page can be opened on it there.
    ASSERT_TRUE(
        syncUntil(a, b, [&] { return !wait(tasksOf(b).queryTaskNodeListByTaskId(task.uuid.toString())).isEmpty(); }));
    openPaneOnA();

    // The keys go to A's surface, and shown holds the whole note afterwards, not just what the
    // step added.
    struct Step
    {
        const char *name;
        std::function<void(QWidget *)> keys;
        QStringList shown;
    };
    const Step steps[] =
        {
            {"written", [](QWidget *s) { QTest::keyClicks(s, QStringLiteral("from A")); }, {QStringLiteral("from A")}},
            {"edited",
             [](QWidget *s) { QTest::keyClicks(s, QStringLiteral(", then more")); },
             {QStringLiteral("from A, then more")}},
            {"cleared",
             [](QWidget *s) {
        // Selecting everything and deleting leaves one empty line in the editor, hence the
        // expected list with one empty string.
        QTest::keyClick(s, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(s, Qt::Key_Backspace);
             },
             {QString()}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(typeAndSaveOnA(step.keys));
        const QString onA = storedNote(a);
        // The stored content is compared in its raw form here; the lines a reader sees are
        // compared after it.
        ASSERT_TRUE(syncUntil(a, b, [&] { return storedNote(b) == onA; }));
        EXPECT_EQ(openItemOnB(), step.shown);
        // A's open editor has to keep the same lines after the sync as well.
        EXPECT_EQ(linesOf(paneOnA->editController()), step.shown);
        if (QString::fromLatin1(step.name) == QLatin1String("edited"))
            savePicture(*pageOnB->window(), QStringLiteral("task_note_from_other_home"));
    }
}

} // namespace
} // namespace tavrio::test
