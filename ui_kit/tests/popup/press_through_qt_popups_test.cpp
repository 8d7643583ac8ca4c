#include "popup_test_window.h"

#include "ui_kit/popup/press_through_qt_popups.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QStringListModel>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace ui_kit;
using ui_kit::test::TestWindow;

namespace {

// A window with a button beside each kind of Qt popup's opener, and the
// press-through standing as the app has it.
struct PopupWindow : TestWindow
{
    PressThroughQtPopups pressThrough;
    QComboBox *combo = new QComboBox(&window);
    QLineEdit *field = new QLineEdit(&window);
    QPushButton *beside = button(QStringLiteral("打开"), {250, 240, 100, 30});

    PopupWindow() : TestWindow(QSize(400, 300))
    {
        combo->addItems({QStringLiteral("ZIP (*.zip)"), QStringLiteral("全部文件 (*)")});
        combo->setGeometry(10, 10, 180, 28);
        combo->show();
        field->setGeometry(10, 60, 180, 28);
        auto *completer = new QCompleter(QStringList{QStringLiteral("alpha"), QStringLiteral("alpine")}, field);
        field->setCompleter(completer);
        field->show();
        window.activateWindow();
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(&window, 5000);
    }
};

// The popup the test opened, once it is on screen and the window system
// has settled its activation, as when a person moves to click beside it.
bool popupShown()
{
    QWidget *popup = QApplication::activePopupWidget();
    return popup && QTest::qWaitForWindowExposed(popup, 5000);
}

struct PopupCase
{
    const char *name;
    std::function<void(PopupWindow &)> open;
};

void PrintTo(const PopupCase &c, std::ostream *out)
{
    *out << c.name;
}

class PressThroughQtPopupsTest : public ::testing::TestWithParam<PopupCase>
{
};

// The first click on a button beside an open list or menu presses it: the
// press closes the popup and reaches the button at once, and the platform's
// own late copy of it (offscreen and Windows make one) presses nothing again.
TEST_P(PressThroughQtPopupsTest, TheClickThatClosesAQtPopupPressesWhatLiesBelow)
{
    PopupWindow w;
    GetParam().open(w);
    ASSERT_TRUE(popupShown()) << "no popup opened";
    QSignalSpy pressed(w.beside, &QAbstractButton::pressed);
    QSignalSpy clicked(w.beside, &QAbstractButton::clicked);
    w.click(w.centre(w.beside));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(QApplication::activePopupWidget());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_FALSE(w.beside->isDown());
}

void openComboList(PopupWindow &w)
{
    w.combo->showPopup();
}

void openContextMenu(PopupWindow &w)
{
    QMenu *menu = w.field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(w.field->mapToGlobal(QPoint(4, 30)));
}

void openCompletions(PopupWindow &w)
{
    w.field->setFocus();
    QTest::keyClicks(w.field, QStringLiteral("al"));
}

INSTANTIATE_TEST_SUITE_P(Popups, PressThroughQtPopupsTest,
                         ::testing::Values(PopupCase{"combo_list", openComboList},
                                           PopupCase{"context_menu", openContextMenu},
                                           PopupCase{"completions", openCompletions}),
                         [](const auto &info) { return std::string(info.param.name); });

// Where the platform carries the press on itself, it posts a copy that comes a
// turn later, before the release: that copy presses nothing a second time.
TEST(PressThroughQtPopups, ThePlatformsLateCopyOfThePressIsDropped)
{
    PopupWindow w;
    w.combo->showPopup();
    ASSERT_TRUE(popupShown());
    std::optional<quint64> stamp;
    struct Stamp : QObject
    {
        std::optional<quint64> *stamp;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                *stamp = static_cast<QMouseEvent *>(e)->timestamp();
            return false;
        }
    } stamper;
    stamper.stamp = &stamp;
    w.beside->installEventFilter(&stamper);
    QSignalSpy pressed(w.beside, &QAbstractButton::pressed);
    QSignalSpy clicked(w.beside, &QAbstractButton::clicked);
    const QPoint at = w.centre(w.beside);
    QTest::mousePress(w.window.windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_EQ(pressed.count(), 1);
    ASSERT_TRUE(stamp);
    QWindow *handle = w.window.windowHandle();
    auto *copy = new QMouseEvent(QEvent::MouseButtonPress, QPointF(at), QPointF(at), handle->mapToGlobal(QPointF(at)),
                                 Qt::LeftButton, Qt::LeftButton, {});
    copy->setTimestamp(*stamp);
    QCoreApplication::postEvent(handle, copy);
    QCoreApplication::sendPostedEvents();
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(w.beside->isDown());
}

// A press on the combo box that opened the list only closes it.
TEST(PressThroughQtPopups, APressOnTheComboThatOpenedTheListOnlyClosesIt)
{
    PopupWindow w;
    w.combo->showPopup();
    ASSERT_TRUE(popupShown());
    w.click(w.centre(w.combo));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QApplication::activePopupWidget());
}

// Over a window that a dialog blocks, the press closes the dialog's list and
// presses nothing in the blocked window.
TEST(PressThroughQtPopups, APressOverABlockedWindowOnlyClosesTheList)
{
    PopupWindow w;
    QDialog dialog(&w.window);
    dialog.setGeometry(w.window.geometry().topLeft().x(), w.window.geometry().topLeft().y(), 200, 120);
    auto *combo = new QComboBox(&dialog);
    combo->addItems({QStringLiteral("一"), QStringLiteral("二")});
    combo->setGeometry(10, 10, 150, 28);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
    combo->showPopup();
    ASSERT_TRUE(popupShown());
    QSignalSpy pressed(w.beside, &QAbstractButton::pressed);
    w.click(w.centre(w.beside));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
