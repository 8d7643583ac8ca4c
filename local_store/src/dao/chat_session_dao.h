/*
 * Declares the data access for chat sessions; one object per database path, obtained through
 * getInstance, offers each operation as an awaitable task.
 */
#pragma once

#include "local_store/src/dao/dao_cache.h"
#include "local_store/src/models/ai_chat_records.h"

#include <qcoro/qcorotask.h>

#include <QList>

namespace local_store {

class ChatSessionDao final
{
public:
    static ChatSessionDao &getInstance(const std::shared_ptr<DatabaseHandle> &db);
    static void resetForTesting();

    // Live sessions, most recently modified first.
    QCoro::Task<QList<ChatSessionInfo>> queryAll();
    // Soft-deleted sessions included.
    QCoro::Task<std::optional<ChatSessionInfo>> queryByUuid(QString uuid);
    QCoro::Task<qint64> insert(ChatSessionInfo info);
    QCoro::Task<int> update(ChatSessionInfo info);
    // Sets a flag; queryByUuid still finds the row afterwards.
    QCoro::Task<int> deleteByUuid(QString uuid);

private:
    friend class DaoCache<ChatSessionDao>;
    explicit ChatSessionDao(std::shared_ptr<DatabaseHandle> db) : _db(std::move(db)) {}
    std::shared_ptr<DatabaseHandle> _db;
};

} // namespace local_store
