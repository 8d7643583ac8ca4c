/*
 * Holds the texts that the link pane, its rows and its edit dialog show, as inline constants so
 * that all sources share one object for each.
 */
#pragma once

#include <QString>

namespace tavrio::task_node_link_text {

inline const QString kPane = QStringLiteral("资料");
// Used as placeholder and accessible name alike, in the add row and in the edit dialog.
inline const QString kTitleHint = QStringLiteral("请输入资料标题");
inline const QString kLinkHint = QStringLiteral("请输入资料链接");
inline const QString kAdd = QStringLiteral("添加资料");
inline const QString kList = QStringLiteral("资料列表");
inline const QString kEditTitle = QStringLiteral("编辑资料");
inline const QString kEdit = QStringLiteral("编辑");
inline const QString kDelete = QStringLiteral("删除");
inline const QString kMore = QStringLiteral("更多操作");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kConfirm = QStringLiteral("确定");
inline const QString kGone = QStringLiteral("该资料已被删除");

} // namespace tavrio::task_node_link_text
