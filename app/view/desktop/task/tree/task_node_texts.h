/*
 * Holds the user-visible words of the item tree in one place, shared by its page, rows and
 * dialogs, together with the rule for naming an unnamed item. Being inline, the constants have one
 * definition however many sources include them.
 */
#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QString>

namespace tavrio::task_node_text {

inline const QString kUnnamed = QStringLiteral("未命名任务项");
// The space at the end matters: the header appends the progress text directly, so "2/5" would read
// "任务项 2/5".
inline const QString kTitle = QStringLiteral("任务项 ");
inline const QString kInputHintSelected = QStringLiteral("回车：下方添加 | Tab：添加子项");
inline const QString kInputHint = QStringLiteral("输入任务项名称");
inline const QString kMarkIncomplete = QStringLiteral("标记为未完成");
inline const QString kMarkComplete = QStringLiteral("标记为已完成");
inline const QString kAdd = QStringLiteral("添加任务项");
inline const QString kRefresh = QStringLiteral("刷新");
inline const QString kStopTimer = QStringLiteral("停止计时");
inline const QString kOpenDetail = QStringLiteral("打开任务详情");
inline const QString kClose = QStringLiteral("关闭");
inline const QString kTerminal = QStringLiteral("终端");
inline const QString kMore = QStringLiteral("更多操作");
inline const QString kExpand = QStringLiteral("展开");
inline const QString kCollapse = QStringLiteral("折叠");
inline const QString kAddChild = QStringLiteral("添加子项");
inline const QString kRename = QStringLiteral("重命名");
inline const QString kMoveUp = QStringLiteral("移动到上方");
inline const QString kMoveDown = QStringLiteral("移动到下方");
inline const QString kDelete = QStringLiteral("删除");
// Shown over a row during a drag, while the similar words above are menu entries.
inline const QString kDropTop = QStringLiteral("移动到此项上面");
inline const QString kDropBottom = QStringLiteral("移动到此项下面");
inline const QString kDropInside = QStringLiteral("移动到里面");
inline const QString kAddDialogTitle = QStringLiteral("添加任务项");
inline const QString kRenameDialogTitle = QStringLiteral("重命名任务项");
inline const QString kNameHint = QStringLiteral("请输入任务项名称");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kConfirm = QStringLiteral("确定");
inline const QString kCompleteTitle = QStringLiteral("任务完成");
inline const QString kCompleteMessage = QStringLiteral("所有任务项已完成，是否将任务标记为完成？");
// The same words as kStopTimer, kept apart so that title and button can change independently.
inline const QString kStopTitle = QStringLiteral("停止计时");
inline const QString kStopMessage = QStringLiteral("任务正在计时，是否停止计时并标记为完成？");
inline const QString kKeepTiming = QStringLiteral("继续计时");
inline const QString kDeleted = QStringLiteral("该任务项已被删除");

// The name a row shows: an empty or missing one reads "未命名任务项".
inline QString displayName(const cloud_client::ZoltTaskNode &item)
{
    // Only an empty name is replaced; one made of spaces is shown as stored, since nothing is
    // trimmed.
    const QString name = item.name.value_or(QString());
    return name.isEmpty() ? kUnnamed : name;
}

} // namespace tavrio::task_node_text
