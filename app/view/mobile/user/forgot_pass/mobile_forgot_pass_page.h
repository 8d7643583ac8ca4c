/*
 * Declares the page as a view over its controller, with its texts as constants and accessors to
 * the widgets that matter from outside. The controller holds the state; the page keeps just
 * pointers to what it built.
 */
#pragma once

#include "app/view/mobile/user/forgot_pass/mobile_forgot_pass_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {

class MobileAccountField;
class MobileBusyButton;
class MobileLinkButton;
class MobileTopBar;

// The mobile forgotten-password page: the e-mail and "发送验证码".
class MobileForgotPassPage final : public ui_kit::MvcView<MobileForgotPassController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("忘记密码");
    static inline const QString kLead = QStringLiteral("请输入您的邮箱地址以重置密码");
    static inline const QString kEmail = QStringLiteral("邮箱地址");
    static inline const QString kEmailHint = QStringLiteral("请输入您的邮箱地址");
    static inline const QString kSend = QStringLiteral("发送验证码");
    static inline const QString kBackToLogin = QStringLiteral("返回登录");

    explicit MobileForgotPassPage(MobileForgotPassController *controller, QWidget *parent = nullptr);

    // These accessors return null until build has run.
    MobileTopBar *topBar() const { return _bar; }
    MobileAccountField *emailField() const { return _email; }
    MobileBusyButton *sendButton() const { return _send; }
    MobileLinkButton *loginLink() const { return _login; }

protected:
    void build() override;
    void rebuild() override;

private:
    // Plain pointers that own nothing: once in the page's layouts, the widgets belong to their Qt
    // parents and are deleted with them.
    MobileTopBar *_bar = nullptr;
    MobileAccountField *_email = nullptr;
    MobileBusyButton *_send = nullptr;
    MobileLinkButton *_login = nullptr;
};

} // namespace tavrio
