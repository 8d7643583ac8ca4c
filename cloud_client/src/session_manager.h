#pragma once

#include "cloud_client/src/runtime/auth_records.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <memory>
#include <optional>

namespace cloud_client {

class Client;

// The signed-in user of one client. Initialising loads the user cached on
// this device, then asks the server; a failed call keeps the cache, so a
// signed-in user is known offline.
class SessionManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SessionManager)

public:
    explicit SessionManager(std::shared_ptr<Client> client, QObject *parent = nullptr);
    ~SessionManager() override;

    QCoro::Task<void> initialize();

    const std::optional<UserInfo> &signedInUser() const { return _user; }
    bool isSignedIn() const { return _user.has_value(); }
    std::optional<QString> authHeaderValue() const;
    Client &client() const { return *_client; }

    // Called by the client's authentication module after a sign-in.
    void registerSignedInUser(const UserInfo &user);

    // The server is told first, as a courtesy. The session key and the cached
    // user are removed here in any case, so a failed call never leaves a
    // usable key behind; the answer says whether the server accepted it.
    QCoro::Task<bool> signOutDevice();

    // The storage entry of the cached user: "tavrio_user_info_<run mode>".
    QString userEntryName() const;

signals:
    void signedInUserChanged();

private:
    void setUser(const std::optional<UserInfo> &user);
    void clearLocalSession();

    std::shared_ptr<Client> _client;
    std::optional<UserInfo> _user;
};

} // namespace cloud_client
