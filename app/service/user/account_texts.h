/*
 * Holds the Chinese messages the account flows and pages show, as shared QString constants, so
 * that one wording serves both the desktop and the mobile pages. Constants whose names end in
 * Prefix close with a full-width colon and are meant to have the error detail appended; the others
 * can be shown as they are. Being inline, each is one object for the whole program, built during
 * static initialisation, so another global's initialiser should not depend on reading them.
 */
#pragma once

#include <QString>

namespace tavrio::account_texts {

// The account flows' messages; pages show them as toasts or under a field.
inline const QString kAgreeFirst = QStringLiteral("请先同意用户协议和隐私条款");
inline const QString kEnterEmailAddress = QStringLiteral("请输入邮箱地址");
inline const QString kEnterEmail = QStringLiteral("请输入邮箱");
inline const QString kEnterPassword = QStringLiteral("请输入密码");
inline const QString kNoSessionManager = QStringLiteral("会话管理器未初始化");
// Three login failures are kept apart because the user's remedy differs: check the e-mail and
// password, check the network, or try again later.
inline const QString kLoginRefused = QStringLiteral("登录失败，请检查邮箱和密码是否正确");
inline const QString kLoginUnreachable = QStringLiteral("无法连接到服务器，请检查网络连接后重试");
inline const QString kLoginServerError = QStringLiteral("服务器出错，请稍后重试");
inline const QString kLoginDone = QStringLiteral("登录成功");
inline const QString kFailedPrefix = QStringLiteral("操作失败：");

inline const QString kSignUpRefused = QStringLiteral("注册失败，请检查邮箱和密码格式");
inline const QString kSignUpFailedPrefix = QStringLiteral("注册失败：");
inline const QString kCodeWrong = QStringLiteral("验证码错误或已过期");
inline const QString kNoClient = QStringLiteral("客户端未初始化");
inline const QString kCodeResent = QStringLiteral("验证码已重新发送，请查收");
inline const QString kSignUpAgain = QStringLiteral("请重新填写注册信息");
inline const QString kVerified = QStringLiteral("验证成功");
// Lacks the closing request to check the mailbox that kCodeResent has; the two texts are not
// interchangeable where the exact wording matters.
inline const QString kCodeResentShort = QStringLiteral("验证码已重新发送");
inline const QString kResendRefused = QStringLiteral("发送失败，请稍后重试");
inline const QString kResendFailedPrefix = QStringLiteral("发送失败：");

inline const QString kCodeSent = QStringLiteral("验证码已发送到您的邮箱，请查收");
inline const QString kCodeNotSent = QStringLiteral("发送验证码失败，请检查邮箱是否正确");
inline const QString kCodeNotSentPrefix = QStringLiteral("发送验证码失败：");
inline const QString kCodeSentShort = QStringLiteral("验证码已发送到您的邮箱");
inline const QString kCodeNotSentShort = QStringLiteral("发送验证码失败");
inline const QString kEmailMissing = QStringLiteral("邮箱信息缺失，请重新操作");
inline const QString kResetDone = QStringLiteral("密码重置成功，请使用新密码登录");
inline const QString kResetRefused = QStringLiteral("密码重置失败，请检查验证码和密码是否正确");
inline const QString kResetFailedPrefix = QStringLiteral("密码重置失败：");
inline const QString kChangeDone = QStringLiteral("密码修改成功");
inline const QString kChangeRefused = QStringLiteral("密码修改失败，请检查验证码是否正确");
inline const QString kChangeFailedPrefix = QStringLiteral("密码修改失败：");

inline const QString kEnterCode = QStringLiteral("请输入验证码");
inline const QString kEnterNewPassword = QStringLiteral("请输入新密码");
// The limit of 8 is written into the text, as are 20 and 100 below, so a changed limit needs a
// changed message too.
inline const QString kPasswordTooShort = QStringLiteral("密码至少需要8个字符");
inline const QString kNicknameEmpty = QStringLiteral("昵称不能为空");
inline const QString kNicknameTooLong = QStringLiteral("昵称不能超过20个字符");
inline const QString kBioTooLong = QStringLiteral("个性签名不能超过100个字符");

inline const QString kProfileSaved = QStringLiteral("信息修改成功");
inline const QString kProfileRefused = QStringLiteral("信息修改失败，请重试");
inline const QString kProfileFailed = QStringLiteral("信息修改失败");
inline const QString kProfileFailedPrefix = QStringLiteral("信息修改失败：");

inline const QString kPickImageFirst = QStringLiteral("请先选择图片");
inline const QString kImageFailedPrefix = QStringLiteral("图片处理失败：");
inline const QString kAvatarSaved = QStringLiteral("头像修改成功");
inline const QString kAvatarFailedPrefix = QStringLiteral("头像修改失败：");
inline const QString kAvatarUploadRefused = QStringLiteral("上传未被服务器接受");
// States AvatarImageSource::kMaxPixels in words: 5000万 is 50,000,000. Change both together.
inline const QString kImageTooLarge = QStringLiteral("图片超过5000万像素");

} // namespace tavrio::account_texts
