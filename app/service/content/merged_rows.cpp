#include "app/service/content/merged_rows.h"

#include "app/service/content/row_readers.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/pushed_rows.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/service/sync/zolt_model_convert.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/local_zolt_note_service.h"

#include <QHash>

#include <stdexcept>

namespace tavrio::content {

namespace {

// Written before the winners, so a failure keeps the local row as it is.
QCoro::Task<void> keepReplacedVersions(QString spaceId, ZoltbakDataType type, std::vector<base::Json> versions)
{
    ZoltModelConvert::convertToVoMap(type, versions);
    if (type != ZoltbakDataType::note) {
        for (const auto &row : versions)
            base::printLine(QStringLiteral("本机版本被其他设备的版本替换(") + zoltbakDataTypeName(type)
                            + QStringLiteral("): ")
                            + base::fromStd(row.find("uuid") != row.end() ? row["uuid"].dump() : "null"));
        co_return;
    }
    QList<cloud_client::ZoltNote> notes = recordsOf<cloud_client::ZoltNote>(versions);
    QStringList ids;
    QStringList titles;
    for (const auto &note : notes) {
        ids << note.uuid.toString();
        titles << note.title.value_or(QString());
    }
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
    co_await local_store::LocalZoltNoteService::getInstance(path).keepConflictVersions(std::move(notes));
    SyncConflictNotices::instance().report(spaceId, ids, titles);
}

QString uuidOf(const base::Json &row)
{
    const auto it = row.find("uuid");
    return it != row.end() && it->is_string() ? base::fromStd(it->get<std::string>()) : QString();
}

// The times of the rows this device's table holds now. A local edit reaches
// the merge store only when its push is handed over, so a received row can
// win there against the state before an edit already in the table.
QCoro::Task<QHash<QString, qint64>> tableTimes(QString spaceId, ZoltbakDataType type, QStringList uuids)
{
    QHash<QString, qint64> times;
    const DataKind *kind = &DataKindRegistry::instance().kind(type);
    if (kind->table.isEmpty() || uuids.isEmpty())
        co_return times;
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
    auto db = co_await local_store::LocalDatabase::getInstance(path);
    constexpr qsizetype kChunk = 500;
    for (qsizetype start = 0; start < uuids.size(); start += kChunk) {
        const QStringList chunk = uuids.mid(start, kChunk);
        base::sql::Args args;
        for (const QString &uuid : chunk)
            args << base::SqlValue(uuid);
        // Read as the service pushes them, the form the received rows have.
        auto read = [kind, args, count = chunk.size()](SQLite::Database &raw) {
            return readPushedRows(raw, *kind, QStringLiteral("p.uuid IN (") + base::sql::placeholders(count) + u')',
                                  args);
        };
        for (const PushedRow &row : co_await db->run(std::move(read))) {
            if (!row.error)
                times.insert(uuidOf(row.row), ZoltbakRowMergeHelper::rowTime(row.row));
        }
    }
    co_return times;
}

} // namespace

QCoro::Task<std::vector<base::Json>> mergeWinners(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows)
{
    auto outcome = co_await mergeIntoStore(spaceId, type, std::move(rows));
    co_return co_await winnersOf(std::move(spaceId), type, std::move(outcome));
}

QCoro::Task<MergedBatch> mergeIntoStore(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows)
{
    rows = readableRows(type, std::move(rows));
    MergedBatch batch;
    if (rows.empty())
        co_return batch;
    auto outcome = co_await ZoltbakRowMergeHelper::getInstance(spaceId).mergeBatch(type, std::move(rows));
    for (std::size_t i = 0; i < outcome.rows.size(); ++i) {
        if (!outcome.changed[i])
            continue;
        batch.uuids << uuidOf(outcome.rows[i]);
        batch.times.push_back(ZoltbakRowMergeHelper::rowTime(outcome.rows[i]));
        batch.rows.push_back(std::move(outcome.rows[i]));
    }
    // Converted here, while the batch before may still be written.
    ZoltModelConvert::convertToVoMap(type, batch.rows);
    // Merged rows are maps, none is dropped; were one dropped, rows and times
    // would no longer pair up.
    if (batch.rows.size() != batch.times.size())
        throw std::logic_error("a merged row is no map");
    batch.replacedLocal = std::move(outcome.replacedLocal);
    co_return batch;
}

QCoro::Task<std::vector<base::Json>> winnersOf(QString spaceId, ZoltbakDataType type, MergedBatch batch)
{
    std::vector<base::Json> winners;
    if (batch.rows.empty() && batch.replacedLocal.empty())
        co_return winners;
    const QHash<QString, qint64> local = co_await tableTimes(spaceId, type, batch.uuids);
    winners.reserve(batch.rows.size());
    for (std::size_t i = 0; i < batch.rows.size(); ++i) {
        // An edit made here after the merge store's state is newer: it stays,
        // and its own push carries it to the other devices.
        const auto it = local.constFind(batch.uuids[qsizetype(i)]);
        if (it != local.constEnd() && *it > batch.times[i])
            continue;
        winners.push_back(std::move(batch.rows[i]));
    }
    if (!batch.replacedLocal.empty())
        co_await keepReplacedVersions(spaceId, type, std::move(batch.replacedLocal));
    co_return winners;
}

} // namespace tavrio::content
