#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"

#include <qcoro/qcorotask.h>

class QLineEdit;
class QPushButton;

namespace tavrio {

class DesktopAuthPrimaryButton;

// Signs in without leaving the caller (the create-space dialog); opened by
// showLoginDialog, which does not wait for it.
class LoginDialog final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    LoginDialog(QWidget *parent = nullptr);

    QLineEdit *emailField() const { return _email; }
    QLineEdit *passwordField() const { return _password; }
    DesktopAuthPrimaryButton *loginButton() const { return _login; }
    QPushButton *cancelButton() const { return _cancel; }

    // True only when signed in and the login is stored.
    QCoro::Task<bool> login();

    static inline const QString kTitle = QStringLiteral("登录 Tavrio");

private:
    struct Parts;
    LoginDialog(Parts parts, QWidget *parent);
    QCoro::Task<void> press();

    QLineEdit *_email;
    QLineEdit *_password;
    DesktopAuthPrimaryButton *_login;
    QPushButton *_cancel;
    bool _busy = false;
};

void showLoginDialog(QWidget *context);

} // namespace tavrio
