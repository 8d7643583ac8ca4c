/*
 * Holds the Chinese wording of the mobile session list as shared constants, plus a function for
 * the one sentence that takes a name.
 */
#pragma once

#include <QString>

namespace tavrio::mobile_session_list_texts {

inline const QString kLanMissing = QStringLiteral("未加入局域网，无法远程通信");
inline const QString kConnecting = QStringLiteral("正在连接局域网...");
inline const QString kDisconnected = QStringLiteral("局域网连接已断开");
inline const QString kGoToSettings = QStringLiteral("去设置");
inline const QString kLatest = QStringLiteral("最新消息");
inline const QString kEmptyTitle = QStringLiteral("暂无会话");
inline const QString kEmptyHint = QStringLiteral("从通讯录选择员工开始对话");
inline const QString kOnline = QStringLiteral("在线");
inline const QString kOffline = QStringLiteral("离线");
inline const QString kPin = QStringLiteral("置顶会话");
inline const QString kUnpin = QStringLiteral("取消置顶");
inline const QString kMarkRead = QStringLiteral("标记为已读");
inline const QString kDelete = QStringLiteral("删除会话");
inline const QString kDeleteButton = QStringLiteral("删除");

// The name goes in unchanged between the corner brackets, so「Li」gives 确定要删除与「Li」的会话吗？ followed by
// the warning. An empty name leaves the brackets empty.
inline QString deleteQuestion(const QString &name)
{
    return QStringLiteral("确定要删除与「") + name + QStringLiteral("」的会话吗？删除后无法恢复。");
}

} // namespace tavrio::mobile_session_list_texts
