/*
 * Holds the wording of the account screens as shared constants, so that a text reads the same
 * wherever it is used; inline gives each one a single object for the whole program.
 */
#pragma once

#include <QString>

namespace tavrio::user_info_texts {

inline const QString kDialogTitle = QStringLiteral("用户信息");
inline const QString kPageTitle = QStringLiteral("账户");
inline const QString kAccountInfo = QStringLiteral("账户信息");
inline const QString kAccountActions = QStringLiteral("账户操作");
inline const QString kEdit = QStringLiteral("编辑");
inline const QString kNickname = QStringLiteral("昵称");
inline const QString kUserName = QStringLiteral("用户名");
inline const QString kEmail = QStringLiteral("邮箱");
inline const QString kSignature = QStringLiteral("个性签名");
inline const QString kCreated = QStringLiteral("注册日期");
inline const QString kNotSet = QStringLiteral("未设置");
// The account page uses this as its heading when the display name is empty.
inline const QString kNoNickname = QStringLiteral("未设置昵称");
inline const QString kChangePassword = QStringLiteral("修改密码");
inline const QString kChangeAvatar = QStringLiteral("修改头像");
inline const QString kLogout = QStringLiteral("退出登录");
inline const QString kConfirmLogout = QStringLiteral("确认退出登录");
inline const QString kConfirmLogoutButton = QStringLiteral("确定退出");
// The account popup spells out this same sentence in its own logout question, so a new wording has
// to be made in both places.
inline const QString kLogoutWarning = QStringLiteral("退出登录后，本地数据将可能丢失。请确保数据已经同步或备份，避免数据丢失。");
inline const QString kLogoutQuestion = QStringLiteral("您确定要退出登录吗？");
inline const QString kLogoutAdvice = QStringLiteral("请确保数据已经同步或者备份，避免数据丢失");

} // namespace tavrio::user_info_texts
