#include "app/service/import/local_data_service.h"
#include "base/app_context.h"

#include "app/service/import/import_kinds.h"
#include "app/service/import/source_database.h"
#include "base/app_paths.h"
#include "base/console.h"
#include "base/error.h"
#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>

#include <QFileInfo>
#include <QStringList>

namespace tavrio {

LocalDataServiceImpl &LocalDataService::instance()
{
    base::AppContext::checkLookup("LocalDataService");
    static LocalDataServiceImpl service;
    return service;
}

QCoro::Task<QString> LocalDataServiceImpl::getDatabasePath()
{
    co_return base::documentsDir() + QStringLiteral("/tavrio_local.db");
}

QCoro::Task<QList<LocalImportSource>> LocalDataServiceImpl::getLocalUsers()
{
    const QString path = co_await getDatabasePath();
    if (!QFileInfo(path).isFile())
        co_return {};
    auto db = co_await SourceDatabase::open(path);
    auto job = [](SQLite::Database &raw) {
        return base::sql::query(raw, QStringLiteral("SELECT * FROM zolt_user ORDER BY createTime DESC"));
    };
    const auto rows = co_await db->run(job);
    QList<LocalImportSource> sources;
    for (const auto &row : rows) {
        const qint64 id = row.requireInt(QStringLiteral("id"));
        const DataStats stats = co_await getDataStats(id, path);
        const auto email = row.optText(QStringLiteral("email"));
        const auto userName = row.contains(QStringLiteral("userName")) ? row.optText(QStringLiteral("userName"))
                                                                       : std::nullopt;
        sources << LocalImportSource(id, path, email, userName, stats);
    }
    co_return sources;
}

QCoro::Task<DataStats> LocalDataServiceImpl::getDataStats(qint64 localUserId, QString dbPath)
{
    try {
        auto db = co_await SourceDatabase::open(dbPath);
        base::printLine(QStringLiteral("[DEBUG] LocalDataServiceImpl: Getting data stats for userId=%1, dbPath=%2")
                            .arg(localUserId)
                            .arg(dbPath));
        const auto counts = co_await db->countKinds(localUserId, false);
        QStringList listed;
        for (const auto &kind : importKinds()) {
            base::printLine(QStringLiteral("[DEBUG] _countQuery: %1 => %2").arg(kind.table).arg(counts.value(kind.type)));
            listed << QString::number(counts.value(kind.type));
        }
        base::printLine(QStringLiteral("[DEBUG] LocalDataServiceImpl: Query results: [") + listed.join(QStringLiteral(", "))
                        + u']');
        const DataStats stats = statsOfKindCounts(counts);
        base::printLine(QStringLiteral("[DEBUG] LocalDataServiceImpl: Final stats: ") + stats.compactSummary());
        co_return stats;
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("[DEBUG] LocalDataServiceImpl: Error getting data stats: ") + base::errorMessage(e));
        co_return DataStats::empty();
    }
}

} // namespace tavrio
