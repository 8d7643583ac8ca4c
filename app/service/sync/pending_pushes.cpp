#include "app/service/sync/pending_pushes.h"

#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/service/tag/row_map_json.h"
#include "app/utils/space_util.h"
#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/database/model_converter.h"

#include <SQLiteCpp/Database.h>

#include <QHash>

namespace tavrio {

namespace {

using local_store::ModelConverter;

// A stored row in the shape its service pushes it.
using RowToJson = base::Json (*)(const base::RowMap &row);

template<auto FromMap>
base::Json entityJson(const base::RowMap &row)
{
    return FromMap(row).toJson();
}

struct Kind
{
    ZoltbakDataType type;
    const char *table;
    RowToJson toJson;
};

// Files and tags are pushed as their stored rows; the others as records.
const Kind kKinds[] = {
    {ZoltbakDataType::note, "zolt_note", &entityJson<&ModelConverter::noteFromMap>},
    {ZoltbakDataType::docRepository, "zolt_doc_repository", &entityJson<&ModelConverter::docRepositoryFromMap>},
    {ZoltbakDataType::docGroup, "zolt_doc_group", &entityJson<&ModelConverter::docGroupFromMap>},
    {ZoltbakDataType::docNode, "zolt_doc_node", &entityJson<&ModelConverter::docNodeFromMap>},
    {ZoltbakDataType::docNodeContent, "zolt_doc_node_content", &entityJson<&ModelConverter::docNodeContentFullFromMap>},
    {ZoltbakDataType::task, "zolt_task", &entityJson<&ModelConverter::taskFromMap>},
    {ZoltbakDataType::taskNode, "zolt_task_node", &entityJson<&ModelConverter::taskNodeFromMap>},
    {ZoltbakDataType::taskNodeNote, "zolt_task_node_note", &entityJson<&ModelConverter::taskNodeNoteFromMap>},
    {ZoltbakDataType::taskNodeFile, "zolt_task_node_file", &entityJson<&ModelConverter::taskNodeFileFromMap>},
    {ZoltbakDataType::taskNodeIssue, "zolt_task_node_issue", &entityJson<&ModelConverter::taskNodeIssueFromMap>},
    {ZoltbakDataType::taskNodeLink, "zolt_task_node_link", &entityJson<&ModelConverter::taskNodeLinkFromMap>},
    {ZoltbakDataType::taskNodeRecord, "zolt_task_node_record", &entityJson<&ModelConverter::taskNodeRecordFromMap>},
    {ZoltbakDataType::link, "zolt_link", &entityJson<&ModelConverter::linkFromMap>},
    {ZoltbakDataType::linkSet, "zolt_link_set", &entityJson<&ModelConverter::linkSetFromMap>},
    {ZoltbakDataType::file, "zolt_file_info", &rowMapToJson},
    {ZoltbakDataType::tag, "zolt_tag", &rowMapToJson},
};

const Kind *kindOf(ZoltbakDataType type)
{
    for (const Kind &kind : kKinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

const Kind *kindOf(const QString &table)
{
    for (const Kind &kind : kKinds) {
        if (table == QLatin1String(kind.table))
            return &kind;
    }
    return nullptr;
}

QString uuidText(const base::Json &row)
{
    auto it = row.find("uuid");
    if (it == row.end() || it->is_null())
        return {};
    return it->is_string() ? base::fromStd(it->get<std::string>()) : base::fromStd(it->dump());
}

QString uuidText(const base::RowMap &row)
{
    const auto value = row.value(QStringLiteral("uuid"));
    return std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString();
}

QString marks(qsizetype n)
{
    QStringList out;
    for (qsizetype i = 0; i < n; ++i)
        out << QStringLiteral("?");
    return out.join(u',');
}

// Well under SQLite's limit of bound values.
constexpr qsizetype kChunk = 400;

QCoro::Task<std::shared_ptr<local_store::DatabaseHandle>> databaseOf(const QString &spaceId)
{
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
    co_return co_await local_store::LocalDatabase::getInstance(path);
}

} // namespace

PendingPushes::Versions PendingPushes::versionsOf(const std::vector<base::Json> &rows)
{
    Versions versions;
    for (const auto &row : rows) {
        const QString uuid = uuidText(row);
        if (!uuid.isEmpty())
            versions.append({uuid, ZoltbakRowMergeHelper::rowTime(row)});
    }
    return versions;
}

QCoro::Task<void> PendingPushes::settle(QString spaceId, ZoltbakDataType type, Versions versions)
{
    const Kind *kind = kindOf(type);
    if (!kind || versions.isEmpty())
        co_return;
    auto db = co_await databaseOf(spaceId);
    // Read and delete in one job: a write of the same row cannot slip between.
    auto job = [kind, versions = std::move(versions)](SQLite::Database &raw) {
        const QString table = QString::fromLatin1(kind->table);
        for (qsizetype start = 0; start < versions.size(); start += kChunk) {
            QHash<QString, qint64> pushed;
            base::sql::Args ids;
            for (const auto &[uuid, time] : versions.mid(start, kChunk)) {
                pushed[uuid] = std::max(pushed.value(uuid), time);
                ids << uuid;
            }
            const auto stored = base::sql::query(
                raw, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE uuid IN (") + marks(ids.size())
                         + u')',
                ids);
            QStringList newer;
            for (const base::RowMap &row : stored) {
                if (ZoltbakRowMergeHelper::rowTime(kind->toJson(row)) > pushed.value(uuidText(row)))
                    newer << uuidText(row);
            }
            base::sql::Args done{table};
            for (auto it = pushed.constBegin(); it != pushed.constEnd(); ++it) {
                if (!newer.contains(it.key()))
                    done << it.key();
            }
            if (done.size() > 1)
                base::sql::execute(raw,
                                          QStringLiteral("DELETE FROM zolt_pending_push WHERE tableName = ? AND uuid IN (")
                                              + marks(done.size() - 1) + u')',
                                          done);
        }
    };
    co_await db->run(std::move(job));
}

QCoro::Task<std::optional<PendingPushes::Owed>> PendingPushes::nextOwed(QString spaceId, int limit)
{
    auto db = co_await databaseOf(spaceId);
    auto job = [limit](SQLite::Database &raw) -> std::optional<Owed> {
        for (;;) {
            // Only what earlier runs left: this run's rows have their pushes on the way.
            const auto first = base::sql::queryFirst(
                raw, QStringLiteral("SELECT tableName FROM zolt_pending_push WHERE seq <= (SELECT startSeq FROM "
                                    "temp.pending_push_mode) ORDER BY seq LIMIT 1"));
            if (!first)
                return std::nullopt;
            const auto tableValue = first->value(QStringLiteral("tableName"));
            const QString table = std::holds_alternative<QString>(tableValue) ? std::get<QString>(tableValue) : QString();
            const Kind *kind = kindOf(table);
            if (!kind) {
                base::sql::execute(raw, QStringLiteral("DELETE FROM zolt_pending_push WHERE tableName = ?"),
                                          {table});
                continue;
            }
            Owed owed{kind->type, table, {}, 0, {}};
            const auto entries = base::sql::query(
                raw,
                QStringLiteral("SELECT uuid, max(seq) AS last FROM zolt_pending_push WHERE tableName = ? AND seq <= "
                               "(SELECT startSeq FROM temp.pending_push_mode) GROUP BY uuid ORDER BY min(seq) LIMIT ?"),
                {table, qint64(limit)});
            for (const base::RowMap &entry : entries) {
                owed.uuids << uuidText(entry);
                const auto last = entry.value(QStringLiteral("last"));
                if (std::holds_alternative<qint64>(last))
                    owed.upToSeq = std::max(owed.upToSeq, std::get<qint64>(last));
            }
            base::sql::Args ids;
            for (const QString &uuid : std::as_const(owed.uuids))
                ids << uuid;
            const auto stored = base::sql::query(
                raw, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE uuid IN (") + marks(ids.size())
                         + u')',
                ids);
            for (const base::RowMap &row : stored)
                owed.rows.push_back(kind->toJson(row));
            return owed;
        }
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<void> PendingPushes::forget(QString spaceId, Owed owed)
{
    if (owed.uuids.isEmpty())
        co_return;
    auto db = co_await databaseOf(spaceId);
    auto job = [owed = std::move(owed)](SQLite::Database &raw) {
        base::sql::Args args{owed.table, owed.upToSeq};
        for (const QString &uuid : owed.uuids)
            args << uuid;
        base::sql::execute(raw,
                                  QStringLiteral("DELETE FROM zolt_pending_push WHERE tableName = ? AND seq <= ? "
                                                 "AND uuid IN (")
                                      + marks(owed.uuids.size()) + u')',
                                  args);
    };
    co_await db->run(std::move(job));
}

QCoro::Task<int> PendingPushes::count(QString spaceId)
{
    auto db = co_await databaseOf(spaceId);
    auto job = [](SQLite::Database &raw) {
        return raw.execAndGet("SELECT count(*) FROM zolt_pending_push").getInt();
    };
    co_return co_await db->run(std::move(job));
}

} // namespace tavrio
