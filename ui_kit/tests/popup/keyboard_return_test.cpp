#include "popup_test_window.h"

#include "ui_kit/popup/drop_menu.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/key_hold.h"
#include "ui_kit/popup/keyboard_return.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

using namespace ui_kit;
using ui_kit::test::TestWindow;

namespace {

template <typename F>
bool waitFor(F done, int ms = 5000)
{
    for (int waited = 0; !done() && waited < ms; waited += 10)
        QTest::qWait(10);
    return done();
}

// As the window hands a key on: to its focused widget while it has the keyboard.
void type(const QString &keys)
{
    for (const QChar c : keys) {
        QWidget *window = QApplication::activeWindow();
        ASSERT_TRUE(window) << "no window has the keyboard";
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, c.toLatin1());
    }
}

// A window with a field that has the keyboard, and a button that opens things.
// Another field comes first in the window's focus chain, where a focused
// widget that hides sends the keyboard.
struct FieldWindow : TestWindow
{
    QLineEdit *first = new QLineEdit(&window);
    QLineEdit *field = new QLineEdit(&window);
    QPushButton *anchor = button("anchor", {200, 10, 80, 30});

    FieldWindow() : TestWindow(QSize(500, 400))
    {
        first->setGeometry(10, 300, 150, 30);
        first->show();
        field->setGeometry(10, 10, 150, 30);
        field->show();
        anchor->setFocusPolicy(Qt::TabFocus);
        window.activateWindow();
        [[maybe_unused]] bool active = QTest::qWaitForWindowActive(&window, 5000);
        field->setFocus();
    }
};

struct CloseCase
{
    const char *name;
    std::function<void(FieldWindow &, PopupWindowWidget *)> close;
};

void PrintTo(const CloseCase &c, std::ostream *out)
{
    *out << c.name;
}

class PopupsGiveTheKeyboardBack : public ::testing::TestWithParam<CloseCase>
{
};

// A menu that took the keyboard, closed any way: the next key, typed at once,
// is the field's again.
TEST_P(PopupsGiveTheKeyboardBack, ToTheFieldThatHadIt)
{
    FieldWindow w;
    ASSERT_TRUE(waitFor([&] { return w.field->hasFocus(); }));
    DropMenu entry;
    entry.text = "打开";
    entry.onTap = [](QWidget *context) { hideDropMenu(context); };
    QPointer<PopupWindowWidget> popup = showDropMenu(w.anchor, {entry, entry}, {});
    ASSERT_TRUE(waitFor([&] { return popup->isAncestorOf(QApplication::focusWidget()) || popup->hasFocus(); }));
    // Into the menu, as the arrows take it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_TRUE(qobject_cast<DropMenuEntryView *>(QApplication::focusWidget()));
    GetParam().close(w, popup);
    ASSERT_TRUE(!popup || popup->isClosed());
    type("ab");
    EXPECT_EQ(w.field->text(), "ab");
}

INSTANTIATE_TEST_SUITE_P(
    Closes, PopupsGiveTheKeyboardBack,
    ::testing::Values(
        CloseCase{"escape", [](FieldWindow &, PopupWindowWidget *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        CloseCase{"choice", [](FieldWindow &, PopupWindowWidget *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        // On the window's empty part, which takes no keyboard itself.
        CloseCase{"press_outside", [](FieldWindow &w, PopupWindowWidget *) { w.click(QPoint(480, 380)); }},
        CloseCase{"closed_by_its_owner", [](FieldWindow &, PopupWindowWidget *p) { p->close(); }}),
    [](const auto &info) { return std::string(info.param.name); });

// A popup that never took the keyboard leaves it where it is: a field
// clicked while it was open keeps it after it closes.
TEST(PopupsGiveTheKeyboardBack, NotWhenTheKeyboardWentElsewhere)
{
    FieldWindow w;
    auto *other = new QLineEdit(&w.window);
    other->setGeometry(10, 200, 150, 30);
    other->show();
    QPointer<PopupWindowWidget> popup = showEditorCustomDropMenu([] { return new QWidget; }, w.anchor);
    QTest::qWait(1);
    other->setFocus();
    popup->close();
    type("x");
    EXPECT_EQ(other->text(), "x");
    EXPECT_EQ(w.field->text(), "");
}

// A modal dialog over the window, opened from the field, closed: the field
// has the keyboard back at once, its window too, before the window system
// answers.
TEST(GiveKeyboardBack, TheWindowBehindAClosedDialogHasItAtOnce)
{
    FieldWindow w;
    QDialog dialog(&w.window);
    dialog.setModal(true);
    auto *inside = new QLineEdit(&dialog);
    dialog.open();
    ASSERT_TRUE(waitFor([&] { return dialog.isActiveWindow() && inside->hasFocus(); }));
    dialog.hide();
    giveKeyboardBack(w.field, true);
    type("ok");
    EXPECT_EQ(w.field->text(), "ok");
    EXPECT_TRUE(w.window.isActiveWindow());
}

// What is typed while a choice's page is on its way waits for it: the page's
// field gets it, in order and before what is typed after.
TEST(KeyHoldTest, KeysWaitForThePageThatTakesTheKeyboard)
{
    FieldWindow w;
    QPointer<KeyHold> hold = KeyHold::start(&w.window, w.field, true);
    // The choice hid the page it was made on.
    w.field->hide();
    type("KL");
    EXPECT_EQ(hold->heldCount(), 4);
    hold->settle();
    type("M");
    auto *page = new QLineEdit(&w.window);
    page->setGeometry(10, 60, 150, 30);
    page->show();
    page->setFocus();
    type("NO");
    EXPECT_EQ(page->text(), "KLMNO");
    EXPECT_TRUE(waitFor([&] { return hold.isNull(); }));
}

struct HoldEnd
{
    const char *name;
    // Ends the hold; gives where the held keys went, or none.
    std::function<QLineEdit *(FieldWindow &, KeyHold *)> end;
    const char *landed;
};

void PrintTo(const HoldEnd &c, std::ostream *out)
{
    *out << c.name;
}

class KeyHoldEnds : public ::testing::TestWithParam<HoldEnd>
{
};

TEST_P(KeyHoldEnds, AndHandsTheKeysOnOrDropsThem)
{
    FieldWindow w;
    QPointer<KeyHold> hold = KeyHold::start(&w.window, w.field, true);
    type("ab");
    QLineEdit *to = GetParam().end(w, hold);
    EXPECT_TRUE(waitFor([&] { return hold.isNull(); }));
    EXPECT_EQ(to->text(), GetParam().landed);
    if (to != w.field)
        EXPECT_EQ(w.field->text(), "");
    if (to->isWindow())
        delete to;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, KeyHoldEnds,
    ::testing::Values(
        // The choice opened nothing over the field.
        HoldEnd{"nothing_opened", [](FieldWindow &w, KeyHold *h) { h->settle(); return w.field; }, "ab"},
        HoldEnd{"a_field_clicked",
                [](FieldWindow &w, KeyHold *) {
                    auto *other = new QLineEdit(&w.window);
                    other->setGeometry(10, 200, 150, 30);
                    other->show();
                    QTest::mouseClick(other, Qt::LeftButton);
                    return other;
                },
                "ab"},
        // Another window took the keyboard: the keys were not meant for it.
        HoldEnd{"another_window",
                [](FieldWindow &, KeyHold *) {
                    auto *window = new QLineEdit;
                    window->show();
                    QApplication::setActiveWindow(window);
                    window->setFocus();
                    return window;
                },
                ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
