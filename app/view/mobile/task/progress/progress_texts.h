/*
 * Keeps the wording of the progress views in one place, so a text needed twice, such as kClose as
 * a button's argument and its tooltip, can't drift apart. Being inline, each constant is a single
 * object shared by the files that include it.
 */
#pragma once

#include <QString>

namespace tavrio::progress_texts {

inline const QString kTitle = QStringLiteral("任务进展");
inline const QString kTimeline = QStringLiteral("活动记录");
inline const QString kRecent = QStringLiteral("最近");
inline const QString kEmpty = QStringLiteral("还没有进展记录");
inline const QString kInputHint = QStringLiteral("记录新的进展");
inline const QString kSend = QStringLiteral("发送");
inline const QString kCompleted = QStringLiteral("完成");
inline const QString kCompletedItem = QStringLiteral("任务项");
inline const QString kCancelled = QStringLiteral("取消完成");
inline const QString kNewProgress = QStringLiteral("记录了新的进展");
inline const QString kColon = QStringLiteral("：");
// The trailing space belongs to the text, so a duration can follow directly; kJoin likewise
// carries its own space on both sides.
inline const QString kSpentPrefix = QStringLiteral("耗时 ");
inline const QString kJoin = QStringLiteral(" · ");
inline const QString kActionsTitle = QStringLiteral("记录操作");
inline const QString kClose = QStringLiteral("关闭");
inline const QString kEditTime = QStringLiteral("修改耗时");
inline const QString kDelete = QStringLiteral("删除记录");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kConfirm = QStringLiteral("确定");
inline const QString kHours = QStringLiteral("小时");
inline const QString kMinutes = QStringLiteral("分钟");
inline const QString kSeconds = QStringLiteral("秒");

// These and the event names below are identifiers, not wording: translating them with the labels
// would change the values that get compared or stored.
inline const QString kEditKey = QStringLiteral("edit");
inline const QString kDeleteKey = QStringLiteral("delete");

inline const QString kCompletedEvent = QStringLiteral("completed");
inline const QString kCancelEvent = QStringLiteral("cancel");
inline const QString kProgressEvent = QStringLiteral("progress");

} // namespace tavrio::progress_texts
