/*
 * Holds the timer view's display texts as inline constants, so the source files that include it
 * share one object per text.
 */
#pragma once

#include <QString>

namespace tavrio::timer_texts {

inline const QString kTitle = QStringLiteral("计时器");
inline const QString kLoading = QStringLiteral("任务信息加载中...");
inline const QString kUnnamed = QStringLiteral("未命名任务");
inline const QString kCompleted = QStringLiteral("已完成");
inline const QString kInProgress = QStringLiteral("进行中");
// The trailing space belongs to the text, so a value can follow directly.
inline const QString kEstimatePrefix = QStringLiteral("预计 ");
inline const QString kUsedPrefix = QStringLiteral("已用 ");
inline const QString kItems = QStringLiteral("任务项");
// Here the space leads, because the count comes before it.
inline const QString kItemsSuffix = QStringLiteral(" 项");
inline const QString kNoItems = QStringLiteral("暂无任务项");
inline const QString kAddChild = QStringLiteral("增加子节点");
inline const QString kInputHint = QStringLiteral("输入任务项名称");
inline const QString kSend = QStringLiteral("添加任务项（回车）");
inline const QString kCountdownPage = QStringLiteral("倒计时");
inline const QString kTaskPage = QStringLiteral("任务信息");

} // namespace tavrio::timer_texts
