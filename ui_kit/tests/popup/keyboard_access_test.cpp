/*
 * Checks that popups can be worked from the keyboard and through accessibility interfaces, and
 * that a menu card stays visible on a page of its own colour. The keyboard tests first wait for
 * the window to become active, because key() sends each key to the application's focused widget
 * and then lets events settle. Focus therefore carries over from one key to the next, and the
 * order of the key presses in a test matters.
 */
#include "popup_test_window.h"

#include "ui_kit/popup/drop_menu.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/drop_menu_style.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace ui_kit;
using ui_kit::test::TestWindow;

namespace {

void settleKeyboard()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Where the key goes: the focused widget, as a person typing would send it.
void key(Qt::Key k)
{
    QWidget *target = QApplication::focusWidget();
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(target);
    QTest::keyClick(target, k);
    settleKeyboard();
}

struct EscapeCase
{
    // Becomes the end of the test's name, so it must be unique among the cases and use only
    // letters, digits and underscores.
    const char *name;
    std::function<PopupWindowWidget *(QWidget *anchor)> open;
};

class EscapeClosesPopups : public ::testing::TestWithParam<EscapeCase>
{
};

TEST_P(EscapeClosesPopups, EscapeClosesTheFocusedPopup)
{
    TestWindow w;
    QPushButton *anchor = w.button("anchor", {10, 10, 80, 30});
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window, 5000));
    // A QPointer, so that the check below sees null rather than a dangling pointer if the popup is
    // destroyed.
    QPointer<PopupWindowWidget> popup = GetParam().open(anchor);
    ASSERT_TRUE(popup);
    // Connected before Escape is sent, or the signal would be missed. The spy keeps its own count,
    // which can be read whatever becomes of the popup.
    QSignalSpy closed(popup.data(), &PopupWindowWidget::closed);
    settleKeyboard();
    key(Qt::Key_Escape);
    // Exactly one: a popup that ignores Escape fails, and so does one that reports its closing
    // twice.
    EXPECT_EQ(closed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Popup, EscapeClosesPopups,
                         ::testing::Values(EscapeCase{"drop_panel",
                                                      [](QWidget *a) {
    return showCustomDropMenu([] { return new QLabel("panel"); }, a, 80, 120);
                                                      }},
                                           EscapeCase{"modal_drop_panel",
                                                      [](QWidget *a) {
    CustomDropMenuOptions o;
    o.modal = true;
    return showCustomDropMenu([] { return new QLabel("panel"); }, a, 80, 120, o);
                                                      }},
                         // A field inside the popup has the focus: Escape still reaches the popup.
                         EscapeCase{"field_inside",
                                    [](QWidget *a) {
    PopupWindowWidget *p = showCustomDropMenu([] { return new QLineEdit; }, a, 40, 160);
    p->findChild<QLineEdit *>()->setFocus();
    return p;
                                    }},
                         EscapeCase{"menu",
                                    [](QWidget *a) {
    DropMenu entry;
    entry.text = "打开";
    return showDropMenu(a, {entry}, {});
                                    }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MenuAccessibility, EntriesAreNamedPressableAndReachedByTheArrows)
{
    TestWindow w(QSize(500, 400));
    QPushButton *anchor = w.button("anchor", {10, 10, 80, 30});
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window, 5000));
    QStringList tapped;
    auto entry = [&tapped](const char *text, bool enabled = true) {
        DropMenu m;
        m.text = QString::fromUtf8(text);
        m.enabled = enabled;
        // The text is captured by value because m is local to the helper; tapped is shared by
        // reference, so it collects the taps of every entry in order.
        m.onTap = [&tapped, t = m.text](QWidget *) { tapped << t; };
        return m;
    };
    // Has no text, which is how the loop below tells the divider from the entries that must be
    // menu items.
    DropMenu divider;
    divider.enabled = false;
    divider.child = [] { return new QWidget; };
    DropMenu sub = entry("导入");
    sub.onTap = nullptr;
    sub.children = {entry("导入ZIP...")};
    QPointer<PopupWindowWidget> popup = showDropMenu(
        anchor, {entry("新建笔记"), divider, entry("导出", false), sub, entry("设置")}, {});
    settleKeyboard();
    const auto views = popup->findChildren<DropMenuEntryView *>();
    // The indexes used below follow the order given to showDropMenu: 0 is the first entry, 1 the
    // divider, 2 the disabled entry, 3 the one with a submenu and 4 the last. The submenu's own
    // entry is not counted, as it has no view until the submenu opens.
    ASSERT_EQ(views.size(), 5);

    // Every entry has its text as name, the menu-item role and a press action
    // that does what a click does; the divider is a separator.
    for (DropMenuEntryView *view : views) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
        ASSERT_TRUE(iface);
        EXPECT_EQ(iface->text(QAccessible::Name), view->entry()->text);
        if (view->entry()->text.isEmpty()) {
            EXPECT_EQ(iface->role(), QAccessible::Separator);
            continue;
        }
        EXPECT_EQ(iface->role(), QAccessible::MenuItem) << qPrintable(view->entry()->text);
        ASSERT_TRUE(iface->actionInterface());
        EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    QAccessible::queryAccessibleInterface(views[0])->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tapped, QStringList{"新建笔记"});

    // The arrows walk the entries that can act, past the divider and the
    // disabled entry, and wrap; Enter taps; Right enters a submenu, Left
    // leaves it for its entry again.
    tapped.clear();
    // The press action above must have left the popup open with the focus on itself, not on an
    // entry; the first Down then lands on entry 0.
    ASSERT_TRUE(popup->hasFocus());
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), views[0]);
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), views[3]);
    key(Qt::Key_Right);
    settleKeyboard();
    const auto opened = popup->findChildren<DropMenuEntryView *>();
    // The five views of the first level stay, and the submenu adds one.
    ASSERT_EQ(opened.size(), 6);
    auto *inSubmenu = qobject_cast<DropMenuEntryView *>(QApplication::focusWidget());
    ASSERT_TRUE(inSubmenu);
    EXPECT_EQ(inSubmenu->entry()->text, "导入ZIP...");
    key(Qt::Key_Left);
    settleKeyboard();
    EXPECT_EQ(QApplication::focusWidget(), views[3]);
    // processEvents() does not deliver deferred deletions, so the closed submenu's view would
    // still be found and the count would stay at 6 without this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(popup->findChildren<DropMenuEntryView *>().size(), 5);
    key(Qt::Key_Right);
    settleKeyboard();
    key(Qt::Key_Return);
    EXPECT_EQ(tapped, QStringList{"导入ZIP..."});
    tapped.clear();
    // The submenu is still open after Return, so Left goes back to entry 3; from there Down
    // reaches 4, a second Down wraps to 0, and Up wraps back to 4.
    key(Qt::Key_Left);
    settleKeyboard();
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), views[4]);
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), views[0]);
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), views[4]);
    key(Qt::Key_Return);
    EXPECT_EQ(tapped, QStringList{"设置"});
}

// On a page of the card's own colour, as an opaque window without a
// compositor is, the card's top edge still shows.
TEST(MenuCard, KeepsItsTopEdgeOnAPageOfItsColour)
{
    TestWindow w(QSize(400, 300));
    QPalette pal = w.window.palette();
    // With the page in the card's own fill colour, only what is drawn at the card's edge can set
    // the two apart.
    pal.setColor(QPalette::Window, DropMenuStyle::fromTheme().cardBackground);
    w.window.setPalette(pal);
    w.window.setAutoFillBackground(true);
    QPushButton *anchor = w.button("anchor", {10, 250, 80, 30});
    DropMenu entry;
    entry.text = "打开";
    DropMenuOptions options;
    options.alignment = Alignment::topLeft();
    showDropMenu(anchor, {entry, entry}, options);
    settleKeyboard();
    auto *panel = w.window.findChild<DropMenuPanel *>();
    ASSERT_TRUE(panel);
    const QImage shot = w.window.grab().toImage();
    // The reference sample of the bare page; this point has to stay clear of the menu and the
    // anchor.
    const QColor page = shot.pixelColor(300, 20);
    const QPoint mid = panel->mapTo(&w.window, QPoint(panel->width() / 2, 0));
    int strongest = 0;
    // Takes the largest lightness difference over the eight rows from the panel's top downwards,
    // so the edge may lie on any of them. On a page of lightness 255, a row of 243 differs by 12
    // and passes, while 244 differs by 11 and does not.
    for (int dy = 0; dy < 8; ++dy) {
        const QColor c = shot.pixelColor(mid.x(), mid.y() + dy);
        strongest = std::max(strongest, std::abs(c.lightness() - page.lightness()));
    }
    EXPECT_GE(strongest, 12);
}

} // namespace
