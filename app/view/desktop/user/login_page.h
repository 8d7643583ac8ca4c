/*
 * Declares the sign-in page; login() is its one operation, and the busy flag keeps two sign-ins
 * from overlapping.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace tavrio {

class DesktopAuthPrimaryButton;

// "/login": signs in to the official server with e-mail and password.
class LoginPage final : public QWidget
{
    Q_OBJECT

public:
    explicit LoginPage(QWidget *parent = nullptr);

    QLineEdit *emailField() const { return _email; }
    QLineEdit *passwordField() const { return _password; }
    QCheckBox *agreementBox() const { return _agreement; }
    DesktopAuthPrimaryButton *loginButton() const { return _login; }
    // True from the start of a request until its outcome arrives.
    bool isBusy() const { return _busy; }

    QCoro::Task<void> login();

    static inline const QString kTitle = QStringLiteral("登录");

private:
    // Change _busy through this method, so that the button's loading state follows.
    void setBusy(bool busy);

    QLineEdit *_email = nullptr;
    QLineEdit *_password = nullptr;
    QCheckBox *_agreement = nullptr;
    DesktopAuthPrimaryButton *_login = nullptr;
    bool _busy = false;
};

} // namespace tavrio
