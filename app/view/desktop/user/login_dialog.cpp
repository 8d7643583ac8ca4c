/*
 * Signs the user in from a dialog on top of the current view. The public constructor builds the
 * form and passes it in Parts to the private one, which fills in a known e-mail and connects the
 * inputs. The button and the return key go through press(), which handles the spinner and closing,
 * while login() does the request and the toasts.
 */
#include "app/view/desktop/user/login_dialog.h"

#include "app/service/user/account_flows.h"
#include "app/view/desktop/user/account_dialog.h"
#include "app/view/desktop/user/account_form.h"
#include "app/view/desktop/user/account_page_support.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "cloud_client/src/user_service.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tavrio {

// Collects the widgets before the dialog exists, because the base class takes the form and the
// button row as arguments.
struct LoginDialog::Parts
{
    AccountForm *form;
    QLineEdit *email;
    QLineEdit *password;
    DesktopAuthPrimaryButton *login;
    QPushButton *cancel;
};

namespace {

DesktopDialogFrameOptions loginOptions(QWidget *row)
{
    DesktopDialogFrameOptions options;
    options.title = LoginDialog::kTitle;
    options.icon = QStringLiteral("login");
    options.width = 500;
    options.actions = {row};
    return options;
}

} // namespace

LoginDialog::LoginDialog(QWidget *parent) : LoginDialog([] {
    Parts parts;
    parts.form = new AccountForm;
    parts.form->addInfoBox(QStringLiteral("官方服务器 (") + cloud_client::UserServiceImpl::instance().officialServerUrl() +
                               QStringLiteral(")"),
                           QStringLiteral("dns"), false);
    parts.email = parts.form->addField(QStringLiteral("邮箱地址"), QStringLiteral("请输入您的邮箱地址"), QStringLiteral("email"));
    parts.password = parts.form->addField(QStringLiteral("密码"), QStringLiteral("请输入密码"), QStringLiteral("lock"), true);
    parts.login = new DesktopAuthPrimaryButton(QStringLiteral("登录"), QString(), parts.form->style());
    parts.cancel = accountSecondaryButton(QStringLiteral("取消"));
    return parts;
}(), parent)
{
}

// The row is 500 - 36 = 464 wide, with 500 matching the width in loginOptions().
LoginDialog::LoginDialog(Parts parts, QWidget *parent)
    : DesktopDialogFrame(parts.form, loginOptions(accountButtonRow(parts.cancel, parts.login, 500 - 36)), parent),
      _email(parts.email), _password(parts.password), _login(parts.login), _cancel(parts.cancel)
{
    setObjectName(QStringLiteral("LoginDialog"));
    const auto stored = cloud_client::UserServiceImpl::instance().currentUserEmail();
    // A missing or empty stored address leaves the field blank, with its placeholder showing.
    if (stored && !stored->isEmpty())
        _email->setText(*stored);
    connect(_login, &QAbstractButton::clicked, this, [this] { press(); });
    connect(_password, &QLineEdit::returnPressed, this, [this] { press(); });
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (auto *host = accountDialogHost(this))
            host->dismiss();
    });
}

// Can be awaited without press(); it then shows toasts but neither changes the button nor closes
// the dialog. A call during a running sign-in returns false.
QCoro::Task<bool> LoginDialog::login()
{
    if (_busy)
        co_return false;
    QPointer<LoginDialog> self(this);
    _busy = true;
    // The last argument is where the login page passes its agreement box; this form has no such
    // box, so it is fixed to false.
    const AccountOutcome outcome =
        co_await AccountFlows::instance().signIn(kLoginDialogRules, _email->text(), _password->text(), false);
    if (self) {
        _busy = false;
        showAccountToasts(this, outcome);
    }
    co_return outcome.ok;
}

QCoro::Task<void> LoginDialog::press()
{
    // Has to come before setLoading(): otherwise a second press would get false from login() at
    // once and switch off the spinner of the request still running.
    if (_busy)
        co_return;
    QPointer<LoginDialog> self(this);
    _login->setLoading(true);
    const bool ok = co_await login();
    if (!self || !isVisible())
        co_return;
    _login->setLoading(false);
    if (ok) {
        // Closes with true, unlike the cancel button's dismiss(), so a successful sign-in hands
        // the host a result.
        if (auto *host = accountDialogHost(this))
            host->closeWith(true);
    }
}

void showLoginDialog(QWidget *context)
{
    // The caller does not wait: the create-space dialog stays on its step.
    runAccountDialog(context, new LoginDialog, false);
}

} // namespace tavrio
