/*
 * Registers the five task styles with the screenshot registry, each with a name, a description, a
 * default size and a builder. A local table holds the entries, and their order there is the order
 * of registration. No widget is created here; a builder runs only when its stored callback is
 * called.
 */
#include "app/widgets/debug/screenshot/mockups/task_style/task_style_mockups.h"

#include "app/widgets/debug/screenshot/screenshot_registry.h"

#include <QString>

namespace tavrio {

void registerTaskDetailRedesigns()
{
    using namespace task_style_mockup;
    struct Style
    {
        const char *name;
        QString description;
        double width;
        double height;
        QWidget *(*build)();
    };
    const Style styles[] = {
        {"task_info_style_card", QStringLiteral("任务信息 - 现代卡片风格"), 400, 500, &buildStyleCardTaskInfo},
        {"task_info_style_minimal", QStringLiteral("任务信息 - 极简线性风格"), 400, 480, &buildStyleMinimalTaskInfo},
        {"task_node_style_dashboard", QStringLiteral("任务节点 - 仪表盘风格"), 500, 400, &buildStyleDashboardTaskNode},
        {"task_timer_style_neu", QStringLiteral("计时器 - 新拟态风格"), 300, 380, &buildStyleNeuTimer},
        {"task_list_style_dense", QStringLiteral("任务列表 - 紧凑信息风格"), 400, 420, &buildStyleDenseTaskList},
    };
    for (const Style &style : styles) {
        // The callback outlives the table, so it captures a copy of the function pointer; a
        // reference to the entry would dangle once this function returns.
        auto build = style.build;
        ScreenshotRegistry::registerComponent(
            QString::fromLatin1(style.name),
            {style.description, style.width, style.height, [build](QWidget *) { return build(); }});
    }
}

} // namespace tavrio
