/*
 * Checks the table's rules without any widget: column widths, grid lines, sort order, popup
 * position, page buttons, filters, requests and loading. Layout and pagination are plain functions
 * compared with expected values. The controller tests use FakePageController, which counts queries
 * and can hold one open. Filter controllers are obtained from the page controller by column key;
 * it reads their selections when it builds a request and their sort switches when a popup is
 * confirmed.
 */
#include "app/widgets/table/pagination_window.h"
#include "app/widgets/table/zolt_page_table_controller.h"
#include "app/widgets/table/zolt_table_layout.h"
#include "base/testing/wait.h"

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

using namespace tavrio;

TEST(TableLayout, FlexWidthsShareTheSurplusAndKeepThemWhenNarrower)
{
    // The surplus is 700 - 300 = 400 and is shared 1 to 3 between the flexible columns, giving 100
    // + 100 and 100 + 300. The results are stored in cols, which is why the narrower call below
    // still returns 700.
    std::vector<ColumnWidth> cols{{100}, {100, 1.0}, {100, 3.0}};
    EXPECT_DOUBLE_EQ(layoutColumnWidths(cols, 700), 700);
    EXPECT_DOUBLE_EQ(cols[0].effective(), 100);
    EXPECT_DOUBLE_EQ(cols[1].effective(), 200);
    EXPECT_DOUBLE_EQ(cols[2].effective(), 400);
    // Narrower right after: nothing rewritten, the grid scrolls sideways.
    EXPECT_DOUBLE_EQ(layoutColumnWidths(cols, 250), 700);
    EXPECT_DOUBLE_EQ(cols[2].effective(), 400);

    std::vector<ColumnWidth> fixed{{100}, {120}};
    // The columns add up to 220, but the result is never less than the available width. With no
    // flexible column nothing is computed, and the surplus stays outside the columns.
    EXPECT_DOUBLE_EQ(layoutColumnWidths(fixed, 600), 600);
    EXPECT_FALSE(fixed[0].computedWidth);
    EXPECT_DOUBLE_EQ(fixed[1].effective(), 120);
}

TEST(TableLayout, FitsAndGridLines)
{
    // A row is 48 high and the header adds one more, so 5 rows need 6 * 48 = 288. The comparison
    // is strict: 0 rows need 48 and do not fit in 48.
    EXPECT_TRUE(tableFits(5, 400));  // 288 < 400
    EXPECT_FALSE(tableFits(8, 400)); // 432
    EXPECT_FALSE(tableFits(0, 48));
    EXPECT_TRUE(tableFits(0, 49));

    struct Case { int row, column, rowCount; bool fits; CellBorder want; };
    // Row 0 is the header, so the last data row equals rowCount. The first flag is set in column 0
    // alone; the second is dropped on the last row when the table does not fit, as in row 3 of 3,
    // or the header when there are no rows.
    const Case cases[] = {
        {0, 0, 3, true, {true, true}},  {0, 1, 3, true, {false, true}}, {2, 4, 3, false, {false, true}},
        {3, 0, 3, false, {true, false}}, {3, 2, 3, true, {false, true}}, {0, 1, 0, false, {false, false}},
        {0, 1, 0, true, {false, true}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tableCellBorder(c.row, c.column, c.rowCount, c.fits), c.want) << c.row << "," << c.column;
}

TEST(TableLayout, SortCycleAndPopupPlacement)
{
    // Three states in a ring: unsorted, true, false, and back to unsorted.
    std::optional<bool> s;
    s = nextSortState(s);
    EXPECT_EQ(s, true);
    s = nextSortState(s);
    EXPECT_EQ(s, false);
    EXPECT_EQ(nextSortState(s), std::nullopt);

    // The popup's right edge lines up with the cell's and its top with the cell's bottom, then it
    // is kept 8 pixels inside the area. Here 200 - 300 = -100 becomes 8; in the second case 700
    // becomes 1000 - 300 - 8 = 692 and 748 becomes 800 - 200 - 8 = 592.
    EXPECT_EQ(filterPopupPosition(QRectF(100, 0, 100, 48), {1000, 800}, {300, 200}), QPointF(8, 48));
    EXPECT_EQ(filterPopupPosition(QRectF(900, 700, 100, 48), {1000, 800}, {300, 200}), QPointF(692, 592));
    EXPECT_EQ(filterPopupPosition(QRectF(400, 0, 100, 48), {1000, 800}, {300, 200}), QPointF(200, 48));
}

namespace {

using K = PageButton::Kind;

// Flattens buttons to numbers for easy comparison. Page targets start at 1, so they cannot collide
// with the other codes. The disabled and marked flags and the ellipsis targets are lost here and
// are checked separately.
std::vector<int> pages(const std::vector<PageButton> &buttons)
{
    std::vector<int> out;
    for (const auto &b : buttons)
        out.push_back(b.kind == K::page ? b.target : b.kind == K::leftEllipsis ? -1 : b.kind == K::rightEllipsis ? -2 : 0);
    return out;
}

} // namespace

TEST(Pagination, Windows)
{
    struct Case { int current, total; std::vector<int> want; };
    // 0: an arrow, -1/-2: left/right ellipsis.
    const Case cases[] = {
        {1, 10, {0, 1, 2, 3, 4, 5, 6, -2, 10, 0}},
        {5, 10, {0, 1, -1, 3, 4, 5, 6, 7, -2, 10, 0}},
        {10, 10, {0, 1, -1, 8, 9, 10, 0}},
        {1, 1, {0, 1, 0}},
        {1, 0, {0, 1, 0}},
        {1, 2, {0, 1, 2, 0}},
        {1, 8, {0, 1, 2, 3, 4, 5, 6, -2, 8, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pages(paginationButtons(c.current, c.total)), c.want) << c.current << "/" << c.total;

    const auto first = paginationButtons(1, 1);
    EXPECT_TRUE(first.front().disabled);
    EXPECT_TRUE(first.back().disabled);
    EXPECT_TRUE(first[1].marked);
    const auto mid = paginationButtons(5, 10);
    // An ellipsis is a button that jumps five pages, held between the second page and the last but
    // one.
    EXPECT_EQ(mid[2].target, 2);  // left ellipsis: max(5 - 5, 2)
    EXPECT_EQ(mid[8].target, 9);  // right ellipsis: min(9, 10)
    EXPECT_FALSE(mid.front().disabled);
}

namespace {

// A value of nullopt is an option in its own right and is sent as null in a request.
FilterItemPtr option(std::optional<QString> value, bool selected = false)
{
    return std::make_shared<FilterItem>(FilterItem{std::move(value), selected});
}

class FakePageController : public ZoltPageTableController
{
public:
    int queries = 0;
    // When set, queryPage() awaits it, which lets a test keep a load open. It is checked before
    // the call because an empty std::function throws.
    std::function<QCoro::Task<void>()> onQuery;
    std::vector<FilterItemPtr> options;

    QCoro::Task<void> queryPage() override
    {
        // Counted before the wait, so a query that is still held open is already included.
        ++queries;
        if (onQuery)
            co_await onQuery();
    }
    QCoro::Task<std::vector<FilterItemPtr>> queryPageFilter(QString, QList<cloud_client::ZoltPageFilter>) override
    {
        // Gives the same options for any key. The vector is copied, but its pointers still refer
        // to the same items.
        co_return options;
    }
};

std::vector<std::optional<QString>> values(const std::vector<FilterItemPtr> &items)
{
    std::vector<std::optional<QString>> out;
    for (const auto &i : items)
        out.push_back(i->value);
    return out;
}

} // namespace

TEST(FilterControllerTest, SearchAndSelectAllOverTheFilteredSubset)
{
    FakePageController page;
    page.options = {option("xaby"), option("AB"), option("other"), option(std::nullopt), option("cab", true)};
    auto *filter = page.getFilterController("status");
    // Asking again for a key returns the same controller, so its selection and sort switches are
    // kept.
    EXPECT_EQ(page.getFilterController("status"), filter);
    base::test::wait(filter->fetchData());
    EXPECT_EQ(filter->filterCount(), 5);

    // Matches anywhere in the value and ignores case; an option without a value does not match. Of
    // the three hits just "cab" is selected, so this is not yet a full selection.
    filter->searchFilter("Ab");
    EXPECT_EQ(values(filter->filteredItems()), (std::vector<std::optional<QString>>{"xaby", "AB", "cab"}));
    EXPECT_FALSE(filter->isSelectAll());
    filter->selectAll();
    EXPECT_TRUE(filter->isSelectAll());
    EXPECT_FALSE(filter->items()[2]->selected); // hidden "other" untouched
    EXPECT_FALSE(filter->items()[3]->selected);
    EXPECT_EQ(filter->getSelectList(), (std::vector<std::optional<QString>>{"xaby", "AB", "cab"}));
    filter->selectAll(); // all visible were selected: all off
    EXPECT_TRUE(filter->getSelectList().empty());

    filter->searchFilter("");
    EXPECT_EQ(filter->filterCount(), 5);
    filter->toggleAsc();
    EXPECT_EQ(filter->asc, true);
    // The two switches exclude each other: turning desc on turns asc off.
    filter->toggleDesc();
    EXPECT_EQ(filter->desc, true);
    EXPECT_FALSE(filter->asc);
    filter->toggleSelect(filter->items()[3]);
    filter->clearFilters();
    EXPECT_TRUE(filter->getSelectList().empty());
    EXPECT_FALSE(filter->desc);
}

TEST(FilterControllerTest, NoOptionsFromTheLoaderMeansAnEmptyList)
{
    int notified = 0;
    // The loader may return no list at all, which must end as an empty list and still notify.
    FilterController filter("k", []() -> QCoro::Task<std::optional<std::vector<FilterItemPtr>>> { co_return std::nullopt; });
    QObject::connect(&filter, &FilterController::changed, [&] { ++notified; });
    base::test::wait(filter.fetchData());
    EXPECT_TRUE(filter.items().empty());
    EXPECT_GE(notified, 1);
}

TEST(PageTable, CreatePageRequest)
{
    FakePageController page;
    page.options = {option("a", true), option(std::nullopt, true), option("b")};
    base::test::wait(page.getFilterController("status")->fetchData());
    page.getFilterController("owner"); // opened, nothing selected
    page.page = 3;
    page.pageSize = 50;
    page.orderKey = "name";
    page.orderType = "desc";

    page.searchText = "   ";
    auto request = page.createPageRequest();
    EXPECT_TRUE(request.globalFilters->isEmpty());
    // Filters appear in the order their controllers were first requested. "owner" is included
    // although its options were not fetched, with an empty value list.
    ASSERT_EQ(request.columnFilters->size(), 2);
    EXPECT_EQ((*request.columnFilters)[0].fn, "status");
    EXPECT_EQ((*request.columnFilters)[0].ft, 1);
    EXPECT_EQ((*request.columnFilters)[0].fvList->dump(), R"(["a",null])");
    EXPECT_EQ((*request.columnFilters)[1].fvList->dump(), "[]");
    EXPECT_EQ(request.page, 3);
    EXPECT_EQ(request.pageSize, 50);
    EXPECT_EQ(request.orderType, "desc");

    // Spaces alone add no global filter, but other text is sent as typed, with its outer spaces.
    page.searchText = " word ";
    cloud_client::ZoltPageFilter fixed{QStringLiteral("spaceId"), std::nullopt, base::Json::array({"s1"})};
    cloud_client::ZoltPageFilter extra{QStringLiteral("x"), 2, base::Json::array()};
    // The named column's own filter is left out while the others stay. The search text comes
    // before the fixed filters, and the extra ones follow the column filters.
    request = page.createPageRequest({fixed}, {extra}, QStringLiteral("status"));
    ASSERT_EQ(request.globalFilters->size(), 2);
    EXPECT_EQ((*request.globalFilters)[0].fn, "searchKey");
    EXPECT_FALSE((*request.globalFilters)[0].ft);
    EXPECT_EQ((*request.globalFilters)[0].fvList->dump(), R"([" word "])");
    EXPECT_EQ((*request.globalFilters)[1].fn, "spaceId");
    ASSERT_EQ(request.columnFilters->size(), 2); // status left out
    EXPECT_EQ((*request.columnFilters)[0].fn, "owner");
    EXPECT_EQ((*request.columnFilters)[1].fn, "x");
    EXPECT_EQ(request.key, "status");
}

TEST(PageTable, RefreshDuringALoadStartsNoSecondQuery)
{
    FakePageController page;
    bool release = false;
    // The captures live in the lambda object, not in the coroutine. Storing it in page.onQuery
    // keeps them alive while the loop is suspended.
    page.onQuery = [&]() -> QCoro::Task<void> {
        while (!release)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    };
    auto first = page.refresh();
    EXPECT_TRUE(page.isLoading());
    // If this call waited for the running load, the test would hang, because release is still
    // false.
    base::test::wait(page.updatePageSize(50)); // returns at once, value stored
    EXPECT_EQ(page.queries, 1);
    EXPECT_TRUE(page.isLoading());
    EXPECT_EQ(page.page, 1);
    EXPECT_EQ(page.pageSize, 50);
    // Must be set before waiting, or the loop in onQuery would not end.
    release = true;
    base::test::wait(std::move(first));
    EXPECT_FALSE(page.isLoading());
}

TEST(PageTable, SelectionByIdentityAndFilterOk)
{
    FakePageController page;
    auto a = std::make_shared<QVariantMap>(QVariantMap{{"id", 1}});
    // Same contents at another address: selection goes by pointer, so selecting one of two equal
    // rows leaves the other alone.
    auto b = std::make_shared<QVariantMap>(*a); // equal, distinct
    page.rows = {a, b};
    EXPECT_FALSE(page.isSelectAll());
    page.setSelect(a, true);
    EXPECT_TRUE(page.isSelected(a));
    EXPECT_FALSE(page.isSelected(b));
    page.setSelect(b, true);
    EXPECT_TRUE(page.isSelectAll());
    page.updateSelectAll(false);
    EXPECT_FALSE(page.hasSelectItem());

    // "Ok" with desc in column A while B sorts: B's switches cleared, A desc, page 1.
    auto *b_filter = page.getFilterController("B");
    b_filter->toggleAsc();
    page.orderKey = "B";
    page.orderType = "asc";
    page.page = 4;
    auto *a_filter = page.getFilterController("A");
    a_filter->toggleDesc();
    // Confirming A moves the sort there and clears B's switches, so a single column sorts. The
    // page was set to 4 beforehand to make the return to 1 visible.
    base::test::wait(page.updateFilterController("A", a_filter));
    EXPECT_FALSE(b_filter->asc);
    EXPECT_EQ(page.orderKey, "A");
    EXPECT_EQ(page.orderType, "desc");
    EXPECT_EQ(page.page, 1);
    // Neither switch in the sort column's own popup removes the sort.
    a_filter->toggleDesc();
    // The second toggle turned desc off again, so A has neither switch on while it is still the
    // sort column.
    base::test::wait(page.updateFilterController("A", a_filter));
    EXPECT_FALSE(page.orderKey);
}
