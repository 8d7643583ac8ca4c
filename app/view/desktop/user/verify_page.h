/*
 * Declares the page for entering or resending the code of one address, which stays the same for
 * the life of the page.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

class QLineEdit;

namespace tavrio {

class DesktopAuthLinkButton;
class DesktopAuthPrimaryButton;

// "/verify": completes the account with the mailed code.
class VerifyPage final : public QWidget
{
    Q_OBJECT

public:
    explicit VerifyPage(QString email, QWidget *parent = nullptr);

    const QString &email() const { return _emailAddress; }
    QLineEdit *codeField() const { return _code; }
    DesktopAuthPrimaryButton *verifyButton() const { return _verify; }
    DesktopAuthLinkButton *resendButton() const { return _resend; }

    QCoro::Task<void> verify();
    QCoro::Task<void> resendCode();

    static inline const QString kTitle = QStringLiteral("验证账号");

private:
    QString _emailAddress;
    // This and the two buttons are created by the form in the constructor; the page keeps the
    // pointers for its connections and accessors.
    QLineEdit *_code = nullptr;
    DesktopAuthPrimaryButton *_verify = nullptr;
    DesktopAuthLinkButton *_resend = nullptr;
    // True while either task waits; calling either one then returns at once.
    bool _busy = false;
};

} // namespace tavrio
