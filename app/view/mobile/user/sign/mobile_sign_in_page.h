/*
 * Declares the sign-up page, a view that leaves the form's values and the request to its
 * controller. Its texts are public constants, and its widgets can be reached through read-only
 * accessors once build() has run.
 */
#pragma once

#include "app/view/mobile/user/sign/mobile_sign_in_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

// Named but not defined here, which keeps the widget headers out of every file that includes this
// one; pointers need no more.
class MobileAccountField;
class MobileAgreementRow;
class MobileBusyButton;
class MobileLinkButton;
class MobileTopBar;

// The mobile sign-up page: e-mail, password with its advice, the agreement
// and "创建账户".
class MobileSignInPage final : public ui_kit::MvcView<MobileSignInController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("注册账户");
    static inline const QString kHeading = QStringLiteral("创建账户");
    static inline const QString kLead = QStringLiteral("请输入您的信息以创建新账户");
    static inline const QString kEmail = QStringLiteral("邮箱地址");
    static inline const QString kEmailHint = QStringLiteral("请输入您的邮箱地址");
    static inline const QString kPassword = QStringLiteral("密码");
    static inline const QString kPasswordHint = QStringLiteral("请输入密码（至少8个字符）");
    static inline const QString kPasswordAdvice = QStringLiteral(
        "密码应至少包含8个字符，建议使用字母、数字和符号的组合");
    // Same words as kHeading but a separate constant, so the button and the heading can be
    // reworded apart.
    static inline const QString kCreate = QStringLiteral("创建账户");
    static inline const QString kHaveAccount = QStringLiteral("已有账户? 立即登录");

    explicit MobileSignInPage(MobileSignInController *controller, QWidget *parent = nullptr);

    // The accessors give null until build() has made the widgets, and none of them passes on
    // ownership.
    MobileTopBar *topBar() const { return _bar; }
    MobileAccountField *emailField() const { return _email; }
    MobileAccountField *passwordField() const { return _password; }
    MobileAgreementRow *agreement() const { return _agreement; }
    MobileBusyButton *createButton() const { return _create; }
    MobileLinkButton *loginLink() const { return _login; }

protected:
    void build() override;
    void rebuild() override;

private:
    // Set once in build() and kept so that rebuild() can update the same widgets in place. Their
    // Qt parents delete them.
    MobileTopBar *_bar = nullptr;
    MobileAccountField *_email = nullptr;
    MobileAccountField *_password = nullptr;
    MobileAgreementRow *_agreement = nullptr;
    MobileBusyButton *_create = nullptr;
    MobileLinkButton *_login = nullptr;
};

} // namespace tavrio
