#include "ui_kit/tab/reorderable_tab_bar.h"
#include "ui_kit/tab/reorderable_tab_controller.h"
#include "ui_kit/tab/reorderable_tab_view.h"

#include "ui_kit/tests/gallery.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace ui_kit;

namespace {

TabItemPtr makeTab(const QString &id, const QString &title)
{
    return TabItem::create(
        [](QWidget *context, const TabItem &tab) -> QWidget * {
            return new QLabel(QStringLiteral("页面 ") + tab.title, context);
        },
        {}, id, title, ReorderableTabView::labelTitleBuilder());
}

std::vector<TabItemPtr> makeTabs(int count)
{
    std::vector<TabItemPtr> tabs;
    for (int i = 0; i < count; ++i)
        tabs.push_back(makeTab(QString::number(i), QStringLiteral("文档%1").arg(i)));
    return tabs;
}

// Widths chosen so midpoints are easy to hit: 100 each.
void fixWidths(ReorderableTabController &c, double width = 100)
{
    for (auto &tab : c.tabs)
        tab->titleWidth = width;
}

} // namespace

TEST(ReorderableTabs, TitleWidthIsCappedAndPadded)
{
    auto empty = makeTab("a", QString());
    EXPECT_DOUBLE_EQ(empty->measureTitleSize().width(), 54);
    auto longTitle = makeTab("b", QString(200, QChar(u'长')));
    EXPECT_DOUBLE_EQ(longTitle->measureTitleSize().width(), 280);
    auto normal = makeTab("c", QStringLiteral("笔记"));
    const QFontMetricsF metrics(normal->titleStyle);
    EXPECT_DOUBLE_EQ(normal->measureTitleSize().width(), metrics.horizontalAdvance(QStringLiteral("笔记")) + 54);
    EXPECT_DOUBLE_EQ(*normal->titleWidth, normal->measureTitleSize().width());
    EXPECT_EQ(normal->titleStyle.pixelSize(), 12);
}

TEST(ReorderableTabs, EmptyControllerHasNoIndicator)
{
    ReorderableTabController c;
    auto width = [&c](int i) { return c.getTabWidth(i); };
    EXPECT_EQ(c.selectedIndex(), 0);
    EXPECT_EQ(c.getIndicatorWidth(width), 0);
    EXPECT_EQ(c.getIndicatorPosition(width), 0);
    EXPECT_EQ(c.calculateTotalWidth(width), 0);
}

struct DragCase
{
    int dragged;
    double dragLeft;
    std::vector<QString> order;
};

class TabDrag : public testing::TestWithParam<DragCase>
{
};

TEST_P(TabDrag, ReordersByTheDraggedCentre)
{
    const auto &p = GetParam();
    ReorderableTabController c(makeTabs(4));
    fixWidths(c);
    c.dragItem = c.tabs[p.dragged];
    c.dragLeft = p.dragLeft;
    ReorderableTabBar::calculateDragItemPosition(c);
    std::vector<QString> order;
    for (const auto &tab : c.tabs)
        order.push_back(tab->id);
    EXPECT_EQ(order, p.order);
}

// Centre = dragLeft + 50.
INSTANTIATE_TEST_SUITE_P(
    FourTabsOf100, TabDrag,
    testing::Values(DragCase{0, 150, {"1", "0", "2", "3"}},  // right half of tab 1: after it
                    DragCase{3, 50, {"0", "3", "1", "2"}},   // right edge of tab 0: after it
                    DragCase{3, 200, {"0", "1", "3", "2"}},  // exactly tab 2's midpoint: before tab 2
                    DragCase{0, 301, {"1", "2", "3", "0"}},  // right half of the last tab: to the end
                    DragCase{0, 400, {"0", "1", "2", "3"}},  // right of the total width
                    DragCase{1, -60, {"0", "1", "2", "3"}})); // left of 0

TEST(ReorderableTabs, RemovingTabsMovesTheSelection)
{
    ReorderableTabController c(makeTabs(3));
    std::vector<int> reported;
    c.onChanged = [&](int i) { reported.push_back(i); };
    c.setSelectTab("2");
    reported.clear();
    c.removeTab(c.tabs[2]);
    EXPECT_EQ(c.selectedTab->id, "1");
    EXPECT_EQ(reported, std::vector<int>{1});

    reported.clear();
    c.removeTab(c.tabs[0]); // before the selected one
    EXPECT_EQ(c.selectedTab->id, "1");
    EXPECT_EQ(c.selectedIndex(), 0);
    EXPECT_TRUE(reported.empty());

    c.removeTab(c.tabs[0]);
    EXPECT_EQ(c.selectedTab, nullptr);
    EXPECT_TRUE(reported.empty());
}

TEST(ReorderableTabs, UnknownTabsAndIdsChangeNothing)
{
    ReorderableTabController c(makeTabs(2));
    int notified = 0;
    int reported = 0;
    QObject::connect(&c, &MvcController::changed, [&] { ++notified; });
    c.onChanged = [&](int) { ++reported; };
    c.removeTab(makeTab("x", "x"));
    c.setSelectTab("missing");
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(c.tabs.size(), 2u);
}

TEST(ReorderableTabs, ViewFollowsSelectionAndRemovalBeforeIt)
{
    auto *c = new ReorderableTabController(makeTabs(3));
    ReorderableTabView view(c);
    view.resize(600, 200);
    view.show();
    c->setSelectTab("2");
    EXPECT_EQ(view.pages()->currentIndex(), 2);
    c->removeTab(c->tabs[0]);
    EXPECT_EQ(view.pages()->count(), 2);
    EXPECT_EQ(view.pages()->currentIndex(), 1);
    EXPECT_EQ(view.pages()->currentWidget()->objectName(), "2");
}

TEST(ReorderableTabs, ClickSelectsAndDragReordersOnDesktop)
{
    auto *c = new ReorderableTabController(makeTabs(3));
    c->isMobile = false;
    fixWidths(*c);
    ReorderableTabView view(c);
    view.resize(600, 200);
    view.show();
    QWidget *strip = view.bar()->strip();
    QTest::mouseClick(strip->childAt(150, 10), Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(c->selectedTab->id, "1");

    QWidget *first = strip->childAt(50, 10);
    QTest::mousePress(first, Qt::LeftButton, {}, QPoint(10, 10));
    for (int x : {20, 120, 260}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), first->mapToGlobal(QPointF(x, 10)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(first, &move);
    }
    EXPECT_TRUE(c->isDragging);
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(260, 10));
    EXPECT_FALSE(c->isDragging);
    EXPECT_EQ(c->tabs[2]->id, "0");
}

TEST(ReorderableTabs, MobileTabsClickButDoNotDrag)
{
    auto *c = new ReorderableTabController(makeTabs(2));
    c->isMobile = true;
    fixWidths(*c);
    ReorderableTabView view(c);
    view.resize(600, 200);
    view.show();
    QWidget *first = view.bar()->strip()->childAt(50, 10);
    QTest::mousePress(first, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(180, 10), first->mapToGlobal(QPointF(180, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(first, &move);
    EXPECT_FALSE(c->isDragging);
    EXPECT_EQ(c->tabs[0]->id, "0");
}

TEST(ReorderableTabs, Gallery)
{
    std::vector<TabItemPtr> tabs{makeTab("a", QStringLiteral("项目计划")), makeTab("b", QStringLiteral("会议纪要")),
                                 makeTab("c", QString(40, QChar(u'长'))), makeTab("d", QString())};
    auto *c = new ReorderableTabController(tabs);
    ReorderableTabView view(c);
    view.resize(720, 120);
    view.show();
    c->setSelectTab("b");
    QTest::qWait(260); // let the indicator settle
    EXPECT_TRUE(test::saveGallery(&view, QStringLiteral("reorderable_tabs")));
}
