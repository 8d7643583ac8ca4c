/*
 * Declares the profile editing page, whose public accessors expose the fields, error labels and
 * buttons, and whose two public coroutines load and save the profile.
 */
#pragma once

#include "app/service/user/account_flows.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrio {

class DesktopAuthPrimaryButton;

// "编辑个人信息": the nickname and the signature of the cloud profile.
class ModifyUserInfoPage final : public DesktopDialogFrame
{
    Q_OBJECT

public:
    explicit ModifyUserInfoPage(QWidget *parent = nullptr);

    QLineEdit *nicknameField() const { return _nickname; }
    QPlainTextEdit *signatureField() const { return _signature; }
    QLabel *nicknameError() const { return _nicknameError; }
    QLabel *signatureError() const { return _signatureError; }
    QPushButton *saveButton() const { return _save; }
    QPushButton *cancelButton() const { return _cancel; }
    const AccountSnapshot &snapshot() const { return _snapshot; }

    // Started by the first show. It overwrites both fields when the profile was read and leaves
    // them as they are otherwise.
    QCoro::Task<void> fetchUserInfo();
    // False when a field is invalid or the server did not store the profile.
    QCoro::Task<bool> saveUserInfo();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Parts;
    // Takes widgets that are already built, so that the base frame can receive the content and the
    // buttons in its constructor.
    ModifyUserInfoPage(Parts parts, QWidget *parent);
    bool validate();
    void updateCounters();

    // The account and profile as last read; saveUserInfo() passes it along with the new texts.
    AccountSnapshot _snapshot;
    QLineEdit *_nickname;
    QPlainTextEdit *_signature;
    QLabel *_nicknameError;
    QLabel *_signatureError;
    QLabel *_nicknameCount;
    QLabel *_signatureCount;
    QPushButton *_cancel;
    QPushButton *_save;
    bool _fetched = false;
    // True from a valid save until its answer arrives; it keeps a second request from starting
    // meanwhile.
    bool _saving = false;
};

} // namespace tavrio
