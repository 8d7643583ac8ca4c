/*
 * Holds the strings of the share page: labels and hints first, then the messages shown after an
 * action. The failure messages are prefixes, to which the controller appends the reason.
 */
#pragma once

#include <QString>

namespace tavrio::mobile_note_share_texts {

inline const QString kTitle = QStringLiteral("分享笔记");
inline const QString kBack = QStringLiteral("返回");
inline const QString kUntitled = QStringLiteral("未命名笔记");
inline const QString kPublic = QStringLiteral("公开分享");
inline const QString kPublicHint = QStringLiteral("开启后任何人都可通过链接访问");
inline const QString kLinkLabel = QStringLiteral("链接分享");
// Takes the place of the link row while there is no share to build a link from.
inline const QString kLinkPending = QStringLiteral("生成分享链接中...");
inline const QString kCopy = QStringLiteral("复制链接");
inline const QString kPasswordLabel = QStringLiteral("访问密码");
inline const QString kPasswordHint = QStringLiteral("请输入访问密码");
inline const QString kRegenerate = QStringLiteral("重新生成密码");
inline const QString kDelete = QStringLiteral("删除分享");
inline const QString kCreate = QStringLiteral("创建分享");
inline const QString kUpdate = QStringLiteral("更新分享");
inline const QString kQrCode = QStringLiteral("分享二维码");

inline const QString kCopied = QStringLiteral("复制成功!");
// Mentions the copied link, so it fits only where the link is copied in the same step, as
// upsertShare does.
inline const QString kCreated = QStringLiteral("创建成功，已复制链接！");
inline const QString kUpdated = QStringLiteral("更新成功，已复制链接！");
inline const QString kDeleted = QStringLiteral("已删除分享!");
// Shown when the query finds no note; kNoNoteUuid is for a share being fetched while no note is
// loaded.
inline const QString kNoNote = QStringLiteral("笔记不存在");
inline const QString kNoNoteUuid = QStringLiteral("笔记UUID不存在");
// Ends in a full-width colon because the error text follows directly.
inline const QString kLoadFailed = QStringLiteral("加载失败：");
inline const QString kCreateFailed = QStringLiteral("创建分享失败：");
inline const QString kUpdateFailed = QStringLiteral("更新分享失败：");
inline const QString kDeleteFailed = QStringLiteral("删除分享失败：");

} // namespace tavrio::mobile_note_share_texts
