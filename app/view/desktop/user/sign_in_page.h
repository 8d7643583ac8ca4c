/*
 * Declares the registration page; despite its name it creates an account, and existing users are
 * sent to the login route.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace tavrio {

class DesktopAuthPrimaryButton;

// "/sign": the account request; the server then mails a code for "/verify".
class SignInPage final : public QWidget
{
    Q_OBJECT

public:
    explicit SignInPage(QWidget *parent = nullptr);

    QLineEdit *emailField() const { return _email; }
    QLineEdit *passwordField() const { return _password; }
    QCheckBox *agreementBox() const { return _agreement; }
    DesktopAuthPrimaryButton *createButton() const { return _create; }

    // Sends the request without looking at the agreement box. Does nothing while an earlier
    // request is pending.
    QCoro::Task<void> signIn();

    static inline const QString kTitle = QStringLiteral("注册账户");

private:
    QLineEdit *_email = nullptr;
    QLineEdit *_password = nullptr;
    QCheckBox *_agreement = nullptr;
    DesktopAuthPrimaryButton *_create = nullptr;
    bool _busy = false;
};

} // namespace tavrio
