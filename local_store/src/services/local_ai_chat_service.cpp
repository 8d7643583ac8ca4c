#include "local_store/src/services/local_ai_chat_service.h"

#include "local_store/src/dao/ai_provider_config_dao.h"
#include "local_store/src/dao/chat_message_dao.h"
#include "local_store/src/dao/chat_session_dao.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/instance_map.h"

#include "base/error.h"

namespace local_store {

LocalAIChatService::LocalAIChatService(std::optional<QString> path) : _path(std::move(path)) {}

LocalAIChatService &LocalAIChatService::getInstance(std::optional<QString> databasePath)
{
    const QString key = databasePath ? *databasePath : QStringLiteral("default");
    return InstanceMap<LocalAIChatService>::get(key, [&] { return new LocalAIChatService(databasePath); });
}

void LocalAIChatService::resetForTesting()
{
    InstanceMap<LocalAIChatService>::reset();
}

QCoro::Task<std::shared_ptr<DatabaseHandle>> LocalAIChatService::initDaos()
{
    if (!_db) {
        const std::weak_ptr<bool> alive = _alive;
        auto db = co_await LocalDatabase::getInstance(_path);
        // Reset while the file opened: the caller's work is dropped.
        if (alive.expired())
            throw base::Error(QStringLiteral("聊天存储已关闭"));
        if (!_db)
            _db = db;
    }
    // The DAO caches bind one instance per handle on first request.
    ChatSessionDao::getInstance(_db);
    ChatMessageDao::getInstance(_db);
    GeneratedFileDao::getInstance(_db);
    AIProviderConfigDao::getInstance(_db);
    auto copy = _db;
    co_return copy;
}

QCoro::Task<QList<base::RowMap>> LocalAIChatService::getSessions()
{
    auto db = co_await initDaos();
    const auto sessions = co_await ChatSessionDao::getInstance(db).queryAll();
    QList<base::RowMap> out;
    for (const auto &s : sessions)
        out << s.toMap();
    co_return out;
}

QCoro::Task<std::optional<base::RowMap>> LocalAIChatService::getSession(QString uuid)
{
    auto db = co_await initDaos();
    const auto session = co_await ChatSessionDao::getInstance(db).queryByUuid(uuid);
    if (!session)
        co_return std::nullopt;
    co_return session->toMap();
}

QCoro::Task<void> LocalAIChatService::createSession(base::RowMap session)
{
    auto db = co_await initDaos();
    ChatSessionInfo info = ChatSessionInfo::fromMap(session);
    co_await ChatSessionDao::getInstance(db).insert(std::move(info));
}

QCoro::Task<void> LocalAIChatService::updateSession(base::RowMap session)
{
    auto db = co_await initDaos();
    ChatSessionInfo info = ChatSessionInfo::fromMap(session);
    co_await ChatSessionDao::getInstance(db).update(std::move(info));
}

QCoro::Task<void> LocalAIChatService::deleteSession(QString uuid)
{
    auto db = co_await initDaos();
    co_await ChatSessionDao::getInstance(db).deleteByUuid(uuid);
    co_await ChatMessageDao::getInstance(db).deleteBySessionUuid(uuid);
    co_await GeneratedFileDao::getInstance(db).deleteBySessionUuid(uuid);
}

QCoro::Task<QList<base::RowMap>> LocalAIChatService::getMessages(QString sessionUuid)
{
    auto db = co_await initDaos();
    const auto messages = co_await ChatMessageDao::getInstance(db).queryBySessionUuid(sessionUuid);
    QList<base::RowMap> out;
    for (const auto &m : messages)
        out << m.toMap();
    co_return out;
}

QCoro::Task<void> LocalAIChatService::addMessages(QList<base::RowMap> messages)
{
    auto db = co_await initDaos();
    QList<ChatMessageInfo> infos;
    for (const base::RowMap &m : messages)
        infos << ChatMessageInfo::fromMap(m);
    co_await ChatMessageDao::getInstance(db).insertBatch(std::move(infos));
}

QCoro::Task<void> LocalAIChatService::deleteMessages(QString sessionUuid)
{
    auto db = co_await initDaos();
    co_await ChatMessageDao::getInstance(db).deleteBySessionUuid(sessionUuid);
}

} // namespace local_store
