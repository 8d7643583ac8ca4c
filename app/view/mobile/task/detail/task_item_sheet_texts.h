/*
 * Keeps the item sheet's wording in one place as inline constants, with separate titles and hints
 * for root and child items.
 */
#pragma once

#include <QString>

namespace tavrio::task_item_sheet_text {

inline const QString kRootTitle = QStringLiteral("新增任务项");
inline const QString kChildTitle = QStringLiteral("新增子任务项");
inline const QString kRootContext = QStringLiteral("根级任务项");
// Joined directly to the parent's name, so its full-width colon is the only separator.
inline const QString kParentPrefix = QStringLiteral("父项：");
inline const QString kClose = QStringLiteral("关闭");
inline const QString kUnnamedParent = QStringLiteral("未命名任务项");
inline const QString kAddBelow = QStringLiteral("添加到这个任务项下面");
// Serves both as the visible label and as the input's accessible name.
inline const QString kTitleLabel = QStringLiteral("任务项标题");
inline const QString kRootHint = QStringLiteral("例如：确认信息层级");
inline const QString kChildHint = QStringLiteral("例如：补齐空状态");
inline const QString kTitleMissing = QStringLiteral("请输入任务项标题");
inline const QString kDescriptionLabel = QStringLiteral("说明");
inline const QString kDescriptionHint = QStringLiteral("可选，补充验收口径或来源");
inline const QString kSubmit = QStringLiteral("添加任务项");

} // namespace tavrio::task_item_sheet_text
