#pragma once

#include "base/sql/row_map.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <memory>
#include <optional>

namespace local_store {

class DatabaseHandle;

// Chat sessions and messages of one database file, as maps in column order.
class LocalAIChatService final
{
public:
    static LocalAIChatService &getInstance(std::optional<QString> databasePath = std::nullopt);
    static void resetForTesting();

    QCoro::Task<QList<base::RowMap>> getSessions();
    QCoro::Task<std::optional<base::RowMap>> getSession(QString uuid);
    QCoro::Task<void> createSession(base::RowMap session);
    QCoro::Task<void> updateSession(base::RowMap session);
    QCoro::Task<void> deleteSession(QString uuid);
    QCoro::Task<QList<base::RowMap>> getMessages(QString sessionUuid);
    QCoro::Task<void> addMessages(QList<base::RowMap> messages);
    QCoro::Task<void> deleteMessages(QString sessionUuid);

private:
    explicit LocalAIChatService(std::optional<QString> path);
    QCoro::Task<std::shared_ptr<DatabaseHandle>> initDaos();

    std::optional<QString> _path;
    std::shared_ptr<DatabaseHandle> _db;
    // Expires with this store, which a reset may delete under a pending open.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace local_store
