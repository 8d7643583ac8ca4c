#include "app/startup/single_instance.h"

#include "app/tests/support/timed_wait.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// The top-level windows in the order they were last raised.
class RaiseOrder final : public QObject
{
public:
    QList<QWidget *> raised;

    void watch(QWidget *w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange) {
            auto *w = static_cast<QWidget *>(watched);
            raised.removeAll(w);
            raised << w;
        }
        return false;
    }
};

} // namespace

// A second start on the same data root while the first shows a modal dialog:
// the window comes forward with its dialogs still above it, the modal one on
// top and holding the keyboard, so the window is not left dead behind it.
TEST(SingleInstanceTest, ASecondStartBringsTheWindowForwardWithItsModalDialogAboveIt)
{
    QTemporaryDir root;
    SingleInstance first(root.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);

    QWidget window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    QDialog side(&window);
    side.setWindowTitle(QStringLiteral("查找"));
    side.show();
    QDialog modal(&window);
    modal.setWindowTitle(QStringLiteral("确认"));
    modal.setWindowModality(Qt::ApplicationModal);
    modal.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal, 5000));
    // Someone clicked into the window meanwhile: it sits above its dialogs,
    // and the keyboard the window system gave it went back to the modal one.
    bool clickedInto = false;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &window,
                     [&](QWindow *now) { clickedInto |= now == window.windowHandle(); });
    window.raise();
    window.activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return clickedInto; }, 5000));

    RaiseOrder order;
    for (QWidget *w : {&window, static_cast<QWidget *>(&side), static_cast<QWidget *>(&modal)})
        order.watch(w);
    bool asked = false;
    QObject::connect(&first, &SingleInstance::activationRequested, &window, [&] {
        asked = true;
        bringWindowForward(&window);
    });

    // The second start asks over the real socket; it blocks, so off the main thread.
    SingleInstance::Role secondRole = SingleInstance::Role::primary;
    QThread *second = QThread::create([&] { secondRole = SingleInstance(root.path()).claim(10000); });
    second->start();
    ASSERT_TRUE(test::waitUntil([&] { return asked && second->isFinished(); }, 15000));
    delete second;
    EXPECT_EQ(secondRole, SingleInstance::Role::secondary);

    EXPECT_EQ(order.raised, (QList<QWidget *>{&window, &side, &modal}));
    EXPECT_TRUE(modal.isVisible());
    EXPECT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == &modal; }, 5000));
}

// Without a dialog the window itself comes forward and takes the keyboard.
TEST(SingleInstanceTest, AWindowWithoutADialogComesForwardAndTakesTheKeyboard)
{
    QWidget window;
    QWidget other;
    window.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, 5000));
    QApplication::setActiveWindow(&other);
    window.showMinimized();
    bringWindowForward(&window);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(test::waitUntil([&] { return QApplication::activeWindow() == &window; }, 5000));
}
