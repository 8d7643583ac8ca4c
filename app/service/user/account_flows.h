#pragma once

#include "app/service/user/account_flow_rules.h"
#include "cloud_client/src/protocol/user_file_records.h"
#include "cloud_client/src/runtime/auth_records.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

// What an account flow did: whether it succeeded and the messages to show,
// in order. The page shows them and navigates only while it is still shown.
struct AccountOutcome
{
    bool ok = false;
    QStringList toasts;
    // A resend found no sign-up to repeat: the sign-up page has to be filled again.
    bool signUpLost = false;
};

// The signed-in account and its cloud profile, as far as they could be read.
struct AccountSnapshot
{
    std::optional<cloud_client::UserInfo> account;
    std::optional<cloud_client::ZoltUserInfo> profile;
    // The server answered the profile read (with a profile or none).
    bool profileRead = false;
};

// The account operations under the desktop and mobile account pages: sign-in,
// sign-up with its code, password reset and change, profile and avatar, sign-out.
// Every flow catches its own errors and reports them as messages.
class AccountFlows final
{
public:
    static AccountFlows &instance();
    static void resetForTesting();

    QCoro::Task<AccountOutcome> signIn(SignInRules rules, QString email, QString password, bool agreed);

    // The account request; on success it keeps the e-mail and password in
    // memory only, so the code can be sent again.
    QCoro::Task<AccountOutcome> requestAccount(QString email, QString password);
    QCoro::Task<AccountOutcome> validateAccount(QString email, QString code, VerifyRules rules = {});
    QCoro::Task<AccountOutcome> resendCode(QString email, ResendRules rules = {});
    bool holdsSignUpFor(const QString &email) const;

    QCoro::Task<AccountOutcome> startPasswordReset(PasswordResetRules rules, QString email);
    QCoro::Task<AccountOutcome> resetPassword(NewPasswordRules rules, std::optional<QString> email, QString code,
                                              QString password);

    // The account from the session manager; the profile only when asked and a client exists.
    QCoro::Task<AccountSnapshot> loadAccount(bool withProfile = true);
    // Answers ok only when the server stored the profile.
    QCoro::Task<AccountOutcome> updateProfile(AccountSnapshot current, QString nickname, QString signature);
    QCoro::Task<AccountOutcome> uploadAvatar(QByteArray png);

    // Tells the server when it can, then forgets the login whatever it answered
    // and drops the cached page controllers.
    QCoro::Task<void> logout();

    static QString storageEndpoint();

private:
    AccountFlows() = default;

    struct RequestResult
    {
        enum { sent, refused, failed } kind = failed;
        QString error;
    };
    QCoro::Task<RequestResult> sendAccountRequest(QString email, QString password);

    struct PendingSignUp
    {
        QString email;
        QString password;
    };
    std::optional<PendingSignUp> _pending;
};

} // namespace tavrio
