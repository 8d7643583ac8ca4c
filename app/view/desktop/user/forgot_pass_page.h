/*
 * Declares the page that takes an e-mail address and starts a password reset for it.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

class QLineEdit;

namespace tavrio {

class DesktopAuthPrimaryButton;

// "/forgotPassword": asks the server to mail a reset code.
class ForgotPassPage final : public QWidget
{
    Q_OBJECT

public:
    explicit ForgotPassPage(QWidget *parent = nullptr);

    QLineEdit *emailField() const { return _email; }
    DesktopAuthPrimaryButton *sendButton() const { return _send; }

    QCoro::Task<void> initiatePasswordReset();

    static inline const QString kTitle = QStringLiteral("忘记密码");

private:
    QLineEdit *_email = nullptr;
    DesktopAuthPrimaryButton *_send = nullptr;
    // Set while a request runs; further calls to initiatePasswordReset() return at once.
    bool _busy = false;
};

} // namespace tavrio
