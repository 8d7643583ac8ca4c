/*
 * Gathers the texts and menu values of the item rows, so that the code building a menu and the
 * code running a chosen entry can compare the same constant instead of repeating a literal. The
 * labels are for display; the values near the end identify an entry independently of its label.
 * Being inline, the constants are shared by the sources that include them rather than copied per
 * source.
 */
#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QString>

namespace tavrio::mobile_task_item_text {

inline const QString kUnnamed = QStringLiteral("未命名任务项");
inline const QString kExpand = QStringLiteral("展开");
inline const QString kCollapse = QStringLiteral("收起");
inline const QString kMarkDone = QStringLiteral("标为完成");
inline const QString kMarkUndone = QStringLiteral("标为未完成");
inline const QString kAddChildButton = QStringLiteral("添加子任务项");
inline const QString kMore = QStringLiteral("更多");
inline const QString kMenuAddChild = QStringLiteral("添加子项");
inline const QString kMenuRename = QStringLiteral("重命名");
inline const QString kMenuMoveUp = QStringLiteral("移动到上方");
inline const QString kMenuMoveDown = QStringLiteral("移动到下方");
inline const QString kMenuDelete = QStringLiteral("删除");
inline const QString kDropTop = QStringLiteral("移动到此项上面");
inline const QString kDropBottom = QStringLiteral("移动到此项下面");
inline const QString kDropInside = QStringLiteral("移动到里面");
inline const QString kRenameTitle = QStringLiteral("重命名任务项");
inline const QString kAddTitle = QStringLiteral("添加任务项");
inline const QString kNameHint = QStringLiteral("请输入任务项名称");
inline const QString kDeleteMessage = QStringLiteral("确定要删除这个任务项吗？删除后无法恢复。");

// Menu values, one per entry.
inline const QString kAddValue = QStringLiteral("add");
inline const QString kRenameValue = QStringLiteral("rename");
inline const QString kMoveUpValue = QStringLiteral("moveUp");
inline const QString kMoveDownValue = QStringLiteral("moveDown");
inline const QString kDeleteValue = QStringLiteral("delete");

// The detail rows read "未命名任务项" for a missing or empty name; the timer rows an empty text.
inline QString detailName(const cloud_client::ZoltTaskNode &item)
{
    // value_or() turns a missing name into an empty one, so one isEmpty() test covers both.
    // Nothing is trimmed: a name of two spaces comes back as it is.
    const QString name = item.name.value_or(QString());
    return name.isEmpty() ? kUnnamed : name;
}

} // namespace tavrio::mobile_task_item_text
