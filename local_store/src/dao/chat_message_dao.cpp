/*
 * Reads, writes and soft-deletes the chat messages of a session, and soft-deletes its generated
 * files. Both classes share one pattern: copy the arguments into a job, run it on the
 * DatabaseHandle and await its result. Messages are decoded inside the job, so callers get
 * finished records. The two deletes are independent, each flagging rows in its own table only.
 */
#include "local_store/src/dao/chat_message_dao.h"

#include "base/sql/sql.h"
#include "local_store/src/database/sql_batch.h"

#include <SQLiteCpp/Database.h>

namespace local_store {

ChatMessageDao &ChatMessageDao::getInstance(const std::shared_ptr<DatabaseHandle> &db)
{
    return DaoCache<ChatMessageDao>::get(db);
}

void ChatMessageDao::resetForTesting()
{
    DaoCache<ChatMessageDao>::reset();
}

QCoro::Task<QList<ChatMessageInfo>> ChatMessageDao::queryBySessionUuid(QString sessionUuid)
{
    // The parentheses keep the session test on both halves of the OR; without them rows with
    // deleted 0 would match whatever their session.
    auto job = [sessionUuid](SQLite::Database &db) {
        QList<ChatMessageInfo> out;
        for (const base::RowMap &row : base::sql::query(db, QStringLiteral("SELECT * FROM ai_chat_message WHERE sessionUuid = ? AND "
                                                               "(deleted IS NULL OR deleted = 0) ORDER BY createdOn ASC"),
                                            {sessionUuid}))
            out.append(ChatMessageInfo::fromMap(row));
        return out;
    };
    co_return co_await _db->run(std::move(job));
}

QCoro::Task<void> ChatMessageDao::insertBatch(QList<ChatMessageInfo> messages)
{
    // Records become rows before the job is handed over, and the batch moves into the lambda. The
    // lambda isn't mutable, so commit runs on a const SqlBatch.
    SqlBatch batch;
    for (const auto &m : messages)
        batch.insert(QStringLiteral("ai_chat_message"), m.toMap(), base::sql::Conflict::Replace);
    auto job = [batch = std::move(batch)](SQLite::Database &db) { batch.commit(db); };
    co_await _db->run(std::move(job));
}

QCoro::Task<int> ChatMessageDao::deleteBySessionUuid(QString sessionUuid)
{
    auto job = [sessionUuid](SQLite::Database &db) {
        // Rows flagged earlier match again, since the WHERE clause tests the session alone.
        return base::sql::execute(db, QStringLiteral("UPDATE ai_chat_message SET deleted = 1 WHERE sessionUuid = ?"),
                            {sessionUuid});
    };
    co_return co_await _db->run(std::move(job));
}

GeneratedFileDao &GeneratedFileDao::getInstance(const std::shared_ptr<DatabaseHandle> &db)
{
    return DaoCache<GeneratedFileDao>::get(db);
}

void GeneratedFileDao::resetForTesting()
{
    DaoCache<GeneratedFileDao>::reset();
}

QCoro::Task<int> GeneratedFileDao::deleteBySessionUuid(QString sessionUuid)
{
    auto job = [sessionUuid](SQLite::Database &db) {
        return base::sql::execute(db, QStringLiteral("UPDATE ai_generated_file SET deleted = 1 WHERE sessionUuid = ?"),
                            {sessionUuid});
    };
    co_return co_await _db->run(std::move(job));
}

} // namespace local_store
