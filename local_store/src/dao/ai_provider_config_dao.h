#pragma once

#include "local_store/src/dao/dao_cache.h"
#include "local_store/src/models/ai_chat_records.h"

#include <qcoro/qcorotask.h>

#include <QList>

namespace local_store {

class AIProviderConfigDao final
{
public:
    static AIProviderConfigDao &getInstance(const std::shared_ptr<DatabaseHandle> &db);
    static void resetForTesting();

    // Selected first, then the most recently changed.
    QCoro::Task<QList<AIProviderConfigInfo>> getAllConfigs();
    QCoro::Task<std::optional<AIProviderConfigInfo>> getSelectedConfig();
    // Keeps at most one live configuration selected; returns the rows the
    // second step changed (0 for an unknown uuid, which leaves none selected).
    QCoro::Task<int> setSelectedConfig(QString uuid);
    QCoro::Task<qint64> insert(AIProviderConfigInfo info);
    // Stamps modifiedOn on the caller's record.
    QCoro::Task<int> update(AIProviderConfigInfo &info);
    QCoro::Task<std::optional<AIProviderConfigInfo>> queryByUuid(QString uuid);
    QCoro::Task<int> deleteByUuid(QString uuid);

private:
    friend class DaoCache<AIProviderConfigDao>;
    explicit AIProviderConfigDao(std::shared_ptr<DatabaseHandle> db) : _db(std::move(db)) {}
    std::shared_ptr<DatabaseHandle> _db;
};

} // namespace local_store
