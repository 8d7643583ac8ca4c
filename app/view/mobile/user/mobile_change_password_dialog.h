#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class QStackedWidget;

namespace tavrio {

class DesktopDialogHost;
class MobileAccountField;
class MobileBusyButton;
class MobileIconButton;
class MobileText;

// The mobile password change: step 1 mails a code to the account's e-mail,
// step 2 takes the code and the new password. The new password goes to the
// server exactly as typed.
class MobileChangePasswordDialog final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("修改密码");
    static inline const QString kSendHeading = QStringLiteral("发送验证码");
    static inline const QString kSendLead = QStringLiteral("我们将发送验证码到您的邮箱");
    static inline const QString kSendNotice = QStringLiteral(
        "点击\"发送验证码\"后，系统将向您的邮箱发送验证码。收到验证码后，请在下一步中输入验证码和新密码完成修改。");
    static inline const QString kSend = QStringLiteral("发送验证码");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kResetHeading = QStringLiteral("输入验证码和新密码");
    static inline const QString kSentTo = QStringLiteral("验证码已发送到 ");
    static inline const QString kCode = QStringLiteral("验证码");
    static inline const QString kCodeHint = QStringLiteral("请输入邮箱中收到的验证码");
    static inline const QString kPassword = QStringLiteral("新密码");
    static inline const QString kPasswordHint = QStringLiteral("请输入新的账户密码");
    static inline const QString kPasswordAdvice = QStringLiteral(
        "密码应至少包含8个字符，建议使用字母、数字和符号的组合");
    static inline const QString kConfirm = QStringLiteral("确认修改");
    static inline const QString kClose = QStringLiteral("关闭");
    static inline const QString kBack = QStringLiteral("返回");
    static inline const QString kNoEmail = QStringLiteral("邮箱地址为空");

    // `context` is the page under the dialog; the messages show over it.
    explicit MobileChangePasswordDialog(QWidget *context, QWidget *parent = nullptr);

    int step() const { return _step; }
    bool isLoading() const { return _loading; }
    const std::optional<QString> &email() const { return _email; }
    MobileAccountField *codeField() const { return _code; }
    MobileAccountField *passwordField() const { return _password; }
    MobileText *codeError() const { return _codeError; }
    MobileText *passwordError() const { return _passwordError; }
    MobileBusyButton *sendButton() const { return _send; }
    MobileBusyButton *confirmButton() const { return _confirm; }
    MobileIconButton *backButton() const { return _back; }
    MobileIconButton *closeButton() const { return _close; }
    QWidget *cancelButton() const { return _cancel; }

    QCoro::Task<void> sendVerificationCode();
    QCoro::Task<void> resetPassword();

    static DesktopDialogHost *createHost(QWidget *context);

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildStepOne();
    QWidget *buildStepTwo();
    void setStep(int step);
    void setLoading(bool loading);
    bool validate();

    QPointer<QWidget> _context;
    std::optional<QString> _email;
    int _step = 1;
    bool _loading = false;
    QStackedWidget *_steps = nullptr;
    MobileAccountField *_code = nullptr;
    MobileAccountField *_password = nullptr;
    MobileText *_codeError = nullptr;
    MobileText *_passwordError = nullptr;
    MobileBusyButton *_send = nullptr;
    MobileBusyButton *_confirm = nullptr;
    MobileIconButton *_back = nullptr;
    MobileIconButton *_close = nullptr;
    QWidget *_cancel = nullptr;
};

} // namespace tavrio
