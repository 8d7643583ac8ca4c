/*
 * Runs a password change in two steps inside one dialog: mail a code to the signed-in address,
 * then submit that code with a new password. The public constructor builds both step pages and
 * hands the widgets over in Parts; the private one stores them and connects the buttons. A
 * successful send moves on to step 2, and a successful reset lets the confirm handler close the
 * dialog. Both requests share one loading flag, so neither starts while the other runs, and both
 * check that the page still exists after waiting.
 */
#include "app/view/desktop/user/change_password_page.h"

#include "app/service/user/account_field_rules.h"
#include "app/service/user/account_flows.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/user/account_dialog.h"
#include "app/view/desktop/user/account_form.h"
#include "app/view/desktop/user/account_page_support.h"
#include "app/view/desktop/user/account_rows.h"
#include "app/widgets/desktop/desktop_auth_field_label.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

// Carries the widgets from the builder lambda to the private constructor, because the frame needs
// its content before the members can be initialised.
struct ChangePasswordPage::Parts
{
    QString email;
    QStackedWidget *steps;
    QLineEdit *code;
    QLineEdit *password;
    QLabel *codeError;
    QLabel *passwordError;
    DesktopAuthPrimaryButton *send;
    DesktopAuthPrimaryButton *confirm;
    QPushButton *cancel;
    QPushButton *back;
    QLabel *sentTo;
};

namespace {

// Follows session, user and e-mail in turn and gives an empty string when one of them is missing,
// so the page can also be built while signed out.
QString signedInEmail()
{
    auto session = cloud_client::UserServiceImpl::instance().getCurrentSessionManager();
    if (session && session->signedInUser() && session->signedInUser()->email)
        return *session->signedInUser()->email;
    return {};
}

// The labels come from the caller and become children of the returned box through its layouts, so
// a label can serve one header only. `third` may be null and is then left out.
QWidget *stepHeader(const QString &icon, const QString &title, QLabel *subtitle, QLabel *third = nullptr)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *box = new QWidget;
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(14);
    auto *badge = new DesktopDialogPanel(accountGlyph(icon, 22, tokens.primaryStrongColor()), tokens, tokens.primarySoft(0.12));
    line->addWidget(badge, 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(4);
    words->addWidget(accountText(title, 16, true, tokens.textColor()));
    subtitle->setWordWrap(true);
    words->addWidget(subtitle);
    if (third)
        words->addWidget(third);
    line->addLayout(words, 1);
    return box;
}

// Starts hidden, so it takes no room in the layout until validate() has a message for it.
QLabel *errorLabel()
{
    auto *label = accountText(QString(), 12, false, DesktopLayoutTokens::current().errorColor());
    label->hide();
    return label;
}

DesktopDialogFrameOptions pageOptions()
{
    DesktopDialogFrameOptions o;
    o.title = QStringLiteral("修改密码");
    o.icon = QStringLiteral("lock_reset");
    o.width = 480;
    return o;
}

} // namespace

// The lambda captures nothing because it runs before the base class and the members exist; what it
// creates reaches the page through `p`.
ChangePasswordPage::ChangePasswordPage(QWidget *parent) : ChangePasswordPage([] {
    const auto &tokens = DesktopLayoutTokens::current();
    const auto auth = DesktopAuthStyle::fromTokens(tokens);
    Parts p;
    // Read once. The address on screen, the one mailed and the one sent with the reset stay the
    // same even if the session changes while the dialog is open.
    p.email = signedInEmail();
    p.steps = new QStackedWidget;

    auto *first = new QWidget;
    auto *one = new QVBoxLayout(first);
    one->setContentsMargins(0, 0, 0, 0);
    one->setSpacing(16);
    auto *address = accountText(p.email, 13, true, tokens.primaryStrongColor());
    one->addWidget(stepHeader(QStringLiteral("mark_email_unread"), QStringLiteral("发送验证码"),
                              accountText(QStringLiteral("我们将发送验证码到您的邮箱"), 13, false, tokens.mutedColor()), address));
    auto *notice = accountText(QStringLiteral("点击\"发送验证码\"后，系统将向您的邮箱发送验证码。收到验证码后，请在下一步中输入验证码和新密码完成修改。"),
                               13, false, tokens.textColor());
    notice->setWordWrap(true);
    one->addWidget(new DesktopAuthInfoBox(notice, QStringLiteral("info"), true, tokens));
    p.cancel = accountSecondaryButton(QStringLiteral("取消"));
    p.send = new DesktopAuthPrimaryButton(QStringLiteral("发送验证码"), QString(), auth);
    one->addWidget(accountButtonRow(p.cancel, p.send));
    one->addStretch(1);
    // setStep() relies on the order of these calls: the first page gets index 0 and the second
    // index 1.
    p.steps->addWidget(first);

    auto *second = new QWidget;
    auto *two = new QVBoxLayout(second);
    two->setContentsMargins(0, 0, 0, 0);
    two->setSpacing(8);
    p.sentTo = accountText(QStringLiteral("验证码已发送到 ") + p.email, 13, false, tokens.mutedColor());
    two->addWidget(stepHeader(QStringLiteral("verified_user"), QStringLiteral("输入验证码和新密码"), p.sentTo));
    two->addSpacing(8);
    // Stacks caption, input and error label in this order, so a message appears right below its
    // input. The label is passed in because validate() needs it later.
    auto field = [&](const QString &label, const QString &hint, bool obscured, QLabel *error) {
        auto *caption = new DesktopAuthFieldLabel(label, auth);
        auto *edit = new QLineEdit;
        edit->setPlaceholderText(hint);
        edit->setAccessibleName(label);
        edit->setMinimumHeight(40);
        if (obscured)
            edit->setEchoMode(QLineEdit::Password);
        caption->setBuddy(edit);
        two->addWidget(caption);
        two->addWidget(edit);
        two->addWidget(error);
        return edit;
    };
    p.codeError = errorLabel();
    p.passwordError = errorLabel();
    p.code = field(QStringLiteral("验证码"), QStringLiteral("请输入邮箱中收到的验证码"), false, p.codeError);
    // This is a hint for on-screen keyboards and filters nothing; letters from a real keyboard
    // still get in, so the text is checked in validate().
    p.code->setInputMethodHints(Qt::ImhDigitsOnly);
    p.code->addAction(AccountForm::glyphIcon(QStringLiteral("key"), tokens.mutedColor()), QLineEdit::LeadingPosition);
    p.password = field(QStringLiteral("新密码"), QStringLiteral("请输入新的账户密码"), true, p.passwordError);
    p.password->addAction(AccountForm::glyphIcon(QStringLiteral("lock"), tokens.mutedColor()), QLineEdit::LeadingPosition);
    // Advice for the user only; what blocks a submit is the result of validatePassword().
    auto *rule = accountText(QStringLiteral("密码应至少包含8个字符，建议使用字母、数字和符号的组合"), 12, false, tokens.mutedColor());
    rule->setWordWrap(true);
    two->addWidget(rule);
    two->addSpacing(8);
    p.back = accountSecondaryButton(QStringLiteral("上一步"));
    p.confirm = new DesktopAuthPrimaryButton(QStringLiteral("确认修改"), QString(), auth);
    two->addWidget(accountButtonRow(p.back, p.confirm));
    two->addStretch(1);
    p.steps->addWidget(second);
    return p;
}(), parent)
{
}

// The stack is both the frame's content and _steps, so changing its index later switches what the
// dialog shows without rebuilding it.
ChangePasswordPage::ChangePasswordPage(Parts p, QWidget *parent)
    : DesktopDialogFrame(p.steps, pageOptions(), parent), _email(p.email), _steps(p.steps), _code(p.code),
      _password(p.password), _codeError(p.codeError), _passwordError(p.passwordError), _send(p.send),
      _confirm(p.confirm), _cancel(p.cancel), _back(p.back), _sentTo(p.sentTo)
{
    setObjectName(QStringLiteral("ChangePasswordPage"));
    // The returned task is dropped. A QCoro task runs on without its owner, and the toasts and the
    // step change happen inside the coroutine.
    connect(_send, &QAbstractButton::clicked, this, [this] { sendVerificationCode(); });
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (auto *host = accountDialogHost(this))
            host->dismiss();
    });
    // Only the visible page changes, so a code and password already typed are still there when the
    // user returns to step 2.
    connect(_back, &QPushButton::clicked, this, [this] { setStep(1); });
    // The closure belongs to the connection and goes away with the page, so after the wait the
    // captured `this` can't be used. `self` is a local of the coroutine and stays readable.
    connect(_confirm, &QAbstractButton::clicked, this, [this]() -> QCoro::Task<void> {
        QPointer<ChangePasswordPage> self(this);
        const bool changed = co_await resetPassword();
        // A failed reset keeps the dialog open with its inputs, and a page hidden in the meantime
        // leaves the host alone.
        if (self && changed && self->isVisible()) {
            if (auto *host = accountDialogHost(self))
                host->dismiss();
        }
    });
}

// Steps count from 1 and stack indexes from 0, so step 2 shows index 1. Pass 1 or 2 only, as the
// stack has two pages.
void ChangePasswordPage::setStep(int step)
{
    _step = step;
    _steps->setCurrentIndex(step - 1);
}

// Sets the buttons of both steps, whichever is showing. Cancel and back are disabled too, so they
// can't close the dialog or change the step during a request.
void ChangePasswordPage::setLoading(bool loading)
{
    _loading = loading;
    _send->setLoading(loading);
    _confirm->setLoading(loading);
    _cancel->setEnabled(!loading);
    _back->setEnabled(!loading);
}

// Returns whether the code was sent; a call made while a request runs returns false without
// sending.
QCoro::Task<bool> ChangePasswordPage::sendVerificationCode()
{
    if (_loading)
        co_return false;
    QPointer<ChangePasswordPage> self(this);
    setLoading(true);
    const AccountOutcome outcome = co_await AccountFlows::instance().startPasswordReset(kPasswordChangeRules, _email);
    // Once the page is gone no member may be touched. `outcome` is held in the coroutine frame, so
    // it can still be returned.
    if (!self)
        co_return outcome.ok;
    showAccountToasts(this, outcome);
    // After a failure the step is left as it is and the button can be pressed again.
    if (outcome.ok)
        setStep(2);
    setLoading(false);
    co_return outcome.ok;
}

// Each rule gives a message for bad input and nothing for good input. Both run before the result
// is formed, so two wrong fields show two errors at once, and a corrected field loses its old
// message.
bool ChangePasswordPage::validate()
{
    const auto code = AccountFieldRules::validateCode(_code->text());
    const auto password = AccountFieldRules::validatePassword(_password->text());
    _codeError->setText(code.value_or(QString()));
    _codeError->setVisible(code.has_value());
    _passwordError->setText(password.value_or(QString()));
    _passwordError->setVisible(password.has_value());
    return !code && !password;
}

QCoro::Task<bool> ChangePasswordPage::resetPassword()
{
    // The loading test comes first, so a call during a request doesn't alter the error labels.
    // Invalid input ends here before anything is sent.
    if (_loading || !validate())
        co_return false;
    QPointer<ChangePasswordPage> self(this);
    setLoading(true);
    // The code and password are read after validate() with no wait in between, so the submitted
    // text is the text that was checked.
    const AccountOutcome outcome = co_await AccountFlows::instance().resetPassword(
        kChangePasswordRules, _email, _code->text(), _password->text());
    if (!self)
        co_return outcome.ok;
    // The dialog isn't closed here. The caller gets the result and decides, as the confirm handler
    // does.
    showAccountToasts(this, outcome);
    setLoading(false);
    co_return outcome.ok;
}

} // namespace tavrio
