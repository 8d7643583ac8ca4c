/*
 * Writes and reads the zolt_task_node rows behind the task service. Creates and updates set user
 * id 0 and stamp times before the node becomes a column map in a SqlBatch. Deleting only flags
 * rows, which is why each read here filters on deleted = 0. List operations return a finished task
 * for empty input and otherwise move the list into a coroutine that does the work.
 */
#include "local_store/src/services/local_zolt_task_service.h"

#include "base/sql/sql.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/database/sql_batch.h"
#include "local_store/src/database/task_util.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/like_pattern.h"
#include "local_store/src/services/local_duvu_zir_service.h"
#include "local_store/src/services/local_tag_service.h"

#include "base/clock.h"

#include <QTimeZone>

#include <cmath>

using cloud_client::ZoltPageRequest;
using cloud_client::ZoltResponse;

namespace local_store {

namespace {
qint64 nowMs()
{
    return base::Clock::current().nowMs();
}
base::DateTime nowTime()
{
    return base::DateTime::fromMs(nowMs());
}
} // namespace

QCoro::Task<void> LocalZoltTaskService::createTaskNode(Node node)
{
    node.userId = 0;
    const auto now = nowTime();
    // Times already set by the caller survive; only missing ones are filled, both from the same
    // clock reading.
    if (!node.createTime)
        node.createTime = now;
    if (!node.updateTime)
        node.updateTime = now;
    SqlBatch batch;
    batch.insert(QStringLiteral("zolt_task_node"), ModelConverter::taskNodeToMap(node), base::sql::Conflict::Replace);
    return commitBatch(_path, std::move(batch));
}

QCoro::Task<void> LocalZoltTaskService::updateTaskNode(Node node)
{
    node.userId = 0;
    node.updateTime = nowTime();
    return writeNodeUpdate(std::move(node));
}

QCoro::Task<void> LocalZoltTaskService::updateTaskNodeStatus(Node node)
{
    node.userId = 0;
    if (!node.isCompleted)
        node.isCompleted = true;
    // A completion date already on the node is kept, whereas updateTime is renewed on each call.
    if (!node.completeDate)
        node.completeDate = nowTime();
    node.updateTime = nowTime();
    return writeNodeUpdate(std::move(node));
}

// Callers must set userId and updateTime first, since this step writes the node as it stands. The
// row is found by uuid, so that field has to name an existing node.
QCoro::Task<void> LocalZoltTaskService::writeNodeUpdate(Node node)
{
    SqlBatch batch;
    batch.update(QStringLiteral("zolt_task_node"), ModelConverter::taskNodeToMap(node),
                 QStringLiteral("uuid = ? AND userId = ?"), {node.uuid.toString(), qint64(0)});
    return commitBatch(_path, std::move(batch));
}

QCoro::Task<QList<LocalZoltTaskService::Node>> LocalZoltTaskService::updateTaskNodeList(QList<Node> nodes)
{
    if (nodes.isEmpty())
        return readyTask(QList<Node>{});
    return writeNodeUpdates(std::move(nodes));
}

QCoro::Task<QList<LocalZoltTaskService::Node>> LocalZoltTaskService::writeNodeUpdates(QList<Node> nodes)
{
    // One timestamp for the whole list gives nodes updated together the same updateTime.
    const auto now = nowTime();
    SqlBatch batch;
    for (Node &n : nodes) {
        n.userId = 0;
        n.updateTime = now;
        batch.update(QStringLiteral("zolt_task_node"), ModelConverter::taskNodeToMap(n),
                     QStringLiteral("uuid = ? AND userId = ?"), {n.uuid.toString(), qint64(0)});
    }
    // The batch holds one update per node and is committed once. The returned nodes carry the new
    // updateTime, so callers need not read them back.
    co_await commitBatch(_path, std::move(batch));
    co_return nodes;
}

QCoro::Task<void> LocalZoltTaskService::deleteTaskNodeList(QStringList uuids)
{
    if (uuids.isEmpty())
        return doneTask();
    return deleteNodes(std::move(uuids));
}

QCoro::Task<void> LocalZoltTaskService::deleteNodes(QStringList uuids)
{
    // Arguments follow the order of the markers in the text: delete time, uuids, user id. For two
    // uuids the list is now, u1, u2, 0, matching deleteTime = ?, two markers inside IN, and userId
    // = ?.
    QList<base::SqlValue> args{nowMs()};
    for (const QString &u : uuids)
        args << u;
    args << qint64(0);
    const QString text = QString(QStringLiteral("UPDATE zolt_task_node SET deleted = 1, deleteTime = ? WHERE uuid IN (")
                                 + base::sql::placeholders(uuids.size()) + QStringLiteral(") AND userId = ?"));
    co_await executeSql(_path, text, std::move(args));
}

QCoro::Task<QList<LocalZoltTaskService::Node>> LocalZoltTaskService::queryTaskNodeList(QString keyword, QString dayText)
{
    // The text and the argument list grow side by side; each optional condition must append its
    // values in the same step, or later markers would bind to the wrong ones.
    QString text = QStringLiteral("SELECT * FROM zolt_task_node WHERE deleted = 0 AND userId = ?");
    QList<base::SqlValue> args{qint64(0)};
    if (!keyword.isEmpty()) {
        // The pattern is bound twice, once per column. ESCAPE makes the backslash the escape
        // character, so a pattern can match a literal % or _.
        text += QStringLiteral(" AND (name LIKE ? ESCAPE '\\' OR description LIKE ? ESCAPE '\\')");
        const QString pattern = likePattern(keyword);
        args << pattern << pattern;
    }
    if (!dayText.isEmpty()) {
        // createTime is in milliseconds and SQLite's unixepoch expects seconds, hence the
        // division. date() returns YYYY-MM-DD, so dayText must have that form to match.
        text += QStringLiteral(" AND date(createTime/1000, 'unixepoch') = ?");
        args << dayText;
    }
    // Open nodes come before completed ones, newest first within each group, and anything past 500
    // rows is cut off.
    text += QStringLiteral(" ORDER BY isCompleted ASC, createTime DESC LIMIT 500");
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QList<Node> out;
    for (const base::RowMap &r : rows)
        out << ModelConverter::taskNodeFromMap(r);
    co_return out;
}

QCoro::Task<QList<LocalZoltTaskService::Node>> LocalZoltTaskService::queryTaskNodeListByTaskId(QString taskUuid)
{
    // Nodes of one task are listed oldest first and without a row limit.
    const QString text = QStringLiteral(
        "SELECT * FROM zolt_task_node WHERE taskId = ? AND deleted = 0 AND userId = ? ORDER BY createTime ASC");
    QList<base::SqlValue> args{taskUuid, qint64(0)};
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QList<Node> out;
    for (const base::RowMap &r : rows)
        out << ModelConverter::taskNodeFromMap(r);
    co_return out;
}

QCoro::Task<QList<LocalZoltTaskService::Node>> LocalZoltTaskService::queryTaskNodesByUuids(QStringList uuids)
{
    if (uuids.isEmpty())
        return readyTask(QList<Node>{});
    return nodesByUuids(std::move(uuids));
}

QCoro::Task<QList<LocalZoltTaskService::Node>> LocalZoltTaskService::nodesByUuids(QStringList uuids)
{
    // A uuid repeated in different chunks would return its node twice, so duplicates go before the
    // list is split.
    uuids.removeDuplicates();
    QList<Node> out;
    // Chunks keep every statement well below SQLite's bound-parameter limit.
    constexpr qsizetype kChunk = 500;
    // With 1200 uuids the loop runs three times, for 500, 500 and 200. Each statement binds one
    // value more than its chunk, for the user id.
    for (qsizetype at = 0; at < uuids.size(); at += kChunk) {
        const QStringList chunk = uuids.mid(at, kChunk);
        QList<base::SqlValue> args;
        for (const QString &u : chunk)
            args << u;
        args << qint64(0);
        // There is no ORDER BY, so the result need not follow the order of the requested uuids.
        // Unknown or deleted nodes are simply absent.
        const QString text = QString(QStringLiteral("SELECT * FROM zolt_task_node WHERE uuid IN (")
                                     + base::sql::placeholders(chunk.size())
                                     + QStringLiteral(") AND deleted = 0 AND userId = ?"));
        const auto rows = co_await queryRows(_path, text, std::move(args));
        for (const base::RowMap &r : rows)
            out << ModelConverter::taskNodeFromMap(r);
    }
    co_return out;
}

QCoro::Task<void> LocalZoltTaskService::batchInsertTaskNodes(QList<Node> nodes)
{
    if (nodes.isEmpty())
        return doneTask();
    return insertNodes(std::move(nodes));
}

QCoro::Task<void> LocalZoltTaskService::insertNodes(QList<Node> nodes)
{
    const auto now = nowTime();
    SqlBatch batch;
    batch.markReceived();
    // Received nodes keep the times they came with; only gaps are filled, so an older updateTime
    // is not refreshed by the insert.
    for (Node &n : nodes) {
        n.userId = 0;
        if (!n.createTime)
            n.createTime = now;
        if (!n.updateTime)
            n.updateTime = now;
        // Replace lets the same node be inserted again: the new row takes the place of the one it
        // collides with.
        batch.insert(QStringLiteral("zolt_task_node"), ModelConverter::taskNodeToMap(n), base::sql::Conflict::Replace);
    }
    co_await commitBatch(_path, std::move(batch));
}

} // namespace local_store
