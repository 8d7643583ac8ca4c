#include "app/tests/widgets/desk/desk_theme.h"
#include "app/widgets/table/filter_content_widget.h"
#include "app/widgets/table/filter_header_widget.h"
#include "app/widgets/table/table_scroll_bar.h"
#include "app/widgets/table/zolt_page_table.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QAbstractButton>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// Serves `rowTotal` tasks page by page and counts its queries.
class TaskRows : public ZoltPageTableController
{
public:
    int rowTotal = 30;
    int queries = 0;

    QCoro::Task<void> queryPage() override
    {
        ++queries;
        rows.clear();
        const QStringList states{"进行中", "已完成", "待开始"};
        for (int i = 0; i < pageSize && (page - 1) * pageSize + i < rowTotal; ++i) {
            const int n = (page - 1) * pageSize + i + 1;
            rows.push_back(std::make_shared<QVariantMap>(
                QVariantMap{{"id", n},
                            {"name", QStringLiteral("任务 %1：整理季度报告").arg(n)},
                            {"state", states[n % 3]},
                            {"owner", n % 2 ? "张三" : "李四"},
                            {"due", QStringLiteral("2026-12-%1").arg(n % 28 + 1, 2, 10, QChar('0'))}}));
        }
        pageTotal = std::max(1, (rowTotal + pageSize - 1) / pageSize);
        co_return;
    }
    QCoro::Task<std::vector<FilterItemPtr>> queryPageFilter(QString, QList<cloud_client::ZoltPageFilter>) override
    {
        co_return std::vector<FilterItemPtr>{std::make_shared<FilterItem>(FilterItem{QStringLiteral("进行中"), false}),
                                             std::make_shared<FilterItem>(FilterItem{QStringLiteral("已完成"), false}),
                                             std::make_shared<FilterItem>(FilterItem{std::nullopt, false})};
    }
};

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

FilterHeaderWidget *filterHeader(ZoltPageTable &table, int column)
{
    return qobject_cast<FilterHeaderWidget *>(table.headerCell(column));
}

// A window holding a table over the whole of it, as a page would.
struct TableWindow
{
    explicit TableWindow(TaskRows &rows, std::vector<ZoltTableHeader> headers, QSize size = {760, 420})
    {
        base::test::wait(rows.refresh());
        window.resize(size);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, DesktopLayoutTokens::current().neutralBackgroundColor());
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        table = new ZoltPageTable(&rows, std::move(headers), true, &window);
        table->setGeometry(QRect(QPoint(0, 0), size));
        window.show();
        settle();
    }
    QWidget window;
    ZoltPageTable *table = nullptr;
};

std::vector<ZoltTableHeader> taskColumns(TaskRows &rows)
{
    return {rows.buildCheckHeader(),
            {"name", "名称", 220, 1.0},
            {"state", "状态", 120},
            {"owner", "负责人", 120},
            {"due", "截止日期", 140}};
}

} // namespace

TEST(ZoltPageTableHeaders, CellsAreTheControllersFilterHeadersAndSortThroughIt)
{
    test::ScopedBrightness light(false);
    TaskRows rows;
    rows.rowTotal = 100;
    rows.page = 3;
    TableWindow w(rows, taskColumns(rows));
    EXPECT_EQ(w.table->headerCell(0), nullptr); // the selection column is the table's own
    for (int c = 1; c < 5; ++c)
        ASSERT_NE(filterHeader(*w.table, c), nullptr) << c;

    struct Step
    {
        std::optional<QString> orderType;
        std::optional<bool> headerState;
    };
    const Step steps[] = {{"asc", true}, {"desc", false}, {std::nullopt, std::nullopt}};
    for (const Step &step : steps) {
        const int before = rows.queries;
        FilterHeaderWidget *header = filterHeader(*w.table, 2);
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(20, 24));
        settle();
        EXPECT_EQ(rows.queries, before + 1);
        EXPECT_EQ(rows.orderType, step.orderType);
        EXPECT_EQ(rows.orderKey, step.orderType ? std::optional<QString>("state") : std::nullopt);
        EXPECT_EQ(rows.page, 3); // a sort keeps the page
        // The reloaded page rebuilt its headers from the controller's order.
        ASSERT_NE(filterHeader(*w.table, 2), nullptr);
        EXPECT_EQ(filterHeader(*w.table, 2)->sortState(), step.headerState);
        EXPECT_EQ(filterHeader(*w.table, 1)->sortState(), std::nullopt);
    }
}

TEST(ZoltPageTableHeaders, PopupOkSortsByItsColumnOnPageOneAndClearsTheOldSortColumn)
{
    test::ScopedBrightness light(false);
    TaskRows rows;
    rows.rowTotal = 100;
    TableWindow w(rows, taskColumns(rows), {900, 520});
    // Column "name" sorted ascending through its own popup first.
    FilterController *nameFilter = rows.getFilterController("name");
    nameFilter->asc = true;
    base::test::wait(rows.updateFilterController("name", nameFilter));
    base::test::wait(rows.updatePage(4));
    settle();

    FilterHeaderWidget *state = filterHeader(*w.table, 2);
    QTest::mouseClick(state, Qt::LeftButton, {}, state->filterGlyphRect().center());
    ASSERT_TRUE(state->popup());
    // Guarded: the rebuilt header deletes it.
    QPointer<FilterContentWidget> content = state->popup()->findChild<FilterContentWidget *>();
    ASSERT_TRUE(content);
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->rowCount() == 4; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->graphicsEffect() == nullptr; }, 2000)); // faded in
    EXPECT_TRUE(test::savePng(w.window, QStringLiteral("zolt_page_table_filter_popup_light")));
    content->descSwitch()->click();
    content->okButton()->click();
    settle();
    EXPECT_EQ(rows.orderKey, std::optional<QString>("state"));
    EXPECT_EQ(rows.orderType, std::optional<QString>("desc"));
    EXPECT_EQ(rows.page, 1);
    EXPECT_FALSE(nameFilter->asc.has_value());
    EXPECT_EQ(filterHeader(*w.table, 2)->sortState(), std::optional<bool>(false));
    // The rebuilt header took its popup with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !content; }, 2000) || !content->isVisible());
}

TEST(ZoltPageTableHeaders, DarkPopupGallery)
{
    test::ScopedBrightness dark(true);
    TaskRows rows;
    TableWindow w(rows, taskColumns(rows), {900, 520});
    FilterHeaderWidget *state = filterHeader(*w.table, 2);
    QTest::mouseClick(state, Qt::LeftButton, {}, state->filterGlyphRect().center());
    ASSERT_TRUE(state->popup());
    auto *content = state->popup()->findChild<FilterContentWidget *>();
    ASSERT_TRUE(content);
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->rowCount() == 4; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->graphicsEffect() == nullptr; }, 2000)); // faded in
    EXPECT_TRUE(test::savePng(w.window, QStringLiteral("zolt_page_table_filter_popup_dark")));
    state->closePopup();
}

TEST(ZoltPageTableHeaders, ASidewaysScrollOrAWindowResizeClosesThePopup)
{
    test::ScopedBrightness light(false);
    enum class Close { sidewaysScroll, windowResize };
    for (Close how : {Close::sidewaysScroll, Close::windowResize}) {
        TaskRows rows;
        // 50 + 4 × 300 is wider than the view: the grid scrolls sideways.
        TableWindow w(rows,
                      {rows.buildCheckHeader(),
                       {"name", "名称", 300},
                       {"state", "状态", 300},
                       {"owner", "负责人", 300},
                       {"due", "截止日期", 300}},
                      {700, 520});
        FilterHeaderWidget *header = filterHeader(*w.table, 1);
        QTest::mouseClick(header, Qt::LeftButton, {}, header->filterGlyphRect().center());
        QPointer<ui_kit::PopupWindowWidget> popup = header->popup();
        ASSERT_TRUE(popup);
        QTest::qWait(120);
        if (how == Close::sidewaysScroll)
            w.table->horizontalBar()->setValue(120);
        else
            w.window.resize(720, 540);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popup || popup->isClosed(); }, 2000)) << int(how);
        EXPECT_EQ(rows.orderKey, std::nullopt); // closing changed no sort
    }
}

TEST(ZoltPageTableScrolling, SidewaysWithTheHeaderAndTheVerticalBarStaysAtTheRightEdge)
{
    for (bool dark : {false, true}) {
        test::ScopedBrightness theme(dark);
        TaskRows rows;
        TableWindow w(rows, {{"id", "编号", 100}, {"name", "名称", 100, 1.0}, {"state", "状态", 100, 3.0}}, {700, 420});
        ZoltPageTable &table = *w.table;
        EXPECT_DOUBLE_EQ(*table.headers()[1].computedWidth, 200);
        EXPECT_DOUBLE_EQ(*table.headers()[2].computedWidth, 400);
        EXPECT_EQ(table.horizontalBar()->maximum(), 0);

        // Narrower right after: no width is rewritten and the grid scrolls sideways.
        w.window.resize(250, 420);
        table.resize(250, 420);
        settle();
        EXPECT_DOUBLE_EQ(table.gridWidth(), 700);
        EXPECT_DOUBLE_EQ(*table.headers()[2].computedWidth, 400);
        EXPECT_EQ(table.horizontalBar()->maximum(), 450);
        table.horizontalBar()->setValue(450);
        EXPECT_EQ(table.headerCell(2)->geometry().left(), 300 - 450); // the header moved with the body
        EXPECT_EQ(table.columnAt(0), 2);
        EXPECT_EQ(table.columnAt(249), 2);
        // The vertical bar did not move: right edge, from 48 below the top.
        EXPECT_EQ(table.verticalBar()->geometry(), QRect(240, 48, 10, 420 - 56 - 48));

        // 20 rows of 48 in a body of 316: 644 to scroll; two rows down, row 2 is at the top.
        EXPECT_EQ(table.verticalBar()->maximum(), 20 * 48 - 316);
        table.verticalBar()->setValue(96);
        EXPECT_EQ(table.rowAt(QPoint(100, 49)), 2);
        QWheelEvent wheel(QPointF(100, 200), table.mapToGlobal(QPointF(100, 200)), {}, QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&table, &wheel);
        EXPECT_EQ(table.verticalBar()->value(), 96 + 96);
        EXPECT_EQ(table.horizontalBar()->value(), 450); // a vertical wheel leaves the sideways scroll

        // Fixed columns wider than the view, scrolled both ways, for the gallery.
        TaskRows more;
        TableWindow shown(more, taskColumns(more), {480, 420});
        EXPECT_EQ(shown.table->horizontalBar()->maximum(), 650 - 480);
        shown.table->horizontalBar()->setValue(120);
        shown.table->verticalBar()->setValue(72);
        settle();
        EXPECT_EQ(shown.table->headerCell(1)->geometry().left(), 50 - 120);
        EXPECT_TRUE(test::savePng(*shown.table,
                                  QStringLiteral("zolt_page_table_scrolled") + test::ScopedBrightness::suffix(dark)));
    }
}

TEST(ZoltPageTableScrolling, ANewPageStartsAtTheTop)
{
    test::ScopedBrightness light(false);
    TaskRows rows;
    TableWindow w(rows, {{"id", "编号", 400}, {"name", "名称", 400}}, {500, 420});
    w.table->verticalBar()->setValue(200);
    w.table->horizontalBar()->setValue(100);
    base::test::wait(rows.updatePage(2));
    EXPECT_EQ(w.table->verticalBar()->value(), 0);
    EXPECT_EQ(w.table->horizontalBar()->value(), 0);
}

TEST(ZoltPageTableDrops, RowHalvesMarkTheLineAndADropChangesNothing)
{
    for (bool dark : {false, true}) {
        test::ScopedBrightness theme(dark);
        TaskRows rows;
        TableWindow w(rows, taskColumns(rows));
        ZoltPageTable &table = *w.table;
        QMimeData mime;
        mime.setText(QStringLiteral("任务 3"));
        QDragEnterEvent enter(QPoint(300, 100), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&table, &enter);
        EXPECT_TRUE(enter.isAccepted());

        // Row 1 spans 96 to 143; its middle is 120.
        struct Case
        {
            int y;
            int row;
            DragHalves halves;
        };
        const Case cases[] = {
            {97, 1, {true, false}},  {119, 1, {true, false}}, {120, 1, {false, false}}, {121, 1, {false, true}},
            {143, 1, {false, true}}, {96, 1, {false, false}}, {144, 2, {false, false}}, {20, -1, {false, false}},
        };
        for (const Case &c : cases) {
            QDragMoveEvent move(QPoint(300, c.y), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&table, &move);
            EXPECT_EQ(table.dragRow(), c.row) << c.y;
            EXPECT_EQ(table.dragHalves(), c.halves) << c.y;
        }
        QDragMoveEvent over(QPoint(300, 230), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&table, &over);
        EXPECT_EQ(table.dragRow(), 3);
        EXPECT_EQ(table.dragHalves(), (DragHalves{false, true})); // 192 to 239: the lower half
        EXPECT_TRUE(
            test::savePng(table, QStringLiteral("zolt_page_table_drop") + test::ScopedBrightness::suffix(dark)));

        const auto before = rows.rows;
        QDropEvent drop(QPointF(300, 230), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&table, &drop);
        EXPECT_EQ(table.dragRow(), -1);
        EXPECT_EQ(table.dragHalves(), DragHalves{});
        EXPECT_EQ(rows.rows, before);
    }
}
