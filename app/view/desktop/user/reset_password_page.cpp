/*
 * Shows the form that takes a mailed code and a new password and sends both to AccountFlows.
 * Success leads to the login route, while a failure leaves the form in place with its toasts.
 */
#include "app/view/desktop/user/reset_password_page.h"

#include "app/service/user/account_flows.h"
#include "app/view/desktop/user/account_form.h"
#include "app/view/desktop/user/account_page_support.h"
#include "app/widgets/desktop/desktop_auth_link_button.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"

#include <QLineEdit>
#include <QPointer>

namespace tavrio {

ResetPasswordPage::ResetPasswordPage(std::optional<QString> email, QWidget *parent)
    : QWidget(parent), _emailAddress(std::move(email))
{
    setObjectName(QStringLiteral("ResetPasswordPage"));
    auto *form = new AccountForm;
    form->addHeader(kTitle, QStringLiteral("输入验证码并设置新的账户密码。"), QStringLiteral("lock_reset"));
    _code = form->addField(QStringLiteral("验证码"), QStringLiteral("请输入邮箱中收到的验证码"), QStringLiteral("key"));
    // A hint for input methods such as on-screen keyboards; it does not filter what a hardware
    // keyboard types.
    _code->setInputMethodHints(Qt::ImhDigitsOnly);
    _password = form->addField(QStringLiteral("新密码"), QStringLiteral("请输入新的账户密码"), QStringLiteral("lock"), true);
    form->addInfoBox(QStringLiteral("密码应至少包含8个字符，建议使用字母、数字和符号的组合"), QStringLiteral("info"), true);
    _confirm = form->addPrimary(QStringLiteral("确认重置"));
    auto *back = form->addLink(QStringLiteral("返回登录"));
    connect(_confirm, &QAbstractButton::clicked, this, [this] { verify(); });
    // Nothing is captured, but passing this as context still removes the connection together with
    // the page.
    connect(back, &QAbstractButton::clicked, this, [] { goToAccountRoute(QStringLiteral("/login")); });
    accountPageFrame(this, form, kTitle, QStringLiteral("/resetPassword"), 500, QStringLiteral("/login"));
}

QCoro::Task<void> ResetPasswordPage::verify()
{
    // Set before the await and cleared after it, so clicks during a running request start no
    // second one.
    if (_busy)
        co_return;
    QPointer<ResetPasswordPage> self(this);
    _busy = true;
    _confirm->setLoading(true);
    // The address may be empty when the page was opened without one; it is passed on as it is, and
    // the outcome reports the result.
    const AccountOutcome outcome = co_await AccountFlows::instance().resetPassword(kResetPageRules, _emailAddress,
                                                                                  _code->text(), _password->text());
    if (!self)
        co_return;
    _busy = false;
    _confirm->setLoading(false);
    showAccountToasts(this, outcome);
    // If the user has already left the page, the answer must not pull them to the login route.
    if (outcome.ok && isVisible())
        goToAccountRoute(QStringLiteral("/login"));
}

} // namespace tavrio
