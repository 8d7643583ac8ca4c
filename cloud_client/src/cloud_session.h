#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>

namespace cloud_client {

class Client;
class ConfigStore;
class SessionManager;

struct CloudSession
{
    std::shared_ptr<Client> client;
    std::shared_ptr<SessionManager> sessionManager;
};

// Hex SHA-256 of the server address followed directly by the e-mail: the
// prefix of the client's session entries in the configuration store.
QString sessionKeyPrefix(const QString &serverUrl, const QString &email);

// The address with a "/" at its end.
QString normalizedServerUrl(const QString &serverUrl);

// Makes a client for the server and the e-mail, its key storage in the
// configuration store (protected), and a session manager over it, and waits
// for the session manager to initialise. It does not sign in.
QCoro::Task<CloudSession> createCloudSession(QString serverUrl, QString email, ConfigStore &store);

} // namespace cloud_client
