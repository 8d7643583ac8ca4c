/*
 * Declares the two-step password dialog. The step number and the loading flag are its whole
 * progress state, and the two public coroutines move it forward: one from step 1 to step 2, the
 * other to a finished change.
 */
#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tavrio {

class DesktopAuthPrimaryButton;

// The user dialog's "修改密码": step 1 mails a code, step 2 takes the code and
// the new password.
class ChangePasswordPage final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    explicit ChangePasswordPage(QWidget *parent = nullptr);

    // Counts from 1, unlike the index of the stacked widget.
    int step() const { return _step; }
    const QString &email() const { return _email; }
    bool isLoading() const { return _loading; }
    QLineEdit *codeField() const { return _code; }
    QLineEdit *passwordField() const { return _password; }
    QLabel *codeError() const { return _codeError; }
    QLabel *passwordError() const { return _passwordError; }
    DesktopAuthPrimaryButton *sendButton() const { return _send; }
    DesktopAuthPrimaryButton *confirmButton() const { return _confirm; }
    QPushButton *backButton() const { return _back; }

    // Switches the page without any check or request, so step 2 can be shown before a code was
    // mailed.
    void setStep(int step);
    QCoro::Task<bool> sendVerificationCode();
    // True only if the input passed validate() and the reset succeeded.
    QCoro::Task<bool> resetPassword();

private:
    struct Parts;
    ChangePasswordPage(Parts parts, QWidget *parent);
    void setLoading(bool loading);
    bool validate();

    // Fixed at construction and used for both requests.
    QString _email;
    int _step = 1;
    bool _loading = false;
    QStackedWidget *_steps;
    QLineEdit *_code;
    QLineEdit *_password;
    QLabel *_codeError;
    QLabel *_passwordError;
    DesktopAuthPrimaryButton *_send;
    DesktopAuthPrimaryButton *_confirm;
    QPushButton *_cancel;
    QPushButton *_back;
    QLabel *_sentTo;
};

} // namespace tavrio
