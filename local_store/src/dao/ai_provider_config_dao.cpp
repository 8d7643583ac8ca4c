/*
 * Stores AI provider configurations in the ai_provider_config table and tracks which one is
 * selected. Reads run SQL through the shared DatabaseHandle, get row maps back and turn them into
 * records only after the co_await. Writes convert the record first and hand the job copies.
 * Deleting just sets a flag, so the reads filter on kLive, and setSelectedConfig moves the
 * selection inside a single transaction.
 */
#include "local_store/src/dao/ai_provider_config_dao.h"

#include "base/sql/sql.h"

#include "base/clock.h"

#include <SQLiteCpp/Database.h>

namespace local_store {

namespace {
// NULL counts as live, since deleted = 0 alone is not true for NULL. The parentheses matter after
// an AND: isSelected = 1 AND deleted IS NULL OR deleted = 0 would also match unselected rows.
const QString kLive = QStringLiteral("(deleted IS NULL OR deleted = 0)");

QList<AIProviderConfigInfo> decode(const QList<base::RowMap> &rows)
{
    QList<AIProviderConfigInfo> out;
    for (const base::RowMap &row : rows)
        out.append(AIProviderConfigInfo::fromMap(row));
    return out;
}
std::optional<AIProviderConfigInfo> firstOf(const QList<base::RowMap> &rows)
{
    // first() needs a non-empty list, so a query without a match becomes nullopt here.
    if (rows.isEmpty())
        return std::nullopt;
    return AIProviderConfigInfo::fromMap(rows.first());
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
    auto job = [](SQLite::Database &db) {
        return base::sql::query(db, QString(QStringLiteral("SELECT * FROM ai_provider_config WHERE ") + kLive
                                      + QStringLiteral(" ORDER BY isSelected DESC, modifiedOn DESC")));
    };
    const auto rows = co_await _db->run(std::move(job));
    co_return decode(rows);
}

QCoro::Task<std::optional<AIProviderConfigInfo>> AIProviderConfigDao::getSelectedConfig()
{
    // There is no ORDER BY, so this relies on at most one live row being selected.
    auto job = [](SQLite::Database &db) {
        return base::sql::query(db, QString(QStringLiteral("SELECT * FROM ai_provider_config WHERE isSelected = 1 AND ") + kLive
                                      + QStringLiteral(" LIMIT 1")));
    };
    const auto rows = co_await _db->run(std::move(job));
    co_return firstOf(rows);
}

QCoro::Task<int> AIProviderConfigDao::setSelectedConfig(QString uuid)
{
    const qint64 now = base::Clock::current().nowMs();
    auto job = [uuid, now](SQLite::Database &db) {
        // One transaction, so a failure between the steps can't leave the selection cleared.
        // Clearing comes first because it covers the target row too; in the other order it would
        // undo the choice.
        return base::sql::transaction(db, [&] {
            base::sql::execute(db, QString(QStringLiteral("UPDATE ai_provider_config SET isSelected = 0, modifiedOn = ? WHERE ")
                                     + kLive),
                         {now});
            return base::sql::execute(db, QStringLiteral("UPDATE ai_provider_config SET isSelected = 1, modifiedOn = ? WHERE uuid = ?"),
                                {now, uuid});
        });
    };
    co_return co_await _db->run(std::move(job));
}

QCoro::Task<qint64> AIProviderConfigDao::insert(AIProviderConfigInfo info)
{
    const base::RowMap row = info.toMap();
    auto job = [row](SQLite::Database &db) {
        return base::sql::insert(db, QStringLiteral("ai_provider_config"), row, base::sql::Conflict::Replace);
    };
    co_return co_await _db->run(std::move(job));
}

QCoro::Task<int> AIProviderConfigDao::update(AIProviderConfigInfo &info)
{
    // Stamped before toMap so the row carries the new time. info is a reference, so the row and
    // uuid are copied out before the co_await and the caller's record isn't touched after it.
    info.modifiedOn = base::Clock::current().nowMs();
    const base::RowMap row = info.toMap();
    const QString uuid = info.uuid;
    auto job = [row, uuid](SQLite::Database &db) {
        return base::sql::update(db, QStringLiteral("ai_provider_config"), row, QStringLiteral("uuid = ?"), {uuid});
    };
    co_return co_await _db->run(std::move(job));
}

QCoro::Task<std::optional<AIProviderConfigInfo>> AIProviderConfigDao::queryByUuid(QString uuid)
{
    auto job = [uuid](SQLite::Database &db) {
        return base::sql::query(db, QString(QStringLiteral("SELECT * FROM ai_provider_config WHERE uuid = ? AND ") + kLive),
                          {uuid});
    };
    const auto rows = co_await _db->run(std::move(job));
    co_return firstOf(rows);
}

QCoro::Task<int> AIProviderConfigDao::deleteByUuid(QString uuid)
{
    const qint64 now = base::Clock::current().nowMs();
    auto job = [uuid, now](SQLite::Database &db) {
        // The row stays and keeps its isSelected value; getSelectedConfig skips it through kLive.
        return base::sql::execute(db, QStringLiteral("UPDATE ai_provider_config SET deleted = 1, modifiedOn = ? WHERE uuid = ?"),
                            {now, uuid});
    };
    co_return co_await _db->run(std::move(job));
}

} // namespace local_store
