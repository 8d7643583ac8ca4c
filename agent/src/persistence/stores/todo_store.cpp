#include "agent/src/persistence/stores/todo_store.h"

#include "base/clock.h"
#include "base/sql/loose_values.h"
#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>

namespace agent {

namespace {

const QString kLive = QStringLiteral("IFNULL(deleted, 0) != 1");

qint64 now()
{
    return base::Clock::current().nowMs();
}

template<typename T>
std::optional<T> firstOf(const QList<T> &list)
{
    return list.isEmpty() ? std::nullopt : std::optional<T>(list.first());
}

} // namespace

QCoro::Task<QList<TodoTopicEntity>> TodoStore::_topics(QString text, base::sql::Args args) const
{
    auto job = [text, args](SQLite::Database &db) {
        QList<TodoTopicEntity> out;
        for (const base::RowMap &row : base::sql::query(db, text, args))
            out.append(TodoTopicEntity::fromMap(rowToCamelMap(row)));
        return out;
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<QList<TodoTaskItemEntity>> TodoStore::_items(QString text, base::sql::Args args) const
{
    auto job = [text, args](SQLite::Database &db) {
        QList<TodoTaskItemEntity> out;
        for (const base::RowMap &row : base::sql::query(db, text, args))
            out.append(TodoTaskItemEntity::fromMap(rowToCamelMap(row)));
        return out;
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<void> TodoStore::_exec(QString text, base::sql::Args args) const
{
    auto job = [text, args](SQLite::Database &db) { base::sql::execute(db, text, args); };
    co_await run(std::move(job));
}

QCoro::Task<void> TodoStore::saveTopic(TodoTopicEntity t) const
{
    co_await _exec(base::sql::insertSql(QStringLiteral("todo_topics"),
                                  {"id", "employee_id", "title", "description", "status", "sort_order", "deleted",
                                   "create_time", "update_time", "completed_at"}, base::sql::Conflict::Replace),
                   {t.id, t.employeeId, t.title, t.description, t.status, t.sortOrder, t.deleted, t.createTime,
                    t.updateTime, base::sql::nullable(t.completedAt)});
}

QCoro::Task<void> TodoStore::saveTaskItem(TodoTaskItemEntity t) const
{
    co_await _exec(base::sql::insertSql(QStringLiteral("todo_task_items"),
                                  {"id", "employee_id", "topic_id", "title", "content", "status", "sort_order", "deleted",
                                   "create_time", "update_time", "completed_at"}, base::sql::Conflict::Replace),
                   {t.id, t.employeeId, t.topicId, t.title, t.content, t.status, t.sortOrder, t.deleted, t.createTime,
                    t.updateTime, base::sql::nullable(t.completedAt)});
}

QCoro::Task<void> TodoStore::updateTopicStatus(QString topicId, QString status) const
{
    const qint64 t = now();
    const base::SqlValue completed = status == QLatin1String("completed") ? base::SqlValue(t) : base::SqlValue();
    co_await _exec(QStringLiteral("UPDATE todo_topics SET status = ?, completed_at = ?, update_time = ? WHERE id = ?"),
                   {status, completed, t, topicId});
}

QCoro::Task<void> TodoStore::updateTaskItemStatus(QString itemId, QString status) const
{
    const qint64 t = now();
    const base::SqlValue completed = status == QLatin1String("completed") ? base::SqlValue(t) : base::SqlValue();
    co_await _exec(QStringLiteral("UPDATE todo_task_items SET status = ?, completed_at = ?, update_time = ? WHERE id = ?"),
                   {status, completed, t, itemId});
}

QCoro::Task<void> TodoStore::updateTopicContent(QString topicId, std::optional<QString> title,
                                                std::optional<QString> description) const
{
    QStringList sets;
    base::sql::Args args;
    if (title) {
        sets << QStringLiteral("title = ?");
        args << *title;
    }
    if (description) {
        sets << QStringLiteral("description = ?");
        args << *description;
    }
    if (sets.isEmpty())
        co_return;
    args << now() << topicId;
    co_await _exec(QStringLiteral("UPDATE todo_topics SET ") % sets.join(QStringLiteral(", "))
                       % QStringLiteral(", update_time = ? WHERE id = ?"),
                   args);
}

QCoro::Task<void> TodoStore::updateTaskItemContent(QString itemId, std::optional<QString> content,
                                                   std::optional<QString> title) const
{
    QStringList sets;
    base::sql::Args args;
    if (title) {
        sets << QStringLiteral("title = ?");
        args << *title;
    }
    if (content) {
        sets << QStringLiteral("content = ?");
        args << *content;
    }
    if (sets.isEmpty())
        co_return;
    args << now() << itemId;
    co_await _exec(QStringLiteral("UPDATE todo_task_items SET ") % sets.join(QStringLiteral(", "))
                       % QStringLiteral(", update_time = ? WHERE id = ?"),
                   args);
}

QCoro::Task<void> TodoStore::recalculateTopicStatus(QString topicId) const
{
    const qint64 t = now();
    auto job = [topicId, t](SQLite::Database &db) {
        const auto row = base::sql::queryFirst(
            db, QStringLiteral("SELECT COUNT(*) AS total, "
                               "IFNULL(SUM(CASE WHEN status = 'in_progress' THEN 1 ELSE 0 END), 0) AS running, "
                               "IFNULL(SUM(CASE WHEN status = 'completed' THEN 1 ELSE 0 END), 0) AS done "
                               "FROM todo_task_items WHERE topic_id = ? AND ") % kLive,
            {topicId});
        const qint64 total = base::sql::intOr(*row, QStringLiteral("total"), 0);
        const qint64 running = base::sql::intOr(*row, QStringLiteral("running"), 0);
        const qint64 done = base::sql::intOr(*row, QStringLiteral("done"), 0);
        if (total > 0 && running > 0)
            base::sql::execute(db, QStringLiteral("UPDATE todo_topics SET status = 'in_progress', update_time = ? WHERE id = ?"),
                         {t, topicId});
        else if (total > 0 && done == total)
            base::sql::execute(db, QStringLiteral("UPDATE todo_topics SET status = 'completed', completed_at = ?, update_time = ? "
                                            "WHERE id = ?"),
                         {t, t, topicId});
        else
            base::sql::execute(db, QStringLiteral("UPDATE todo_topics SET status = 'pending', completed_at = NULL, update_time = ? "
                                            "WHERE id = ?"),
                         {t, topicId});
    };
    co_await run(std::move(job));
}

QCoro::Task<void> TodoStore::softDeleteTopic(QString topicId) const
{
    const qint64 t = now();
    auto job = [topicId, t](SQLite::Database &db) {
        base::sql::transaction(db, base::sql::Begin::Immediate, [&] {
            base::sql::execute(db, QStringLiteral("UPDATE todo_task_items SET deleted = 1, update_time = ? WHERE topic_id = ?"),
                         {t, topicId});
            base::sql::execute(db, QStringLiteral("UPDATE todo_topics SET deleted = 1, update_time = ? WHERE id = ?"), {t, topicId});
        });
    };
    co_await run(std::move(job));
}

QCoro::Task<void> TodoStore::softDeleteTaskItem(QString itemId) const
{
    co_await _exec(QStringLiteral("UPDATE todo_task_items SET deleted = 1, update_time = ? WHERE id = ?"), {now(), itemId});
}

QCoro::Task<void> TodoStore::deleteCompletedTopics(QString employeeId) const
{
    auto job = [employeeId](SQLite::Database &db) {
        base::sql::transaction(db, base::sql::Begin::Immediate, [&] {
            base::sql::execute(db, QStringLiteral("DELETE FROM todo_task_items WHERE topic_id IN (SELECT id FROM todo_topics "
                                            "WHERE employee_id = ? AND status = 'completed')"),
                         {employeeId});
            base::sql::execute(db, QStringLiteral("DELETE FROM todo_topics WHERE employee_id = ? AND status = 'completed'"),
                         {employeeId});
        });
    };
    co_await run(std::move(job));
}

QCoro::Task<std::optional<TodoTaskItemEntity>> TodoStore::findTaskItemById(QString itemId) const
{
    co_return firstOf(co_await _items(QStringLiteral("SELECT * FROM todo_task_items WHERE id = ? AND ") % kLive, {itemId}));
}

QCoro::Task<QList<TodoTaskItemEntity>> TodoStore::findTaskItemsByTopic(QString topicId) const
{
    co_return co_await _items(QStringLiteral("SELECT * FROM todo_task_items WHERE topic_id = ? AND ") % kLive
                                  % QStringLiteral(" ORDER BY sort_order ASC, create_time ASC"),
                              {topicId});
}

QCoro::Task<QList<TodoTopicEntity>> TodoStore::findPendingTopics(QString employeeId) const
{
    co_return co_await _topics(QStringLiteral("SELECT * FROM todo_topics WHERE employee_id = ? AND status = 'pending' AND ")
                                   % kLive % QStringLiteral(" ORDER BY sort_order ASC, create_time ASC"),
                               {employeeId});
}

QCoro::Task<QList<TodoTopicEntity>> TodoStore::findCurrentTopics(QString employeeId) const
{
    co_return co_await _topics(QStringLiteral("SELECT * FROM todo_topics WHERE employee_id = ? AND status = 'in_progress' AND ")
                                   % kLive % QStringLiteral(" ORDER BY sort_order ASC, create_time ASC"),
                               {employeeId});
}

QCoro::Task<QList<TodoTopicEntity>> TodoStore::findCompletedTopics(QString employeeId, int limit) const
{
    co_return co_await _topics(QStringLiteral("SELECT * FROM todo_topics WHERE employee_id = ? AND status = 'completed' AND ")
                                   % kLive % QStringLiteral(" ORDER BY completed_at DESC LIMIT ?"),
                               {employeeId, limit});
}

QCoro::Task<QList<TodoTopicEntity>> TodoStore::findAllTopics(QString employeeId) const
{
    co_return co_await _topics(QStringLiteral("SELECT * FROM todo_topics WHERE employee_id = ? AND ") % kLive
                                   % QStringLiteral(" ORDER BY sort_order ASC, create_time ASC"),
                               {employeeId});
}

QCoro::Task<std::optional<TodoTopicEntity>> TodoStore::findTopicByIdIncludingDeleted(QString id) const
{
    co_return firstOf(co_await _topics(QStringLiteral("SELECT * FROM todo_topics WHERE id = ?"), {id}));
}

QCoro::Task<std::optional<TodoTaskItemEntity>> TodoStore::findTaskItemByIdIncludingDeleted(QString id) const
{
    co_return firstOf(co_await _items(QStringLiteral("SELECT * FROM todo_task_items WHERE id = ?"), {id}));
}

QCoro::Task<store_helpers::StatusCounts> TodoStore::countTopicsByStatus(QString employeeId) const
{
    auto job = [employeeId](SQLite::Database &db) {
        return store_helpers::countByStatus(db, QStringLiteral("todo_topics"), employeeId,
                                            {QStringLiteral("pending"), QStringLiteral("in_progress"),
                                             QStringLiteral("completed")});
    };
    co_return co_await run(std::move(job));
}

QCoro::Task<void> TodoStore::reorderTopics(QStringList ids) const
{
    const qint64 t = now();
    auto job = [ids, t](SQLite::Database &db) { store_helpers::reorder(db, QStringLiteral("todo_topics"), ids, t); };
    co_await run(std::move(job));
}

QCoro::Task<void> TodoStore::reorderTaskItems(QStringList ids) const
{
    const qint64 t = now();
    auto job = [ids, t](SQLite::Database &db) { store_helpers::reorder(db, QStringLiteral("todo_task_items"), ids, t); };
    co_await run(std::move(job));
}

// These wait more than once: each works on a copy of the store (see StoreBase).
QCoro::Task<bool> TodoStore::upsertTopicFromRemote(TodoTopicEntity topic) const
{
    const TodoStore store = *this;
    const auto write = store_helpers::mergeDeletionWins(co_await store.findTopicByIdIncludingDeleted(topic.id), topic);
    if (!write)
        co_return false;
    co_await store.saveTopic(*write);
    co_return true;
}

QCoro::Task<bool> TodoStore::upsertTaskItemFromRemote(TodoTaskItemEntity item) const
{
    const TodoStore store = *this;
    const auto write = store_helpers::mergeDeletionWins(co_await store.findTaskItemByIdIncludingDeleted(item.id), item);
    if (!write)
        co_return false;
    co_await store.saveTaskItem(*write);
    co_return true;
}

QCoro::Task<int> TodoStore::upsertAllTopicsFromRemote(QList<TodoTopicEntity> topics) const
{
    const TodoStore store = *this;
    int written = 0;
    for (const auto &t : topics)
        written += (co_await store.upsertTopicFromRemote(t)) ? 1 : 0;
    co_return written;
}

QCoro::Task<int> TodoStore::upsertAllTaskItemsFromRemote(QList<TodoTaskItemEntity> items) const
{
    const TodoStore store = *this;
    int written = 0;
    for (const auto &t : items)
        written += (co_await store.upsertTaskItemFromRemote(t)) ? 1 : 0;
    co_return written;
}

} // namespace agent
