/*
 * Gives the employee pages their wording and route paths as inline constants, one object each for
 * the whole program. Some are fragments that a caller completes by joining a name, an error text
 * or an id to the open end. The literals are plain Chinese text with no translation lookup.
 */
#pragma once

#include <QString>

// What the mobile employee list and creation pages say.
namespace tavrio::mobile_employee_texts {

inline const QString listTitle = QStringLiteral("员工管理");
inline const QString moreActions = QStringLiteral("更多操作");
inline const QString createEmployee = QStringLiteral("创建员工");
inline const QString empty = QStringLiteral("暂无员工");
// Names the lower right corner, so it has to follow the create button if that ever moves.
inline const QString emptyHint = QStringLiteral("点击右下角 + 创建员工");
inline const QString section = QStringLiteral("员工列表");
inline const QString noDescription = QStringLiteral("暂无简介");
inline const QString online = QStringLiteral("在线");
inline const QString offline = QStringLiteral("离线");
inline const QString sendMessage = QStringLiteral("发送消息");
inline const QString sendMessageHint = QStringLiteral("打开与该员工的会话");
inline const QString deleteEmployee = QStringLiteral("删除员工");
inline const QString deleteHint = QStringLiteral("删除后不可撤销");
inline const QString syncAndRefresh = QStringLiteral("同步并刷新");
inline const QString syncHint = QStringLiteral("同步在线设备上的员工数据");
// Goes before the employee's name and confirmSuffix after it, each bringing its half of the
// quotation marks: 小明 gives 确定要删除员工「小明」吗？此操作不可撤销。
inline const QString confirmPrefix = QStringLiteral("确定要删除员工「");
inline const QString confirmSuffix = QStringLiteral("」吗？此操作不可撤销。");
inline const QString cancel = QStringLiteral("取消");
inline const QString remove = QStringLiteral("删除");
inline const QString sessionFailed = QStringLiteral("创建会话失败");
// Ends in a colon and a space, ready for a reason to be appended; sessionFailed is the form
// without one.
inline const QString sessionFailedPrefix = QStringLiteral("创建会话失败: ");
inline const QString logSyncFailed = QStringLiteral("同步员工数据失败");

// The creation page.
inline const QString intro = QStringLiteral("创建一个新的 AI 员工，并选择部署设备和默认模型。");
inline const QString basicInfo = QStringLiteral("基础信息");
inline const QString runConfig = QStringLiteral("运行配置");
inline const QString name = QStringLiteral("名称");
inline const QString nameHint = QStringLiteral("输入员工名称");
inline const QString description = QStringLiteral("描述");
inline const QString descriptionHint = QStringLiteral("输入员工描述（可选）");
inline const QString device = QStringLiteral("分配设备");
inline const QString deviceHint = QStringLiteral("选择要部署的设备");
inline const QString autoAssign = QStringLiteral("自动分配");
inline const QString model = QStringLiteral("AI 模型");
inline const QString modelHint = QStringLiteral("选择 AI 模型");
inline const QString defaultModel = QStringLiteral("使用默认模型");
inline const QString create = QStringLiteral("创建");
inline const QString enterName = QStringLiteral("请输入员工名称");

// Routes.
inline const QString listRoute = QStringLiteral("/mobile/ai/employee/list");
// MobileAiMessageController repeats this path, the list's and the chat's as its own constants, so
// a change has to be made in both places.
inline const QString createRoute = QStringLiteral("/mobile/ai/employee/create");
inline const QString detailRoute = QStringLiteral("/mobile/ai/employee/detail/");
// openChat() appends the session id straight after the closing slash: s1 gives /mobile/ai/chat/s1.
inline const QString chatRoute = QStringLiteral("/mobile/ai/chat/");

} // namespace tavrio::mobile_employee_texts
