#include "cloud_client/tests/fakes/fake_cloud_server.h"

#include <QtHttpServer/QHttpServerRequest>

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

namespace cloud_client::test {

FakeCloudServer::FakeCloudServer()
{
    _port = listen(QHostAddress::LocalHost, 0);
    installAuth();
}

FakeCloudServer::~FakeCloudServer() = default;

QString FakeCloudServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(_port);
}

void FakeCloudServer::on(const QString &group, const QString &method, Handler handler)
{
    _handlers.insert(group + u'/' + method, std::move(handler));
}

FakeCloudServer::Answer FakeCloudServer::json(const base::Json &body, int status)
{
    Answer answer;
    answer.status = status;
    answer.body = QByteArray::fromStdString(body.dump());
    return answer;
}

void FakeCloudServer::addAccount(const QString &email, const QString &password, qint64 userId)
{
    _accounts << Account{email, password, userId};
}

QStringList FakeCloudServer::liveKeys() const
{
    return _keys.keys();
}

std::optional<qint64> FakeCloudServer::userOfKey(const QByteArray &authorization) const
{
    if (!authorization.startsWith("Basic "))
        return std::nullopt;
    const QString key = QString::fromUtf8(QByteArray::fromBase64(authorization.mid(6)));
    auto it = _keys.find(key);
    return it == _keys.end() ? std::nullopt : std::optional<qint64>(*it);
}

base::Json FakeCloudServer::userInfoJson(qint64 userId) const
{
    for (const auto &account : _accounts) {
        if (account.userId == userId) {
            base::Json user = base::Json::object();
            user["id"] = userId;
            user["userName"] = account.email.toStdString();
            user["email"] = account.email.toStdString();
            user["created"] = "2024-05-01T08:00:00.000Z";
            user["imageUrl"] = QString(imageHost + QStringLiteral("%1.png").arg(userId)).toStdString();
            user["scopeNames"] = base::Json::array();
            user["blocked"] = false;
            return user;
        }
    }
    return nullptr;
}

void FakeCloudServer::installAuth()
{
    on(QStringLiteral("auth.email"), QStringLiteral("authenticate"), [this](const Call &call) {
        const QString email = QString::fromStdString(call.body.value("email", ""));
        const QString password = QString::fromStdString(call.body.value("password", ""));
        base::Json response = base::Json::object();
        for (const auto &account : _accounts) {
            if (account.email == email && account.password == password) {
                const qint64 keyId = _nextKeyId++;
                const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
                _keys.insert(QString::number(keyId) + u':' + key, account.userId);
                response["success"] = true;
                response["keyId"] = keyId;
                response["key"] = key.toStdString();
                response["userInfo"] = userInfoJson(account.userId);
                return json(response);
            }
        }
        response["success"] = false;
        response["failReason"] = "invalidCredentials";
        return json(response);
    });
    auto text = [](const Call &call, const char *key) {
        return QString::fromStdString(call.body.value(key, ""));
    };
    on(QStringLiteral("auth.email"), QStringLiteral("createAccountRequest"), [this, text](const Call &call) {
        const QString email = text(call, "email");
        for (const auto &account : _accounts) {
            if (account.email == email)
                return json(false);
        }
        _pendingAccounts.insert(email, Account{email, text(call, "password"), 100 + qint64(_accounts.size())});
        return json(true);
    });
    on(QStringLiteral("auth.email"), QStringLiteral("createAccount"), [this, text](const Call &call) {
        const QString email = text(call, "email");
        if (text(call, "verificationCode") != verificationCode || !_pendingAccounts.contains(email))
            return json(nullptr);
        const Account account = _pendingAccounts.take(email);
        _accounts << account;
        return json(userInfoJson(account.userId));
    });
    on(QStringLiteral("auth.email"), QStringLiteral("initiatePasswordReset"), [this, text](const Call &call) {
        for (const auto &account : _accounts) {
            if (account.email == text(call, "email")) {
                _resetEmail = account.email;
                return json(true);
            }
        }
        return json(false);
    });
    on(QStringLiteral("auth.email"), QStringLiteral("resetPassword"), [this, text](const Call &call) {
        if (_resetEmail.isEmpty() || text(call, "verificationCode") != verificationCode)
            return json(false);
        for (auto &account : _accounts) {
            if (account.email == _resetEmail)
                account.password = text(call, "password");
        }
        _resetEmail.clear();
        return json(true);
    });
    on(QStringLiteral("auth.status"), QStringLiteral("getUserInfo"), [this](const Call &call) {
        auto user = userOfKey(call.authorization);
        return json(user ? userInfoJson(*user) : base::Json());
    });
    on(QStringLiteral("auth.status"), QStringLiteral("signOutDevice"), [this](const Call &call) {
        if (failSignOut)
            return json(nullptr, 500);
        const QString key = QString::fromUtf8(QByteArray::fromBase64(call.authorization.mid(6)));
        _keys.remove(key);
        return json(nullptr);
    });
}

bool FakeCloudServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Call call;
    call.group = request.url().path().mid(1);
    call.body = base::Json::parse(request.body().toStdString(), nullptr, false);
    if (call.body.is_object() && call.body.contains("method") && call.body["method"].is_string())
        call.method = QString::fromStdString(call.body["method"].get<std::string>());
    call.authorization = request.value("authorization");
    call.contentType = request.value("content-type");
    call.query = request.query();
    call.rawQuery = request.url().query(QUrl::FullyEncoded);
    call.rawBody = request.body();
    switch (request.method()) {
    case QHttpServerRequest::Method::Get: call.verb = "GET"; break;
    case QHttpServerRequest::Method::Post: call.verb = "POST"; break;
    case QHttpServerRequest::Method::Put: call.verb = "PUT"; break;
    case QHttpServerRequest::Method::Delete: call.verb = "DELETE"; break;
    default: call.verb = "OTHER"; break;
    }
    if (call.method.isEmpty())
        call.method = call.query.queryItemValue(QStringLiteral("method"), QUrl::FullyDecoded);
    calls << call;

    auto handler = _handlers.find(call.group + u'/' + call.method);
    Answer answer = handler != _handlers.end() ? (*handler)(call)
                    : _unmatched                ? _unmatched(call)
                                                : json("no such method", 404);
    if (answer.drop) {
        QMetaObject::invokeMethod(socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
        return true;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    if (answer.hold) {
        _held.push_back(std::move(responder));
        return true;
    }
    if (answer.delayMs > 0) {
        _held.push_back(std::move(responder));
        auto held = std::prev(_held.end());
        QTimer::singleShot(answer.delayMs, this, [this, held, answer] {
            respond(*held, answer);
            _held.erase(held);
        });
        return true;
    }
    respond(responder, answer);
    return true;
}

void FakeCloudServer::respond(QHttpServerResponder &responder, const Answer &answer)
{
    const auto status = QHttpServerResponder::StatusCode(answer.status);
    if (answer.location.isEmpty())
        responder.write(answer.body, {{"Content-Type", "application/json"}}, status);
    else
        responder.write(answer.body, {{"Content-Type", "application/json"}, {"Location", answer.location}}, status);
}

void FakeCloudServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace cloud_client::test
