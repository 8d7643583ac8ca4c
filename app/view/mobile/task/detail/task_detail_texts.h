/*
 * Holds the detail page's fixed Chinese wording in one place. The constants are inline, so all
 * sources that include the header share one object for each text. Some are whole labels and others
 * are pieces to be joined with a value, whose spaces and punctuation are part of the wording.
 */
#pragma once

#include <QString>

namespace tavrio::task_detail_text {

inline const QString kUntitledPage = QStringLiteral("任务详情");
inline const QString kLoading = QStringLiteral("加载中");
// Ends in a space so that a value can follow directly; kQuickDifficulty is the same word without
// it.
inline const QString kDifficulty = QStringLiteral("难度 ");
inline const QString kShare = QStringLiteral("分享");
inline const QString kMore = QStringLiteral("更多");
inline const QString kDone = QStringLiteral("已完成");
inline const QString kUrgent = QStringLiteral("紧急处理");
inline const QString kOngoing = QStringLiteral("进行中");
// priorityText() picks one of these four from the importance and urgency flags, with kPlain for
// neither.
inline const QString kBothFlags = QStringLiteral("重要且紧急");
inline const QString kImportantOnly = QStringLiteral("重要不紧急");
inline const QString kUrgentOnly = QStringLiteral("紧急不重要");
inline const QString kPlain = QStringLiteral("普通");
// What the summary card says for a task without a description.
inline const QString kNoDescription = QStringLiteral("暂无任务描述");
inline const QString kUnnamedTask = QStringLiteral("未命名任务");
inline const QString kQuickDifficulty = QStringLiteral("难度");
inline const QString kQuickEstimate = QStringLiteral("预计");
inline const QString kQuickPriority = QStringLiteral("优先级");
inline const QString kSummary = QStringLiteral("AI 摘要");
inline const QString kPinned = QStringLiteral("置顶");
inline const QString kInfo = QStringLiteral("任务信息");
inline const QString kInfoDone = QStringLiteral("完成状态");
inline const QString kInfoCreated = QStringLiteral("创建时间");
inline const QString kInfoTimer = QStringLiteral("计时统计");
inline const QString kEstimatePrefix = QStringLiteral("预计 ");
// Begins with its own separator, so it can follow the estimate without extra spacing.
inline const QString kUsedPrefix = QStringLiteral(" · 已用 ");
inline const QString kTreeTitle = QStringLiteral("任务项树");
inline const QString kAdd = QStringLiteral("新增");
inline const QString kDoneSuffix = QStringLiteral(" 已完成");
// Tells the user how completion spreads between parent and child items, so a change to that
// behaviour needs new wording here.
inline const QString kTreeHint = QStringLiteral("父项完成会同步子项，子项全部完成后点亮父项");
inline const QString kTreeEmptyHint = QStringLiteral("点击新增创建第一个任务项");
inline const QString kActivity = QStringLiteral("活动记录");
inline const QString kRecent = QStringLiteral("最近");
inline const QString kNoActivity = QStringLiteral("还没有进展记录");
inline const QString kActivityDone = QStringLiteral("完成任务项");
inline const QString kActivityCancel = QStringLiteral("取消完成");
// activityTitle() appends the progress data directly; the full-width colon needs no space after
// it. Blank data takes the next text instead.
inline const QString kActivityProgress = QStringLiteral("进展：");
inline const QString kActivityProgressEmpty = QStringLiteral("记录了新的进展");
inline const QString kActivityOther = QStringLiteral("任务活动");
// Joined with a formatted duration, and only when the time spent is above zero.
inline const QString kSpent = QStringLiteral("耗时 ");
inline const QString kAddItem = QStringLiteral("新增项");
// This and the next text are the two directions of one action, so reword them together.
inline const QString kMarkDone = QStringLiteral("标为完成");
inline const QString kMarkUndone = QStringLiteral("标为未完成");
inline const QString kMenuProgress = QStringLiteral("查看进展");
inline const QString kMenuEdit = QStringLiteral("编辑任务");
inline const QString kMenuRefresh = QStringLiteral("刷新");
inline const QString kLinkCopied = QStringLiteral("任务链接已复制");

} // namespace tavrio::task_detail_text
