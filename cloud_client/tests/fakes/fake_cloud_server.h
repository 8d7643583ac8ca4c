#pragma once

#include "base/json_util.h"

#include <QtHttpServer/QAbstractHttpServer>
#include <QtHttpServer/QHttpServerResponder>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <list>

namespace cloud_client::test {

// A loopback stand-in for the cloud server: POST /<group> with a JSON body
// {arguments..., "method"}. It records every call and answers from a handler
// table; the authentication groups "auth.email" and "auth.status" are built in.
class FakeCloudServer final : public QAbstractHttpServer
{
public:
    struct Call
    {
        QString group;
        QString method;
        base::Json body;
        QByteArray authorization;
        QByteArray contentType;
        // The request as sent: verb, query and undecoded body.
        QByteArray verb;
        QUrlQuery query;
        // The query exactly as it came, still encoded.
        QString rawQuery;
        QByteArray rawBody;
    };

    struct Answer
    {
        int status = 200;
        QByteArray body = "null";
        // Sent as the Location header of a redirect.
        QByteArray location;
        // Never answer: lets a test run into the client's time-out.
        bool hold = false;
        // Answer only after this many milliseconds.
        int delayMs = 0;
        // Close the connection without answering.
        bool drop = false;
    };

    using Handler = std::function<Answer(const Call &)>;

    FakeCloudServer();
    ~FakeCloudServer() override;

    QString baseUrl() const;
    // The method comes from the JSON body, else from the query's "method".
    void on(const QString &group, const QString &method, Handler handler);
    // Answers requests that no handler matches (instead of 404).
    void onUnmatched(Handler handler) { _unmatched = std::move(handler); }
    static Answer json(const base::Json &body, int status = 200);

    // Accounts of the built-in authentication groups.
    void addAccount(const QString &email, const QString &password, qint64 userId);
    // The session keys the server accepts, as "<key id>:<key>".
    QStringList liveKeys() const;
    bool failSignOut = false;
    // The code that the sign-up and password-reset calls "mail".
    QString verificationCode = QStringLiteral("246810");
    // Where the accounts' image addresses point; tests that load the pictures
    // point it at a loopback host.
    QString imageHost = QStringLiteral("https://img.example/");

    QList<Call> calls;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    std::optional<qint64> userOfKey(const QByteArray &authorization) const;
    base::Json userInfoJson(qint64 userId) const;
    void installAuth();
    static void respond(QHttpServerResponder &responder, const Answer &answer);

    struct Account
    {
        QString email;
        QString password;
        qint64 userId;
    };

    quint16 _port = 0;
    QHash<QString, Handler> _handlers;
    Handler _unmatched;
    QList<Account> _accounts;
    QHash<QString, qint64> _keys;
    QHash<QString, Account> _pendingAccounts;
    QString _resetEmail;
    qint64 _nextKeyId = 1;
    std::list<QHttpServerResponder> _held;
};

} // namespace cloud_client::test
