#pragma once

#include <QColor>
#include <QString>

// The texts and fixed colours of a task's progress pane.
namespace tavrio::task_progress_text {

inline const QString kInputHint = QStringLiteral("请输入进度描述");
inline const QString kAdd = QStringLiteral("添加进展");
inline const QString kProgress = QStringLiteral("任务取得进展");
inline const QString kCompleted = QStringLiteral("完成任务项");
inline const QString kCancel = QStringLiteral("取消完成");
inline const QString kSpent = QStringLiteral("耗时：");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kMore = QStringLiteral("更多");
inline const QString kDialogTitle = QStringLiteral("修改耗时");
inline const QString kDialogCancel = QStringLiteral("取消");
inline const QString kDialogConfirm = QStringLiteral("确定");
inline const QString kHours = QStringLiteral("小时");
inline const QString kMinutes = QStringLiteral("分钟");
inline const QString kSeconds = QStringLiteral("秒");

// The Material palette's shades the log has always used, in both brightnesses.
inline constexpr QRgb kGreen = 0xFF4CAF50;
inline constexpr QRgb kRed = 0xFFF44336;
inline constexpr QRgb kOrange = 0xFFFF9800;
inline constexpr QRgb kGrey = 0xFF9E9E9E;
inline constexpr QRgb kPill = 0xFFEEEEEE;
inline constexpr QRgb kPillText = 0xFF424242;

} // namespace tavrio::task_progress_text
