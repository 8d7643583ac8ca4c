/*
 * Declares the reset page as a view over its controller, which holds the typed values and the busy
 * flag. The page itself keeps just pointers to its widgets, filled in by build() and handed out
 * through the accessors.
 */
#pragma once

#include "app/view/mobile/user/reset_pass/mobile_reset_password_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

// Forward declarations are enough here because the header only passes pointers around. Code that
// calls into a widget needs that widget's own header.
class MobileAccountField;
class MobileBusyButton;
class MobileLinkButton;
class MobileTopBar;

// The mobile reset-password page: the address the code went to, the code,
// the new password and "确认重置".
class MobileResetPasswordPage final : public ui_kit::MvcView<MobileResetPasswordController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("重置密码");
    static inline const QString kLead = QStringLiteral("请输入验证码和新密码");
    static inline const QString kEmail = QStringLiteral("邮箱地址");
    static inline const QString kCode = QStringLiteral("验证码");
    static inline const QString kCodeHint = QStringLiteral("请输入邮箱中收到的验证码");
    static inline const QString kPassword = QStringLiteral("新密码");
    static inline const QString kPasswordHint = QStringLiteral("请输入新的账户密码");
    static inline const QString kPasswordAdvice = QStringLiteral(
        "密码应至少包含8个字符，建议使用字母、数字和符号的组合");
    static inline const QString kConfirm = QStringLiteral("确认重置");
    static inline const QString kBackToLogin = QStringLiteral("返回登录");

    explicit MobileResetPasswordPage(MobileResetPasswordController *controller, QWidget *parent = nullptr);

    MobileTopBar *topBar() const { return _bar; }
    // Null when the controller was made without an address, so check it before use.
    QWidget *emailBox() const { return _emailBox; }
    MobileAccountField *codeField() const { return _code; }
    MobileAccountField *passwordField() const { return _password; }
    MobileBusyButton *confirmButton() const { return _confirm; }
    MobileLinkButton *loginLink() const { return _login; }

protected:
    void build() override;
    void rebuild() override;

private:
    // Non-owning pointers: widgets placed in a layout belong to the layout's parent widget and go
    // with it, so the page must not delete them.
    MobileTopBar *_bar = nullptr;
    QWidget *_emailBox = nullptr;
    MobileAccountField *_code = nullptr;
    MobileAccountField *_password = nullptr;
    MobileBusyButton *_confirm = nullptr;
    MobileLinkButton *_login = nullptr;
};

} // namespace tavrio
