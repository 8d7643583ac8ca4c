#pragma once

#include <QString>

namespace tavrio::mobile_message_tab_texts {

inline const QString kMessages = QStringLiteral("消息");
inline const QString kEmployees = QStringLiteral("员工");
inline const QString kDrawer = QStringLiteral("打开侧边栏");
inline const QString kSearch = QStringLiteral("搜索");
inline const QString kMenu = QStringLiteral("菜单");
inline const QString kSettingsTitle = QStringLiteral("消息设置");
inline const QString kLan = QStringLiteral("局域网设置");
inline const QString kLanHint = QStringLiteral("配置局域网连接与同步");
inline const QString kDevices = QStringLiteral("设备管理");
inline const QString kDevicesHint = QStringLiteral("查看和管理已连接设备");
inline const QString kProjects = QStringLiteral("项目管理");
inline const QString kProjectsHint = QStringLiteral("打开独立项目管理界面");
inline const QString kSkills = QStringLiteral("技能管理");
inline const QString kSkillsHint = QStringLiteral("打开独立技能管理界面");
inline const QString kStartChat = QStringLiteral("开始对话");
inline const QString kCreateEmployee = QStringLiteral("创建员工");
inline const QString kEmployeesUnavailable = QStringLiteral("员工列表暂不可用");

} // namespace tavrio::mobile_message_tab_texts
