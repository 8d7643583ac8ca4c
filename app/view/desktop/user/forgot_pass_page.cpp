/*
 * Builds the form that requests a reset mail and, on success, moves to the reset page with the
 * address filled into the route. The send button runs one coroutine guarded by _busy, which waits
 * for the account flow, restores the button, shows the toasts and then navigates.
 */
#include "app/view/desktop/user/forgot_pass_page.h"

#include "app/service/user/account_flows.h"
#include "app/view/desktop/user/account_form.h"
#include "app/view/desktop/user/account_page_support.h"
#include "app/widgets/desktop/desktop_auth_link_button.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"

#include <QLineEdit>
#include <QPointer>

namespace tavrio {

ForgotPassPage::ForgotPassPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ForgotPassPage"));
    auto *form = new AccountForm;
    form->addHeader(kTitle, QStringLiteral("请输入您的邮箱地址以重置密码。"), QStringLiteral("lock"));
    _email = form->addField(QStringLiteral("邮箱地址"), QStringLiteral("请输入您的邮箱地址"), QStringLiteral("email"));
    _send = form->addPrimary(QStringLiteral("发送重置链接"));
    auto *back = form->addLink(QStringLiteral("返回登录"));
    connect(_send, &QAbstractButton::clicked, this, [this] { initiatePasswordReset(); });
    connect(back, &QAbstractButton::clicked, this, [] { goToAccountRoute(QStringLiteral("/login")); });
    accountPageFrame(this, form, kTitle, QStringLiteral("/forgotPassword"), 500, QStringLiteral("/login"));
}

QCoro::Task<void> ForgotPassPage::initiatePasswordReset()
{
    if (_busy)
        co_return;
    QPointer<ForgotPassPage> self(this);
    _busy = true;
    _send->setLoading(true);
    // Copied before the wait, so the next page gets the address the mail went to even if the field
    // is edited meanwhile.
    const QString email = _email->text();
    const AccountOutcome outcome = co_await AccountFlows::instance().startPasswordReset(kForgotPasswordRules, email);
    // The page may have been destroyed during the wait; its members are off limits then.
    if (!self)
        co_return;
    _busy = false;
    _send->setLoading(false);
    showAccountToasts(this, outcome);
    // A hidden page must not navigate, as the user has already gone elsewhere.
    if (outcome.ok && isVisible())
        goToAccountRoute(QStringLiteral("/resetPassword"), {{QStringLiteral("email"), email}});
}

} // namespace tavrio
