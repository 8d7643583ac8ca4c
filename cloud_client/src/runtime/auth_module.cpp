#include "cloud_client/src/runtime/auth_module.h"

#include "cloud_client/src/client.h"
#include "cloud_client/src/runtime/authentication_key_manager.h"
#include "cloud_client/src/runtime/cloud_client_exception.h"
#include "cloud_client/src/session_manager.h"

#include <QDebug>

namespace cloud_client {

namespace {

base::Json object() { return base::Json::object(); }

} // namespace

AuthModule::AuthModule(Client &client)
    : email(client, QStringLiteral("auth.email")),
      status(client, QStringLiteral("auth.status")),
      _client(client)
{
}

QCoro::Task<std::optional<UserInfo>> AuthModule::authenticate(QString emailAddress, QString password)
{
    SignInAttempt attempt = co_await signIn(std::move(emailAddress), std::move(password));
    co_return std::move(attempt.user);
}

QCoro::Task<SignInAttempt> AuthModule::signIn(QString emailAddress, QString password)
{
    using Failure = SignInAttempt::Failure;
    base::Json a = object();
    a["email"] = base::toStd(emailAddress);
    a["password"] = base::toStd(password);
    SignInAttempt attempt;
    std::optional<AuthenticationResponse> response;
    try {
        response = co_await _client.call<AuthenticationResponse>(email.name(), QStringLiteral("authenticate"),
                                                                 std::move(a));
    } catch (const CloudClientException &e) {
        qWarning() << "sign-in call failed:" << e.what();
        attempt.statusCode = e.statusCode();
        attempt.detail = e.message();
        // 401/403 are the server's no to these credentials; status 0 is no answer at all.
        if (e.statusCode() == 0)
            attempt.failure = Failure::network;
        else if (e.statusCode() == 401 || e.statusCode() == 403)
            attempt.failure = Failure::refused;
        else
            attempt.failure = Failure::server;
        co_return attempt;
    } catch (const std::exception &e) {
        qWarning() << "sign-in call failed:" << e.what();
        attempt.failure = Failure::server;
        attempt.statusCode = 200;
        attempt.detail = QString::fromUtf8(e.what());
        co_return attempt;
    }
    if (!response->success || !response->userInfo || !response->keyId || !response->key) {
        attempt.failure = Failure::refused;
        co_return attempt;
    }
    if (auto *keys = _client.authenticationKeyManager())
        keys->put(QString::number(*response->keyId) + u':' + *response->key);
    if (auto *session = _client.sessionManager())
        session->registerSignedInUser(*response->userInfo);
    attempt.user = response->userInfo;
    co_return attempt;
}

QCoro::Task<bool> AuthModule::createAccountRequest(QString userName, QString emailAddress, QString password)
{
    base::Json a = object();
    a["userName"] = base::toStd(userName);
    a["email"] = base::toStd(emailAddress);
    a["password"] = base::toStd(password);
    try {
        co_return co_await _client.call<bool>(email.name(), QStringLiteral("createAccountRequest"), std::move(a));
    } catch (const std::exception &e) {
        qWarning() << "account request failed:" << e.what();
        co_return false;
    }
}

QCoro::Task<std::optional<UserInfo>> AuthModule::createAccount(QString emailAddress, QString verificationCode)
{
    base::Json a = object();
    a["email"] = base::toStd(emailAddress);
    a["verificationCode"] = base::toStd(verificationCode);
    try {
        co_return co_await _client.call<std::optional<UserInfo>>(email.name(), QStringLiteral("createAccount"),
                                                                 std::move(a));
    } catch (const std::exception &e) {
        qWarning() << "account creation failed:" << e.what();
        co_return std::nullopt;
    }
}

QCoro::Task<bool> AuthModule::initiatePasswordReset(QString emailAddress)
{
    base::Json a = object();
    a["email"] = base::toStd(emailAddress);
    try {
        co_return co_await _client.call<bool>(email.name(), QStringLiteral("initiatePasswordReset"), std::move(a));
    } catch (const std::exception &e) {
        qWarning() << "password reset request failed:" << e.what();
        co_return false;
    }
}

QCoro::Task<bool> AuthModule::resetPassword(QString verificationCode, QString password)
{
    base::Json a = object();
    a["verificationCode"] = base::toStd(verificationCode);
    a["password"] = base::toStd(password);
    try {
        co_return co_await _client.call<bool>(email.name(), QStringLiteral("resetPassword"), std::move(a));
    } catch (const std::exception &e) {
        qWarning() << "password reset failed:" << e.what();
        co_return false;
    }
}

QCoro::Task<std::optional<UserInfo>> AuthModule::getUserInfo()
{
    return _client.call<std::optional<UserInfo>>(status.name(), QStringLiteral("getUserInfo"));
}

QCoro::Task<void> AuthModule::signOutDevice()
{
    return _client.call<void>(status.name(), QStringLiteral("signOutDevice"));
}

} // namespace cloud_client
