/*
 * Keeps chat sessions in the ai_chat_session table, with uuid as the key for lookup, update and
 * delete. Each operation builds a job, runs it on the DatabaseHandle and awaits the result; rows
 * are decoded inside the job. Deletion sets a flag that queryAll filters on and queryByUuid
 * ignores.
 */
#include "local_store/src/dao/chat_session_dao.h"

#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>

namespace local_store {

ChatSessionDao &ChatSessionDao::getInstance(const std::shared_ptr<DatabaseHandle> &db)
{
    return DaoCache<ChatSessionDao>::get(db);
}

void ChatSessionDao::resetForTesting()
{
    DaoCache<ChatSessionDao>::reset();
}

QCoro::Task<QList<ChatSessionInfo>> ChatSessionDao::queryAll()
{
    auto job = [](SQLite::Database &db) {
        QList<ChatSessionInfo> out;
        for (const base::RowMap &row : base::sql::query(db, QStringLiteral("SELECT * FROM ai_chat_session WHERE deleted IS NULL OR "
                                                               "deleted = 0 ORDER BY modifiedOn DESC")))
            out.append(ChatSessionInfo::fromMap(row));
        return out;
    };
    co_return co_await _db->run(std::move(job));
}

QCoro::Task<std::optional<ChatSessionInfo>> ChatSessionDao::queryByUuid(QString uuid)
{
    // The return type is spelled out because nullopt and a ChatSessionInfo can't be deduced to one
    // type.
    auto job = [uuid](SQLite::Database &db) -> std::optional<ChatSessionInfo> {
        auto row = base::sql::queryFirst(db, QStringLiteral("SELECT * FROM ai_chat_session WHERE uuid = ?"), {uuid});
        if (!row)
            return std::nullopt;
        return ChatSessionInfo::fromMap(*row);
    };
    co_return co_await _db->run(std::move(job));
}

QCoro::Task<qint64> ChatSessionDao::insert(ChatSessionInfo info)
{
    const base::RowMap row = info.toMap();
    auto job = [row](SQLite::Database &db) {
        return base::sql::insert(db, QStringLiteral("ai_chat_session"), row, base::sql::Conflict::Replace);
    };
    co_return co_await _db->run(std::move(job));
}

QCoro::Task<int> ChatSessionDao::update(ChatSessionInfo info)
{
    // No time is stamped here, so modifiedOn, which orders queryAll, is left to the caller's
    // record.
    const base::RowMap row = info.toMap();
    const QString uuid = info.uuid;
    auto job = [row, uuid](SQLite::Database &db) {
        return base::sql::update(db, QStringLiteral("ai_chat_session"), row, QStringLiteral("uuid = ?"), {uuid});
    };
    co_return co_await _db->run(std::move(job));
}

QCoro::Task<int> ChatSessionDao::deleteByUuid(QString uuid)
{
    auto job = [uuid](SQLite::Database &db) {
        // Touches the session row alone; its messages and generated files have their own
        // deleteBySessionUuid.
        return base::sql::execute(db, QStringLiteral("UPDATE ai_chat_session SET deleted = 1 WHERE uuid = ?"), {uuid});
    };
    co_return co_await _db->run(std::move(job));
}

} // namespace local_store
