/*
 * Tests the work path dialog, first alone and then through the prompts object that opens it in the
 * app. Typed paths go to an asynchronous check callback after a delay, and its answer drives the
 * error label and the optional pathExists(). The tests supply their own check and browse
 * callbacks, act on the field and buttons, and wait until the dialog has caught up. The trimmed
 * text of the field is what the caller finally gets.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/selectors/dialog_project_selector_prompts.h"
#include "app/widgets/ai/selectors/work_path_dialog.h"

#include <QApplication>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

// Follows one dialog through typing, a good path, a missing path, an emptied field and Enter, so
// each step starts from the state that the one before it left.
TEST(WorkPathDialog, DebouncedCheckOnATemporaryTree)
{
    ScopedKitTheme theme(false);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkpath(QStringLiteral("项目/src"));
    // Declared before the dialog because the check callback writes to it by reference.
    QStringList checked;
    // The agent's device answers from the same tree.
    WorkPathDialog dialog(
        QStringLiteral("同步"), QString(),
        [&](QString path) -> QCoro::Task<bool> {
            checked << path;
            co_return QFileInfo(path).isDir();
        },
        true);
    // isVisible() is true for a child only if its window is shown, so the checks of the error
    // label depend on this.
    dialog.show();
    EXPECT_EQ(dialog.browseButton()->text(), QStringLiteral("浏览远程文件..."));
    // pathExists() is optional: no value means not checked yet, which differs from a checked path
    // that is missing.
    EXPECT_FALSE(dialog.pathExists());

    QElapsedTimer clock;
    clock.start();
    const QString good = root.filePath(QStringLiteral("项目/src"));
    // Three changes in quick succession, each within the delay of the one before. Only the last
    // text may reach the callback, although the second one is an existing folder too.
    dialog.field()->setText(root.filePath(QStringLiteral("项")));
    dialog.field()->setText(root.filePath(QStringLiteral("项目")));
    dialog.field()->setText(good);
    ASSERT_TRUE(waitUntil([&] { return dialog.pathExists().has_value(); }, 3000));
    // Allows 20 ms because a timer may fire a little early.
    EXPECT_GE(clock.elapsed(), WorkPathDialog::kCheckDelayMs - 20);
    EXPECT_EQ(checked, QStringList{good}) << "one check after typing paused";
    EXPECT_TRUE(*dialog.pathExists());
    EXPECT_FALSE(dialog.errorLabel()->isVisible());

    dialog.field()->setText(root.filePath(QStringLiteral("没有")));
    // The callback notes the path before its answer is back, so the count alone would be reached
    // too soon. isChecking() must have cleared as well.
    ASSERT_TRUE(waitUntil([&] { return checked.size() == 2 && !dialog.isChecking(); }, 3000));
    EXPECT_FALSE(*dialog.pathExists());
    EXPECT_TRUE(dialog.errorLabel()->isVisible());
    EXPECT_EQ(dialog.errorLabel()->text(), QStringLiteral("路径不存在"));
    ASSERT_TRUE(saveGalleryPng(dialog, QStringLiteral("work_path_prompt_light")));

    // Emptying the field drops the old result at once, with no delay to wait for.
    dialog.field()->clear();
    EXPECT_FALSE(dialog.pathExists()) << "an empty field has no result";
    QTest::keyClick(dialog.field(), Qt::Key_Return);
    EXPECT_FALSE(dialog.result()) << "Enter with an empty field does nothing";
    // Enter follows directly after the text is set, so the path is accepted before the delayed
    // check could run. The blanks around it are removed from the result.
    dialog.field()->setText(QStringLiteral("  ") + good + QStringLiteral(" "));
    QTest::keyClick(dialog.field(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), good);
}

// A path given at construction is checked without any typing. The last argument is false here,
// which gives the button its local text.
TEST(WorkPathDialog, PictureDarkWithAKnownPath)
{
    ScopedKitTheme theme(true);
    WorkPathDialog dialog(
        QStringLiteral("编辑器"), QDir::tempPath(), [](QString) -> QCoro::Task<bool> { co_return true; }, false);
    dialog.show();
    EXPECT_EQ(dialog.browseButton()->text(), QStringLiteral("浏览..."));
    ASSERT_TRUE(waitUntil([&] { return dialog.pathExists().has_value(); }, 3000));
    ASSERT_TRUE(saveGalleryPng(dialog, QStringLiteral("work_path_prompt_dark")));
}

TEST(WorkPathPrompts, TheAppsPromptBrowsesChecksAndAnswers)
{
    ScopedKitTheme theme(false);
    // The prompts object is given no window, so a visible, active one has to exist for it to
    // cover.
    QWidget window;
    window.resize(700, 500);
    window.show();
    window.activateWindow();
    DialogProjectSelectorPrompts prompts;
    prompts.showLoading();
    EXPECT_TRUE(window.findChild<QWidget *>(QStringLiteral("projectSelectorLoading"))) << "the veil over the window";
    prompts.hideLoading();
    // A widget handed to deleteLater() can still be found until its DeferredDelete event is
    // handled, and the next line expects it to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window.findChild<QWidget *>(QStringLiteral("projectSelectorLoading")));

    QStringList checked;
    ProjectSelectorPrompts::WorkPathRequest request;
    request.title = QStringLiteral("同步");
    request.initialPath = QString();
    request.remote = true;
    // Accepts just the path that browse returns, so a positive result proves that the browsed text
    // went through the check.
    request.check = [&](QString path) -> QCoro::Task<bool> {
        checked << path;
        co_return path == QStringLiteral("/srv/picked");
    };
    request.browse = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/srv/picked"); };
    // The task is held and not awaited, since it ends only when the dialog is answered further
    // down.
    auto answer = prompts.askWorkPath(request);
    WorkPathDialog *dialog = nullptr;
    // The dialog is created inside askWorkPath(), so it is looked up among the visible top-level
    // windows by its object name. That name is also what justifies the static_cast.
    ASSERT_TRUE(waitUntil(
        [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->objectName() == QStringLiteral("workPathDialog"))
                dialog = static_cast<WorkPathDialog *>(top);
        return dialog != nullptr;
        },
        3000));
    EXPECT_EQ(dialog->browseButton()->text(), QStringLiteral("浏览远程文件..."));
    QTest::mouseClick(dialog->browseButton(), Qt::LeftButton);
    // value_or(false) covers the time before the check has given a result.
    ASSERT_TRUE(waitUntil([&] { return dialog->pathExists().value_or(false); }, 3000)) << "a browsed path is checked";
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("/srv/picked"));
    EXPECT_EQ(checked, QStringList{QStringLiteral("/srv/picked")});
    QPushButton *confirm = nullptr;
    // The confirm button is found by its text, so a changed label breaks this test.
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("确认"))
            confirm = b;
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(finishWithin(std::move(answer), 3000), QStringLiteral("/srv/picked"));
}
