#include "cloud_client/src/session_manager.h"

#include "cloud_client/src/client.h"
#include "cloud_client/src/runtime/authentication_key_manager.h"

#include <QDebug>

namespace cloud_client {

SessionManager::SessionManager(std::shared_ptr<Client> client, QObject *parent)
    : QObject(parent), _client(std::move(client))
{
    _client->attachSessionManager(this);
}

SessionManager::~SessionManager()
{
    if (_client->sessionManager() == this)
        _client->attachSessionManager(nullptr);
}

QString SessionManager::userEntryName() const
{
    auto *keys = _client->authenticationKeyManager();
    return QStringLiteral("tavrio_user_info_") + (keys ? keys->runMode() : QStringLiteral("production"));
}

std::optional<QString> SessionManager::authHeaderValue() const
{
    auto *keys = _client->authenticationKeyManager();
    return keys ? keys->getHeaderValue() : std::nullopt;
}

void SessionManager::setUser(const std::optional<UserInfo> &user)
{
    auto *keys = _client->authenticationKeyManager();
    if (keys) {
        if (user)
            keys->storage().setString(userEntryName(), user->toString());
        else
            keys->storage().remove(userEntryName());
    }
    const bool changed = user.has_value() != _user.has_value()
                         || (user && user->toString() != _user->toString());
    _user = user;
    if (changed)
        emit signedInUserChanged();
}

void SessionManager::registerSignedInUser(const UserInfo &user)
{
    setUser(user);
}

QCoro::Task<void> SessionManager::initialize()
{
    auto *keys = _client->authenticationKeyManager();
    if (keys) {
        if (auto cached = keys->storage().getString(userEntryName())) {
            auto json = base::tryParseJson(*cached);
            try {
                if (json)
                    _user = UserInfo::fromJson(*json);
            } catch (const RecordError &) {
                _user.reset();
            }
        }
    }
    if (!keys || !keys->get()) {
        // Without a key the server can only answer "nobody".
        setUser(std::nullopt);
        co_return;
    }
    QPointer<SessionManager> guard(this);
    try {
        auto user = co_await _client->modules.auth.getUserInfo();
        if (guard)
            setUser(user);
    } catch (const std::exception &e) {
        qWarning() << "session refresh failed, keeping the cached user:" << e.what();
    }
}

void SessionManager::clearLocalSession()
{
    if (auto *keys = _client->authenticationKeyManager())
        keys->remove();
    setUser(std::nullopt);
}

QCoro::Task<bool> SessionManager::signOutDevice()
{
    auto *keys = _client->authenticationKeyManager();
    if (!_user && (!keys || !keys->get()))
        co_return true;
    QPointer<SessionManager> guard(this);
    bool accepted = true;
    try {
        co_await _client->modules.auth.signOutDevice();
    } catch (const std::exception &e) {
        qWarning() << "server sign-out failed:" << e.what();
        accepted = false;
    }
    if (guard)
        clearLocalSession();
    co_return accepted;
}

} // namespace cloud_client
