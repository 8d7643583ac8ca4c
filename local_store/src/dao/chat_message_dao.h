/*
 * Declares the data access for chat messages and for generated files, both keyed by session uuid
 * and reached through getInstance, which yields one object per database path.
 */
#pragma once

#include "local_store/src/dao/dao_cache.h"
#include "local_store/src/models/ai_chat_records.h"

#include <qcoro/qcorotask.h>

#include <QList>

namespace local_store {

class ChatMessageDao final
{
public:
    static ChatMessageDao &getInstance(const std::shared_ptr<DatabaseHandle> &db);
    static void resetForTesting();

    // Oldest first.
    QCoro::Task<QList<ChatMessageInfo>> queryBySessionUuid(QString sessionUuid);
    // All or nothing, in one transaction.
    QCoro::Task<void> insertBatch(QList<ChatMessageInfo> messages);
    // Sets the deleted flag; queryBySessionUuid then skips the rows.
    QCoro::Task<int> deleteBySessionUuid(QString sessionUuid);

private:
    // DaoCache creates the object with new, which the private constructor allows only to friends.
    friend class DaoCache<ChatMessageDao>;
    explicit ChatMessageDao(std::shared_ptr<DatabaseHandle> db) : _db(std::move(db)) {}
    std::shared_ptr<DatabaseHandle> _db;
};

class GeneratedFileDao final
{
public:
    static GeneratedFileDao &getInstance(const std::shared_ptr<DatabaseHandle> &db);
    static void resetForTesting();

    // Flags the file records only; messages need ChatMessageDao's own call.
    QCoro::Task<int> deleteBySessionUuid(QString sessionUuid);

private:
    friend class DaoCache<GeneratedFileDao>;
    explicit GeneratedFileDao(std::shared_ptr<DatabaseHandle> db) : _db(std::move(db)) {}
    std::shared_ptr<DatabaseHandle> _db;
};

} // namespace local_store
