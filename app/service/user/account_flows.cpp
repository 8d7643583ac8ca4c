#include "app/service/user/account_flows.h"
#include "base/app_context.h"

#include "app/service/cloud_storage/cloud_storage_deployment.h"
#include "app/service/cloud_storage/tavrio_chunk_uploader.h"
#include "app/service/user/account_field_rules.h"
#include "app/service/user/account_texts.h"
#include "app/utils/cache_utils.h"
#include "base/console.h"
#include "base/date_time.h"
#include "base/error.h"
#include "base/reset_registry.h"
#include "cloud_client/src/client.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include <QDebug>

#include <exception>
#include <memory>

namespace tavrio {

namespace texts = account_texts;

namespace {

std::unique_ptr<AccountFlows> &slot()
{
    static std::unique_ptr<AccountFlows> instance;
    return instance;
}

cloud_client::UserServiceImpl &users()
{
    return cloud_client::UserServiceImpl::instance();
}

AccountOutcome failed(QString message)
{
    AccountOutcome outcome;
    outcome.toasts << std::move(message);
    return outcome;
}

base::Json loginInfo(const QString &email)
{
    base::Json info = base::Json::object();
    info["email"] = base::toStd(email);
    info["loginTime"] = base::toStd(base::DateTime::now().toLocal().toIso8601());
    return info;
}

QString signInFailureText(const cloud_client::SignInAttempt &attempt)
{
    using Failure = cloud_client::SignInAttempt::Failure;
    switch (attempt.failure) {
    case Failure::network: return texts::kLoginUnreachable;
    case Failure::server:
        return attempt.statusCode > 0 && attempt.statusCode != 200
                   ? texts::kLoginServerError + QStringLiteral("（状态码 %1）").arg(attempt.statusCode)
                   : texts::kLoginServerError;
    case Failure::none:
    case Failure::refused: break;
    }
    return texts::kLoginRefused;
}

} // namespace

AccountFlows &AccountFlows::instance()
{
    base::AppContext::checkLookup("AccountFlows");
    auto &instance = slot();
    if (!instance) {
        instance.reset(new AccountFlows);
        [[maybe_unused]] static const bool registered = base::registerReset(&AccountFlows::resetForTesting);
    }
    return *instance;
}

void AccountFlows::resetForTesting()
{
    slot().reset();
}

QCoro::Task<AccountOutcome> AccountFlows::signIn(SignInRules rules, QString email, QString password, bool agreed)
{
    if (rules.requireAgreement && !agreed)
        co_return failed(texts::kAgreeFirst);
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty())
        co_return failed(texts::kEnterEmailAddress);
    if (password.isEmpty())
        co_return failed(texts::kEnterPassword);
    AccountOutcome outcome;
    try {
        auto client = co_await users().createCloudClient(trimmed);
        if (rules.checkSessionManager && !users().getCurrentSessionManager())
            co_return failed(texts::kNoSessionManager);
        const cloud_client::SignInAttempt attempt = co_await client->modules.auth.signIn(
            rules.sendTrimmedEmail ? trimmed : email, password);
        if (!attempt.user)
            co_return failed(signInFailureText(attempt));
        if (rules.toastOnSuccess)
            outcome.toasts << texts::kLoginDone;
        co_await users().saveCurrentLoginInfo(loginInfo(trimmed));
        outcome.ok = true;
    } catch (const std::exception &e) {
        if (rules.traceFailure) {
            qDebug().noquote() << "Login error: " << e.what();
            qDebug().noquote() << "Stack trace: "
                               << "(not available)";
        }
        outcome.ok = false;
        outcome.toasts << texts::kFailedPrefix + base::errorMessage(e);
    }
    co_return outcome;
}

QCoro::Task<AccountFlows::RequestResult> AccountFlows::sendAccountRequest(QString email, QString password)
{
    try {
        auto client = co_await users().createCloudClient(email);
        if (!co_await client->modules.auth.createAccountRequest(email, email, password))
            co_return RequestResult{RequestResult::refused, {}};
    } catch (const std::exception &e) {
        co_return RequestResult{RequestResult::failed, base::errorMessage(e)};
    }
    co_return RequestResult{RequestResult::sent, {}};
}

QCoro::Task<AccountOutcome> AccountFlows::requestAccount(QString email, QString password)
{
    if (email.isEmpty())
        co_return failed(texts::kEnterEmail);
    const RequestResult result = co_await sendAccountRequest(email, password);
    if (result.kind == RequestResult::refused)
        co_return failed(texts::kSignUpRefused);
    if (result.kind == RequestResult::failed)
        co_return failed(texts::kSignUpFailedPrefix + result.error);
    _pending = PendingSignUp{email, password};
    co_return AccountOutcome{true, {}, false};
}

bool AccountFlows::holdsSignUpFor(const QString &email) const
{
    return _pending && _pending->email == email;
}

QCoro::Task<AccountOutcome> AccountFlows::validateAccount(QString email, QString code, VerifyRules rules)
{
    auto client = users().getCurrentClient();
    if (!client)
        co_return failed(texts::kNoClient);
    try {
        if (!co_await client->modules.auth.createAccount(email, code))
            co_return failed(texts::kCodeWrong);
    } catch (const std::exception &e) {
        // The module answers nothing on its own failures; anything else is no code problem.
        base::printLine(QStringLiteral("[AccountFlows] validation: ") + base::errorMessage(e));
        co_return failed(texts::kCodeWrong);
    }
    if (holdsSignUpFor(email))
        _pending.reset();
    AccountOutcome done{true, {}, false};
    if (rules.toastOnSuccess)
        done.toasts << texts::kVerified;
    co_return done;
}

QCoro::Task<AccountOutcome> AccountFlows::resendCode(QString email, ResendRules rules)
{
    if (!holdsSignUpFor(email)) {
        AccountOutcome lost = failed(texts::kSignUpAgain);
        lost.signUpLost = true;
        co_return lost;
    }
    // The request is repeated with the password typed on the sign-up page:
    // an empty one would not be the account the user asked for.
    const QString password = _pending->password;
    if (!rules.shortTexts) {
        AccountOutcome outcome = co_await requestAccount(email, password);
        if (outcome.ok)
            outcome.toasts << texts::kCodeResent;
        co_return outcome;
    }
    const RequestResult result = co_await sendAccountRequest(email, password);
    if (result.kind == RequestResult::refused)
        co_return failed(texts::kResendRefused);
    if (result.kind == RequestResult::failed)
        co_return failed(texts::kResendFailedPrefix + result.error);
    co_return AccountOutcome{true, {texts::kCodeResentShort}, false};
}

QCoro::Task<AccountOutcome> AccountFlows::startPasswordReset(PasswordResetRules rules, QString email)
{
    const QString clientEmail = rules.trimForClient ? email.trimmed() : email;
    if (rules.requireEmail && clientEmail.isEmpty())
        co_return failed(rules.trimForClient ? texts::kEnterEmailAddress : texts::kEnterEmail);
    try {
        auto client = co_await users().createCloudClient(clientEmail);
        if (!co_await client->modules.auth.initiatePasswordReset(email))
            co_return failed(rules.shortTexts ? texts::kCodeNotSentShort : texts::kCodeNotSent);
    } catch (const std::exception &e) {
        co_return failed(texts::kCodeNotSentPrefix + base::errorMessage(e));
    }
    co_return AccountOutcome{true, {rules.shortTexts ? texts::kCodeSentShort : texts::kCodeSent}, false};
}

QCoro::Task<AccountOutcome> AccountFlows::resetPassword(NewPasswordRules rules, std::optional<QString> email,
                                                        QString code, QString password)
{
    const bool change = rules.texts == ResetTexts::changeDialog;
    if (!email)
        co_return failed(texts::kEmailMissing);
    if (rules.requireNonBlank) {
        if (code.trimmed().isEmpty())
            co_return failed(texts::kEnterCode);
        if (password.trimmed().isEmpty())
            co_return failed(texts::kEnterNewPassword);
    }
    if (rules.validate) {
        AccountOutcome invalid;
        if (auto message = AccountFieldRules::validateCode(code))
            invalid.toasts << *message;
        if (auto message = AccountFieldRules::validatePassword(password))
            invalid.toasts << *message;
        if (!invalid.toasts.isEmpty())
            co_return invalid;
    }
    try {
        auto client = co_await users().createCloudClient(*email);
        const QString sentCode = rules.trimCode ? code.trimmed() : code;
        if (!co_await client->modules.auth.resetPassword(sentCode, password))
            co_return failed(change ? texts::kChangeRefused : texts::kResetRefused);
    } catch (const std::exception &e) {
        co_return failed((change ? texts::kChangeFailedPrefix : texts::kResetFailedPrefix) + base::errorMessage(e));
    }
    co_return AccountOutcome{true, {change ? texts::kChangeDone : texts::kResetDone}, false};
}

QCoro::Task<AccountSnapshot> AccountFlows::loadAccount(bool withProfile)
{
    AccountSnapshot snapshot;
    if (auto session = users().getCurrentSessionManager())
        snapshot.account = session->signedInUser();
    if (!withProfile)
        co_return snapshot;
    if (auto client = users().getCurrentClient()) {
        try {
            snapshot.profile = co_await client->zoltUser.getUserInfo();
            snapshot.profileRead = true;
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("[AccountFlows] profile: ") + base::errorMessage(e));
        }
    }
    co_return snapshot;
}

QCoro::Task<AccountOutcome> AccountFlows::updateProfile(AccountSnapshot current, QString nickname, QString signature)
{
    AccountOutcome outcome;
    try {
        const QString email = current.account && current.account->email ? *current.account->email : QString();
        auto client = co_await users().createCloudClient(email);
        cloud_client::ZoltUserInfo record;
        if (current.profile)
            record = *current.profile;
        else if (current.account)
            record.userId = current.account->id;
        record.nickname = nickname.trimmed();
        record.signature = signature.trimmed();
        const cloud_client::ZoltResponse response = co_await client->zoltUser.updateUserInfo(record);
        if (response.code == 200) {
            outcome.ok = true;
            outcome.toasts << texts::kProfileSaved;
            co_return outcome;
        }
        const bool hasMessage = response.message && !response.message->isEmpty();
        outcome.toasts << (hasMessage ? *response.message : texts::kProfileRefused);
        outcome.toasts << texts::kProfileFailedPrefix + (hasMessage ? *response.message : texts::kProfileFailed);
    } catch (const std::exception &e) {
        outcome.toasts << texts::kProfileFailedPrefix + base::errorMessage(e);
    }
    co_return outcome;
}

QString AccountFlows::storageEndpoint()
{
    return CloudStorageDeployment::officialApiUrl() + QString::fromLatin1(CloudStorageDeployment::kStorageRoute);
}

QCoro::Task<AccountOutcome> AccountFlows::uploadAvatar(QByteArray png)
{
    if (png.isEmpty())
        co_return failed(texts::kPickImageFirst);
    auto session = users().getCurrentSessionManager();
    if (!session)
        co_return AccountOutcome{};
    try {
        TavrioAvatarUploader uploader;
        uploader.url = QUrl(storageEndpoint());
        uploader.authorization = session->authHeaderValue().value_or(QString());
        uploader.attempts = 3;
        uploader.retryDelay = 1000;
        if (!co_await uploader.uploadByteData(png))
            co_return failed(texts::kAvatarFailedPrefix + texts::kAvatarUploadRefused);
    } catch (const std::exception &e) {
        co_return failed(texts::kAvatarFailedPrefix + base::errorMessage(e));
    }
    co_return AccountOutcome{true, {texts::kAvatarSaved}, false};
}

QCoro::Task<void> AccountFlows::logout()
{
    try {
        if (auto session = users().getCurrentSessionManager())
            co_await session->signOutDevice();
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("[AccountFlows] sign-out: ") + base::errorMessage(e));
    }
    _pending.reset();
    try {
        co_await users().clearCurrentLoginInfo();
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("[AccountFlows] clear login: ") + base::errorMessage(e));
    }
    CacheUtils::clearCache();
}

} // namespace tavrio
