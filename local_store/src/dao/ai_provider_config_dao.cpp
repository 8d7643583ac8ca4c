#include "local_store/src/dao/ai_provider_config_dao.h"

#include "local_store/src/database/sql.h"

#include <SQLiteCpp/Database.h>

#include <QDateTime>

namespace local_store {

namespace {
const QString kLive = QStringLiteral("(deleted IS NULL OR deleted = 0)");

QList<AIProviderConfigInfo> decode(const QList<RowMap> &rows)
{
    QList<AIProviderConfigInfo> out;
    for (const RowMap &row : rows)
        out.append(AIProviderConfigInfo::fromMap(row));
    return out;
}
} // namespace

AIProviderConfigDao &AIProviderConfigDao::getInstance(const std::shared_ptr<DatabaseHandle> &db)
{
    return DaoCache<AIProviderConfigDao>::get(db);
}

void AIProviderConfigDao::resetForTesting()
{
    DaoCache<AIProviderConfigDao>::reset();
}

// Rows are read on the database thread; keys are opened here, where the
// protected store lives.
QCoro::Task<QList<AIProviderConfigInfo>> AIProviderConfigDao::getAllConfigs()
{
    const auto rows = co_await _db->run([](SQLite::Database &db) {
        return sql::query(db, QString(QStringLiteral("SELECT * FROM ai_provider_config WHERE ") + kLive
                                      + QStringLiteral(" ORDER BY isSelected DESC, modifiedOn DESC")));
    });
    co_return decode(rows);
}

QCoro::Task<std::optional<AIProviderConfigInfo>> AIProviderConfigDao::getSelectedConfig()
{
    const auto rows = co_await _db->run([](SQLite::Database &db) {
        return sql::query(db, QString(QStringLiteral("SELECT * FROM ai_provider_config WHERE isSelected = 1 AND ") + kLive
                                      + QStringLiteral(" LIMIT 1")));
    });
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return AIProviderConfigInfo::fromMap(rows.first());
}

QCoro::Task<int> AIProviderConfigDao::setSelectedConfig(QString uuid)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    co_return co_await _db->run([uuid, now](SQLite::Database &db) {
        return sql::transaction(db, [&] {
            sql::execute(db, QString(QStringLiteral("UPDATE ai_provider_config SET isSelected = 0, modifiedOn = ? WHERE ")
                                     + kLive),
                         {now});
            return sql::execute(db, QStringLiteral("UPDATE ai_provider_config SET isSelected = 1, modifiedOn = ? WHERE uuid = ?"),
                                {now, uuid});
        });
    });
}

QCoro::Task<qint64> AIProviderConfigDao::insert(AIProviderConfigInfo info)
{
    const RowMap row = info.toMap();
    co_return co_await _db->run([row](SQLite::Database &db) {
        return sql::insert(db, QStringLiteral("ai_provider_config"), row, sql::Conflict::Replace);
    });
}

QCoro::Task<int> AIProviderConfigDao::update(AIProviderConfigInfo &info)
{
    info.modifiedOn = QDateTime::currentMSecsSinceEpoch();
    const RowMap row = info.toMap();
    const QString uuid = info.uuid;
    co_return co_await _db->run([row, uuid](SQLite::Database &db) {
        return sql::update(db, QStringLiteral("ai_provider_config"), row, QStringLiteral("uuid = ?"), {uuid});
    });
}

QCoro::Task<std::optional<AIProviderConfigInfo>> AIProviderConfigDao::queryByUuid(QString uuid)
{
    const auto rows = co_await _db->run([uuid](SQLite::Database &db) {
        return sql::query(db, QString(QStringLiteral("SELECT * FROM ai_provider_config WHERE uuid = ? AND ") + kLive),
                          {uuid});
    });
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return AIProviderConfigInfo::fromMap(rows.first());
}

QCoro::Task<int> AIProviderConfigDao::deleteByUuid(QString uuid)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    co_return co_await _db->run([uuid, now](SQLite::Database &db) {
        return sql::execute(db, QStringLiteral("UPDATE ai_provider_config SET deleted = 1, modifiedOn = ? WHERE uuid = ?"),
                            {now, uuid});
    });
}

} // namespace local_store
