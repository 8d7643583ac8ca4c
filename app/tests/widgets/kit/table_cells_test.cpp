#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/table/cell_label_widget.h"
#include "app/widgets/table/zolt_page_table.h"
#include "app/widgets/table/zolt_table_row_cells.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

class TaskRowsController : public ZoltPageTableController
{
public:
    QCoro::Task<void> queryPage() override
    {
        rows.clear();
        for (int i = 0; i < 6; ++i)
            rows.push_back(std::make_shared<QVariantMap>(
                QVariantMap{{"id", i + 1}, {"name", QStringLiteral("任务 %1").arg(i + 1)}, {"tag", i % 2 ? "重要" : "日常"}}));
        pageTotal = 1;
        co_return;
    }
    QCoro::Task<std::vector<FilterItemPtr>> queryPageFilter(QString, QList<cloud_client::ZoltPageFilter>) override
    {
        co_return std::vector<FilterItemPtr>{};
    }
};

ZoltTableHeader column(const QString &key, const QString &title, double width, std::optional<double> flex = {})
{
    ZoltTableHeader h;
    h.key = key;
    h.title = title;
    h.width = width;
    h.flex = flex;
    return h;
}

// The name column: the name, and on the hovered row two action buttons.
struct ActionColumn
{
    TaskRowsController *controller;
    std::vector<std::pair<QString, int>> pressed;
    int builds = 0;

    ZoltTableHeader header()
    {
        ZoltTableHeader h = column("name", "名称", 260);
        h.cellBuilder = [this](const CellBorder &, int row, int, QWidget *parent) -> QWidget * {
            ++builds;
            auto *cell = new QWidget(parent);
            auto *line = new QHBoxLayout(cell);
            line->setContentsMargins(8, 0, 8, 0);
            line->addWidget(new QLabel(controller->rows[size_t(row)]->value("name").toString(), cell), 1);
            if (controller->editController()->hoverIndex == row)
                for (const QString &action : {QStringLiteral("编辑"), QStringLiteral("删除")}) {
                    auto *button = new QPushButton(action, cell);
                    QObject::connect(button, &QPushButton::clicked, cell,
                                     [this, action, row] { pressed.emplace_back(action, row); });
                    line->addWidget(button);
                }
            return cell;
        };
        return h;
    }
};

QStringList actionsOf(ZoltPageTable &table, int row)
{
    QStringList out;
    if (ZoltTableRowCells *cells = table.rowCells(row))
        if (QWidget *cell = cells->cell(1))
            for (auto *button : cell->findChildren<QPushButton *>())
                if (button->isVisible())
                    out << button->text();
    return out;
}

// Header 0–47, row r from 48 + 48r.
QPoint inRow(int row, int x = 100)
{
    return {x, 48 + 48 * row + 24};
}

struct Fixture
{
    test::ScopedKitTheme theme{false};
    TaskRowsController controller;
    ActionColumn names{&controller, {}, 0};
    std::unique_ptr<ZoltPageTable> table;

    Fixture()
    {
        base::test::wait(controller.refresh());
        table = std::make_unique<ZoltPageTable>(
            &controller, std::vector<ZoltTableHeader>{column("id", "编号", 60), names.header(), column("tag", "标签", 100, 1.0)},
            false);
        table->resize(600, 420);
        table->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }
};

} // namespace

// Through the window, as a real pointer: events go to the widget under it.
TEST(TableCellsTest, HoverShowsTheRowsActionsAndAClickReachesItsHandler)
{
    Fixture f;
    ZoltPageTable &table = *f.table;
    QWindow *window = table.windowHandle();
    ASSERT_NE(window, nullptr);
    QSignalSpy taps(&table, &ZoltPageTable::rowTapped);
    for (int r = 0; r < 6; ++r)
        EXPECT_TRUE(actionsOf(table, r).isEmpty()) << r;

    QTest::mouseMove(window, inRow(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.controller.editController()->hoverIndex, 2);
    EXPECT_EQ(actionsOf(table, 2), (QStringList{"编辑", "删除"}));
    EXPECT_TRUE(actionsOf(table, 1).isEmpty());
    EXPECT_TRUE(test::saveGalleryPng(table, QStringLiteral("table_cells_hover_light")));

    // Moving on to the next row moves the actions with it.
    QTest::mouseMove(window, inRow(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.controller.editController()->hoverIndex, 3);
    EXPECT_TRUE(actionsOf(table, 2).isEmpty());
    ASSERT_EQ(actionsOf(table, 3), (QStringList{"编辑", "删除"}));

    QPushButton *remove = nullptr;
    for (auto *button : table.rowCells(3)->cell(1)->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("删除"))
            remove = button;
    ASSERT_NE(remove, nullptr);
    const QPoint onRemove = remove->mapTo(&table, remove->rect().center());
    QTest::mouseMove(window, onRemove);
    QTest::mouseClick(window, Qt::LeftButton, {}, onRemove);
    if (taps.isEmpty())
        taps.wait(2000);
    EXPECT_EQ(f.names.pressed, (std::vector<std::pair<QString, int>>{{QStringLiteral("删除"), 3}}));
    // The release over the button is also the row's tap, once.
    QCoreApplication::processEvents();
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps[0][0].toInt(), 3);

    // Leaving the rows hides every action.
    QTest::mouseMove(window, QPoint(100, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.controller.editController()->hoverIndex, -1);
    for (int r = 0; r < 6; ++r)
        EXPECT_TRUE(actionsOf(table, r).isEmpty()) << r;
}

TEST(TableCellsTest, OnlyTheRowsWhoseHoverChangedBuildAgain)
{
    Fixture f;
    const int built = f.names.builds;
    EXPECT_EQ(built, 6); // every row in view, once
    QTest::mouseMove(f.table.get(), inRow(1));
    EXPECT_EQ(f.names.builds, built + 1);
    QTest::mouseMove(f.table.get(), inRow(4));
    EXPECT_EQ(f.names.builds, built + 3);
    // A notification of the edit controller rebuilds the whole table.
    Q_EMIT f.controller.editController()->changed();
    EXPECT_EQ(f.names.builds, built + 9);
}

TEST(TableCellsTest, CellsTakeTheColumnsComputedWidthAndTheRowBuilderSelects)
{
    Fixture f;
    ZoltPageTable &table = *f.table;
    // 600 − 420 = 180 goes to the one flexible column.
    EXPECT_DOUBLE_EQ(*table.headers()[2].computedWidth, 280);
    QWidget *cell = table.rowCells(0)->cell(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->geometry(), QRect(60, 0, 260, 48));
    EXPECT_EQ(table.rowCells(0)->cell(0), nullptr); // drawn by the table

    EXPECT_TRUE(table.rowDescriptor(0).selected); // the controller's selected row
    table.setRowBuilder([](int row) { return ZoltTableRow{row % 2 == 1, row}; });
    EXPECT_FALSE(table.rowDescriptor(0).selected);
    EXPECT_TRUE(table.rowDescriptor(5).selected);

    // A release over a painted cell is one tap as well.
    QSignalSpy taps(&table, &ZoltPageTable::rowTapped);
    QTest::mouseClick(&table, Qt::LeftButton, {}, inRow(4, 400));
    QCoreApplication::processEvents();
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps[0][0].toInt(), 4);
}

TEST(TableCellsTest, RowsIgnoreThePointerWhileLoading)
{
    Fixture f;
    f.controller.setLoading(true);
    f.controller.updateView();
    QTest::mouseMove(f.table.get(), inRow(2));
    EXPECT_EQ(f.controller.editController()->hoverIndex, -1);
    EXPECT_TRUE(actionsOf(*f.table, 2).isEmpty());
}

TEST(CellLabelWidgetTest, KeyAndTextFollowTheRow)
{
    TaskRowsController controller;
    base::test::wait(controller.refresh());
    auto anonymous = std::make_shared<QVariantMap>(QVariantMap{{"name", "无编号"}});
    controller.rows.push_back(anonymous);
    struct Row
    {
        int index;
        std::optional<QString> text;
        QString key;
        QString label;
    };
    const QString anonymousKey = QStringLiteral("name.") + QString::number(quintptr(anonymous.get()));
    for (const Row &row : {Row{0, std::nullopt, "name.1", "任务 1"}, Row{2, QStringLiteral("自定义"), "name.3", "自定义"},
                           Row{6, std::nullopt, anonymousKey, "无编号"}, Row{9, std::nullopt, "name.", ""}}) {
        CellLabelWidget cell({QStringLiteral("name"), row.index, &controller, nullptr, row.text, {}, std::nullopt});
        EXPECT_EQ(cell.cellKey(), row.key) << row.index;
        EXPECT_EQ(cell.labelText(), row.label) << row.index;
    }
}
