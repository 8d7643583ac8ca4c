/*
 * Serves one space's projects from its local database. A call resolves the database path, takes
 * the repository for that path and converts between app records and stored rows; the conversion
 * goes through JSON and a row map, so it relies on both types using the same keys. mergeRows is
 * the method that reconciles: it reads the stored projects, decides row by row and writes two
 * batches, under a lock held from before the read until after the writes. The queries and the
 * single-record writes do not take that lock.
 */
#include "app/service/project/project_service_impl.h"

#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/instance_map.h"
#include "local_store/src/models/zolt_file_info.h"
#include "local_store/src/services/local_project_service.h"

#include <QHash>

#include <algorithm>

namespace tavrio {

namespace {

using local_store::LocalZoltProject;

local_store::LocalProjectService &projects(const QString &path)
{
    return local_store::LocalProjectService::getInstance(path);
}

// The order of the checks matters: is_number is also true for integers, so the integer test must
// come first or 5 would be stored as 5.0. Booleans become 1 or 0, and arrays and objects fall
// through to the end and are kept as JSON text.
base::SqlValue sqlValueOf(const base::Json &value)
{
    if (value.is_null())
        return base::SqlValue{};
    if (value.is_boolean())
        return qint64(value.get<bool>() ? 1 : 0);
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return base::fromStd(value.get<std::string>());
    return base::jsonToString(value);
}

base::RowMap rowMapOf(const base::Json &json)
{
    base::RowMap row;
    for (auto it = json.begin(); it != json.end(); ++it)
        row.append(base::fromStd(it.key()), sqlValueOf(it.value()));
    return row;
}

base::Json jsonOf(const base::RowMap &row)
{
    base::Json json = base::Json::object();
    // Keys and values are parallel lists: the same index in both makes one column.
    const auto &keys = row.keys();
    const auto &values = row.values();
    for (qsizetype i = 0; i < keys.size(); ++i)
        json[base::toStd(keys[i])] = local_store::toJsonValue(values[i]);
    return json;
}

// Both forms share keys and value forms, so a record survives the trip.
template<typename Row, typename Record>
Row toRow(const Record &record)
{
    return Row::fromJson(rowMapOf(record.toJson()));
}

template<typename Record, typename Row>
Record fromRow(const Row &row)
{
    return Record::fromJson(jsonOf(row.toJson()));
}

template<typename Record, typename Row>
QList<Record> fromRows(const QList<Row> &rows)
{
    QList<Record> records;
    records.reserve(rows.size());
    for (const Row &row : rows)
        records.append(fromRow<Record>(row));
    return records;
}

// The latest of a row's times, never before 1970-01-01 00:00 local time.
qint64 latestTime(const LocalZoltProject &row)
{
    // The floor gives a row without times a value to compare, so two such rows tie. In a zone at
    // UTC+8 it is -28800000 ms.
    const QDateTime epochLocal(QDate(1970, 1, 1), QTime(0, 0), base::Clock::current().zone());
    qint64 latest = epochLocal.toMSecsSinceEpoch();
    for (const auto &time : {row.createTime, row.updateTime, row.deleteTime})
        if (time)
            latest = std::max(latest, time->ms());
    return latest;
}

} // namespace

ProjectServiceImpl &ProjectServiceImpl::getInstance(const QString &spaceId)
{
    return base::InstanceMap<ProjectServiceImpl>::get(spaceId, [&] { return new ProjectServiceImpl(spaceId); });
}

void ProjectServiceImpl::resetForTesting()
{
    base::InstanceMap<ProjectServiceImpl>::reset();
}

ProjectServiceImpl::ProjectServiceImpl(QString spaceId)
    : _spaceId(std::move(spaceId))
{
}

ProjectServiceImpl::~ProjectServiceImpl() = default;

// Not a coroutine itself: it passes on the task from SpaceUtil, and the caller awaits it. The path
// is asked for again on each call, not cached here.
QCoro::Task<QString> ProjectServiceImpl::databasePath() const
{
    return SpaceUtil::getDatabasePath(_spaceId);
}

QCoro::Task<QList<ZoltProject>> ProjectServiceImpl::queryProjectList()
{
    const QString path = co_await databasePath();
    const auto rows = co_await projects(path).queryProjectList();
    co_return fromRows<ZoltProject>(rows);
}

// The uuid is taken by value so that it lives in the coroutine's frame across the first await; a
// reference could outlive the caller's string.
QCoro::Task<QList<ZoltProjectModule>> ProjectServiceImpl::queryModules(QString projectUuid)
{
    const QString path = co_await databasePath();
    const auto rows = co_await projects(path).queryModules(std::move(projectUuid));
    co_return fromRows<ZoltProjectModule>(rows);
}

QCoro::Task<QList<ZoltProjectSkill>> ProjectServiceImpl::querySkills(QString projectUuid)
{
    const QString path = co_await databasePath();
    const auto rows = co_await projects(path).querySkills(std::move(projectUuid));
    co_return fromRows<ZoltProjectSkill>(rows);
}

QCoro::Task<QList<ZoltProjectIssue>> ProjectServiceImpl::queryIssues(QString projectUuid)
{
    const QString path = co_await databasePath();
    const auto rows = co_await projects(path).queryIssues(std::move(projectUuid));
    co_return fromRows<ZoltProjectIssue>(rows);
}

QCoro::Task<QList<ZoltProjectPermission>> ProjectServiceImpl::queryPermissions(QString projectUuid)
{
    const QString path = co_await databasePath();
    const auto rows = co_await projects(path).queryPermissions(std::move(projectUuid));
    co_return fromRows<ZoltProjectPermission>(rows);
}

// The result is built from the row the repository hands back, not from the argument, so it shows
// what the repository returned. The optional is filled whenever the call completes; a failure
// leaves as an exception.
QCoro::Task<std::optional<ZoltProjectModule>> ProjectServiceImpl::createModule(ZoltProjectModule module)
{
    const QString path = co_await databasePath();
    auto row = toRow<local_store::LocalZoltProjectModule>(module);
    const auto stored = co_await projects(path).createModule(std::move(row));
    co_return fromRow<ZoltProjectModule>(stored);
}

QCoro::Task<std::optional<ZoltProjectSkill>> ProjectServiceImpl::createSkill(ZoltProjectSkill skill)
{
    const QString path = co_await databasePath();
    auto row = toRow<local_store::LocalZoltProjectSkill>(skill);
    const auto stored = co_await projects(path).createSkill(std::move(row));
    co_return fromRow<ZoltProjectSkill>(stored);
}

QCoro::Task<std::optional<ZoltProjectIssue>> ProjectServiceImpl::createIssue(ZoltProjectIssue issue)
{
    const QString path = co_await databasePath();
    auto row = toRow<local_store::LocalZoltProjectIssue>(issue);
    const auto stored = co_await projects(path).createIssue(std::move(row));
    co_return fromRow<ZoltProjectIssue>(stored);
}

QCoro::Task<void> ProjectServiceImpl::updatePermission(ZoltProjectPermission permission)
{
    const QString path = co_await databasePath();
    auto row = toRow<local_store::LocalZoltProjectPermission>(permission);
    co_await projects(path).updatePermission(std::move(row));
}

// Each incoming project is matched to a stored one by uuid. Unknown uuids are inserted. For known
// ones two questions are settled apart: which side gives the ordinary fields (the one with the
// later latestTime) and which side gives the deletion (the one with the later deletion time). Ties
// go to the stored side in both.
QCoro::Task<void> ProjectServiceImpl::mergeRows(std::vector<base::Json> rows)
{
    if (rows.empty())
        co_return;
    // Held across the awaits below until the coroutine ends, so a second merge on this instance
    // cannot read projects between this one's read and its writes.
    auto guard = co_await _mergeLock.scopedLock();
    QStringList uuids;
    for (const auto &json : rows) {
        const auto it = json.find("uuid");
        // A missing or non-text uuid becomes an empty string here instead of failing the whole
        // import.
        uuids << (it != json.end() && it->is_string() ? base::fromStd(it->get<std::string>()) : QString());
    }
    const QString path = co_await databasePath();
    auto &repository = projects(path);
    const auto storedRows = co_await repository.queryProjectByUuidList(uuids);
    QHash<QString, LocalZoltProject> stored;
    for (const auto &row : storedRows)
        stored.insert(row.uuid, row);

    QList<LocalZoltProject> inserts;
    QList<LocalZoltProject> updates;
    for (const auto &json : rows) {
        const ZoltProject record = ZoltProject::fromJson(json);
        LocalZoltProject incoming = toRow<LocalZoltProject>(record);
        const auto found = stored.constFind(incoming.uuid);
        if (found == stored.constEnd()) {
            inserts.append(incoming);
        } else {
            // This reference points into the hash and must not be used after the insert at the end
            // of the loop body; merged is a copy for that reason.
            const LocalZoltProject &current = found.value();
            // The deletion comes from the side that deleted later; on equal
            // times the stored side keeps it.
            std::optional<base::DateTime> deleteTime;
            // Time and flag travel together from one side. Incoming 2000 against stored 1000 takes
            // the incoming pair; 2000 against 2000 keeps the stored pair. When neither side has a
            // deletion time, the row ends up live.
            bool deleted = false;
            if (incoming.deleteTime && current.deleteTime) {
                const bool incomingLater = incoming.deleteTime->ms() > current.deleteTime->ms();
                deleteTime = incomingLater ? incoming.deleteTime : current.deleteTime;
                deleted = incomingLater ? incoming.deleted : current.deleted;
            } else if (incoming.deleteTime) {
                deleteTime = incoming.deleteTime;
                deleted = incoming.deleted;
            } else if (current.deleteTime) {
                deleteTime = current.deleteTime;
                deleted = current.deleted;
            }
            LocalZoltProject merged = current;
            // Deletion times count as changes here: an incoming row updated at 4000 and deleted at
            // 6000 beats a stored row updated at 5000.
            if (latestTime(incoming) > latestTime(current)) {
                merged = incoming;
                // The row keeps the id it has in this database; copying the incoming row whole
                // would replace it.
                merged.id = current.id;
            }
            // Written over whichever side won, so a newer edit does not undo a deletion: stored
            // deleted at 3000 and incoming updated at 5000 without a deletion time gives the
            // incoming texts, still with the stored deletion.
            merged.deleteTime = deleteTime;
            merged.deleted = deleted;
            updates.append(merged);
        }
        // A later row of the same uuid merges against this result.
        if (!updates.isEmpty())
            stored.insert(updates.last().uuid, updates.last());
    }
    // The batches are separate calls; if the inserts throw, the updates are not reached.
    if (!inserts.isEmpty())
        co_await repository.batchInsertProjects(std::move(inserts));
    if (!updates.isEmpty())
        co_await repository.batchUpdateProjects(std::move(updates));
}

} // namespace tavrio
