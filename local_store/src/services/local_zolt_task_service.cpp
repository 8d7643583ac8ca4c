/*
 * Keeps tasks as rows of the zolt_task table in one space file, writing and querying them under
 * userId 0. Creating, copying, updating and bulk inserting turn a Task into a column map through
 * ModelConverter and commit it as a SqlBatch; reads turn rows back into Tasks. Deletion marks a
 * row instead of removing it, and reads skip marked rows. The uuids of deleted tasks then go to
 * LocalTagService, which also carries out tag renames and removals across tasks. Some public
 * methods are plain functions that check or complete their arguments and return the task of a
 * private coroutine.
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
const QString kTask = QStringLiteral("zolt_task");
qint64 nowMs()
{
    return base::Clock::current().nowMs();
}
base::DateTime nowTime()
{
    return base::DateTime::fromMs(nowMs());
}
} // namespace

// SQL cannot bind a column name as a parameter, so a name has to match this fixed list before it
// may become part of a statement. The match is exact and case-sensitive: createTime passes,
// createtime does not, although SQLite itself would take either.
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
    // Reads and updates of this class filter on userId 0, so a task saved under another id would
    // not be found again.
    task.userId = 0;
    const auto now = nowTime();
    // Times the caller set are kept. Both gaps are filled from one clock reading, so a task that
    // brings neither gets equal createTime and updateTime.
    if (!task.createTime)
        task.createTime = now;
    if (!task.updateTime)
        task.updateTime = now;
    SqlBatch batch;
    batch.insert(kTask, ModelConverter::taskToMap(task), base::sql::Conflict::Replace);
    return commitBatch(_path, std::move(batch));
}

QCoro::Task<void> LocalZoltTaskService::updateTask(Task task)
{
    task.userId = 0;
    // Unlike createTask, this replaces an updateTime the caller has set.
    task.updateTime = nowTime();
    return writeUpdate(std::move(task));
}

QCoro::Task<void> LocalZoltTaskService::updateTaskStatus(Task task)
{
    task.userId = 0;
    // A completion date that came with the task wins over the clock. The completion charts skip
    // rows whose completeDate is NULL, so a finished task needs one to be counted.
    if (!task.completeDate)
        task.completeDate = nowTime();
    task.updateTime = nowTime();
    return writeUpdate(std::move(task));
}

// Writes the column map to the row with this uuid and userId 0. The condition does not look at the
// deleted flag, and a uuid that matches no row changes nothing.
QCoro::Task<void> LocalZoltTaskService::writeUpdate(Task task)
{
    SqlBatch batch;
    batch.update(kTask, ModelConverter::taskToMap(task), QStringLiteral("uuid = ? AND userId = ?"), {task.uuid.toString(), qint64(0)});
    return commitBatch(_path, std::move(batch));
}

QCoro::Task<void> LocalZoltTaskService::deleteTask(QStringList uuids)
{
    if (uuids.isEmpty())
        return doneTask();
    return deleteAll(std::move(uuids));
}

// The bound values must follow the order of the placeholders: for uuids a and b they are the
// delete time, a, b, 0. The tags are detached after the UPDATE has finished, one uuid at a time.
QCoro::Task<void> LocalZoltTaskService::deleteAll(QStringList uuids)
{
    QList<base::SqlValue> args{nowMs()};
    for (const QString &u : uuids)
        args << u;
    args << qint64(0);
    const QString text = QString(QStringLiteral("UPDATE zolt_task SET deleted = 1, deleteTime = ? WHERE uuid IN (")
                                 + base::sql::placeholders(uuids.size()) + QStringLiteral(") AND userId = ?"));
    co_await executeSql(_path, text, std::move(args));
    // A deleted task leaves the tag lists and filters, as a deleted note does.
    auto &tags = LocalTagService::getInstance(_path);
    for (const QString &u : uuids)
        co_await tags.removeAllTagsByTarget(QStringLiteral("task"), u);
}

QCoro::Task<std::optional<LocalZoltTaskService::Task>> LocalZoltTaskService::queryTask(QString uuid)
{
    const QString text = QStringLiteral("SELECT * FROM zolt_task WHERE uuid = ? AND deleted = 0 AND userId = ? LIMIT 1");
    QList<base::SqlValue> args{uuid, qint64(0)};
    const auto rows = co_await queryRows(_path, text, std::move(args));
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return ModelConverter::taskFromMap(rows.first());
}

QCoro::Task<void> LocalZoltTaskService::copyTask(QString uuid)
{
    const auto source = co_await queryTask(uuid);
    // queryTask hides deleted tasks, so copying a deleted or unknown uuid ends here without an
    // error.
    if (!source)
        co_return;
    Task copy = *source;
    const auto now = nowTime();
    // With no id and a fresh uuid the copy does not carry the keys of its source, which the
    // Replace insert below could otherwise overwrite. Completion and merge times are dropped too,
    // so the copy starts as an unfinished task of its own.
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
    SqlBatch batch;
    batch.insert(kTask, ModelConverter::taskToMap(copy), base::sql::Conflict::Replace);
    co_await commitBatch(_path, std::move(batch));
}

// Builds one statement from optional filters that are joined by AND; an empty keyword, tag list or
// day leaves its filter out. Values are appended in the same order as the text that holds their
// placeholders. Tags a and b, keyword k and a day bind as a, b, 0, pattern, pattern, day.
QCoro::Task<QList<LocalZoltTaskService::Task>> LocalZoltTaskService::queryTaskList(QString keyword, QStringList tagNames,
                                                                                  QString dayText)
{
    QString text;
    QList<base::SqlValue> args;
    if (!tagNames.isEmpty()) {
        // A task matches when it carries at least one of the names. The join yields a row per
        // matching tag, so a task with both a and b would show up twice without DISTINCT.
        text = QString(QStringLiteral("SELECT DISTINCT n.* FROM zolt_task n INNER JOIN zolt_tag_relation r ON n.uuid = r.targetId "
                                      "INNER JOIN zolt_tag t ON r.tagUuid = t.uuid WHERE r.targetType = 'task' AND r.deleted = 0 "
                                      "AND t.deleted = 0 AND t.name IN (")
                       + base::sql::placeholders(tagNames.size()) + QStringLiteral(") AND n.deleted = 0 AND n.userId = ?"));
        for (const QString &n : tagNames)
            args << n;
    } else {
        text = QStringLiteral("SELECT DISTINCT n.* FROM zolt_task n WHERE n.deleted = 0 AND n.userId = ?");
    }
    args << qint64(0);
    if (!keyword.isEmpty()) {
        text += QStringLiteral(" AND (n.name LIKE ? ESCAPE '\\' OR n.description LIKE ? ESCAPE '\\')");
        const QString pattern = likePattern(keyword);
        args << pattern << pattern;
    }
    if (!dayText.isEmpty()) {
        // createTime is in milliseconds and the day is a UTC day: 86400000 / 1000 = 86400 gives
        // 1970-01-02. dayText must have that same YYYY-MM-DD form to match.
        text += QStringLiteral(" AND date(n.createTime/1000, 'unixepoch') = ?");
        args << dayText;
    }
    // The cap applies after sorting, so in a list of more than 500 tasks the finished ones drop
    // out first, oldest first.
    text += QStringLiteral(" ORDER BY n.isCompleted ASC, n.createTime DESC LIMIT 500");
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QList<Task> out;
    for (const base::RowMap &r : rows)
        out << ModelConverter::taskFromMap(r);
    co_return out;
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
    SqlBatch batch;
    // Marks the batch as received, which createTask and copyTask do not do for theirs. Times that
    // came with a task are kept for the same reason: the rows were not made here.
    batch.markReceived();
    for (Task &t : tasks) {
        t.userId = 0;
        if (!t.createTime)
            t.createTime = now;
        if (!t.updateTime)
            t.updateTime = now;
        batch.insert(kTask, ModelConverter::taskToMap(t), base::sql::Conflict::Replace);
    }
    co_await commitBatch(_path, std::move(batch));
}

QCoro::Task<QList<base::RowMap>> LocalZoltTaskService::removeTagFromAllTasks(QString tagName)
{
    // The flag chooses between removing the tag (true) and renaming it (false, as in
    // renameTagInAllTasks, which adds the new name).
    return LocalTagService::getInstance(_path).batchUpdateEntityTags(kTask, true, std::move(tagName));
}

QCoro::Task<QList<base::RowMap>> LocalZoltTaskService::renameTagInAllTasks(QString oldName, QString newName)
{
    return LocalTagService::getInstance(_path).batchUpdateEntityTags(kTask, false, std::move(oldName), std::move(newName));
}

} // namespace local_store
