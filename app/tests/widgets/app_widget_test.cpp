/*
 * Checks that the root widget runs its start-up coroutine once, shows a spinner until it
 * completes, and replaces the spinner with the error text if it throws.
 */
#include "app/widgets/app/app_widget.h"
#include "app/widgets/app/loading_view.h"
#include "base/error.h"
#include "base/next_signal.h"
#include "base/testing/wait.h"

#include <QSignalSpy>
#include <QStackedLayout>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void open();
};

} // namespace

TEST(AppWidget, LoadingScreenUntilTheFirstRunCompletes)
{
    Gate gate;
    int calls = 0;
    AppWidget root([&](QWidget *context) -> QCoro::Task<void> {
        ++calls;
        EXPECT_NE(context, nullptr);
        co_await base::nextSignal(&gate, &Gate::open);
    });
    QSignalSpy done(&root, &AppWidget::initialised);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(root.isInitialised());
    EXPECT_TRUE(root.loadingView()->isSpinning());
    EXPECT_FALSE(root.grab().isNull());

    emit gate.open();
    // Opening the gate may finish the start-up inside the emit. The count is therefore tested
    // first, because wait() would look for a further signal and time out.
    ASSERT_TRUE(done.count() == 1 || done.wait(1000));
    EXPECT_TRUE(root.isInitialised());
    EXPECT_EQ(calls, 1);
}

TEST(AppWidget, FailureIsShownInsteadOfAnEndlessSpinner)
{
    AppWidget root([](QWidget *) -> QCoro::Task<void> {
        throw base::Error(QStringLiteral("无法创建空间文件夹: /ro/x"));
        // Never reached, but it makes the lambda a coroutine, so the error is stored in the
        // returned task and not thrown at the call itself.
        co_return;
    });
    QSignalSpy failed(&root, &AppWidget::initialisationFailed);
    ASSERT_TRUE(failed.wait(1000));
    EXPECT_FALSE(root.isInitialised());
    EXPECT_FALSE(root.loadingView()->isSpinning());
    EXPECT_EQ(root.loadingView()->failureText(), QStringLiteral("启动失败：无法创建空间文件夹: /ro/x"));
}

#include "app_widget_test.moc"
