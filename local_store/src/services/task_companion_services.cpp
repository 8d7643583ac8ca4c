/*
 * Stores the files, issues and links attached to task items, each kind in a table of its own.
 * TaskCompanionStore holds the shared create, update, soft delete, query and bulk insert logic;
 * encode and decode connect it to the converter for a record type. The three services own a store
 * bound to their table name and add what is special to them, such as finding the files of a whole
 * task. Rows are written and looked up under userId 0, and queries skip rows marked deleted.
 */
#include "local_store/src/services/task_companion_services.h"

#include "base/sql/sql.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/database/sql_batch.h"
#include "local_store/src/database/task_util.h"
#include "local_store/src/services/instance_map.h"

#include "base/clock.h"

using cloud_client::ZoltResponse;

namespace local_store {

namespace {
// The overloads let the store template call encode(record) for any of its record types; the
// argument type picks the converter.
base::RowMap encode(const cloud_client::ZoltTaskNodeFile &r)
{
    return ModelConverter::taskNodeFileToMap(r);
}
base::RowMap encode(const cloud_client::ZoltTaskNodeIssue &r)
{
    return ModelConverter::taskNodeIssueToMap(r);
}
base::RowMap encode(const cloud_client::ZoltTaskNodeLink &r)
{
    return ModelConverter::taskNodeLinkToMap(r);
}
// A return type cannot select an overload, so reading back uses specialisations and callers name
// the type, as in decode<Record>(row). They have to be declared before the store code that makes
// use of them is instantiated.
template <typename Record>
Record decode(const base::RowMap &row);
template <>
cloud_client::ZoltTaskNodeFile decode(const base::RowMap &row)
{
    return ModelConverter::taskNodeFileFromMap(row);
}
template <>
cloud_client::ZoltTaskNodeIssue decode(const base::RowMap &row)
{
    return ModelConverter::taskNodeIssueFromMap(row);
}
template <>
cloud_client::ZoltTaskNodeLink decode(const base::RowMap &row)
{
    return ModelConverter::taskNodeLinkFromMap(row);
}

base::DateTime nowTime()
{
    return base::DateTime::fromMs(base::Clock::current().nowMs());
}
ZoltResponse response(qint64 code, std::optional<QString> message = std::nullopt)
{
    ZoltResponse r;
    r.code = code;
    r.message = std::move(message);
    return r;
}
} // namespace

template <typename Record>
TaskCompanionStore<Record>::TaskCompanionStore(QString path, QString table)
    : _path(std::move(path)), _table(std::move(table))
{
}

// Returns the record as it was written, with userId and missing times filled in, so the caller
// need not read it again. Times already set are kept.
template <typename Record>
QCoro::Task<Record> TaskCompanionStore<Record>::create(Record record)
{
    record.userId = 0;
    const auto now = nowTime();
    if (!record.createTime)
        record.createTime = now;
    if (!record.updateTime)
        record.updateTime = now;
    SqlBatch batch;
    batch.insert(_table, encode(record), base::sql::Conflict::Replace);
    co_await commitBatch(_path, std::move(batch));
    co_return record;
}

// Always sets a new updateTime and returns the record with it. The record comes back in the same
// way when no row has its uuid, since the match is not checked.
template <typename Record>
QCoro::Task<Record> TaskCompanionStore<Record>::update(Record record)
{
    record.userId = 0;
    record.updateTime = nowTime();
    SqlBatch batch;
    batch.update(_table, encode(record), QStringLiteral("uuid = ? AND userId = ?"),
                 {record.uuid.toString(), qint64(0)});
    co_await commitBatch(_path, std::move(batch));
    co_return record;
}

// Marks the row as deleted and keeps it in the table. The answer is 200 whether or not a row
// matched, so it does not prove that the uuid existed.
template <typename Record>
QCoro::Task<ZoltResponse> TaskCompanionStore<Record>::remove(QString uuid)
{
    // A table name cannot be bound as a parameter, so it is joined into the text. It comes from
    // the literals in the service constructors below, while uuid and times are bound.
    const QString text = QString(QStringLiteral("UPDATE ") + _table
                                 + QStringLiteral(" SET deleted = 1, deleteTime = ? WHERE uuid = ? AND userId = ?"));
    QList<base::SqlValue> args{base::Clock::current().nowMs(), uuid, qint64(0)};
    co_await executeSql(_path, text, std::move(args));
    co_return response(200);
}

template <typename Record>
QCoro::Task<QList<Record>> TaskCompanionStore<Record>::queryByNode(QString nodeUuid)
{
    // An empty uuid is answered at once with an empty list, without a query. The check sits in a
    // plain function so that the coroutine queryNode starts only when there is something to look
    // up.
    if (nodeUuid.isEmpty())
        return readyTask(QList<Record>{});
    return queryNode(std::move(nodeUuid));
}

template <typename Record>
QCoro::Task<QList<Record>> TaskCompanionStore<Record>::queryNode(QString nodeUuid)
{
    const QString text = QString(
        QStringLiteral("SELECT * FROM ") + _table
        + QStringLiteral(" WHERE taskNodeId = ? AND deleted = 0 AND userId = ? ORDER BY createTime DESC"));
    QList<base::SqlValue> args{nodeUuid, qint64(0)};
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QList<Record> out;
    for (const base::RowMap &r : rows)
        out << decode<Record>(r);
    co_return out;
}

template <typename Record>
QCoro::Task<std::optional<Record>> TaskCompanionStore<Record>::queryByUuid(QString uuid)
{
    // No uuid gives the same empty result as a uuid that is unknown or deleted.
    if (uuid.isEmpty())
        return readyTask(std::optional<Record>{});
    return queryUuid(std::move(uuid));
}

template <typename Record>
QCoro::Task<std::optional<Record>> TaskCompanionStore<Record>::queryUuid(QString uuid)
{
    const QString text = QString(QStringLiteral("SELECT * FROM ") + _table
                                 + QStringLiteral(" WHERE uuid = ? AND deleted = 0 AND userId = ? LIMIT 1"));
    QList<base::SqlValue> args{uuid, qint64(0)};
    const auto rows = co_await queryRows(_path, text, std::move(args));
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return decode<Record>(rows.first());
}

template <typename Record>
QCoro::Task<void> TaskCompanionStore<Record>::batchInsert(QList<Record> records)
{
    if (records.isEmpty())
        return doneTask();
    return insertAll(std::move(records));
}

// Writes the records as one batch marked as received, which create does not do. Records without
// times share a single clock reading, so they end up with identical stamps; times that came with a
// record stay as they are.
template <typename Record>
QCoro::Task<void> TaskCompanionStore<Record>::insertAll(QList<Record> records)
{
    const auto now = nowTime();
    SqlBatch batch;
    batch.markReceived();
    for (Record &r : records) {
        r.userId = 0;
        if (!r.createTime)
            r.createTime = now;
        if (!r.updateTime)
            r.updateTime = now;
        batch.insert(_table, encode(r), base::sql::Conflict::Replace);
    }
    co_await commitBatch(_path, std::move(batch));
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here. A further record type needs an encode overload, a decode specialisation and a
// line here, plus the fields the store touches: uuid, userId, createTime and updateTime.
template class TaskCompanionStore<cloud_client::ZoltTaskNodeFile>;
template class TaskCompanionStore<cloud_client::ZoltTaskNodeIssue>;
template class TaskCompanionStore<cloud_client::ZoltTaskNodeLink>;

LocalZoltTaskNodeFileService::LocalZoltTaskNodeFileService(QString path)
    : _store(std::move(path), QStringLiteral("zolt_task_node_file"))
{
}

LocalZoltTaskNodeFileService &LocalZoltTaskNodeFileService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalZoltTaskNodeFileService>::get(
        localUserKey(databasePath), [&] { return new LocalZoltTaskNodeFileService(databasePath); });
}

void LocalZoltTaskNodeFileService::resetForTesting()
{
    InstanceMap<LocalZoltTaskNodeFileService>::reset();
}

// nodeUuid names an item in both modes. With wholeTask false the result holds the files of that
// item, with true those of all live items in the same task.
QCoro::Task<QList<LocalZoltTaskNodeFileService::Record>> LocalZoltTaskNodeFileService::queryTaskFile(QString nodeUuid,
                                                                                                     bool wholeTask)
{
    if (!wholeTask)
        return _store.queryByNode(std::move(nodeUuid));
    if (nodeUuid.isEmpty())
        return readyTask(QList<Record>{});
    return queryTaskFiles(std::move(nodeUuid));
}

// Works in three queries: the item gives its task, the task gives its live items, and those give
// the files. If items A and B belong to task T, asking for A finds T, then A and B, then the files
// of both in one list, newest first.
QCoro::Task<QList<LocalZoltTaskNodeFileService::Record>> LocalZoltTaskNodeFileService::queryTaskFiles(QString nodeUuid)
{
    QList<Record> out;
    const QString path = _store.path();
    const QString taskText = QStringLiteral(
        "SELECT taskId FROM zolt_task_node WHERE uuid = ? AND deleted = 0 AND userId = ? LIMIT 1");
    QList<base::SqlValue> taskArgs{nodeUuid, qint64(0)};
    const auto taskRows = co_await queryRows(path, taskText, std::move(taskArgs));
    const QString taskId = taskRows.isEmpty() ? QString()
                                              : taskRows.first().optText(QStringLiteral("taskId")).value_or(QString());
    // Covers an item that is unknown or deleted as well as one without a task. Going on with an
    // empty id would gather items whose taskId is an empty string, which have no task in common.
    if (taskId.isEmpty())
        co_return out;
    const QString nodesText = QStringLiteral(
        "SELECT uuid FROM zolt_task_node WHERE taskId = ? AND deleted = 0 AND userId = ?");
    QList<base::SqlValue> nodesArgs{taskId, qint64(0)};
    const auto nodeRows = co_await queryRows(path, nodesText, std::move(nodesArgs));
    QList<base::SqlValue> args;
    for (const base::RowMap &r : nodeRows)
        args << r.value(QStringLiteral("uuid"));
    if (args.isEmpty())
        co_return out;
    // The placeholder count is taken from args while it holds just the item uuids. The userId is
    // appended afterwards, as it would otherwise add a placeholder to the IN list; for two items
    // the values are A, B, 0.
    const QString text = QString(
        QStringLiteral("SELECT * FROM zolt_task_node_file WHERE deleted = 0 AND taskNodeId IN (")
        + base::sql::placeholders(args.size()) + QStringLiteral(") AND userId = ? ORDER BY createTime DESC"));
    args << qint64(0);
    const auto rows = co_await queryRows(path, text, std::move(args));
    for (const base::RowMap &r : rows)
        out << ModelConverter::taskNodeFileFromMap(r);
    co_return out;
}

QCoro::Task<QList<LocalZoltTaskNodeFileService::Record>> LocalZoltTaskNodeFileService::queryTaskFilesByFileId(
    QString fileId)
{
    if (fileId.isEmpty())
        return readyTask(QList<Record>{});
    return queryFileId(std::move(fileId));
}

// Goes from a file back to its attachments: the result has one record for each live row that names
// this fileId, so a file attached to several items appears several times.
QCoro::Task<QList<LocalZoltTaskNodeFileService::Record>> LocalZoltTaskNodeFileService::queryFileId(QString fileId)
{
    const QString text = QStringLiteral(
        "SELECT * FROM zolt_task_node_file WHERE fileId = ? AND deleted = 0 AND userId = ? ORDER BY createTime DESC");
    QList<base::SqlValue> args{fileId, qint64(0)};
    const auto rows = co_await queryRows(_store.path(), text, std::move(args));
    QList<Record> out;
    for (const base::RowMap &r : rows)
        out << ModelConverter::taskNodeFileFromMap(r);
    co_return out;
}

LocalZoltTaskNodeIssueService::LocalZoltTaskNodeIssueService(QString path)
    : _store(std::move(path), QStringLiteral("zolt_task_node_issue"))
{
}

LocalZoltTaskNodeIssueService &LocalZoltTaskNodeIssueService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalZoltTaskNodeIssueService>::get(
        localUserKey(databasePath), [&] { return new LocalZoltTaskNodeIssueService(databasePath); });
}

void LocalZoltTaskNodeIssueService::resetForTesting()
{
    InstanceMap<LocalZoltTaskNodeIssueService>::reset();
}

// The store's remove does not check its uuid and answers 200 even when nothing matched, so an
// empty uuid is turned down here with code 500 and a message before a statement runs.
QCoro::Task<ZoltResponse> LocalZoltTaskNodeIssueService::deleteTaskIssueByUuid(QString uuid)
{
    if (uuid.isEmpty())
        return readyTask(response(500, QStringLiteral("uuid is required")));
    return _store.remove(std::move(uuid));
}

LocalZoltTaskNodeLinkService::LocalZoltTaskNodeLinkService(QString path)
    : _store(std::move(path), QStringLiteral("zolt_task_node_link"))
{
}

LocalZoltTaskNodeLinkService &LocalZoltTaskNodeLinkService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalZoltTaskNodeLinkService>::get(
        localUserKey(databasePath), [&] { return new LocalZoltTaskNodeLinkService(databasePath); });
}

void LocalZoltTaskNodeLinkService::resetForTesting()
{
    InstanceMap<LocalZoltTaskNodeLinkService>::reset();
}

} // namespace local_store
