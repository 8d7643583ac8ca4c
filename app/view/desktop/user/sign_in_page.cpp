/*
 * Shows the form that requests a new account from an email address and a password. The create
 * button first requires the agreement box, then signIn() sends the request, and success moves on
 * to the verification route with the address.
 */
#include "app/view/desktop/user/sign_in_page.h"

#include "app/service/user/account_flows.h"
#include "app/service/user/account_texts.h"
#include "app/view/desktop/user/account_form.h"
#include "app/view/desktop/user/account_page_support.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_auth_link_button.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

namespace tavrio {

SignInPage::SignInPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SignInPage"));
    auto *form = new AccountForm;
    form->addHeader(QStringLiteral("创建账户"), QStringLiteral("请输入您的信息以创建新账户。"), QStringLiteral("person_add"));
    _email = form->addField(QStringLiteral("邮箱地址"), QStringLiteral("请输入您的邮箱地址"), QStringLiteral("email"));
    _password = form->addField(QStringLiteral("密码"), QStringLiteral("请输入密码"), QStringLiteral("lock"), true);
    form->addInfoBox(QStringLiteral("密码应至少包含8个字符，建议使用字母、数字和符号的组合"), QStringLiteral("info"), true);
    _agreement = form->addAgreement();
    _create = form->addPrimary(QStringLiteral("创建账户"));
    auto *login = form->addLink(QStringLiteral("已有账户? 立即登录"));
    connect(_create, &QAbstractButton::clicked, this, [this] {
        // The agreement is tested here and not in signIn(), so code that calls signIn() directly
        // has to make this check itself.
        if (!_agreement->isChecked()) {
            Toast::show(this, account_texts::kAgreeFirst);
            return;
        }
        signIn();
    });
    connect(login, &QAbstractButton::clicked, this, [] { goToAccountRoute(QStringLiteral("/login")); });
    accountPageFrame(this, form, kTitle, QStringLiteral("/sign"), 540, QStringLiteral("/login"));
}

QCoro::Task<void> SignInPage::signIn()
{
    if (_busy)
        co_return;
    QPointer<SignInPage> self(this);
    _busy = true;
    _create->setLoading(true);
    // Copied before the await because the field can be edited while the request runs. The
    // verification route must get the address that the request was made for.
    const QString email = _email->text();
    const AccountOutcome outcome = co_await AccountFlows::instance().requestAccount(email, _password->text());
    // The page may have been destroyed during the request; the button and the flag are members, so
    // they come after this test.
    if (!self)
        co_return;
    _busy = false;
    _create->setLoading(false);
    showAccountToasts(this, outcome);
    // Navigates just when the page is still on screen, so a late answer does not interrupt another
    // page.
    if (outcome.ok && isVisible())
        goToAccountRoute(QStringLiteral("/verify"), {{QStringLiteral("email"), email}});
}

} // namespace tavrio
