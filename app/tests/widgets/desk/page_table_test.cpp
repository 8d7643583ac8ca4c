#include "app/theme/tavrio_proxy_style.h"
#include "app/widgets/table/zolt_page_table.h"
#include "base/testing/wait.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// Serves pages of a fixed task list.
class TaskPageController : public ZoltPageTableController
{
public:
    QCoro::Task<void> queryPage() override
    {
        rows.clear();
        const QStringList states{"进行中", "已完成", "待开始"};
        for (int i = 0; i < 6; ++i) {
            const int n = (page - 1) * pageSize + i + 1;
            rows.push_back(
                std::make_shared<QVariantMap>(QVariantMap{{"id", n},
                                                          {"name", QStringLiteral("任务 %1：整理季度报告").arg(n)},
                                                          {"state", states[n % 3]},
                                                          {"owner", "张三"}}));
        }
        pageTotal = 10;
        co_return;
    }
    QCoro::Task<std::vector<FilterItemPtr>> queryPageFilter(QString, QList<cloud_client::ZoltPageFilter>) override
    {
        co_return std::vector<FilterItemPtr>{};
    }
};

} // namespace

TEST(ZoltPageTableTest, FlexColumnsPagingAndGallery)
{
    QApplication::setStyle(new TavrioProxyStyle);
    TaskPageController controller;
    controller.page = 5;
    base::test::wait(controller.refresh());
    ZoltPageTable table(
        &controller,
        {{"id", "编号", 60}, {"name", "名称", 200, 3.0}, {"state", "状态", 100, 1.0}, {"owner", "负责人", 100}});
    table.resize(760, 420);
    table.show();
    EXPECT_EQ(table.pageButtonTexts(), (QStringList{"‹", "1", "…", "3", "4", "5", "6", "7", "…", "10", "›"}));
    EXPECT_TRUE(table.grab().save(ui_kit::test::galleryPath(QStringLiteral("zolt_page_table"))));
    // 760 - 460 = 300 shared 3:1 among the flexible columns.
    EXPECT_DOUBLE_EQ(*table.headers()[1].computedWidth, 425);
    EXPECT_DOUBLE_EQ(*table.headers()[2].computedWidth, 175);
    base::test::wait(controller.updatePageSize(50));
    EXPECT_EQ(controller.page, 1);
    EXPECT_EQ(table.pageButtonTexts().first(2), (QStringList{"‹", "1"}));
}

#include <QTest>

TEST(ZoltPageTableTest, HoverIndexFollowsThePointerAndTapSelectsOnlyWhenAsked)
{
    TaskPageController controller;
    base::test::wait(controller.refresh());
    ZoltPageTable table(&controller, {{"id", "编号", 60}, {"name", "名称", 200, 1.0}});
    table.resize(600, 420);
    table.show();
    // Header 0–47, row 0 at 48–95, row 3 at 192–239.
    QTest::mouseMove(&table, QPoint(100, 200));
    EXPECT_EQ(controller.editController()->hoverIndex, 3);
    QTest::mouseMove(&table, QPoint(100, 250));
    EXPECT_EQ(controller.editController()->hoverIndex, 4);
    QTest::mouseMove(&table, QPoint(100, 20)); // header
    EXPECT_EQ(controller.editController()->hoverIndex, -1);

    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_EQ(controller.selectedRow, 0);
    table.setSelectOnTap(true);
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_EQ(controller.selectedRow, 3);
    QTest::mouseMove(&table, QPoint(100, 110));
    EXPECT_TRUE(table.grab().save(ui_kit::test::galleryPath(QStringLiteral("zolt_page_table_hover"))));

    controller.setLoading(true); // rows ignore the pointer while loading
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(100, 250));
    EXPECT_EQ(controller.selectedRow, 3);
    QTest::mouseMove(&table, QPoint(100, 300));
    EXPECT_EQ(controller.editController()->hoverIndex, -1);
    EXPECT_TRUE(table.grab().save(ui_kit::test::galleryPath(QStringLiteral("zolt_page_table_loading"))));
    controller.setLoading(false);
}

TEST(ZoltPageTableTest, SelectionColumnTicksRowsAndAll)
{
    TaskPageController controller;
    base::test::wait(controller.refresh());
    ZoltPageTable table(&controller, {controller.buildCheckHeader(), {"name", "名称", 200, 1.0}});
    table.resize(600, 420);
    table.show();
    table.grab(); // lays the columns out
    EXPECT_EQ(table.columnAt(25), 0);
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(25, 70)); // row 0
    EXPECT_TRUE(controller.isSelected(controller.rows[0]));
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(25, 20)); // header: all
    EXPECT_TRUE(controller.isSelectAll());
    QCoreApplication::processEvents(); // the bar's rebuilt buttons show on the next turn
    EXPECT_TRUE(table.grab().save(ui_kit::test::galleryPath(QStringLiteral("zolt_page_table_checks"))));
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(25, 20));
    EXPECT_FALSE(controller.hasSelectItem());
    QTest::mouseClick(&table, Qt::LeftButton, {}, QPoint(300, 70)); // not the selection column
    EXPECT_FALSE(controller.hasSelectItem());
}

#include "app/widgets/desktop/hover_outline_button.h"
#include "ui_kit/tests/gallery.h"

TEST(HoverOutlineButtonTest, HoverTextOnlyWhileEnabled)
{
    HoverOutlineButton ellipsis("…", "»", false, false, {Qt::blue, Qt::gray, Qt::black});
    ellipsis.setHovered(true);
    EXPECT_EQ(ellipsis.shownText(), "»");
    ellipsis.setHovered(false);
    EXPECT_EQ(ellipsis.shownText(), "…");
    HoverOutlineButton disabled("…", "»", false, true, {Qt::blue, Qt::gray, Qt::black});
    disabled.setHovered(true);
    EXPECT_FALSE(disabled.hovered());
    EXPECT_EQ(disabled.shownText(), "…");
}
