/*
 * Lists the default mock-ups in one table and registers them from top to bottom. Only function
 * pointers are handed over, so no page is built here, and a page takes its colours from the theme
 * current when its builder runs.
 */
#include "app/widgets/debug/screenshot/mockups/screenshot_components.h"

#include "app/widgets/debug/screenshot/screenshot_registry.h"

namespace tavrio {

void ScreenshotComponents::registerDefaults()
{
    struct Entry
    {
        // Converted with fromLatin1 below, so names have to stay within Latin-1; the Chinese text
        // belongs in the description.
        const char *name;
        QString description;
        double width, height;
        QWidget *(*build)(QWidget *);
    };
    // Table order is registration order. A new page needs a builder with the Entry signature,
    // taking a context and returning a widget, plus its name, description and size.
    const Entry entries[] = {
        {"ai_team_main", QStringLiteral("AI团队主页（桌面端主布局）"), 1200, 700, &_buildAiTeamMain},
        {"employee_list", QStringLiteral("员工管理列表页（桌面端通讯录Tab）"), 360, 680, &_buildEmployeeList},
        {"skill_list", QStringLiteral("技能管理列表页（桌面端技能Tab）"), 360, 680, &_buildSkillList},
        {"device_list", QStringLiteral("设备管理列表页（桌面端设置页）"), 520, 480, &_buildDeviceList},
        {"project_config", QStringLiteral("项目配置页（桌面端项目Tab）"), 360, 680, &_buildProjectConfig},
        {"session_list", QStringLiteral("AI会话列表页（桌面端消息Tab）"), 380, 700, &_buildSessionList},
        {"employee_detail_config", QStringLiteral("员工详情 - 配置Tab"), 680, 720, &_buildEmployeeDetailConfig},
        {"employee_detail_skills", QStringLiteral("员工详情 - Skills Tab"), 680, 560, &_buildEmployeeDetailSkills},
        {"employee_detail_mcp", QStringLiteral("员工详情 - MCP Tab"), 680, 520, &_buildEmployeeDetailMcp},
        {"employee_detail_permission", QStringLiteral("员工详情 - 权限 Tab"), 680, 720,
         &_buildEmployeeDetailPermission},
        {"create_employee_dialog", QStringLiteral("创建员工对话框"), 480, 520, &_buildCreateEmployeeDialog},
        {"chat_conversation", QStringLiteral("聊天对话界面（独立）"), 480, 680, &_buildChatConversation},
        {"create_project_dialog", QStringLiteral("创建项目对话框"), 440, 400, &_buildCreateProjectDialog},
        {"device_file_browser", QStringLiteral("设备文件浏览器"), 520, 640, &_buildDeviceFileBrowser},
    };
    // The braces pass the values by position: description, width, height, builder.
    for (const Entry &e : entries)
        ScreenshotRegistry::registerComponent(QString::fromLatin1(e.name), {e.description, e.width, e.height, e.build});
}

} // namespace tavrio
