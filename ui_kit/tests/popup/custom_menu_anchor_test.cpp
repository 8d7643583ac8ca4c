/*
 * Drives menu anchors in a test window through controllers, clicks and keys, covering nesting,
 * placement, focus, the ways a menu closes and the numbers behind its style. Opening finishes in
 * the event loop, so tests call settle after open before they read a layer or reach a nested
 * anchor. The AnchorTree fixture has a root menu whose two items are anchors with menus of their
 * own; the other tests build a single anchor or two.
 */
#include "popup_test_window.h"

#include "ui_kit/popup/custom_menu_anchor.h"
#include "ui_kit/popup/custom_menu_controller.h"
#include "ui_kit/popup/custom_menu_layer.h"
#include "ui_kit/popup/menu_item_button.h"
#include "ui_kit/popup/menu_panel.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ui_kit;
using ui_kit::test::TestWindow;

namespace {

// Runs several rounds because handling one event can post another for the next round.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The fixed size makes the menu's geometry predictable, which the placement checks rely on.
QWidget *box(const QString &text, QSize size = {60, 24})
{
    auto *l = new QLabel(text);
    l->setFixedSize(size);
    return l;
}

CustomMenuAnchor::Config simpleConfig(std::function<std::vector<QWidget *>()> items)
{
    CustomMenuAnchor::Config c;
    c.menuItems = std::move(items);
    c.contentBuilder = [](CustomMenuController *) { return box("锚点"); };
    return c;
}

struct AnchorTree : ::testing::Test
{
    TestWindow w;
    CustomMenuController rootController, bController, cController;
    CustomMenuAnchor *root = nullptr;
    // Null until the root menu opens, since its item builder creates both. As QPointers they turn
    // null again once the anchors are deleted.
    QPointer<CustomMenuAnchor> b, c;
    QPushButton *below = nullptr;
    QStringList closedOrder;

    void SetUp() override
    {
        below = w.button("below", {250, 220, 100, 40});
        root = new CustomMenuAnchor(&rootController, simpleConfig([this] {
            b = new CustomMenuAnchor(&bController, simpleConfig([] { return std::vector<QWidget *>{box("乙一")}; }));
            c = new CustomMenuAnchor(&cController, simpleConfig([] { return std::vector<QWidget *>{box("丙一")}; }));
            // Only closings are logged, so the list reads as the order in which menus went away.
            QObject::connect(b, &CustomMenuAnchor::openChanged, [this](bool open) { if (!open) closedOrder << "b"; });
            QObject::connect(c, &CustomMenuAnchor::openChanged, [this](bool open) { if (!open) closedOrder << "c"; });
            return std::vector<QWidget *>{b.data(), c.data()};
        }), &w.window);
        QObject::connect(root, &CustomMenuAnchor::openChanged, [this](bool open) { if (!open) closedOrder << "root"; });
        root->setGeometry(20, 20, 60, 24);
        root->show();
    }

    // The first settle must come before the nested open, because the nested anchors are items of
    // the root menu. The second nested menu stays closed.
    void openAll()
    {
        rootController.open();
        settle();
        ASSERT_TRUE(b && c);
        bController.open();
        settle();
    }
};

TEST_F(AnchorTree, NestedAnchorClosesItsOpenSibling)
{
    openAll();
    EXPECT_EQ(b->parentAnchor(), root);
    EXPECT_EQ(root->childAnchors().size(), 2);
    EXPECT_TRUE(bController.isOpen());
    // Opening one nested menu closes the other at the same level and leaves their parent open.
    cController.open();
    settle();
    EXPECT_FALSE(bController.isOpen());
    EXPECT_TRUE(cController.isOpen());
    EXPECT_TRUE(rootController.isOpen());
}

TEST_F(AnchorTree, MenusStayHiddenUntilPlacedAndNestedOpensBeside)
{
    rootController.open();
    // The layer already exists here but stays hidden, so the menu is not seen before it has its
    // final place.
    EXPECT_FALSE(root->menuLayer()->isVisible());
    settle();
    CustomMenuLayer *layer = root->menuLayer();
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(layer->opensBelow());
    EXPECT_EQ(layer->restyleCount(), 1);
    // Root menu: bottom-start of the anchor.
    EXPECT_EQ(layer->menuRect().topLeft(), QPoint(20, 44));
    bController.open();
    settle();
    // Nested menu: top-end of its anchor.
    const QPoint bTopRight = b->mapTo(&w.window, QPoint(b->width(), 0));
    EXPECT_EQ(b->menuLayer()->menuRect().topLeft(), bTopRight);
}

TEST_F(AnchorTree, PressInsideTheTreeClosesNothingOutsideClosesAllAndReachesBelow)
{
    openAll();
    QSignalSpy clicked(below, &QPushButton::clicked);
    // A press in the nested menu and one on the root's own content both count as inside the tree.
    w.click(w.centre(b->menuLayer()));
    w.click(w.centre(root->content()));
    EXPECT_TRUE(bController.isOpen());
    EXPECT_TRUE(rootController.isOpen());

    w.click(w.centre(below));
    EXPECT_FALSE(bController.isOpen());
    EXPECT_FALSE(rootController.isOpen());
    // The press that closes the menus is not swallowed: the button underneath gets it, once.
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(AnchorTree, CloseOnRootHidesDeepestFirst)
{
    openAll();
    rootController.close();
    // The nested menu reports before its parent. The other nested anchor was never opened, so it
    // is absent.
    EXPECT_EQ(closedOrder, (QStringList{"b", "root"}));
    // Closing a closed menu changes nothing.
    rootController.close();
    EXPECT_EQ(closedOrder.size(), 2);
}

TEST_F(AnchorTree, WindowResizeClosesTheTree)
{
    openAll();
    w.window.resize(420, 310);
    settle();
    EXPECT_FALSE(rootController.isOpen());
    EXPECT_FALSE(bController.isOpen());
}

TEST_F(AnchorTree, DisposingAnOpenNestedAnchorLeavesTheTreeClean)
{
    openAll();
    CustomMenuAnchor *nested = b;
    // Deleting the anchor must take it off its parent's list and clear its controller's pointer.
    // The later close of the root walks that list and would otherwise reach a deleted object.
    delete nested;
    EXPECT_EQ(root->childAnchors().size(), 1);
    EXPECT_EQ(bController.anchor(), nullptr);
    EXPECT_TRUE(rootController.isOpen());
    settle();
    rootController.close();
    EXPECT_FALSE(rootController.isOpen());
}

TEST(CustomMenuAnchorTest, ScrollingTheListClosesARootMenu)
{
    TestWindow w;
    auto *area = new QScrollArea(&w.window);
    area->setGeometry(0, 0, 200, 150);
    auto *list = new QWidget;
    // Taller than the 150 px area, so there is room to scroll.
    list->resize(180, 600);
    CustomMenuController controller;
    auto *anchor = new CustomMenuAnchor(&controller, simpleConfig([] { return std::vector<QWidget *>{box("一")}; }), list);
    anchor->setGeometry(10, 10, 60, 24);
    area->setWidget(list);
    area->show();
    settle();
    controller.open();
    settle();
    EXPECT_TRUE(controller.isOpen());
    area->verticalScrollBar()->setValue(40);
    // Read without settle: the menu closes while the scroll bar's value is being set.
    EXPECT_FALSE(controller.isOpen());
}

TEST(CustomMenuAnchorTest, ControllerHandedToAnotherAnchorStaysWithIt)
{
    TestWindow w;
    CustomMenuController controller;
    // No item function is needed, as neither menu is opened.
    auto *a = new CustomMenuAnchor(&controller, simpleConfig({}), &w.window);
    auto *b = new CustomMenuAnchor(nullptr, simpleConfig({}), &w.window);
    b->setController(&controller);
    // The old anchor's destructor must leave the controller alone, because it now belongs to the
    // other one.
    delete a;
    EXPECT_EQ(controller.anchor(), b);
}

TEST(CustomMenuAnchorTest, RootMenuNearTheBottomOpensAboveAndIsRestyled)
{
    TestWindow w;
    CustomMenuController controller;
    QList<bool> asked;
    CustomMenuAnchor::Config config = simpleConfig([] { return std::vector<QWidget *>{box("一", {80, 60})}; });
    config.menuOffset = QPointF(-14, 6);
    // Asked first as if the menu opened below, then again once placement has put it above, hence
    // true followed by false.
    config.styleBuilder = [&](bool opensBelow) {
        asked << opensBelow;
        return MenuStyle{};
    };
    auto *anchor = new CustomMenuAnchor(&controller, config, &w.window);
    anchor->setGeometry(100, 260, 60, 24);
    anchor->show();
    controller.open();
    settle();
    CustomMenuLayer *layer = anchor->menuLayer();
    EXPECT_FALSE(layer->opensBelow());
    EXPECT_EQ(asked, (QList<bool>{true, false}));
    // Above the anchor, less the vertical offset (a root menu has no vertical padding).
    EXPECT_EQ(layer->menuRect().top(), 260 - 60 - 6);
    // The horizontal offset applies as given, 100 - 14 = 86, while the vertical one is turned
    // round to push the menu up from its anchor.
    EXPECT_EQ(layer->menuRect().left(), 86);
    // The same side on a later placement changes nothing.
    layer->place();
    settle();
    EXPECT_EQ(layer->restyleCount(), 1);
}

TEST(CustomMenuAnchorTest, MenuKeys)
{
    TestWindow w;
    CustomMenuController controller;
    QList<MenuItemButton *> buttons;
    auto *anchor = new CustomMenuAnchor(&controller, simpleConfig([&] {
        // Emptied first because each run makes new buttons, and the test reads them by position.
        buttons.clear();
        std::vector<QWidget *> items;
        for (const char *t : {"一", "二", "三"}) {
            auto *b = new MenuItemButton({}, QString::fromUtf8(t));
            buttons << b;
            items.push_back(b);
        }
        return items;
    }), &w.window);
    anchor->setGeometry(20, 20, 60, 24);
    anchor->show();
    controller.open();
    settle();
    // Opening does not move focus into the menu.
    EXPECT_FALSE(anchor->menuLayer()->isAncestorOf(QApplication::focusWidget()));
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(anchor->menuLayer()->firstFocusableItem(), buttons[0]);

    buttons[1]->setFocus();
    QTest::keyClick(buttons[1], Qt::Key_Up);
    EXPECT_TRUE(buttons[0]->hasFocus());
    // Up on the first item stays there; the focus does not wrap to the last.
    QTest::keyClick(buttons[0], Qt::Key_Up);
    EXPECT_TRUE(buttons[0]->hasFocus());
    QTest::keyClick(buttons[0], Qt::Key_Down);
    EXPECT_TRUE(buttons[1]->hasFocus());
    // With no nested menu to enter or leave, Right and Left neither move the focus nor close
    // anything.
    QTest::keyClick(buttons[1], Qt::Key_Right);
    QTest::keyClick(buttons[1], Qt::Key_Left);
    EXPECT_TRUE(buttons[1]->hasFocus());
    EXPECT_TRUE(controller.isOpen());
    QTest::keyClick(buttons[1], Qt::Key_Escape);
    EXPECT_FALSE(controller.isOpen());
}

TEST_F(AnchorTree, EscapeInTheAnchorContentClosesTheTree)
{
    openAll();
    root->content()->setFocusPolicy(Qt::StrongFocus);
    root->content()->setFocus();
    // The key goes to the anchor's content, not to a menu item, and still closes both levels.
    QTest::keyClick(root->content(), Qt::Key_Escape);
    EXPECT_FALSE(rootController.isOpen());
    EXPECT_FALSE(bController.isOpen());
}

TEST(MenuStyleTest, DensityPaddingAndSizes)
{
    // A density step is worth 4. At -2 the top loses 8, from 20 to 12, the bottom stops at 0 and
    // the sides keep their 6; at +1 every side gains 4.
    EXPECT_EQ(densityAdjustedPadding(QMarginsF(6, 20, 6, 0), QPointF(-2, -2)), QMarginsF(6, 12, 6, 0));
    EXPECT_EQ(densityAdjustedPadding(QMarginsF(0, 8, 0, 8), QPointF(1, 1)), QMarginsF(4, 12, 4, 12));
    MenuStyle s;
    // An infinite side leaves that side free: the width is pinned to 120 while the height runs
    // from 0 upward.
    s.fixedSize = QSizeF(120, std::numeric_limits<double>::infinity());
    const MenuSizeConstraints c = menuSizeConstraints(s, QPointF());
    EXPECT_EQ(c.minWidth, 120);
    EXPECT_EQ(c.maxWidth, 120);
    EXPECT_EQ(c.minHeight, 0);
    EXPECT_TRUE(std::isinf(c.maxHeight));
    const AppThemeData theme;
    // These match the placements tested above: a root menu below its anchor's start, a nested one
    // beside its top end.
    EXPECT_EQ(*MenuStyle::menuBarDefaults(theme).alignment, Alignment::bottomStart());
    EXPECT_EQ(*MenuStyle::menuDefaults(theme).alignment, Alignment::topEnd());
    MenuStyle anchor;
    anchor.padding = QMarginsF(1, 2, 3, 4);
    // The first style wins where it sets a value; the unset elevation falls through the empty
    // second style to the defaults.
    const MenuStyle r = MenuStyle::resolve(anchor, {}, MenuStyle::menuDefaults(theme));
    EXPECT_EQ(*r.padding, QMarginsF(1, 2, 3, 4));
    EXPECT_EQ(*r.elevation, 3.0);
}

} // namespace
