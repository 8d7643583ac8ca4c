/*
 * Declares the password reset page, which keeps the address it was opened with and guards its
 * single request with a busy flag.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

class QLineEdit;

namespace tavrio {

class DesktopAuthPrimaryButton;

// "/resetPassword": the mailed code and the new password.
class ResetPasswordPage final : public QWidget
{
    Q_OBJECT

public:
    explicit ResetPasswordPage(std::optional<QString> email, QWidget *parent = nullptr);

    const std::optional<QString> &email() const { return _emailAddress; }
    QLineEdit *codeField() const { return _code; }
    QLineEdit *passwordField() const { return _password; }
    DesktopAuthPrimaryButton *confirmButton() const { return _confirm; }

    // Sends the form; the confirm button calls it. Returns at once while an earlier call is still
    // waiting.
    QCoro::Task<void> verify();

    static inline const QString kTitle = QStringLiteral("重置密码");

private:
    // Fixed at construction and not shown as a field; empty when the caller had no address.
    std::optional<QString> _emailAddress;
    QLineEdit *_code = nullptr;
    QLineEdit *_password = nullptr;
    DesktopAuthPrimaryButton *_confirm = nullptr;
    bool _busy = false;
};

} // namespace tavrio
