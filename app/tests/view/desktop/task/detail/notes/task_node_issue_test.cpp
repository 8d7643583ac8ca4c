/*
 * Follows the questions and answers of a task item from key presses to the stored row.
 * TaskNodeIssueController holds the list of issues and an editor controller for each expanded one;
 * the view's rows show them, and collapsing a row ends its editor, so a test has to fetch the
 * pointer again after expanding. Some tests go through the view and others drive the controllers
 * directly. Results are checked in the controller, in the service and in the issue.upload flag
 * kept for each issue.
 */
#include "app/tests/view/desktop/task/detail/notes/task_pane_fixture.h"
#include "app/view/desktop/task/detail/notes/task_issue_editor_controller.h"
#include "app/view/desktop/task/detail/notes/task_issue_editor_view.h"
#include "app/view/desktop/task/detail/notes/task_issue_row.h"
#include "app/view/desktop/task/detail/notes/task_issue_title_dialog.h"
#include "app/view/desktop/task/detail/notes/task_node_issue_controller.h"
#include "app/view/desktop/task/detail/notes/task_node_issue_view.h"
#include "app/view/desktop/task/detail/notes/task_note_document.h"
#include "app/view/desktop/task/detail/notes/task_note_editor_surface.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QLineEdit>
#include <QPushButton>

namespace tavrio::test {
namespace {

class TaskNodeIssueTest : public TaskPaneTest
{
protected:
    void SetUp() override
    {
        TaskPaneTest::SetUp();
        // The item has to exist before a controller opens it and before issues are stored under
        // its id.
        addItem(QStringLiteral("a"));
        issues = std::make_unique<TaskNodeIssueController>();
    }
    void TearDown() override
    {
        // The view in the window has a plain pointer to the controller, so the window goes first.
        window.reset();
        issues.reset();
        TaskPaneTest::TearDown();
    }
    QStringList titles() const
    {
        QStringList out;
        for (const auto &issue : issues->issues())
            out << issue.title.value_or(QString());
        return out;
    }
    // Reads the item's issues afresh from the service on each call, so it shows what was stored
    // rather than what the controller has listed. Gives nullopt for an unknown id.
    std::optional<cloud_client::ZoltTaskNodeIssue> stored(const QString &uuid)
    {
        for (const auto &issue : base::test::wait(service().queryTaskIssue(idOf(QStringLiteral("a")))))
            if (issue.uuid.toString() == uuid)
                return issue;
        return std::nullopt;
    }
    // Enter starts the add, and the wait ends when the controller lists exactly one issue more. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    void add(QLineEdit *input, const QString &text)
    {
        const int before = int(issues->issues().size());
        input->setFocus();
        typeText(input, text);
        QTest::keyClick(input, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return int(issues->issues().size()) == before + 1; }));
    }
    // Clicking the line toggles the row, so the row must be collapsed when this is called. The
    // editor appears first and its edit controller later, when the answer has been loaded, so the
    // wait asks for both. After a timeout the result can be null, and callers check it. The
    // pointer is valid until the row is collapsed.
    TaskIssueEditorController *expand(TaskNodeIssueView *view, int row)
    {
        view->rows().at(row)->line()->click();
        const QString id = issues->issues().at(row).uuid.toString();
        EXPECT_TRUE(waitUntil([&] { return issues->editorOf(id) && issues->editorOf(id)->editController(); }));
        pump(30);
        return issues->editorOf(id);
    }
    std::unique_ptr<TaskNodeIssueController> issues;
};

TEST_F(TaskNodeIssueTest, AnAnswerTypedSurvivesCollapsingAndIsStoredOnSave)
{
    // The first pass adds the issues and the second reads them back from the same database with a
    // new controller and view.
    for (const bool isDark : {false, true}) {
        applyTheme(isDark);
        issues = std::make_unique<TaskNodeIssueController>();
        auto *view = new TaskNodeIssueView(issues.get());
        host(view);
        issues->openTaskNode(item(QStringLiteral("a")), 1);
        ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
        if (!isDark) {
            // Empty adds nothing; blanks are a title as typed; the list is oldest first.
            QTest::keyClick(view->input(), Qt::Key_Return);
            // Nothing is expected to happen, so there is no condition to wait for; a wrongly added
            // issue gets 50 ms to appear.
            pump(50);
            EXPECT_TRUE(issues->issues().isEmpty());
            add(view->input(), QStringLiteral("  "));
            add(view->input(), QStringLiteral("发布前要通知谁？"));
            EXPECT_EQ(titles(), QStringList({QStringLiteral("  "), QStringLiteral("发布前要通知谁？")}));
            EXPECT_TRUE(view->input()->text().isEmpty());
            EXPECT_TRUE(view->input()->hasFocus());
        }
        ASSERT_EQ(view->rows().size(), 2);
        auto *editor = expand(view, 1);
        ASSERT_TRUE(editor);
        // Copied out because the editor is gone after the collapse below, while the id is still
        // needed.
        const QString id = editor->issue().uuid.toString();
        // The text differs per pass, so the dark pass cannot succeed on the answer saved in the
        // light one.
        const QString typed = isDark ? QStringLiteral("dark answer") : QStringLiteral("light answer");
        typeInto(editor->editController(), typed);
        ASSERT_TRUE(waitUntil([&] { return view->rows().at(1)->editorView()->saveButton()->isEnabled(); }));
        // The flag is true while an answer has changes that were not saved, and goes back to false
        // after the save further down.
        EXPECT_EQ(read(QStringLiteral("issue.upload.") + id), QVariant(true));
        snapWindow(QStringLiteral("issue_pane_expanded"));

        // Collapsed and expanded again: a new editor over the cached copy.
        view->rows().at(1)->line()->click();
        ASSERT_TRUE(waitUntil([&] { return !issues->editorOf(id); }));
        // The earlier pointer refers to an editor that no longer exists, so it is replaced before
        // any use.
        editor = expand(view, 1);
        ASSERT_TRUE(editor);
        // Save has not been pressed yet, so the text can only come from the cached copy, and the
        // new editor still has to count it as unsaved.
        EXPECT_TRUE(json(editor->editController()).contains(typed));
        EXPECT_TRUE(editor->unsaved());

        view->rows().at(1)->editorView()->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !editor->unsaved(); }));
        EXPECT_EQ(read(QStringLiteral("issue.upload.") + id), QVariant(false));
        ASSERT_TRUE(stored(id));
        // The stored answer is a whole document with the text somewhere in it, hence contains()
        // and not equality.
        EXPECT_TRUE(stored(id)->answer->contains(typed));
        view->rows().at(1)->line()->click();
        ASSERT_TRUE(waitUntil([&] { return !issues->editorOf(id); }));
        // Same order as in TearDown: the view goes before its controller, and the next pass makes
        // both anew.
        window.reset();
        issues.reset();
    }
}

// Works on an editor controller without a view, so the failure is seen in its state and its toast
// signal.
TEST_F(TaskNodeIssueTest, AFailedAnswerSaveKeepsTheChangeAndSaysSo)
{
    cloud_client::ZoltTaskNodeIssue issue;
    issue.uuid = cloud_client::UuidValue::generate();
    issue.taskNodeId = idOf(QStringLiteral("a"));
    issue.title = QStringLiteral("为什么慢？");
    base::test::wait(service().createTaskIssue(issue));
    TaskIssueEditorController editor(issue);
    // The answer has to be loaded before editController() can be typed into.
    finishWithin(editor.fetchNote());
    typeInto(editor.editController(), QStringLiteral("索引缺失"));
    // Broken only now, because creating the issue above needs the same table to be writable.
    breakWrites(QStringLiteral("zolt_task_node_issue"));
    // Set up before the save, since a spy sees only signals sent after it was made.
    QSignalSpy toasts(&editor, &TaskIssueEditorController::toastRequested);
    finishWithin(editor.saveNote());
    EXPECT_TRUE(editor.unsaved());
    // The flag stays true after the failed save, so the answer is still marked as not stored.
    EXPECT_EQ(read(QStringLiteral("issue.upload.") + issue.uuid.toString()), QVariant(true));
    ASSERT_EQ(toasts.count(), 1);
    EXPECT_EQ(toasts.at(0).at(0).toString(), TaskNoteDocument::kSaveFailed);
}

TEST_F(TaskNodeIssueTest, RetitlingRefusesBlanksAndKeepsASavedAnswer)
{
    issues->openTaskNode(item(QStringLiteral("a")), 1);
    issues->setInputText(QStringLiteral("旧标题"));
    finishWithin(issues->addIssueText());
    ASSERT_EQ(issues->issues().size(), 1);
    // A copy taken while the issue has no answer. The dialog gets this outdated copy below, so a
    // retitle that wrote the whole of it back would wipe the answer saved in between.
    const auto listed = issues->issues().front();
    // The answer is saved after the list was read.
    TaskIssueEditorController editor(listed);
    finishWithin(editor.fetchNote());
    typeInto(editor.editController(), QStringLiteral("新答案"));
    finishWithin(editor.saveNote());

    auto *pane = new QWidget;
    host(pane);
    auto *dialog = TaskIssueTitleDialog::open(pane, issues.get(), listed);
    QPointer<DesktopDialogHost> guard(dialog);
    auto *field = TaskIssueTitleDialog::field(dialog);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("旧标题"));
    // Blanks alone are refused here and the dialog stays open, unlike the input row of the pane,
    // which takes them as a title.
    field->setText(QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    pump(50);
    EXPECT_TRUE(guard && guard->isVisible());
    // Spaces around the title are dropped: "  新标题 " is listed as "新标题".
    field->setText(QStringLiteral("  新标题 "));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return titles() == QStringList{QStringLiteral("新标题")}; }));
    // Read from the service, as the listed copy would not show whether the stored answer survived.
    const auto row = stored(listed.uuid.toString());
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->answer.value_or(QString()).contains(QStringLiteral("新答案")));
}

// Typing an answer while another writer adds an issue builds the rows anew
// under the keyboard; the ⋮ of another issue then opens 编辑问题: while the
// dialog has the keyboard the answer's caret is faint and still, and it
// blinks again once the keyboard is back in the answer.
TEST_F(TaskNodeIssueTest, TheAnswersCaretBlinksOnlyWhileTheAnswerHasTheKeyboard)
{
    auto *view = new TaskNodeIssueView(issues.get());
    host(view);
    issues->openTaskNode(item(QStringLiteral("a")), 1);
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    add(view->input(), QStringLiteral("谁来验收？"));
    add(view->input(), QStringLiteral("何时发布？"));
    TaskIssueEditorController *answer = expand(view, 0);
    ASSERT_TRUE(answer);
    // This belongs to the issue's editor controller and not to the row, so it stays in use after
    // the rows are built anew.
    editor::YsEditController *editor = answer->editController();
    // Looks the surface up again on each call, because a rebuilt row has a new one. Gives null
    // while row 0 has no editor view, so waits test it before use.
    const auto surface = [&]() -> editor::EditSurface * {
        TaskIssueEditorView *shown = view->rows().value(0) ? view->rows().at(0)->editorView() : nullptr;
        // The surface has no meta-object of its own: findChild would take any widget.
        for (QWidget *each : shown ? shown->findChildren<QWidget *>() : QList<QWidget *>())
            if (auto *found = dynamic_cast<editor::EditSurface *>(each))
                return found;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return surface() && surface()->isVisible(); }));
    QTest::mouseClick(surface(), Qt::LeftButton, {}, QPoint(40, 20));
    ASSERT_TRUE(waitUntil([&] { return surface()->hasFocus(); }));
    typeText(QApplication::focusWidget(), QStringLiteral("验"));
    ASSERT_TRUE(editor->isFocused());

    // Turns null when the old surface is deleted. The wait below needs that as well as a new
    // visible surface; otherwise it could end while the old row is still there.
    const QPointer<editor::EditSurface> typedIn = surface();
    cloud_client::ZoltTaskNodeIssue elsewhere;
    elsewhere.uuid = cloud_client::UuidValue::generate();
    elsewhere.taskNodeId = idOf(QStringLiteral("a"));
    elsewhere.title = QStringLiteral("别处加的问题");
    base::test::wait(service().createTaskIssue(elsewhere));
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 3 && !typedIn && surface() && surface()->isVisible(); }));

    // Row 1 is 何时发布？, the second oldest, while the answer being typed belongs to row 0.
    QTest::mouseClick(view->rows().at(1)->moreButton(), Qt::LeftButton);
    ui_kit::PopupWindowWidget *menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto *popup : window->findChildren<ui_kit::PopupWindowWidget *>())
            if (popup->isVisible() && !popup->isClosed())
                menu = popup;
        return menu != nullptr;
    }));
    QWidget *edit = named(menu, QStringLiteral("编辑"));
    ASSERT_TRUE(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    DesktopDialogHost *dialog = shownDialog();
    ASSERT_TRUE(dialog);
    QLineEdit *field = TaskIssueTitleDialog::field(dialog);
    ASSERT_TRUE(field);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    snap(dialog, QStringLiteral("issue_title_dialog_over_answer"));
    EXPECT_FALSE(editor->isFocused());
    // Sets both halves of the blink by hand. A blinking caret would go between 0 and 1; without
    // the keyboard it has to be 0.2 in either half.
    for (const bool hidden : {false, true}) {
        editor->cursorState().blinkHidden = hidden;
        // Grabbing makes the surface paint now, so paintedCaret() speaks of the state set on the
        // line before.
        surface()->grab();
        ASSERT_TRUE(surface()->paintedCaret());
        EXPECT_DOUBLE_EQ(editor->cursorOpacity(), 0.2) << "blink half " << hidden;
    }
    EXPECT_NEAR(surface()->paintedCaret()->opacity, 0.2, 0.01);

    // Escape may delete the host, so the wait goes through a guarded pointer and not through
    // `dialog`.
    const QPointer<DesktopDialogHost> closing(dialog);
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !closing || !closing->isVisible(); }));
    QTest::mouseClick(surface(), Qt::LeftButton, {}, QPoint(40, 20));
    ASSERT_TRUE(waitUntil([&] { return surface()->hasFocus(); }));
    EXPECT_TRUE(editor->isFocused());
    // The blink runs again: its hidden half comes.
    ASSERT_TRUE(waitUntil([&] { return editor->cursorOpacity() == 0; }, 3000));
    // Hidden first and then fully visible again: both halves have to come by themselves, which
    // shows that the blink is running and not merely stuck in one state.
    ASSERT_TRUE(waitUntil([&] { return editor->cursorOpacity() == 1; }, 3000));
}

} // namespace
} // namespace tavrio::test
