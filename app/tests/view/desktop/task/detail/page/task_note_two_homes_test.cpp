#include "app/service/task/task_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/view/desktop/note/two_homes_fixture.h"
#include "app/view/desktop/task/detail/notes/task_issue_editor_controller.h"
#include "app/view/desktop/task/detail/notes/task_issue_editor_view.h"
#include "app/view/desktop/task/detail/notes/task_issue_row.h"
#include "app/view/desktop/task/detail/notes/task_node_issue_controller.h"
#include "app/view/desktop/task/detail/notes/task_node_issue_view.h"
#include "app/view/desktop/task/detail/notes/task_node_note_controller.h"
#include "app/view/desktop/task/detail/notes/task_node_note_view.h"
#include "app/view/desktop/task/detail/notes/task_note_document.h"
#include "app/view/desktop/task/detail/notes/task_note_editor_surface.h"
#include "app/view/desktop/task/detail/page/task_detail_controller.h"
#include "app/view/desktop/task/detail/page/task_detail_page.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "editor/widget/edit_surface.h"

#include <QSignalSpy>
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
        window.reset();
        windows.clear();
        paneOnA.reset();
        paneOnB.reset();
        issuesOnA.reset();
        issuesOnB.reset();
        TwoHomesTest::TearDown();
        TerminalController::resetForTesting();
    }
    TaskServiceImpl &tasksOf(const QString &space) { return TaskServiceImpl::getInstance(space); }
    QString storedNote(const QString &space)
    {
        const auto note = wait(tasksOf(space).queryTaskNodeNote(item.uuid.toString()));
        return note ? note->content.value_or(QString()) : QString();
    }

    // A note pane of the item in the current space, as the task page holds it, in a window of its own.
    TaskNodeNoteView *openPane(std::unique_ptr<TaskNodeNoteController> &pane)
    {
        pane = std::make_unique<TaskNodeNoteController>();
        QWidget *w = deviceWindow(900, 600);
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new TaskNodeNoteView(pane.get(), w);
        layout->addWidget(view);
        w->show();
        pane->openTaskNode(item, 1);
        EXPECT_TRUE(waitUntil([&] {
            return pane->document().ownerId() == item.uuid.toString() && view->editor()->surface()
                   && view->editor()->surface()->isVisible() && content::runningDetached() == 0;
        }));
        return view;
    }
    void openPaneOnA() { viewOnA = openPane(paneOnA); }
    // The item's issue pane in the current space, in a window of its own.
    TaskNodeIssueView *openIssues(std::unique_ptr<TaskNodeIssueController> &pane)
    {
        pane = std::make_unique<TaskNodeIssueController>();
        QWidget *w = deviceWindow(900, 600);
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new TaskNodeIssueView(pane.get(), w);
        layout->addWidget(view);
        w->show();
        pane->openTaskNode(item, 1);
        EXPECT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
        return view;
    }
    // The first issue's answer editor, opened by a click on its row.
    static TaskIssueEditorController *expandFirst(TaskNodeIssueController &pane, TaskNodeIssueView &view)
    {
        if (view.rows().isEmpty())
            return nullptr;
        view.rows().front()->line()->click();
        const QString id = pane.issues().front().uuid.toString();
        if (!waitUntil([&] {
                return pane.editorOf(id) && pane.editorOf(id)->editController() && !view.rows().isEmpty()
                       && view.rows().front()->editorView() && view.rows().front()->editorView()->editor()->surface()
                       && content::runningDetached() == 0;
            }))
            return nullptr;
        return pane.editorOf(id);
    }
    // Keys at the end of the first issue's answer.
    static bool typeAnswer(TaskIssueEditorController &editor, TaskNodeIssueView &view, const QString &text)
    {
        QWidget *top = view.window();
        if (!waitUntil([&] {
                if (!top->isActiveWindow())
                    QApplication::setActiveWindow(top);
                return top->isActiveWindow();
            }))
            return false;
        QWidget *surface = view.rows().front()->editorView()->editor()->surface();
        surface->setFocus();
        putCaretAtEnd(editor.editController());
        QTest::keyClicks(surface, text);
        return waitUntil([&] { return editor.unsaved(); });
    }
    QString storedAnswer(const QString &space)
    {
        const auto issues = wait(tasksOf(space).queryTaskIssue(item.uuid.toString()));
        return issues.isEmpty() ? QString() : issues.front().answer.value_or(QString());
    }
    // Keys into a pane at the end of its note.
    static bool typeInto(TaskNodeNoteController &pane, TaskNodeNoteView &view,
                         const std::function<void(QWidget *surface)> &keys)
    {
        QWidget *top = view.window();
        if (!waitUntil([&] {
                if (!top->isActiveWindow())
                    QApplication::setActiveWindow(top);
                return top->isActiveWindow();
            }))
            return false;
        QWidget *surface = view.editor()->surface();
        surface->setFocus();
        putCaretAtEnd(pane.editController());
        keys(surface);
        return waitUntil([&] { return pane.unsaved() && view.saveButton()->isEnabled(); });
    }
    // Keys into a pane, then its save button; true once the note is stored.
    static bool typeAndSave(TaskNodeNoteController &pane, TaskNodeNoteView &view,
                            const std::function<void(QWidget *surface)> &keys)
    {
        if (!typeInto(pane, view, keys))
            return false;
        view.saveButton()->click();
        return waitUntil([&] { return !pane.unsaved(); });
    }
    bool typeAndSaveOnA(const std::function<void(QWidget *surface)> &keys)
    {
        return typeAndSave(*paneOnA, *viewOnA, keys);
    }
    void makeTaskWithItemOnBoth()
    {
        task.name = QStringLiteral("发布计划");
        wait(tasksOf(a).createTask(task));
        item.taskId = task.uuid.toString();
        item.name = QStringLiteral("写说明");
        wait(tasksOf(a).createTaskNode(item));
        ASSERT_TRUE(syncUntil(
            a, b, [&] { return !wait(tasksOf(b).queryTaskNodeListByTaskId(task.uuid.toString())).isEmpty(); }));
    }
    // Every follow a write started has ended.
    static bool settled(const TaskNodeNoteController &pane)
    {
        return waitUntil([&] { return content::runningDetached() == 0 && !pane.document().isFollowing(); });
    }

    // B's task page opened anew on the item, as after a restart on B; the note's lines.
    QStringList openItemOnB()
    {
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
        const bool loaded = waitUntil([&] {
            return note->document().ownerId() == item.uuid.toString() && note->editController()
                   && content::runningDetached() == 0;
        });
        EXPECT_TRUE(loaded) << "B's page never opened the item's note";
        return loaded ? linesOf(note->editController()) : QStringList();
    }

    cloud_client::ZoltTask task;
    cloud_client::ZoltTaskNode item;
    std::unique_ptr<TaskNodeNoteController> paneOnA;
    std::unique_ptr<TaskNodeNoteController> paneOnB;
    std::unique_ptr<TaskNodeIssueController> issuesOnA;
    std::unique_ptr<TaskNodeIssueController> issuesOnB;
    TaskNodeNoteView *viewOnA = nullptr;
    TaskDetailPage *pageOnB = nullptr;
};

// Written, edited and cleared on A: B's page of the item shows the note as A left it each time.
TEST_F(TaskNoteTwoHomesTest, AnItemsNoteWrittenEditedAndClearedOnOneHomeReadsSoOnTheOther)
{
    ASSERT_NO_FATAL_FAILURE(makeTaskWithItemOnBoth());
    openPaneOnA();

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
        QTest::keyClick(s, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(s, Qt::Key_Backspace);
             },
             {QString()}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(typeAndSaveOnA(step.keys));
        const QString onA = storedNote(a);
        ASSERT_TRUE(syncUntil(a, b, [&] { return storedNote(b) == onA; }));
        EXPECT_EQ(openItemOnB(), step.shown);
        EXPECT_EQ(linesOf(paneOnA->editController()), step.shown);
        if (QString::fromLatin1(step.name) == QLatin1String("edited"))
            savePicture(*pageOnB->window(), QStringLiteral("task_note_from_other_home"));
    }
}

// Both homes have the item's note pane open: a note that arrives shows in a pane
// nobody types in, and never goes over keys typed and not saved; the save of those
// keys says it replaced the other home's version, and that version then shows on
// the other home's open pane.
TEST_F(TaskNoteTwoHomesTest, AnOpenNotePaneFollowsANoteThatArrivesAndKeepsTypingInProgress)
{
    ASSERT_NO_FATAL_FAILURE(makeTaskWithItemOnBoth());
    openPaneOnA();
    wait(SpaceConfigService::instance().updateCurrentSpace(b));
    TaskNodeNoteView *viewOnB = openPane(paneOnB);
    QSignalSpy toastsOnA(paneOnA.get(), &TaskNodeNoteController::toastRequested);
    QSignalSpy toastsOnB(paneOnB.get(), &TaskNodeNoteController::toastRequested);
    const QStringList fromA{QStringLiteral("from A")};

    // Nobody types on B: A's note shows there as it arrives.
    ASSERT_TRUE(typeAndSaveOnA([](QWidget *s) { QTest::keyClicks(s, QStringLiteral("from A")); }));
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedNote(b) == storedNote(a); }));
    EXPECT_TRUE(waitUntil([&] { return linesOf(paneOnB->editController()) == fromA; }))
        << linesOf(paneOnB->editController()).join(u'|').toStdString();
    EXPECT_FALSE(paneOnB->unsaved());
    savePicture(*viewOnB->window(), QStringLiteral("task_note_pane_followed"));

    // B types and does not save; A's next version arrives under those keys.
    ASSERT_TRUE(typeInto(*paneOnB, *viewOnB, [](QWidget *s) { QTest::keyClicks(s, QStringLiteral(" and B")); }));
    const QStringList typedOnB{QStringLiteral("from A and B")};
    ASSERT_EQ(linesOf(paneOnB->editController()), typedOnB);
    ASSERT_TRUE(typeAndSaveOnA([](QWidget *s) { QTest::keyClicks(s, QStringLiteral(", again")); }));
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedNote(b) == storedNote(a); }));
    ASSERT_TRUE(settled(*paneOnB));
    EXPECT_EQ(linesOf(paneOnB->editController()), typedOnB);
    EXPECT_TRUE(paneOnB->unsaved());

    // B's save of its keys says what it replaced; A's pane, idle, then shows B's version.
    viewOnB->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !paneOnB->unsaved(); }));
    ASSERT_EQ(toastsOnB.size(), 1);
    EXPECT_EQ(toastsOnB.at(0).at(0).toString(), TaskNoteDocument::kReplacedOther);
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedNote(a) == storedNote(b); }));
    EXPECT_TRUE(waitUntil([&] { return linesOf(paneOnA->editController()) == typedOnB; }))
        << linesOf(paneOnA->editController()).join(u'|').toStdString();

    // The own saves' echoes are no other writer's: neither pane said a word more.
    ASSERT_TRUE(typeAndSave(*paneOnB, *viewOnB, [](QWidget *s) { QTest::keyClicks(s, QStringLiteral("!")); }));
    ASSERT_TRUE(settled(*paneOnA));
    EXPECT_EQ(toastsOnA.size(), 0);
    EXPECT_EQ(toastsOnB.size(), 1);
}

// Both homes have the item's issue pane open: an issue added on one is listed on
// the other, an answer that arrives shows in an answer editor nobody types in,
// and keys typed there and not saved stay; their save says what it replaced.
TEST_F(TaskNoteTwoHomesTest, AnOpenIssuePaneFollowsIssuesAndAnswersThatArrive)
{
    ASSERT_NO_FATAL_FAILURE(makeTaskWithItemOnBoth());
    TaskNodeIssueView *viewOnA = openIssues(issuesOnA);
    wait(SpaceConfigService::instance().updateCurrentSpace(b));
    TaskNodeIssueView *viewOnB = openIssues(issuesOnB);

    issuesOnA->setInputText(QStringLiteral("发布前要通知谁？"));
    wait(issuesOnA->addIssueText());
    ASSERT_TRUE(syncUntil(a, b, [&] { return !wait(tasksOf(b).queryTaskIssue(item.uuid.toString())).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return viewOnB->rows().size() == 1; }));
    auto *answerOnA = expandFirst(*issuesOnA, *viewOnA);
    auto *answerOnB = expandFirst(*issuesOnB, *viewOnB);
    ASSERT_TRUE(answerOnA && answerOnB);
    QSignalSpy toastsOnB(answerOnB, &TaskIssueEditorController::toastRequested);

    // Nobody types on B: A's answer shows there as it arrives.
    ASSERT_TRUE(typeAnswer(*answerOnA, *viewOnA, QStringLiteral("product")));
    wait(answerOnA->saveNote());
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedAnswer(b) == storedAnswer(a); }));
    EXPECT_TRUE(waitUntil([&] {
        return linesOf(answerOnB->editController()) == QStringList{QStringLiteral("product")};
    })) << linesOf(answerOnB->editController()).join(u'|').toStdString();

    // B types and does not save; A's next answer arrives under those keys.
    ASSERT_TRUE(typeAnswer(*answerOnB, *viewOnB, QStringLiteral(" and test")));
    ASSERT_TRUE(typeAnswer(*answerOnA, *viewOnA, QStringLiteral(", ops")));
    wait(answerOnA->saveNote());
    ASSERT_TRUE(syncUntil(a, b, [&] { return storedAnswer(b) == storedAnswer(a); }));
    ASSERT_TRUE(waitUntil([&] { return content::runningDetached() == 0 && !answerOnB->document().isFollowing(); }));
    const QStringList typedOnB{QStringLiteral("product and test")};
    EXPECT_EQ(linesOf(answerOnB->editController()), typedOnB);
    EXPECT_TRUE(viewOnB->rows().front()->editorView()->editor()->surface()->hasFocus());
    wait(answerOnB->saveNote());
    ASSERT_EQ(toastsOnB.size(), 1);
    EXPECT_EQ(toastsOnB.at(0).at(0).toString(), TaskNoteDocument::kReplacedOther);
    ASSERT_TRUE(syncUntil(b, a, [&] { return storedAnswer(a) == storedAnswer(b); }));
    EXPECT_TRUE(waitUntil([&] { return linesOf(answerOnA->editController()) == typedOnB; }))
        << linesOf(answerOnA->editController()).join(u'|').toStdString();
    savePicture(*viewOnA->window(), QStringLiteral("task_issue_pane_followed"));
}

} // namespace
} // namespace tavrio::test
