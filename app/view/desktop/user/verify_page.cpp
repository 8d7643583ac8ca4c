/*
 * Asks for the mailed code and sends it, or requests a new one, for the address given at
 * construction. Both requests share one busy flag and follow the same path: wait, check that the
 * page still exists, clear the flag, show the toasts and perhaps move to another route.
 */
#include "app/view/desktop/user/verify_page.h"

#include "app/service/user/account_flows.h"
#include "app/view/desktop/user/account_form.h"
#include "app/view/desktop/user/account_page_support.h"
#include "app/widgets/desktop/desktop_auth_link_button.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"

#include <QLineEdit>
#include <QPointer>

namespace tavrio {

VerifyPage::VerifyPage(QString email, QWidget *parent) : QWidget(parent), _emailAddress(std::move(email))
{
    setObjectName(QStringLiteral("VerifyPage"));
    auto *form = new AccountForm;
    form->addHeader(kTitle, QStringLiteral("请输入邮箱中收到的验证码以完成验证。"), QStringLiteral("verified_user"));
    _code = form->addField(QStringLiteral("验证码"), QStringLiteral("请输入邮箱中收到的验证码"), QStringLiteral("key"));
    _code->setAlignment(Qt::AlignCenter);
    // A hint for on-screen keyboards, not a filter: pasted letters stay in the field and are sent
    // as they are.
    _code->setInputMethodHints(Qt::ImhDigitsOnly);
    _verify = form->addPrimary(kTitle);
    _resend = form->addLink(QStringLiteral("没有收到验证码？重新发送"));
    connect(_verify, &QAbstractButton::clicked, this, [this] { verify(); });
    connect(_code, &QLineEdit::returnPressed, this, [this] { verify(); });
    connect(_resend, &QAbstractButton::clicked, this, [this] { resendCode(); });
    accountPageFrame(this, form, kTitle, QStringLiteral("/verify"), 500, std::nullopt);
}

QCoro::Task<void> VerifyPage::verify()
{
    // Enter and the button both lead here, so a second press during a request is dropped; a
    // running resend blocks it too.
    if (_busy)
        co_return;
    QPointer<VerifyPage> self(this);
    _busy = true;
    const AccountOutcome outcome = co_await AccountFlows::instance().validateAccount(_emailAddress, _code->text());
    if (!self)
        co_return;
    _busy = false;
    showAccountToasts(this, outcome);
    // If the user has left the page during the wait, the toasts still appear but the route is left
    // alone.
    if (outcome.ok && isVisible())
        goToAccountRoute(QStringLiteral("/login"));
}

QCoro::Task<void> VerifyPage::resendCode()
{
    if (_busy)
        co_return;
    QPointer<VerifyPage> self(this);
    _busy = true;
    const AccountOutcome outcome = co_await AccountFlows::instance().resendCode(_emailAddress);
    if (!self)
        co_return;
    _busy = false;
    showAccountToasts(this, outcome);
    // The password lived only in memory; without it the sign-up starts over.
    if (outcome.signUpLost && isVisible())
        goToAccountRoute(QStringLiteral("/sign"));
}

} // namespace tavrio
