#include "local_store/src/services/local_zolt_task_service.h"

#include "local_store/src/database/model_converter.h"
#include "local_store/src/database/sql.h"
#include "local_store/src/database/task_util.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/local_duvu_zir_service.h"
#include "local_store/src/services/local_tag_service.h"

#include "base/clock.h"

#include <QTimeZone>

#include <cmath>

using cloud_client::ZoltPageRequest;
using cloud_client::ZoltResponse;

namespace local_store {

namespace {
const QString kTask = QStringLiteral("zolt_task");

qint64 nowMs()
{
    return base::Clock::current().nowMs();
}
base::DateTime nowTime()
{
    return base::DateTime::fromMs(nowMs());
}
ZoltResponse ok(base::Json data)
{
    ZoltResponse r;
    r.code = 200;
    r.data = std::move(data);
    return r;
}
qint64 localMidnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0), base::Clock::current().zone()).toMSecsSinceEpoch();
}
QString jsonText(const base::Json &v)
{
    if (v.is_string())
        return base::fromStd(v.get<std::string>());
    if (v.is_null())
        return QString();
    return base::fromStd(v.dump());
}
SqlValue jsonValue(const base::Json &v)
{
    if (v.is_boolean())
        return qint64(v.get<bool>() ? 1 : 0);
    if (v.is_number_integer())
        return qint64(v.get<qint64>());
    if (v.is_number_float())
        return v.get<double>();
    if (v.is_string())
        return base::fromStd(v.get<std::string>());
    if (v.is_null())
        return SqlValue();
    return base::fromStd(v.dump());
}
qint64 completedFlag(const base::Json &v)
{
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_string()) {
        const QString t = base::fromStd(v.get<std::string>());
        if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("1"))
            return 1;
        if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("0"))
            return 0;
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}
const cloud_client::ZoltPageFilter *firstFilter(const std::optional<QList<cloud_client::ZoltPageFilter>> &list, const char *fn)
{
    if (!list)
        return nullptr;
    for (const auto &f : *list)
        if (f.fn == QString::fromUtf8(fn) && f.fvList && f.fvList->is_array() && !f.fvList->empty())
            return &f;
    return nullptr;
}
qint64 countOf(const QList<RowMap> &rows)
{
    if (rows.isEmpty() || rows.first().values().isEmpty())
        return 0;
    const SqlValue v = rows.first().values().first();
    return std::holds_alternative<qint64>(v) ? std::get<qint64>(v) : 0;
}
} // namespace

bool LocalZoltTaskService::isTaskColumn(const QString &name)
{
    static const QStringList columns{
        QStringLiteral("id"),           QStringLiteral("uuid"),          QStringLiteral("userId"),
        QStringLiteral("name"),         QStringLiteral("description"),   QStringLiteral("tags"),
        QStringLiteral("difficulty"),   QStringLiteral("urgency"),       QStringLiteral("importance"),
        QStringLiteral("estimatedTime"), QStringLiteral("actualTime"),   QStringLiteral("relationTask"),
        QStringLiteral("relationPlan"), QStringLiteral("isCompleted"),   QStringLiteral("completeDate"),
        QStringLiteral("deleted"),      QStringLiteral("deleteBy"),      QStringLiteral("deleteTime"),
        QStringLiteral("createBy"),     QStringLiteral("createTime"),    QStringLiteral("updateBy"),
        QStringLiteral("updateTime")};
    return columns.contains(name);
}

LocalZoltTaskService::LocalZoltTaskService(QString path)
    : _path(std::move(path))
{
}

LocalZoltTaskService &LocalZoltTaskService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalZoltTaskService>::get(localUserKey(databasePath), [&] { return new LocalZoltTaskService(databasePath); });
}

void LocalZoltTaskService::resetForTesting()
{
    InstanceMap<LocalZoltTaskService>::reset();
}

QCoro::Task<void> LocalZoltTaskService::createTask(Task task)
{
    task.userId = 0;
    const auto now = nowTime();
    if (!task.createTime)
        task.createTime = now;
    if (!task.updateTime)
        task.updateTime = now;
    sql::Batch batch;
    batch.insert(kTask, ModelConverter::taskToMap(task), sql::Conflict::Replace);
    return commitBatch(_path, std::move(batch));
}

QCoro::Task<void> LocalZoltTaskService::updateTask(Task task)
{
    task.userId = 0;
    task.updateTime = nowTime();
    return writeUpdate(std::move(task));
}

QCoro::Task<void> LocalZoltTaskService::updateTaskStatus(Task task)
{
    task.userId = 0;
    if (!task.completeDate)
        task.completeDate = nowTime();
    task.updateTime = nowTime();
    return writeUpdate(std::move(task));
}

QCoro::Task<void> LocalZoltTaskService::writeUpdate(Task task)
{
    sql::Batch batch;
    batch.update(kTask, ModelConverter::taskToMap(task), QStringLiteral("uuid = ? AND userId = ?"), {task.uuid.toString(), qint64(0)});
    return commitBatch(_path, std::move(batch));
}

QCoro::Task<void> LocalZoltTaskService::deleteTask(QStringList uuids)
{
    if (uuids.isEmpty())
        return doneTask();
    return deleteAll(std::move(uuids));
}

QCoro::Task<void> LocalZoltTaskService::deleteAll(QStringList uuids)
{
    QList<SqlValue> args{nowMs()};
    for (const QString &u : uuids)
        args << u;
    args << qint64(0);
    const QString text = QString(QStringLiteral("UPDATE zolt_task SET deleted = 1, deleteTime = ? WHERE uuid IN (")
                                 + placeholders(uuids.size()) + QStringLiteral(") AND userId = ?"));
    co_await executeSql(_path, text, std::move(args));
}

QCoro::Task<std::optional<LocalZoltTaskService::Task>> LocalZoltTaskService::queryTask(QString uuid)
{
    const QString text = QStringLiteral("SELECT * FROM zolt_task WHERE uuid = ? AND deleted = 0 AND userId = ? LIMIT 1");
    QList<SqlValue> args{uuid, qint64(0)};
    const auto rows = co_await queryRows(_path, text, std::move(args));
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return ModelConverter::taskFromMap(rows.first());
}

QCoro::Task<void> LocalZoltTaskService::copyTask(QString uuid)
{
    const auto source = co_await queryTask(uuid);
    if (!source)
        co_return;
    Task copy = *source;
    const auto now = nowTime();
    copy.id = std::nullopt;
    copy.uuid = cloud_client::UuidValue::generate();
    copy.userId = 0;
    copy.createBy = QStringLiteral("0");
    copy.updateBy = QStringLiteral("0");
    copy.createTime = now;
    copy.updateTime = now;
    copy.isCompleted = false;
    copy.completeDate = std::nullopt;
    copy.serverMergeTime = std::nullopt;
    sql::Batch batch;
    batch.insert(kTask, ModelConverter::taskToMap(copy), sql::Conflict::Replace);
    co_await commitBatch(_path, std::move(batch));
}

QCoro::Task<QList<LocalZoltTaskService::Task>> LocalZoltTaskService::queryTaskList(QString keyword, QStringList tagNames,
                                                                                  QString dayText)
{
    QString text;
    QList<SqlValue> args;
    if (!tagNames.isEmpty()) {
        text = QString(QStringLiteral("SELECT DISTINCT n.* FROM zolt_task n INNER JOIN zolt_tag_relation r ON n.uuid = r.targetId "
                                      "INNER JOIN zolt_tag t ON r.tagUuid = t.uuid WHERE r.targetType = 'task' AND r.deleted = 0 "
                                      "AND t.deleted = 0 AND t.name IN (")
                       + placeholders(tagNames.size()) + QStringLiteral(") AND n.deleted = 0 AND n.userId = ?"));
        for (const QString &n : tagNames)
            args << n;
    } else {
        text = QStringLiteral("SELECT DISTINCT n.* FROM zolt_task n WHERE n.deleted = 0 AND n.userId = ?");
    }
    args << qint64(0);
    if (!keyword.isEmpty()) {
        text += QStringLiteral(" AND (n.name LIKE ? OR n.description LIKE ?)");
        const QString pattern = QString(QLatin1Char('%') + keyword + QLatin1Char('%'));
        args << pattern << pattern;
    }
    if (!dayText.isEmpty()) {
        text += QStringLiteral(" AND date(n.createTime/1000, 'unixepoch') = ?");
        args << dayText;
    }
    text += QStringLiteral(" ORDER BY n.isCompleted ASC, n.createTime DESC LIMIT 500");
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QList<Task> out;
    for (const RowMap &r : rows)
        out << ModelConverter::taskFromMap(r);
    co_return out;
}

QCoro::Task<ZoltResponse> LocalZoltTaskService::queryPage(ZoltPageRequest request)
{
    const qint64 page = request.page.value_or(1);
    const qint64 pageSize = request.pageSize.value_or(20);

    QStringList tagNames;
    if (const auto *f = firstFilter(request.globalFilters, "tags"))
        for (const auto &v : *f->fvList)
            if (const QString t = jsonText(v); !t.isEmpty())
                tagNames << t;
    const bool joined = !tagNames.isEmpty();

    QString from;
    QList<SqlValue> args;
    if (joined) {
        from = QString(QStringLiteral("FROM zolt_task n INNER JOIN zolt_tag_relation r ON n.uuid = r.targetId INNER JOIN zolt_tag t "
                                      "ON r.tagUuid = t.uuid WHERE r.targetType = 'task' AND r.deleted = 0 AND t.deleted = 0 "
                                      "AND t.name IN (")
                       + placeholders(tagNames.size()) + QStringLiteral(") AND n."));
        for (const QString &n : tagNames)
            args << n;
    } else {
        from = QStringLiteral("FROM zolt_task n WHERE n.");
    }
    QString cond = QStringLiteral("deleted = 0");

    if (const auto *f = firstFilter(request.globalFilters, "searchKey")) {
        const QString key = jsonText(f->fvList->at(0));
        if (!key.isEmpty()) {
            cond += QStringLiteral(" AND (n.name LIKE ? OR n.description LIKE ?)");
            const QString pattern = QString(QLatin1Char('%') + key + QLatin1Char('%'));
            args << pattern << pattern;
        }
    }
    if (const auto *f = firstFilter(request.globalFilters, "completeDate")) {
        const QString text = jsonText(f->fvList->at(0));
        if (!text.isEmpty()) {
            if (const auto day = LocalDuvuZirService::parseDateText(text)) {
                const qint64 start = localMidnight(*day);
                cond += QStringLiteral(" AND n.completeDate >= ? AND n.completeDate < ? AND n.isCompleted = 1");
                args << start << start + qint64(86400) * 1000;
            }
        }
    }
    if (request.columnFilters) {
        for (const auto &f : *request.columnFilters) {
            const QString fn = f.fn.value_or(QString());
            if (fn == QStringLiteral("userId") || fn == QStringLiteral("deleted") || !f.fvList || !f.fvList->is_array()
                || f.fvList->empty())
                continue;
            // The name becomes SQL text: only columns of the task table pass.
            if (!isTaskColumn(fn))
                continue;
            QList<SqlValue> values;
            if (fn == QStringLiteral("isCompleted")) {
                QList<qint64> flags;
                for (const auto &v : *f.fvList)
                    if (const qint64 b = completedFlag(v); !flags.contains(b))
                        flags << b;
                for (qint64 b : flags)
                    values << b;
            } else {
                for (const auto &v : *f.fvList)
                    values << jsonValue(v);
            }
            cond += QString(QStringLiteral(" AND n.") + sql::quoted(fn) + QStringLiteral(" IN (") + placeholders(values.size())
                            + QStringLiteral(")"));
            args << values;
        }
    }

    const QString prefix = joined ? QStringLiteral("n.") : QString();
    QStringList order;
    if (request.orderKey && !request.orderKey->isEmpty() && isTaskColumn(*request.orderKey)) {
        const bool desc = request.orderType && request.orderType->toLower() == QStringLiteral("desc");
        order << QString(prefix + sql::quoted(*request.orderKey) + (desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    }
    for (const char *o : {"isCompleted ASC", "importance DESC", "urgency DESC", "difficulty ASC", "estimatedTime ASC",
                          "createTime DESC", "completeDate DESC"})
        order << QString(prefix + QString::fromUtf8(o));

    const QString countText = joined ? QString(QStringLiteral("SELECT COUNT(DISTINCT n.uuid) ") + from + cond)
                                     : QString(QStringLiteral("SELECT COUNT(*) ") + from + cond);
    const QString rowsText = QString((joined ? QStringLiteral("SELECT DISTINCT n.* ") : QStringLiteral("SELECT n.* ")) + from + cond
                                     + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "))
                                     + QStringLiteral(" LIMIT ? OFFSET ?"));
    QList<SqlValue> countArgs = args;
    const auto countRows = co_await queryRows(_path, countText, std::move(countArgs));
    const qint64 total = countOf(countRows);
    args << pageSize << pageSize * (page - 1);
    const auto rows = co_await queryRows(_path, rowsText, std::move(args));

    base::Json list = base::Json::array();
    for (const RowMap &r : rows)
        list.push_back(ModelConverter::taskFromMap(r).toJson());
    base::Json data = base::Json::object();
    data["list"] = std::move(list);
    data["total"] = total;
    data["page"] = page;
    data["pageTotal"] = pageSize > 0 ? (total + pageSize - 1) / pageSize : 0;
    co_return ok(std::move(data));
}

QCoro::Task<ZoltResponse> LocalZoltTaskService::queryPageFilter()
{
    base::Json data = base::Json::object();
    data["list"] = base::Json::array();
    return readyTask(ok(std::move(data)));
}

QCoro::Task<QStringList> LocalZoltTaskService::queryTaskTagList()
{
    const QString text = QStringLiteral("SELECT DISTINCT t.name FROM zolt_tag t INNER JOIN zolt_tag_relation r ON t.uuid = r.tagUuid "
                                        "WHERE r.targetType = 'task' AND r.deleted = 0 AND t.deleted = 0 ORDER BY t.name ASC");
    QList<SqlValue> args;
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QStringList out;
    for (const RowMap &r : rows)
        if (auto n = r.optText(QStringLiteral("name")))
            out << *n;
    co_return out;
}

QCoro::Task<ZoltResponse> LocalZoltTaskService::queryTaskStatistics()
{
    const QDateTime local = base::Clock::current().nowLocal();
    const qint64 today = localMidnight(local.date());
    const qint64 weekStart = today - qint64(local.date().dayOfWeek() - 1) * 86400000;
    const qint64 todayEnd = today + qint64(86400) * 1000;

    const QString week = QStringLiteral("FROM zolt_task WHERE deleted = 0 AND userId = ? AND COALESCE(completeDate, createTime) >= ?");
    const QString day = QStringLiteral("FROM zolt_task WHERE deleted = 0 AND userId = ? AND "
                                       "date(COALESCE(completeDate, createTime)/1000, 'unixepoch') = date(?/1000, 'unixepoch')");
    const QString text = QString(
        QStringLiteral("SELECT (SELECT COUNT(*) ") + week + QStringLiteral("), (SELECT COUNT(*) ") + day
        + QStringLiteral("), (SELECT COUNT(*) FROM zolt_task WHERE deleted = 0 AND userId = ? AND isCompleted = 0), (SELECT COUNT(*) ")
        + week + QStringLiteral(" AND isCompleted = 1), (SELECT COUNT(*) ") + day
        + QStringLiteral(" AND isCompleted = 1), (SELECT COALESCE(SUM(actualTime), 0) FROM zolt_task_node_record WHERE userId = ? "
                         "AND eventType != ? AND createTime >= ? AND createTime < ?)"));
    QList<SqlValue> args{qint64(0), weekStart, qint64(0), today, qint64(0), qint64(0), weekStart, qint64(0), today,
                         qint64(0), QStringLiteral("startTimer"), today, todayEnd};
    const auto rows = co_await queryRows(_path, text, std::move(args));
    const QList<SqlValue> v = rows.isEmpty() ? QList<SqlValue>() : rows.first().values();
    auto at = [&](int i) -> qint64 {
        if (i >= v.size())
            return 0;
        if (std::holds_alternative<qint64>(v[i]))
            return std::get<qint64>(v[i]);
        if (std::holds_alternative<double>(v[i]))
            return qint64(std::llround(std::get<double>(v[i])));
        return 0;
    };
    base::Json data = base::Json::object();
    data["weekCount"] = at(0);
    data["todayCount"] = at(1);
    data["waitCount"] = at(2);
    data["weekCompleteCount"] = at(3);
    data["todayCompleteCount"] = at(4);
    data["todayUseTime"] = at(5);
    co_return ok(std::move(data));
}

QCoro::Task<ZoltResponse> LocalZoltTaskService::queryHeartMap()
{
    const QString text = QStringLiteral(
        "SELECT date(COALESCE(completeDate, createTime) / 1000, 'unixepoch') AS date, COUNT(*) AS count FROM zolt_task "
        "WHERE deleted = 0 AND userId = ? AND COALESCE(completeDate, createTime) >= (strftime('%s', 'now', '-365 days') * 1000) "
        "GROUP BY date ORDER BY date");
    QList<SqlValue> args{qint64(0)};
    const auto rows = co_await queryRows(_path, text, std::move(args));
    base::Json list = base::Json::array();
    for (const RowMap &r : rows) {
        base::Json item = base::Json::object();
        const auto date = r.optText(QStringLiteral("date"));
        item["date"] = date ? base::Json(base::toStd(*date)) : base::Json();
        item["count"] = r.optInt(QStringLiteral("count")).value_or(0);
        list.push_back(item);
    }
    base::Json data = base::Json::object();
    data["list"] = std::move(list);
    co_return ok(std::move(data));
}

QCoro::Task<void> LocalZoltTaskService::batchInsertTasks(QList<Task> tasks)
{
    if (tasks.isEmpty())
        return doneTask();
    return insertAll(std::move(tasks));
}

QCoro::Task<void> LocalZoltTaskService::insertAll(QList<Task> tasks)
{
    const auto now = nowTime();
    sql::Batch batch;
    batch.markReceived();
    for (Task &t : tasks) {
        t.userId = 0;
        if (!t.createTime)
            t.createTime = now;
        if (!t.updateTime)
            t.updateTime = now;
        batch.insert(kTask, ModelConverter::taskToMap(t), sql::Conflict::Replace);
    }
    co_await commitBatch(_path, std::move(batch));
}

QCoro::Task<void> LocalZoltTaskService::createTaskNode(Node node)
{
    node.userId = 0;
    const auto now = nowTime();
    if (!node.createTime)
        node.createTime = now;
    if (!node.updateTime)
        node.updateTime = now;
    sql::Batch batch;
    batch.insert(QStringLiteral("zolt_task_node"), ModelConverter::taskNodeToMap(node), sql::Conflict::Replace);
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
    if (!node.completeDate)
        node.completeDate = nowTime();
    node.updateTime = nowTime();
    return writeNodeUpdate(std::move(node));
}

QCoro::Task<void> LocalZoltTaskService::writeNodeUpdate(Node node)
{
    sql::Batch batch;
    batch.update(QStringLiteral("zolt_task_node"), ModelConverter::taskNodeToMap(node), QStringLiteral("uuid = ? AND userId = ?"),
                 {node.uuid.toString(), qint64(0)});
    return commitBatch(_path, std::move(batch));
}

QCoro::Task<void> LocalZoltTaskService::deleteTaskNodeList(QStringList uuids)
{
    if (uuids.isEmpty())
        return doneTask();
    return deleteNodes(std::move(uuids));
}

QCoro::Task<void> LocalZoltTaskService::deleteNodes(QStringList uuids)
{
    QList<SqlValue> args{nowMs()};
    for (const QString &u : uuids)
        args << u;
    args << qint64(0);
    const QString text = QString(QStringLiteral("UPDATE zolt_task_node SET deleted = 1, deleteTime = ? WHERE uuid IN (")
                                 + placeholders(uuids.size()) + QStringLiteral(") AND userId = ?"));
    co_await executeSql(_path, text, std::move(args));
}

QCoro::Task<QList<LocalZoltTaskService::Node>> LocalZoltTaskService::queryTaskNodeList(QString keyword, QString dayText)
{
    QString text = QStringLiteral("SELECT * FROM zolt_task_node WHERE deleted = 0 AND userId = ?");
    QList<SqlValue> args{qint64(0)};
    if (!keyword.isEmpty()) {
        text += QStringLiteral(" AND (name LIKE ? OR description LIKE ?)");
        const QString pattern = QString(QLatin1Char('%') + keyword + QLatin1Char('%'));
        args << pattern << pattern;
    }
    if (!dayText.isEmpty()) {
        text += QStringLiteral(" AND date(createTime/1000, 'unixepoch') = ?");
        args << dayText;
    }
    text += QStringLiteral(" ORDER BY isCompleted ASC, createTime DESC LIMIT 500");
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QList<Node> out;
    for (const RowMap &r : rows)
        out << ModelConverter::taskNodeFromMap(r);
    co_return out;
}

QCoro::Task<QList<LocalZoltTaskService::Node>> LocalZoltTaskService::queryTaskNodeListByTaskId(QString taskUuid)
{
    const QString text = QStringLiteral("SELECT * FROM zolt_task_node WHERE taskId = ? AND deleted = 0 AND userId = ? ORDER BY createTime ASC");
    QList<SqlValue> args{taskUuid, qint64(0)};
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QList<Node> out;
    for (const RowMap &r : rows)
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
    uuids.removeDuplicates();
    QList<Node> out;
    // Chunks keep every statement well below SQLite's bound-parameter limit.
    constexpr qsizetype kChunk = 500;
    for (qsizetype at = 0; at < uuids.size(); at += kChunk) {
        const QStringList chunk = uuids.mid(at, kChunk);
        QList<SqlValue> args;
        for (const QString &u : chunk)
            args << u;
        args << qint64(0);
        const QString text = QString(QStringLiteral("SELECT * FROM zolt_task_node WHERE uuid IN (") + placeholders(chunk.size())
                                     + QStringLiteral(") AND deleted = 0 AND userId = ?"));
        const auto rows = co_await queryRows(_path, text, std::move(args));
        for (const RowMap &r : rows)
            out << ModelConverter::taskNodeFromMap(r);
    }
    co_return out;
}

namespace {
QCoro::Task<std::optional<RowMap>> firstOf(QString path, QString text, QList<SqlValue> args)
{
    const auto rows = co_await queryRows(path, text, std::move(args));
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}
} // namespace

QCoro::Task<std::optional<LocalZoltTaskService::NoteRecord>> LocalZoltTaskService::queryTaskNodeNote(QString nodeUuid)
{
    const QString noteText = QStringLiteral("SELECT * FROM zolt_task_node_note WHERE taskNodeId = ? AND deleted = 0 AND userId = ? LIMIT 1");
    QList<SqlValue> noteArgs{nodeUuid, qint64(0)};
    const auto note = co_await firstOf(_path, noteText, std::move(noteArgs));
    if (!note)
        co_return std::nullopt;
    const QString recordId = note->optText(QStringLiteral("recordId")).value_or(QString());
    if (recordId.isEmpty())
        co_return std::nullopt;
    const QString text = QStringLiteral("SELECT * FROM zolt_task_node_note_record WHERE uuid = ? AND deleted = 0 AND userId = ? LIMIT 1");
    QList<SqlValue> args{recordId, qint64(0)};
    const auto row = co_await firstOf(_path, text, std::move(args));
    if (!row)
        co_return std::nullopt;
    co_return ModelConverter::taskNodeNoteRecordFromMap(*row);
}

QCoro::Task<std::optional<LocalZoltTaskService::NoteRecord>> LocalZoltTaskService::createTaskNodeNote(QString nodeUuid, QString text)
{
    const auto now = nowTime();
    const QString nodeText = QStringLiteral("SELECT userId FROM zolt_task_node WHERE uuid = ? AND deleted = 0 AND userId = ? LIMIT 1");
    QList<SqlValue> nodeArgs{nodeUuid, qint64(0)};
    const auto node = co_await firstOf(_path, nodeText, std::move(nodeArgs));
    if (!node)
        co_return std::nullopt;
    NoteRecord entry;
    entry.uuid = cloud_client::UuidValue::generate();
    entry.userId = 0;
    entry.type = QStringLiteral("content");
    entry.taskNodeId = nodeUuid;
    entry.content = text;
    entry.deleted = false;
    entry.createBy = QStringLiteral("0");
    entry.updateBy = QStringLiteral("0");
    entry.createTime = now;
    entry.updateTime = now;
    sql::Batch entryBatch;
    entryBatch.insert(QStringLiteral("zolt_task_node_note_record"), ModelConverter::taskNodeNoteRecordToMap(entry),
                      sql::Conflict::Replace);
    co_await commitBatch(_path, std::move(entryBatch));

    const QString noteText = QStringLiteral("SELECT uuid FROM zolt_task_node_note WHERE taskNodeId = ? AND userId = ? LIMIT 1");
    QList<SqlValue> noteArgs{nodeUuid, qint64(0)};
    const auto note = co_await firstOf(_path, noteText, std::move(noteArgs));
    sql::Batch noteBatch;
    if (!note) {
        cloud_client::ZoltTaskNodeNote fresh;
        fresh.uuid = cloud_client::UuidValue::generate();
        fresh.userId = 0;
        fresh.taskNodeId = nodeUuid;
        fresh.recordId = entry.uuid.toString();
        fresh.deleted = false;
        fresh.createBy = QStringLiteral("0");
        fresh.updateBy = QStringLiteral("0");
        fresh.createTime = now;
        fresh.updateTime = now;
        noteBatch.insert(QStringLiteral("zolt_task_node_note"), ModelConverter::taskNodeNoteToMap(fresh), sql::Conflict::Replace);
    } else {
        noteBatch.execute(QStringLiteral("UPDATE zolt_task_node_note SET recordId = ?, updateTime = ?, updateBy = ? "
                                         "WHERE taskNodeId = ? AND userId = ?"),
                          {entry.uuid.toString(), now.ms(), QStringLiteral("0"), nodeUuid, qint64(0)});
    }
    co_await commitBatch(_path, std::move(noteBatch));
    co_return entry;
}

QCoro::Task<std::optional<LocalZoltTaskService::NoteRecord>> LocalZoltTaskService::updateTaskNodeNote(QString nodeUuid, QString text)
{
    const qint64 now = nowMs();
    const QString noteText = QStringLiteral("SELECT recordId FROM zolt_task_node_note WHERE taskNodeId = ? AND userId = ? LIMIT 1");
    QList<SqlValue> noteArgs{nodeUuid, qint64(0)};
    const auto note = co_await firstOf(_path, noteText, std::move(noteArgs));
    const QString recordId = note ? note->optText(QStringLiteral("recordId")).value_or(QString()) : QString();
    if (recordId.isEmpty())
        co_return co_await createTaskNodeNote(nodeUuid, text);
    const QString entryText = QStringLiteral("UPDATE zolt_task_node_note_record SET content = ?, updateTime = ?, updateBy = ? "
                                             "WHERE uuid = ? AND userId = ?");
    QList<SqlValue> entryArgs{text, now, QStringLiteral("0"), recordId, qint64(0)};
    co_await executeSql(_path, entryText, std::move(entryArgs));
    const QString touchText = QStringLiteral("UPDATE zolt_task_node_note SET updateTime = ?, updateBy = ? WHERE taskNodeId = ? AND userId = ?");
    QList<SqlValue> touchArgs{now, QStringLiteral("0"), nodeUuid, qint64(0)};
    co_await executeSql(_path, touchText, std::move(touchArgs));
    const QString readText = QStringLiteral("SELECT * FROM zolt_task_node_note_record WHERE uuid = ? AND userId = ? LIMIT 1");
    QList<SqlValue> readArgs{recordId, qint64(0)};
    const auto row = co_await firstOf(_path, readText, std::move(readArgs));
    if (!row)
        co_return std::nullopt;
    co_return ModelConverter::taskNodeNoteRecordFromMap(*row);
}

QCoro::Task<void> LocalZoltTaskService::mergeTaskNodeNoteList(QList<NoteRecord> entries)
{
    const auto now = nowTime();
    auto ms = [](const std::optional<base::DateTime> &t) { return t ? t->ms() : qint64(0); };
    sql::Batch batch;
    for (NoteRecord incoming : entries) {
        incoming.userId = 0;
        if (!incoming.createTime)
            incoming.createTime = now;
        if (!incoming.updateTime)
            incoming.updateTime = now;
        const QString text = QStringLiteral("SELECT * FROM zolt_task_node_note_record WHERE uuid = ? AND userId = ? LIMIT 1");
        QList<SqlValue> args{incoming.uuid.toString(), qint64(0)};
        const auto storedRow = co_await firstOf(_path, text, std::move(args));
        NoteRecord chosen = incoming;
        if (storedRow) {
            const NoteRecord stored = ModelConverter::taskNodeNoteRecordFromMap(*storedRow);
            const qint64 u1 = ms(incoming.updateTime), u2 = ms(stored.updateTime);
            const qint64 d1 = ms(incoming.deleteTime), d2 = ms(stored.deleteTime);
            const qint64 c1 = ms(incoming.createTime), c2 = ms(stored.createTime);
            bool takeIncoming;
            if ((d1 > 0 && d1 >= d2) || (d2 > 0 && d1 == 0) || u1 > u2)
                takeIncoming = true;
            else if (u2 > u1)
                takeIncoming = false;
            else
                takeIncoming = !(c1 < c2);
            chosen = takeIncoming ? incoming : stored;
            if (d1 > d2) {
                chosen.deleted = incoming.deleted;
                chosen.deleteTime = incoming.deleteTime;
            } else if (d2 > d1) {
                chosen.deleted = stored.deleted;
                chosen.deleteTime = stored.deleteTime;
            }
        }
        RowMap row = ModelConverter::taskNodeNoteRecordToMap(chosen);
        if (storedRow && !isNull(storedRow->value(QStringLiteral("id"))))
            row.set(QStringLiteral("id"), storedRow->value(QStringLiteral("id")));
        batch.insert(QStringLiteral("zolt_task_node_note_record"), row, sql::Conflict::Replace);
    }
    co_await commitBatch(_path, std::move(batch));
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
    sql::Batch batch;
    batch.markReceived();
    for (Node &n : nodes) {
        n.userId = 0;
        if (!n.createTime)
            n.createTime = now;
        if (!n.updateTime)
            n.updateTime = now;
        batch.insert(QStringLiteral("zolt_task_node"), ModelConverter::taskNodeToMap(n), sql::Conflict::Replace);
    }
    co_await commitBatch(_path, std::move(batch));
}

QCoro::Task<QList<RowMap>> LocalZoltTaskService::removeTagFromAllTasks(QString tagName)
{
    return LocalTagService::getInstance(_path).batchUpdateEntityTags(kTask, true, std::move(tagName));
}

QCoro::Task<QList<RowMap>> LocalZoltTaskService::renameTagInAllTasks(QString oldName, QString newName)
{
    return LocalTagService::getInstance(_path).batchUpdateEntityTags(kTask, false, std::move(oldName), std::move(newName));
}

} // namespace local_store
