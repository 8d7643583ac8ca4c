/*
 * Checks the five task mock-ups that end the registry's listing, using the shared fixture for
 * names, sizes and texts. Further tests build single mock-ups without a window and read progress
 * values, row titles and label styles from the widget tree. The last one samples pixels to tell
 * colours that are fixed from those that follow the theme.
 */
#include "app/tests/widgets/screenshot/mockups/mockup_capture_fixture.h"
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"
#include "app/widgets/debug/screenshot/mockups/mockup_widgets.h"

namespace tavrio::test {
namespace {

const QList<MockupRow> kTaskStyles = {
    {"task_info_style_card",
     QStringLiteral("任务信息 - 现代卡片风格"),
     400,
     500,
     {QStringLiteral("需求分析报告"), QStringLiteral("进行中"), QStringLiteral("难度: 3"), QStringLiteral("2h 30m"),
      QStringLiteral("进度 50%"), QStringLiteral("产品经理"), QStringLiteral("2025-01-15")}},
    {"task_info_style_minimal",
     QStringLiteral("任务信息 - 极简线性风格"),
     400,
     480,
     {QStringLiteral("API 接口开发"), QStringLiteral("后端开发任务 · 优先级高"), QStringLiteral("高"),
      QStringLiteral("难度 4/5"), QStringLiteral("认证模块"), QStringLiteral("后端工程师")}},
    {"task_node_style_dashboard",
     QStringLiteral("任务节点 - 仪表盘风格"),
     500,
     400,
     {QStringLiteral("当前任务项: 用户登录模块"), QStringLiteral("3 / 5"), QStringLiteral("已完成"),
      QStringLiteral("1h 45m"), QStringLiteral("难度调节")}},
    {"task_timer_style_neu",
     QStringLiteral("计时器 - 新拟态风格"),
     300,
     380,
     {QStringLiteral("🍅 专注计时"), QStringLiteral("13:45"), QStringLiteral("剩余"), QStringLiteral("25 min")}},
    {"task_list_style_dense",
     QStringLiteral("任务列表 - 紧凑信息风格"),
     400,
     420,
     {QStringLiteral("任务列表"), QStringLiteral("4 项"), QStringLiteral("UI 设计稿评审"),
      QStringLiteral("不重要不紧急"), QStringLiteral("3h 00m")}},
};

// The name must be registered, since the lookup result is used without a check. The caller owns
// the widget.
std::unique_ptr<QWidget> build(const char *name)
{
    return std::unique_ptr<QWidget>(ScreenshotRegistry::getBuilder(QString::fromLatin1(name))->builder(nullptr));
}

// Values come in the order of the widget tree, which the list test relies on to match them to its
// rows.
QList<double> barValues(QWidget *root)
{
    QList<double> out;
    // No meta-object of its own, so findChildren cannot tell the bars apart.
    for (QWidget *child : root->findChildren<QWidget *>())
        if (auto *bar = dynamic_cast<MockupProgressBar *>(child))
            out << bar->value();
    return out;
}

TEST_P(MockupCaptureTest, TaskStylesCloseTheListing)
{
    // Five from the end of 25 entries is index 20, right after the account pages.
    expectRegistered(kTaskStyles, 5);
}

TEST_P(MockupCaptureTest, TaskStylesCaptureAtTheirSizes)
{
    captureEach(kTaskStyles);
}

TEST_P(MockupCaptureTest, TaskStylesShowTheirSampleProgress)
{
    // The temporary widget lives until the end of the full expression, so the raw pointer stays
    // valid during the call.
    EXPECT_EQ(barValues(build("task_info_style_card").get()), (QList<double>{0.5}));
    // The comparison is exact, so the bars must hold doubles: 0.3 kept as a float would not be
    // equal.
    EXPECT_EQ(barValues(build("task_list_style_dense").get()), (QList<double>{0.75, 0.3, 0.9, 0.1}));

    // Four rows, in the table's order.
    QStringList titles;
    const auto list = build("task_list_style_dense");
    // Collects any non-empty accessible name, so naming another widget inside this mock-up would
    // add an entry and break the comparison.
    for (QWidget *w : list->findChildren<QWidget *>())
        if (!w->accessibleName().isEmpty())
            titles << w->accessibleName();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("需求分析报告"), QStringLiteral("UI 设计稿评审"),
                                   QStringLiteral("API 接口开发"), QStringLiteral("数据库优化")}));

    // Only "25 min" is orange and bold.
    const auto timer = build("task_timer_style_neu");
    QStringList selected;
    // The three conditions apply together: a label that is just bold or just orange is not counted
    // as selected.
    for (QLabel *label : timer->findChildren<QLabel *>())
        if (label->text().endsWith(QStringLiteral(" min")) && label->font().bold()
            && label->palette().color(QPalette::WindowText) == MockupStyle::kOrange)
            selected << label->text();
    EXPECT_EQ(selected, (QStringList{QStringLiteral("25 min")}));
}

// Runs in both brightnesses: the pink is one constant, while surface and primary are read from the
// current style at the time of the check.
TEST_P(MockupCaptureTest, FixedColoursStayAndThemeColoursFollow)
{
    const QImage minimal = capture(QStringLiteral("task_info_style_minimal"), 1);
    ASSERT_FALSE(minimal.isNull());
    // The accent bar keeps its pink; the empty area below is the theme's surface;
    // the bottom border is the theme's primary.
    EXPECT_EQ(minimal.pixelColor(22, 44).rgb(), MockupStyle::kPink.rgb());
    EXPECT_EQ(minimal.pixelColor(200, 400).rgb(), MockupStyle::current().surface.rgb());
    // The picture is 480 high, so y = 478 is the last row but one, and the border must be at least
    // two pixels thick to reach it.
    EXPECT_EQ(minimal.pixelColor(200, 478).rgb(), MockupStyle::current().primary.rgb());
}

} // namespace
} // namespace tavrio::test
