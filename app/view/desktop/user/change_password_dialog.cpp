/*
 * Shows where the verification code will go, then asks the controller to mail it. The public
 * constructor builds the widgets and passes them in Parts to the private one, which gives them to
 * the frame and connects the buttons. A press on the send button runs send(), which locks both
 * buttons, waits for the controller and then closes the dialog through its host. An exception
 * keeps a visible dialog open with a toast instead.
 */
#include "app/view/desktop/user/change_password_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/user/account_dialog.h"
#include "app/view/desktop/user/account_form.h"
#include "app/view/desktop/user/account_rows.h"
#include "app/view/desktop/user/user_info_controller.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/error.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrio {

// Needed because the base class wants its content and button row before any member of the dialog
// can be set.
struct ChangePasswordDialog::Parts
{
    QWidget *content;
    DesktopAuthPrimaryButton *send;
    QPushButton *cancel;
};

namespace {

DesktopDialogFrameOptions options(QWidget *row)
{
    DesktopDialogFrameOptions o;
    o.title = QStringLiteral("修改密码");
    o.icon = QStringLiteral("lock_reset");
    o.width = 500;
    o.actions = {row};
    return o;
}

} // namespace

// The controller must not be null: its e-mail is read while the text is built, before the dialog
// itself exists.
ChangePasswordDialog::ChangePasswordDialog(UserInfoController *controller, QWidget *parent)
    : ChangePasswordDialog(controller, [controller] {
          const auto &tokens = DesktopLayoutTokens::current();
          Parts parts;
          parts.content = new QWidget;
          auto *column = new QVBoxLayout(parts.content);
          column->setContentsMargins(0, 0, 0, 0);
          column->setSpacing(14);
          auto *lead = accountText(QStringLiteral("我们将发送验证码到您的邮箱 ") + controller->email(), 13, false,
                                   tokens.mutedColor());
          lead->setWordWrap(true);
          column->addWidget(lead);
          auto *notice = accountText(QStringLiteral("点击\"发送验证码\"后，系统将向您的邮箱发送验证码。收到验证码后，请在重置密码页面输入验证码和新密码完成修改。"),
                                     13, false, tokens.primaryStrongColor());
          notice->setWordWrap(true);
          column->addWidget(new DesktopAuthInfoBox(notice, QStringLiteral("info"), true, tokens));
          parts.send = new DesktopAuthPrimaryButton(QStringLiteral("发送验证码"), QString(),
                                                    DesktopAuthStyle::fromTokens(tokens));
          parts.cancel = accountSecondaryButton(QStringLiteral("取消"));
          return parts;
      }(), parent)
{
}

// The button row gets 500 - 36 = 464 as its width; the 500 repeats the frame width set in
// options(), so change both together.
ChangePasswordDialog::ChangePasswordDialog(UserInfoController *controller, Parts parts, QWidget *parent)
    : DesktopDialogFrame(parts.content, options(accountButtonRow(parts.cancel, parts.send, 500 - 36)), parent),
      _controller(controller), _send(parts.send), _cancel(parts.cancel)
{
    setObjectName(QStringLiteral("ChangePasswordDialog"));
    connect(_send, &QAbstractButton::clicked, this, [this] { send(); });
    connect(_cancel, &QPushButton::clicked, this, [this] {
        // Without a host there is nothing to close, and the press has no effect.
        if (auto *host = accountDialogHost(this))
            host->dismiss();
    });
}

void ChangePasswordDialog::setLoading(bool loading)
{
    _loading = loading;
    _send->setLoading(loading);
    _cancel->setEnabled(!loading);
}

QCoro::Task<void> ChangePasswordDialog::send()
{
    // A second call during a running request ends here, so one wait can't mail two codes.
    if (_loading)
        co_return;
    // The dialog can be destroyed during the wait. This guard lives in the coroutine frame and
    // turns null then, while a plain `this` would dangle.
    QPointer<ChangePasswordDialog> self(this);
    QPointer<UserInfoController> controller(_controller);
    setLoading(true);
    try {
        if (controller)
            co_await controller->initiatePasswordChange();
    } catch (const std::exception &e) {
        // An exception leaves the dialog open and frees the buttons, so the user can try again.
        if (self && self->isVisible()) {
            Toast::show(self, QStringLiteral("发送验证码失败：") + base::errorMessage(e));
            self->setLoading(false);
        }
        co_return;
    }
    if (!self)
        co_return;
    setLoading(false);
    // Closes whether or not the code went out; the toast tells which.
    if (isVisible()) {
        if (auto *host = accountDialogHost(this))
            host->dismiss();
    }
}

} // namespace tavrio
