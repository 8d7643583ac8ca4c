#pragma once

#include "cloud_client/src/endpoints.h"
#include "cloud_client/src/runtime/auth_records.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace cloud_client {

class Client;

// How an e-mail sign-in ended, so a page can tell a wrong password from a
// server it could not reach.
struct SignInAttempt
{
    enum class Failure {
        none,
        refused, // the server answered and turned the credentials down
        network, // no answer: host not found, connection refused, time-out
        server,  // an answer that is an error or not a sign-in answer
    };
    std::optional<UserInfo> user;
    Failure failure = Failure::none;
    int statusCode = 0;
    QString detail;
};

// The authentication module of a client (`modules.auth`). The e-mail
// operations answer false or nothing on any failure instead of throwing, as
// the account pages expect; the status calls throw like any endpoint call.
class AuthModule final
{
public:
    explicit AuthModule(Client &client);

    // On success stores "<key id>:<key>" in the client's key manager and
    // registers the user with the session manager of this same client.
    QCoro::Task<std::optional<UserInfo>> authenticate(QString email, QString password);
    // The same sign-in, telling why it failed.
    QCoro::Task<SignInAttempt> signIn(QString email, QString password);
    QCoro::Task<bool> createAccountRequest(QString userName, QString email, QString password);
    QCoro::Task<std::optional<UserInfo>> createAccount(QString email, QString verificationCode);
    QCoro::Task<bool> initiatePasswordReset(QString email);
    QCoro::Task<bool> resetPassword(QString verificationCode, QString password);

    QCoro::Task<std::optional<UserInfo>> getUserInfo();
    QCoro::Task<void> signOutDevice();

    EndpointRef email;
    EndpointRef status;

private:
    Client &_client;
};

struct Modules
{
    explicit Modules(Client &client) : auth(client) {}
    AuthModule auth;
};

} // namespace cloud_client
