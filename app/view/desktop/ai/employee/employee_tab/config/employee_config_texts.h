/*
 * Keeps the wording of the tab, the bind dialog and the log lines in one place for the controller,
 * the rules and the view. The constants are inline, so all sources that include this header share
 * one object for each text and no source file has to define them.
 */
#pragma once

#include <QString>

namespace tavrio::employee_config_texts {

// Outcomes.
inline const QString nameRequired = QStringLiteral("名称不能为空");
inline const QString saved = QStringLiteral("已保存");
// Ends in a colon and a space because the error text is appended directly.
inline const QString saveFailed = QStringLiteral("保存失败: ");
inline const QString modelSaved = QStringLiteral("模型配置已保存");
// Also a prefix: the error text follows without further punctuation.
inline const QString modelSaveFailed = QStringLiteral("模型配置保存失败: ");
inline const QString bindSucceeded = QStringLiteral("设备绑定成功");
// Another prefix, completed by bindDevice with the error text.
inline const QString bindFailed = QStringLiteral("设备绑定失败: ");
// The message of the exception thrown when the current space has no device client.
inline const QString noDeviceClient = QStringLiteral("设备客户端不可用");

// Log lines.
inline const QString logLoadConfigsFailed = QStringLiteral("加载模型配置失败");
// Logged as an error, although the save it belongs to still counts as done.
inline const QString logBroadcastFailed = QStringLiteral("广播员工变更失败");
// The employee's record is already stored when this is logged.
inline const QString logAgentModelFailed = QStringLiteral("同步模型配置到 Agent 失败");
inline const QString logBroadcastModelsFailed = QStringLiteral("广播模型配置变更通知失败");
inline const QString logSyncToDeviceFailed = QStringLiteral("同步员工到设备失败");

// The tab.
inline const QString noEmployee = QStringLiteral("请先选择一个员工");
inline const QString basicInfo = QStringLiteral("基础信息");
inline const QString name = QStringLiteral("名称");
inline const QString status = QStringLiteral("状态");
// Same wording as onlineSubtitle, but this one is the employee's status and that one a device
// row's fallback.
inline const QString online = QStringLiteral("在线");
inline const QString offline = QStringLiteral("离线");
inline const QString description = QStringLiteral("描述");
inline const QString descriptionPlaceholder = QStringLiteral("点击添加描述");
inline const QString systemPrompt = QStringLiteral("系统提示词");
inline const QString systemPromptPlaceholder = QStringLiteral("点击编辑系统提示词");
inline const QString modelCard = QStringLiteral("模型配置");
inline const QString modelNote = QStringLiteral("以下配置作为新会话的默认推荐值");
inline const QString defaultModel = QStringLiteral("默认模型");
// Shown when neither the selector nor the employee's record names a model.
inline const QString notConfigured = QStringLiteral("未配置");
inline const QString temperature = QStringLiteral("温度");
// Stands for a temperature that is absent, null or unreadable, and fills the label until the first
// refresh.
inline const QString defaultTemperature = QStringLiteral("默认");
inline const QString contextStrategy = QStringLiteral("上下文策略");
inline const QString contextStrategyNote = QStringLiteral("优先读取当前会话、项目上下文与员工技能配置。");
inline const QString deviceCard = QStringLiteral("设备绑定");
inline const QString localDevice = QStringLiteral("本机设备");
inline const QString remoteDevice = QStringLiteral("远程设备");
// Subtitle for a bound device about which nothing else is known.
inline const QString boundDevice = QStringLiteral("已绑定设备");
inline const QString changeDevice = QStringLiteral("更换设备");
inline const QString unbound = QStringLiteral("未绑定设备");
// Goes with the title above when the binding is absent or empty.
inline const QString unboundSubtitle = QStringLiteral("本机直接使用");
inline const QString bindDevice = QStringLiteral("绑定设备");

// The bind dialog.
inline const QString dialogTitle = QStringLiteral("绑定设备");
inline const QString close = QStringLiteral("关闭");
inline const QString currentBinding = QStringLiteral("当前绑定设备");
inline const QString thisDeviceBadge = QStringLiteral("本机");
inline const QString replaceNote = QStringLiteral("选择下方设备将替换当前绑定");
inline const QString chooseNewDevice = QStringLiteral("选择新设备");
inline const QString lanDevices = QStringLiteral("局域网设备");
inline const QString refreshDevices = QStringLiteral("刷新设备列表");
inline const QString bind = QStringLiteral("绑定");
inline const QString unnamedDevice = QStringLiteral("未命名设备");
inline const QString unknownDevice = QStringLiteral("未知设备");
// For an empty device list.
inline const QString noLanDevices = QStringLiteral("未发现局域网设备");
// For a list with devices while a binding exists, as when the only device found is the bound one.
inline const QString allBound = QStringLiteral("所有设备均已绑定");
// For a list with devices and no binding.
inline const QString noneAvailable = QStringLiteral("没有可用设备");
// Takes the place of a dialog row's details when the device reports none.
inline const QString onlineSubtitle = QStringLiteral("在线");

} // namespace tavrio::employee_config_texts
