/*
 * Declares the verification page shown after a sign-up request. The address, the code and the busy
 * flag live in the controller; the page holds its texts and pointers to the widgets that build()
 * makes.
 */
#pragma once

#include "app/view/mobile/user/verify/mobile_verify_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

// Pointer members and return types need only these names; the full headers are included where the
// widgets are built.
class MobileAccountField;
class MobileBusyButton;
class MobileLinkButton;
class MobileThemeToggle;
class MobileTintedBox;
class MobileTopBar;

// The mobile verification page: where the code went, the code field,
// "验证账号", the resend link and the way to the login.
class MobileVerifyPage final : public ui_kit::MvcView<MobileVerifyController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("验证账号");
    // Keeps its trailing space, as the address is appended directly after it.
    static inline const QString kSentTo = QStringLiteral("验证码已发送至 ");
    static inline const QString kCode = QStringLiteral("验证码");
    static inline const QString kCodeHint = QStringLiteral("请输入邮箱中收到的验证码");
    static inline const QString kVerify = QStringLiteral("验证账号");
    static inline const QString kResend = QStringLiteral("没有收到验证码？重新发送");
    static inline const QString kHaveAccount = QStringLiteral("已有账号？");
    static inline const QString kToLogin = QStringLiteral("去登录");

    explicit MobileVerifyPage(MobileVerifyController *controller, QWidget *parent = nullptr);

    // Valid after construction, when build() has run. Callers may use the widgets but must not
    // delete them.
    MobileTopBar *topBar() const { return _bar; }
    MobileTintedBox *sentBox() const { return _sent; }
    MobileAccountField *codeField() const { return _code; }
    MobileBusyButton *verifyButton() const { return _verify; }
    MobileLinkButton *resendLink() const { return _resend; }
    MobileLinkButton *loginLink() const { return _login; }

protected:
    void build() override;
    void rebuild() override;

private:
    // Non-owning, and not reset if a widget were deleted early, so the widgets must stay for as
    // long as the page does.
    MobileTopBar *_bar = nullptr;
    MobileTintedBox *_sent = nullptr;
    MobileAccountField *_code = nullptr;
    MobileBusyButton *_verify = nullptr;
    MobileLinkButton *_resend = nullptr;
    MobileLinkButton *_login = nullptr;
};

} // namespace tavrio
