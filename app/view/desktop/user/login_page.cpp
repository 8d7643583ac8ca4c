/*
 * Builds the sign-in form and runs the sign-in. The button and the return key in the password
 * field both start login(), which locks the button, waits for the account flow, shows the toasts
 * and leaves the page on success. Links and the page frame lead to the other account routes.
 */
#include "app/view/desktop/user/login_page.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/user/account_flows.h"
#include "app/view/desktop/user/account_form.h"
#include "app/view/desktop/user/account_page_support.h"
#include "app/widgets/desktop/desktop_auth_link_button.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"
#include "cloud_client/src/user_service.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

namespace tavrio {

LoginPage::LoginPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LoginPage"));
    auto *form = new AccountForm;
    form->addHeader(QStringLiteral("登录 Tavrio"), QStringLiteral("使用账户同步笔记、文档和任务数据。"), QString(), true);
    form->addInfoBox(QStringLiteral("官方服务器 (") + cloud_client::UserServiceImpl::instance().officialServerUrl() +
                         QStringLiteral(")"),
                     QStringLiteral("dns"), false);
    _email = form->addField(QStringLiteral("邮箱地址"), QStringLiteral("请输入您的邮箱地址"), QStringLiteral("email"));
    _password = form->addField(QStringLiteral("密码"), QStringLiteral("请输入密码"), QStringLiteral("lock"), true);
    _login = form->addPrimary(kTitle);
    _agreement = form->addAgreement();
    auto *signUp = form->addLink(QStringLiteral("立即注册"), QStringLiteral("还没有账号?"));
    connect(_login, &QAbstractButton::clicked, this, [this] { login(); });
    connect(_password, &QLineEdit::returnPressed, this, [this] { login(); });
    connect(signUp, &QAbstractButton::clicked, this, [] { goToAccountRoute(QStringLiteral("/sign")); });
    // Read once at construction. With history the frame gets no fixed route and a true flag;
    // without it, \"/\" and false.
    const bool canBack = GlobalRouteHistoryService::instance().canBack();
    accountPageFrame(this, form, kTitle, QStringLiteral("/login"), 500,
                     canBack ? std::nullopt : std::optional<QString>(QStringLiteral("/")), canBack);
}

// Keeps the flag and the button in step; login() tests the flag because the return key doesn't go
// through the button.
void LoginPage::setBusy(bool busy)
{
    _busy = busy;
    _login->setLoading(busy);
}

QCoro::Task<void> LoginPage::login()
{
    if (_busy)
        co_return;
    QPointer<LoginPage> self(this);
    setBusy(true);
    // The agreement state is passed on unchecked; the page itself doesn't block an unticked box.
    const AccountOutcome outcome = co_await AccountFlows::instance().signIn(kLoginPageRules, _email->text(),
                                                                           _password->text(), _agreement->isChecked());
    if (!self)
        co_return;
    // Comes before the toasts and the exit, so a failed attempt leaves a usable form with the
    // typed values in it.
    setBusy(false);
    showAccountToasts(this, outcome);
    // If the user has moved on during the wait, the page must not navigate a second time.
    if (outcome.ok && isVisible())
        leaveAccountPage();
}

} // namespace tavrio
