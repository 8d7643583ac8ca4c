/*
 * Declares the dialog that starts a password change by mail; send() does the work and _loading
 * tells whether a request is running.
 */
#pragma once

#include "app/widgets/dialog/desktop_dialog_frame.h"

#include <qcoro/qcorotask.h>

class QPushButton;

namespace tavrio {

class DesktopAuthPrimaryButton;
class UserInfoController;

// The account page's "修改密码": mails the code, then the reset page takes over.
class ChangePasswordDialog final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    explicit ChangePasswordDialog(UserInfoController *controller, QWidget *parent = nullptr);

    DesktopAuthPrimaryButton *sendButton() const { return _send; }
    QPushButton *cancelButton() const { return _cancel; }
    bool isLoading() const { return _loading; }

    QCoro::Task<void> send();

private:
    struct Parts;
    ChangePasswordDialog(UserInfoController *controller, Parts parts, QWidget *parent);
    void setLoading(bool loading);

    // Not owned. send() reads this plain pointer again, so the controller has to outlive the
    // dialog.
    UserInfoController *_controller;
    DesktopAuthPrimaryButton *_send;
    QPushButton *_cancel;
    bool _loading = false;
};

} // namespace tavrio
