#pragma once

#include "base/json_util.h"
#include "cloud_client/src/runtime/auth_records.h"
#include "cloud_client/src/server_entry.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace cloud_client {

class Client;
class ConfigStore;
class SessionManager;

// The account session: which cloud account is signed in (the login
// information in the configuration store), the client of the official server
// with its session manager, and the saved server list. `changed` fires after
// every change of the login information and after a client is created.
class UserServiceImpl final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserServiceImpl)

public:
    static UserServiceImpl &instance();
    static void resetForTesting();
    ~UserServiceImpl() override;

    static inline const QString kLoginInfoKey = QStringLiteral("tavrio.user.loginInfo");
    static inline const QString kServerListKey = QStringLiteral("tavrio.server.serverList");
    static inline const QString kSelectedServerKey = QStringLiteral("tavrio.server.selectedServer");
    static QString defaultOfficialServerUrl();

    // Set by the app at start-up, before any other call.
    void setConfigStore(ConfigStore *store);
    void setOfficialServerUrl(const QString &url);
    const QString &officialServerUrl() const { return _officialUrl; }

    // Throws TypeError when a stored "email" is no text.
    std::optional<QString> currentUserEmail() const;
    std::optional<qint64> currentLocalUserId() const;
    // Throws TypeError when a stored "isLocalStorage" is no boolean.
    bool currentIsLocal() const;
    std::optional<QString> currentUserIcon() const;

    QCoro::Task<void> saveCurrentLoginInfo(base::Json loginInfo);
    // The cached client and session manager stay.
    QCoro::Task<void> clearCurrentLoginInfo();

    // When creations overlap, the one started last becomes current; an
    // earlier one that finishes later does not replace it.
    QCoro::Task<std::shared_ptr<Client>> createCloudClient(QString email);
    // When there is none yet and an e-mail is stored, starts making it without
    // waiting and answers null for this call.
    std::shared_ptr<Client> getCurrentClient();
    std::shared_ptr<SessionManager> getCurrentSessionManager();
    QCoro::Task<std::shared_ptr<Client>> initCurrentCloudClient();

    // The account pages' order: client for the e-mail first, then the sign-in,
    // then the login information. Answers the user, or nothing when refused.
    QCoro::Task<std::optional<UserInfo>> login(QString email, QString password);
    // Signs this device out and clears the login information. The local key
    // and cached user go in every case; false means the server was not told.
    QCoro::Task<bool> logout();

    // Listeners of the change notifier; each is called even when another throws.
    int addListener(std::function<void()> listener);
    void removeListener(int id);

    QList<ServerEntry> getServerList() const;
    std::optional<ServerEntry> getSelectedServer() const;

signals:
    void changed();

private:
    UserServiceImpl();
    std::optional<base::Json> loginInfo() const;
    void startCreatingClient();
    void notifyListeners();

    ConfigStore *_store = nullptr;
    QString _officialUrl;
    std::shared_ptr<Client> _client;
    std::shared_ptr<SessionManager> _sessionManager;
    bool _creating = false;
    quint64 _creationTicket = 0;
    QMap<int, std::function<void()>> _listeners;
    int _nextListener = 1;
};

inline UserServiceImpl &userCacheService()
{
    return UserServiceImpl::instance();
}

} // namespace cloud_client
