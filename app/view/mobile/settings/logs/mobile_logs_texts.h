/*
 * Defines the viewer's wording as inline constants in one namespace, so that each source file
 * including the header shares a single QString object per text.
 */
#pragma once

#include <QString>

// The texts of the mobile log viewer.
namespace tavrio::mobile_logs_texts {

inline const QString kTitle = QStringLiteral("系统日志");
inline const QString kDetailTitle = QStringLiteral("日志详情");
inline const QString kExport = QStringLiteral("导出日志");
inline const QString kClear = QStringLiteral("清空日志");
inline const QString kSearchHint = QStringLiteral("搜索日志内容、模块...");
inline const QString kClearKeyword = QStringLiteral("清除");
// Goes before a number with kCountSuffix after it, the spaces being part of both literals: 12 rows
// read "共 12 条日志".
inline const QString kCountPrefix = QStringLiteral("共 ");
inline const QString kCountSuffix = QStringLiteral(" 条日志");
inline const QString kClearFilter = QStringLiteral("清除筛选");
// The longer wording belongs to the button of the empty state; kClearFilter is the one beside the
// count.
inline const QString kClearFilterConditions = QStringLiteral("清除筛选条件");
inline const QString kNoMatch = QStringLiteral("没有匹配的日志");
inline const QString kNoLogs = QStringLiteral("暂无日志记录");
inline const QString kLevel = QStringLiteral("级别");
inline const QString kTime = QStringLiteral("时间");
inline const QString kModule = QStringLiteral("模块");
inline const QString kMessage = QStringLiteral("消息");
inline const QString kStack = QStringLiteral("堆栈跟踪");

inline const QString kNoService = QStringLiteral("日志服务未初始化");
// Ends in a colon and a space, like the load, export and clear failure texts below, which leaves
// room for a detail after it.
inline const QString kInitFailed = QStringLiteral("初始化日志服务失败: ");
inline const QString kLoadFailed = QStringLiteral("加载日志失败: ");
inline const QString kExported = QStringLiteral("日志导出成功");
inline const QString kExportFailed = QStringLiteral("日志导出失败: ");
inline const QString kConfirmTitle = QStringLiteral("确认清空");
inline const QString kConfirmText = QStringLiteral("确定要清空所有日志吗？此操作不可撤销。");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kCleared = QStringLiteral("日志已清空");
inline const QString kClearFailed = QStringLiteral("清空失败: ");

} // namespace tavrio::mobile_logs_texts
