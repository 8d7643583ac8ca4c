/*
 * Opens real popups over a shown window and drives them with pointer events, then reads the result
 * from the closed signal, the widgets' geometry and the taps counted. The first tests use custom
 * panels to cover closing, which widget a press reaches, the two popup kits and the modal barrier.
 * The later ones share a fixture whose entries are addressed by index, and cover submenus:
 * opening, switching level and staying inside the window. Submenus open in a later turn of the
 * event loop, so these tests run turns before they look.
 */
#include "popup_test_window.h"

#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_overlay.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ui_kit;
using ui_kit::test::TestWindow;

namespace {

QWidget *label(const QString &text)
{
    auto *l = new QLabel(text);
    l->setAutoFillBackground(true);
    return l;
}

// One press does two jobs here: it closes the popup and still goes on to the page. The modal test
// below shows the opposite, where the same click is used up.
TEST(PopupWindowTest, OutsidePressClosesAndReachesTheButtonBelow)
{
    TestWindow w;
    QPushButton *anchor = w.button("anchor", {10, 10, 80, 30});
    QPushButton *below = w.button("below", {200, 200, 100, 40});
    QPointer<PopupWindowWidget> popup =
        showCustomDropMenu([] { return label("panel"); }, anchor, 100, 150);
    QSignalSpy closed(popup.data(), &PopupWindowWidget::closed);
    QSignalSpy clicked(below, &QPushButton::clicked);

    // Inside the panel: stays open.
    w.click({30, 60});
    EXPECT_EQ(closed.count(), 0);
    EXPECT_FALSE(popup->isClosed());

    w.click(w.centre(below));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
    // The closed popup goes by deferred delete, which ordinary event processing in a test body
    // leaves waiting, so it is flushed by type before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

TEST(PopupWindowTest, EmptyStackAreaDoesNotCoverThePage)
{
    TestWindow w;
    QPushButton *anchor = w.button("anchor", {10, 10, 80, 30});
    QPushButton *below = w.button("below", {200, 200, 100, 40});
    showCustomDropMenu([] { return label("panel"); }, anchor, 100, 150);
    // childAt() finds the topmost child at a point, so the overlay must leave its empty part out
    // of hit testing, not merely ignore presses there.
    EXPECT_EQ(w.at(w.centre(below)), below);
    EXPECT_NE(w.at({30, 60}), anchor);
}

TEST(PopupWindowTest, PressInOnePopupClosesTheOther)
{
    TestWindow w;
    QPushButton *a = w.button("a", {10, 10, 80, 30});
    QPushButton *b = w.button("b", {200, 10, 80, 30});
    PopupWindowWidget *first = showCustomDropMenu([] { return label("1"); }, a, 60, 100);
    PopupWindowWidget *second = showCustomDropMenu([] { return label("2"); }, b, 60, 100);
    QSignalSpy firstClosed(first, &PopupWindowWidget::closed);
    QSignalSpy secondClosed(second, &PopupWindowWidget::closed);
    // 20 below b's lower edge at 40, so inside the second panel and outside the first. Both popups
    // are still open at this point: the first's spy was attached after the second opened, and it
    // counts a close only now.
    w.click({230, 60});
    EXPECT_EQ(firstClosed.count(), 1);
    EXPECT_EQ(secondClosed.count(), 0);
}

// The context must lie inside the popup and the kit must match. The anchor fails the first
// condition, the content with the editor kit fails the second, and only the content with the
// default kit closes it.
TEST(PopupWindowTest, HideDropMenuClosesOnlyItsOwnKit)
{
    TestWindow w;
    QPushButton *anchor = w.button("anchor", {10, 10, 80, 30});
    QWidget *content = nullptr;
    // The builder fills content by reference, and the calls below use it right away, so it has to
    // run before showCustomDropMenu() returns.
    PopupWindowWidget *popup = showCustomDropMenu([&] { return content = label("x"); }, anchor, 60, 100);
    QSignalSpy closed(popup, &PopupWindowWidget::closed);
    hideDropMenu(anchor);
    hideDropMenu(content, PopupKit::editor());
    EXPECT_EQ(closed.count(), 0);
    hideDropMenu(content);
    EXPECT_EQ(closed.count(), 1);
    // Whoever removes it afterwards, it reports its end once.
    popup->close();
    EXPECT_EQ(closed.count(), 1);
}

TEST(PopupWindowTest, EditorKitUsesNearestOverlayWithoutFocus)
{
    TestWindow w;
    auto *area = new QWidget(&w.window);
    area->setGeometry(50, 50, 300, 200);
    area->show();
    PopupOverlay::markHost(area);
    auto *anchor = new QPushButton("a", area);
    anchor->setGeometry(0, 0, 40, 20);
    anchor->show();
    anchor->setFocus();
    PopupWindowWidget *popup = showEditorCustomDropMenu([] { return label("x"); }, anchor);
    // Two steps up: the popup's parent is the overlay, and the overlay's parent is the marked
    // host, not the window.
    EXPECT_EQ(popup->parentWidget()->parentWidget(), area);
    EXPECT_FALSE(popup->autofocus());
    EXPECT_TRUE(anchor->hasFocus());
    // 240 × 280 does not fit under the anchor in a 200-high area: pushed inside.
    auto *stack = qobject_cast<PopupStack *>(popup->child());
    ASSERT_TRUE(stack);
    // Under the anchor it would span 20 to 300 in an area 200 high. Being taller than the area, it
    // starts at 0 and keeps its full height.
    EXPECT_EQ(stack->popupChildren().first()->geometry(), QRect(0, 0, 240, 280).translated(0, 0));
}

TEST(PopupWindowTest, ModalPanelBarrierAndDragStripClose)
{
    TestWindow w;
    QPushButton *anchor = w.button("anchor", {10, 100, 80, 30});
    QPushButton *below = w.button("below", {200, 200, 100, 40});
    CustomDropMenuOptions modal;
    modal.modal = true;
    PopupWindowWidget *popup = showCustomDropMenu([] { return label("m"); }, anchor, 60, 100, modal);
    QSignalSpy closed(popup, &PopupWindowWidget::closed);
    QSignalSpy clicked(below, &QPushButton::clicked);
    w.click(w.centre(below));
    EXPECT_EQ(closed.count(), 1);
    // The barrier takes the press, so the button beneath must not fire even though the popup
    // closes.
    EXPECT_EQ(clicked.count(), 0);

    PopupWindowWidget *again = showCustomDropMenu([] { return label("m"); }, anchor, 60, 100, modal);
    QSignalSpy againClosed(again, &PopupWindowWidget::closed);
    w.press({300, 10});
    // Checked before the release: the press alone closes it.
    EXPECT_EQ(againClosed.count(), 1);
    // Pairs the press, so that no button is left held down when the test ends.
    w.release({300, 10});
}

struct MenuFixture : ::testing::Test
{
    TestWindow w;
    int tapped = 0;
    // Tests rely on this order: 0 has a submenu, 1 is disabled, 2 is a plain command. The disabled
    // entry has both children and a tap handler, so that ignoring its state would show on hover as
    // well as on click.
    std::vector<DropMenu> menus()
    {
        DropMenu sub;
        sub.text = "子菜单";
        sub.children = {DropMenu{{}, "甲"}, DropMenu{{}, "乙"}};
        DropMenu disabled;
        disabled.text = "停用";
        disabled.enabled = false;
        disabled.children = {DropMenu{{}, "丙"}};
        disabled.onTap = [this](QWidget *) { ++tapped; };
        DropMenu plain;
        plain.text = "复制";
        plain.onTap = [this](QWidget *context) {
            hideDropMenu(context);
            ++tapped;
        };
        return {sub, disabled, plain};
    }
    // Gives null for a popup whose child is not a DropMenuWidget, such as a custom panel; callers
    // use the result unchecked.
    DropMenuWidget *menuOf(PopupWindowWidget *popup) { return qobject_cast<DropMenuWidget *>(popup->child()); }
    // Runs two turns, since what an entry queues when the pointer enters may run only in the turn
    // after.
    void hover(DropMenuEntryView *entry)
    {
        w.move(w.centre(entry));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(MenuFixture, SubmenuOpensToTheLeftNearTheRightEdge)
{
    QPushButton *anchor = w.button("anchor", {330, 10, 60, 30});
    DropMenuOptions options;
    options.width = 140;
    PopupWindowWidget *popup = showDropMenu(anchor, menus(), options);
    DropMenuWidget *menu = menuOf(popup);
    DropMenuPanel *top = menu->panel(0);
    // Bottom-left would run off the right edge: flipped to bottom-right.
    EXPECT_EQ(top->geometry().right(), 389);
    // The anchor's lower edge, 10 + 30. The 389 above is its right edge at 390, as QRect::right()
    // is the last pixel inside.
    EXPECT_EQ(top->geometry().top(), 40);

    DropMenuEntryView *parent = top->entries().at(0);
    hover(parent);
    ASSERT_EQ(menu->levelCount(), 2);
    const QRect sub = menu->panel(1)->geometry();
    // Brought into the menu's coordinates, so that it can be compared with the panel's geometry.
    const QRect parentRect(parent->mapTo(menu, QPoint(0, 0)), parent->size());
    // With the inclusive right edge, + 1 means that the two touch, with neither gap nor overlap.
    EXPECT_EQ(sub.right() + 1, parentRect.left());
    EXPECT_EQ(sub.top(), parentRect.top());
    EXPECT_TRUE(parent->isHighlighted());

    // Into the submenu and back: it stays open and the parent stays highlighted.
    hover(menu->panel(1)->entries().at(0));
    hover(parent);
    EXPECT_EQ(menu->levelCount(), 2);
    EXPECT_TRUE(parent->isHighlighted());

    // A disabled entry with children: deeper levels close, nothing opens.
    DropMenuEntryView *disabled = top->entries().at(1);
    hover(disabled);
    EXPECT_EQ(menu->levelCount(), 1);
    EXPECT_FALSE(disabled->isHighlighted());
    QSignalSpy closed(popup, &PopupWindowWidget::closed);
    w.click(w.centre(disabled));
    EXPECT_EQ(tapped, 0);
    // The click is inside the menu, so it does not count as an outside press either.
    EXPECT_EQ(closed.count(), 0);

    w.click(w.centre(top->entries().at(2)));
    EXPECT_EQ(tapped, 1);
    EXPECT_EQ(closed.count(), 1);
}

// The pointer passes one submenu entry and taps the next before a turn ran: the
// tapped entry's submenu opens, not the one the pointer only passed.
TEST_F(MenuFixture, TheLastEntryEnteredOrTappedOpensItsSubmenu)
{
    QPushButton *anchor = w.button("anchor", {10, 10, 60, 30});
    std::vector<DropMenu> entries = menus();
    DropMenu exports;
    exports.text = "导出";
    exports.children = {DropMenu{{}, "导出为图片"}, DropMenu{{}, "导出为 Markdown"}};
    entries.push_back(exports);
    DropMenuOptions options;
    options.width = 140;
    DropMenuWidget *menu = menuOf(showDropMenu(anchor, entries, options));
    DropMenuPanel *top = menu->panel(0);
    DropMenuEntryView *passed = top->entries().at(0);
    DropMenuEntryView *tapped = top->entries().at(3);

    // Both arrive within one turn, as on a busy machine.
    QEnterEvent enter(QPointF(5, 5), w.centre(passed), w.centre(passed));
    // Sent straight to the entry, because a move through the window would process events and so
    // let a turn run before the tap.
    QCoreApplication::sendEvent(passed, &enter);
    QTest::mouseClick(tapped, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(menu->levelCount(), 2);
    // Either submenu would give two levels; only the parent's text tells which one opened.
    EXPECT_EQ(menu->levelParent(1)->text, QStringLiteral("导出"));
    EXPECT_EQ(menu->panel(1)->entries().at(1)->accessibleName(), QStringLiteral("导出为 Markdown"));
}

// Five entries opening beside a parent near y = 200 would run past the window's 300.
TEST_F(MenuFixture, TallSubmenuIsPushedUpInsideTheWindow)
{
    DropMenu parent;
    parent.text = "更多";
    for (int i = 0; i < 5; ++i)
        parent.children.push_back(DropMenu{{}, QString::number(i)});
    PopupWindowWidget *popup = showMouseDropMenu(&w.window, QRectF(20, 200, 0, 0), {parent});
    DropMenuWidget *menu = menuOf(popup);
    hover(menu->panel(0)->entries().at(0));
    ASSERT_EQ(menu->levelCount(), 2);
    const QRect sub = menu->panel(1)->geometry();
    EXPECT_EQ(sub.bottom(), 299);
    // A panel cut short would also end at 299, so the top is checked too: the whole panel has
    // moved up.
    EXPECT_LT(sub.top(), menu->levelRect(1).top());
}

TEST_F(MenuFixture, MouseMenuAtThePointer)
{
    PopupWindowWidget *popup = showMouseDropMenu(&w.window, QRectF(50, 60, 0, 0), menus());
    DropMenuPanel *top = menuOf(popup)->panel(0);
    // The anchor rectangle has no size, so below and start fall on the pointer itself; from y = 60
    // three entries of 40 fit without a push.
    EXPECT_EQ(top->geometry().topLeft(), QPoint(50, 60));
    EXPECT_EQ(top->entries().at(0)->height(), 40);
    // 200 wide inside the card, less the column's margin of 4 on each side.
    EXPECT_EQ(top->entries().at(0)->width(), 192);
}

} // namespace
