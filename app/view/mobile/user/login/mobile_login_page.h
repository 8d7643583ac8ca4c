#pragma once

#include "app/view/mobile/user/login/mobile_login_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

class MobileAccountField;
class MobileAgreementRow;
class MobileBusyButton;
class MobileLinkButton;
class MobileThemeToggle;
class MobileTopBar;

// The mobile login page on the wallpaper: the official server, e-mail,
// password, the agreement, the login button and the links on.
class MobileLoginPage final : public ui_kit::MvcView<MobileLoginController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("登录");
    static inline const QString kServer = QStringLiteral("官方服务器");
    static inline const QString kEmail = QStringLiteral("邮箱地址");
    static inline const QString kEmailHint = QStringLiteral("请输入您的邮箱地址");
    static inline const QString kPassword = QStringLiteral("密码");
    static inline const QString kPasswordHint = QStringLiteral("请输入密码");
    static inline const QString kForgot = QStringLiteral("忘记密码");
    static inline const QString kNoAccount = QStringLiteral("还没有账号?");
    static inline const QString kSignUp = QStringLiteral("立即注册");

    explicit MobileLoginPage(MobileLoginController *controller, QWidget *parent = nullptr);

    MobileTopBar *topBar() const { return _bar; }
    MobileAccountField *emailField() const { return _email; }
    MobileAccountField *passwordField() const { return _password; }
    MobileAgreementRow *agreement() const { return _agreement; }
    MobileBusyButton *loginButton() const { return _login; }
    MobileLinkButton *forgotLink() const { return _forgot; }
    MobileLinkButton *signUpLink() const { return _signUp; }
    MobileThemeToggle *themeToggle() const { return _toggle; }
    QString serverLine() const;

protected:
    void build() override;
    void rebuild() override;

private:
    MobileTopBar *_bar = nullptr;
    MobileAccountField *_email = nullptr;
    MobileAccountField *_password = nullptr;
    MobileAgreementRow *_agreement = nullptr;
    MobileBusyButton *_login = nullptr;
    MobileLinkButton *_forgot = nullptr;
    MobileLinkButton *_signUp = nullptr;
    MobileThemeToggle *_toggle = nullptr;
};

} // namespace tavrio
