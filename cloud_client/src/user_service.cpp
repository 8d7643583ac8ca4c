#include "cloud_client/src/user_service.h"
#include "base/app_context.h"

#include "base/date_time.h"
#include "base/reset_registry.h"
#include "cloud_client/src/client.h"
#include "cloud_client/src/cloud_session.h"
#include "cloud_client/src/protocol/field_kinds.h"
#include "cloud_client/src/runtime/config_store.h"
#include "cloud_client/src/session_manager.h"

#include <QDebug>
#include <QPointer>

namespace cloud_client {

namespace {

std::unique_ptr<UserServiceImpl> &slot()
{
    static std::unique_ptr<UserServiceImpl> service;
    return service;
}

std::optional<base::Json> storedJson(const ConfigStore *store, const QString &key)
{
    if (!store)
        return std::nullopt;
    auto text = store->readConfig(key);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return base::tryParseJson(*text);
}

} // namespace

UserServiceImpl &UserServiceImpl::instance()
{
    base::AppContext::checkLookup("UserServiceImpl");
    auto &service = slot();
    if (!service)
        service.reset(new UserServiceImpl);
    [[maybe_unused]] static const bool registered = base::registerReset(&UserServiceImpl::resetForTesting);
    return *service;
}

void UserServiceImpl::resetForTesting()
{
    slot().reset();
}

UserServiceImpl::UserServiceImpl() : _officialUrl(defaultOfficialServerUrl()) {}
UserServiceImpl::~UserServiceImpl() = default;

QString UserServiceImpl::defaultOfficialServerUrl()
{
    return QStringLiteral("https://cloud.tavrio.app/");
}

void UserServiceImpl::setConfigStore(ConfigStore *store)
{
    _store = store;
}

void UserServiceImpl::setOfficialServerUrl(const QString &url)
{
    _officialUrl = normalizedServerUrl(url);
}

std::optional<base::Json> UserServiceImpl::loginInfo() const
{
    auto json = storedJson(_store, kLoginInfoKey);
    if (!json || !json->is_object())
        return std::nullopt;
    return json;
}

std::optional<QString> UserServiceImpl::currentUserEmail() const
{
    auto info = loginInfo();
    return info ? fields::Text::read(*info, "email") : std::nullopt;
}

std::optional<qint64> UserServiceImpl::currentLocalUserId() const
{
    auto info = loginInfo();
    if (!info)
        return std::nullopt;
    const base::Json *value = fields::find(*info, "userId");
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_string()) {
        bool ok = false;
        const qint64 id = base::fromStd(value->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(id) : std::nullopt;
    }
    return std::nullopt;
}

bool UserServiceImpl::currentIsLocal() const
{
    auto info = loginInfo();
    return info ? fields::Bool::read(*info, "isLocalStorage").value_or(false) : false;
}

std::optional<QString> UserServiceImpl::currentUserIcon() const
{
    if (!_sessionManager || !_sessionManager->signedInUser())
        return std::nullopt;
    return _sessionManager->signedInUser()->imageUrl;
}

int UserServiceImpl::addListener(std::function<void()> listener)
{
    const int id = _nextListener++;
    _listeners.insert(id, std::move(listener));
    return id;
}

void UserServiceImpl::removeListener(int id)
{
    _listeners.remove(id);
}

void UserServiceImpl::notifyListeners()
{
    // A listener that throws must not stop the others or the caller.
    const auto listeners = _listeners;
    for (const auto &listener : listeners) {
        try {
            listener();
        } catch (const std::exception &e) {
            qWarning() << "account listener failed:" << e.what();
        }
    }
    emit changed();
}

QCoro::Task<void> UserServiceImpl::saveCurrentLoginInfo(base::Json info)
{
    if (_store)
        _store->writeConfig(kLoginInfoKey, base::jsonToString(info));
    notifyListeners();
    co_return;
}

QCoro::Task<void> UserServiceImpl::clearCurrentLoginInfo()
{
    if (_store)
        _store->writeConfig(kLoginInfoKey, QString());
    notifyListeners();
    co_return;
}

QCoro::Task<std::shared_ptr<Client>> UserServiceImpl::createCloudClient(QString email)
{
    if (!_store)
        throw std::logic_error("the account session has no configuration store");
    QPointer<UserServiceImpl> guard(this);
    const quint64 ticket = ++_creationTicket;
    CloudSession session = co_await createCloudSession(_officialUrl, email, *_store);
    // A stale creation (say, for the e-mail of an earlier run) must not
    // replace the client of a login made meanwhile.
    if (!guard || ticket != _creationTicket)
        co_return session.client;
    _client = session.client;
    _sessionManager = session.sessionManager;
    notifyListeners();
    co_return session.client;
}

void UserServiceImpl::startCreatingClient()
{
    if (_creating)
        return;
    auto email = currentUserEmail();
    if (!email)
        return;
    _creating = true;
    QPointer<UserServiceImpl> guard(this);
    [](QPointer<UserServiceImpl> self, QString address) -> QCoro::Task<void> {
        try {
            co_await self->createCloudClient(address);
        } catch (const std::exception &e) {
            // Nobody waits for this creation; the next getter call tries again.
            qWarning() << "creating the cloud client failed:" << e.what();
        }
        if (self)
            self->_creating = false;
    }(guard, *email);
}

std::shared_ptr<Client> UserServiceImpl::getCurrentClient()
{
    if (!_client)
        startCreatingClient();
    return _client;
}

std::shared_ptr<SessionManager> UserServiceImpl::getCurrentSessionManager()
{
    if (!_sessionManager)
        startCreatingClient();
    return _sessionManager;
}

QCoro::Task<std::shared_ptr<Client>> UserServiceImpl::initCurrentCloudClient()
{
    // A copy: clang moves from a member named in co_return, which emptied the cached client.
    if (auto client = _client)
        co_return client;
    co_return co_await createCloudClient(currentUserEmail().value_or(QString()));
}

QCoro::Task<std::optional<UserInfo>> UserServiceImpl::login(QString email, QString password)
{
    const QString address = email.trimmed();
    QPointer<UserServiceImpl> guard(this);
    auto client = co_await createCloudClient(address);
    auto user = co_await client->modules.auth.authenticate(address, password);
    if (!user || !guard)
        co_return user;
    base::Json info = base::Json::object();
    info["email"] = base::toStd(address);
    info["loginTime"] = base::toStd(base::DateTime::now().toLocal().toIso8601());
    co_await saveCurrentLoginInfo(std::move(info));
    co_return user;
}

QCoro::Task<bool> UserServiceImpl::logout()
{
    QPointer<UserServiceImpl> guard(this);
    bool accepted = true;
    if (auto session = _sessionManager)
        accepted = co_await session->signOutDevice();
    if (guard)
        co_await clearCurrentLoginInfo();
    co_return accepted;
}

QList<ServerEntry> UserServiceImpl::getServerList() const
{
    auto json = storedJson(_store, kServerListKey);
    if (!json || !json->is_array())
        return {};
    QList<ServerEntry> entries;
    try {
        for (const auto &item : *json)
            entries << ServerEntry::fromJson(item);
    } catch (const RecordError &) {
        return {};
    }
    return entries;
}

std::optional<ServerEntry> UserServiceImpl::getSelectedServer() const
{
    auto json = storedJson(_store, kSelectedServerKey);
    if (!json || !json->is_object())
        return std::nullopt;
    try {
        return ServerEntry::fromJson(*json);
    } catch (const RecordError &) {
        return std::nullopt;
    }
}

} // namespace cloud_client
