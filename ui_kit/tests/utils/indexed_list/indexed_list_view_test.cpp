#include "ui_kit/utils/indexed_list/indexed_list_view.h"
#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace ui_kit;

namespace {

// A row of a fixed height that remembers which index it shows.
class Row final : public QWidget
{
public:
    Row(QWidget *parent, int height) : QWidget(parent), rowHeight(height) {}
    QSize sizeHint() const override { return {100, rowHeight}; }
    int index = -1;
    int rowHeight;
};

struct ListFixture
{
    ListFixture(int count, std::function<int(int)> height, int viewportHeight = 400)
        : heightOf(std::move(height))
    {
        controller = new IndexedListViewController;
        list.reset(IndexedListView::builder(controller, builder(), count));
        controller->setParent(list.get());
        list->resize(300, viewportHeight);
        list->show();
    }

    IndexedItemBuilder builder()
    {
        return [this](QWidget *context, int index, QWidget *reuse) -> QWidget * {
            Row *row = static_cast<Row *>(reuse);
            if (!row) {
                row = new Row(context, 0);
                ++created;
            }
            row->index = index;
            row->rowHeight = heightOf(index);
            built.insert(index);
            return row;
        };
    }

    std::vector<int> runIndexes() const
    {
        std::vector<int> out;
        for (const auto &item : list->element().laidOutItems)
            out.push_back(item.index);
        return out;
    }

    Row *rowFor(int index) const
    {
        for (const auto &item : list->element().laidOutItems)
            if (item.index == index)
                return static_cast<Row *>(item.element.data());
        return nullptr;
    }

    std::function<int(int)> heightOf;
    IndexedListViewController *controller;
    std::unique_ptr<IndexedListView> list;
    int created = 0;
    QSet<int> built;
};

} // namespace

TEST(IndexedListView, BuildsOnlyAroundTheViewportOf100000Items)
{
    ListFixture f(100000, [](int i) { return 20 + (i * 37) % 60; });
    EXPECT_LT(f.built.size(), 40);
    EXPECT_EQ(f.runIndexes().front(), 0);

    f.controller->jumpToIndex(50000);
    const auto run = f.runIndexes();
    ASSERT_FALSE(run.empty());
    EXPECT_LE(run.front(), 50000);
    EXPECT_GE(run.back(), 50000);
    EXPECT_LT(run.size(), 60u);
    EXPECT_LT(f.created, 80); // far items take over cached widgets
    for (size_t i = 1; i < run.size(); ++i)
        EXPECT_EQ(run[i], run[i - 1] + 1);
    const auto &items = f.list->element().laidOutItems;
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_DOUBLE_EQ(items[i].offset, items[i - 1].offset + items[i - 1].height);
    // The visible row sits where the jump put it.
    EXPECT_EQ(f.rowFor(50000)->y(), int(std::round(items[50000 - run.front()].offset - f.list->scrollOffset())));
}

TEST(IndexedListView, EmptyListBuildsNothing)
{
    ListFixture f(0, [](int) { return 40; });
    const auto &g = f.list->lastGeometry();
    EXPECT_EQ(g.scrollExtent, 0);
    EXPECT_EQ(g.paintExtent, 0);
    EXPECT_EQ(g.cacheExtent, 0);
    EXPECT_FALSE(g.visible);
    EXPECT_FALSE(g.hasVisualOverflow);
    EXPECT_EQ(f.created, 0);
}

TEST(IndexedListView, EstimatedExtentFollowsRememberedHeights)
{
    QWidget host;
    IndexedListViewElement element(&host, {}, 10);
    element.calcTotalItemHeight();
    EXPECT_EQ(element.totalItemHeight, 500);
    for (int i = 0; i < 10; ++i)
        element.setItemHeight(IndexedListViewElement::getKeyByItemIndex(i), 30);
    element.update({}, 5);
    element.calcTotalItemHeight();
    EXPECT_EQ(element.totalItemHeight, 150);
    element.update({}, 12);
    element.calcTotalItemHeight();
    EXPECT_EQ(element.totalItemHeight, 10 * 30 + 2 * 50);
}

TEST(IndexedListView, ShortListSettlesOnMeasuredHeights)
{
    ListFixture f(5, [](int) { return 40; }, 600);
    const auto &g = f.list->lastGeometry();
    EXPECT_EQ(g.scrollExtent, 200);
    EXPECT_EQ(g.paintExtent, 200);
    EXPECT_FALSE(g.hasVisualOverflow);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(f.rowFor(i)->isVisible());
    EXPECT_EQ(f.list->viewport()->childAt(50, 250), nullptr); // below the last row
    EXPECT_EQ(f.list->viewport()->childAt(50, 190), f.rowFor(4));
}

TEST(IndexedListView, TallerHeadItemsKeepVisibleRowsInPlace)
{
    ListFixture f(200, [](int) { return 70; });
    f.controller->jumpTo(3000); // nothing above measured: estimated at 50 each
    EXPECT_TRUE(f.list->lastGeometry().hasVisualOverflow);
    const auto run = f.runIndexes();
    const int anchor = run[run.size() / 2];
    const int before = f.rowFor(anchor)->y();
    const double offsetBefore = f.list->scrollOffset();
    f.controller->jumpTo(offsetBefore - 100);
    // Items put at the head measured 20 taller: the offset took the difference
    // and the anchor row moved by exactly the scrolled distance.
    EXPECT_EQ(f.rowFor(anchor)->y(), before + 100);
    EXPECT_GT(f.list->scrollOffset(), offsetBefore - 100);
    EXPECT_EQ(std::fmod(f.list->scrollOffset() - (offsetBefore - 100), 20.0), 0);
}

TEST(IndexedListView, ReturningIndexGetsItsCachedWidget)
{
    ListFixture f(1000, [](int) { return 40; });
    Row *first = f.rowFor(0);
    f.controller->jumpTo(1200); // item 0 leaves the run but stays cached
    EXPECT_EQ(f.rowFor(0), nullptr);
    f.controller->jumpTo(0);
    EXPECT_EQ(f.rowFor(0), first);
    EXPECT_EQ(first->index, 0);
}

TEST(IndexedListView, RebuildItemsRebuildsVisibleRows)
{
    ListFixture f(100, [](int) { return 40; });
    f.built.clear();
    f.heightOf = [](int) { return 60; };
    f.list->rebuildItems(f.builder(), 100);
    f.list->layoutNow();
    EXPECT_TRUE(f.built.contains(0));
    EXPECT_EQ(f.rowFor(1)->y(), 60);
}
