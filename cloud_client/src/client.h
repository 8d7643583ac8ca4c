#pragma once

#include "base/json_util.h"
#include "cloud_client/src/endpoints.h"
#include "cloud_client/src/protocol/protocol.h"
#include "cloud_client/src/runtime/auth_module.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <type_traits>

class QNetworkAccessManager;

namespace cloud_client {

class AuthenticationKeyManager;
class ConnectivityMonitor;
class SessionManager;

// Client of the cloud server (the official one or a private deployment).
// A call is a POST of a JSON object {arguments..., "method"} to base address +
// group name; 200 carries the result as plain JSON, anything else fails.
class Client final
{
    Q_DISABLE_COPY_MOVE(Client)

public:
    // host: the base address, ending in "/".
    Client(const QString &host, std::shared_ptr<AuthenticationKeyManager> keyManager);
    ~Client();

    const QString &host() const { return _host; }
    AuthenticationKeyManager *authenticationKeyManager() const { return _keyManager.get(); }

    void setConnectivityMonitor(std::shared_ptr<ConnectivityMonitor> monitor);
    ConnectivityMonitor *connectivityMonitor() const { return _monitor.get(); }

    // 20 s unless a test shortens it.
    void setRequestTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }
    std::chrono::milliseconds requestTimeout() const { return _timeout; }

    // The session manager made over this client, if any (it registers itself).
    SessionManager *sessionManager() const;
    void attachSessionManager(SessionManager *manager);

    // Answers the decoded JSON of a 200 answer (null for an empty body); throws
    // CloudClientException for other statuses, time-outs and network failures.
    // Coroutines take their arguments by value: references would dangle after a suspension.
    QCoro::Task<base::Json> callServerEndpoint(QString endpoint, QString method, base::Json arguments);

    template<typename T>
    QCoro::Task<T> call(QString endpoint, QString method, base::Json arguments = base::Json::object())
    {
        base::Json result = co_await callServerEndpoint(endpoint, method, std::move(arguments));
        if constexpr (std::is_void_v<T>)
            co_return;
        else
            co_return Protocol::instance().deserialize<T>(result);
    }

    EndpointUnifiedQuery unifiedQuery;
    EndpointUpload upload;
    EndpointDuvuZirContent duvuZirContent;
    EndpointDuvuZir duvuZir;
    EndpointZoltFile zoltFile;
    EndpointZoltLink zoltLink;
    EndpointZoltNote zoltNote;
    EndpointZoltNoteShare zoltNoteShare;
    EndpointZoltTask zoltTask;
    EndpointZoltTaskNodeFile zoltTaskNodeFile;
    EndpointZoltTaskNodeIssue zoltTaskNodeIssue;
    EndpointZoltTaskNodeLink zoltTaskNodeLink;
    EndpointZoltTaskNodeRecord zoltTaskNodeRecord;
    EndpointZoltTaskStatistic zoltTaskStatistic;
    EndpointZoltUser zoltUser;
    EndpointZoltbakStorage zoltbakStorage;
    Modules modules;

private:
    QString _host;
    std::shared_ptr<AuthenticationKeyManager> _keyManager;
    std::shared_ptr<ConnectivityMonitor> _monitor;
    // Shared with running calls, so a client dropped mid-call leaves their replies valid.
    std::shared_ptr<QNetworkAccessManager> _network;
    std::chrono::milliseconds _timeout{20000};
    QPointer<SessionManager> _sessionManager;
};

} // namespace cloud_client
