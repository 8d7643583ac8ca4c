#pragma once

#include "agent/src/persistence/entities/todo_entities.h"
#include "agent/src/persistence/stores/store_base.h"
#include "agent/src/persistence/stores/store_helpers.h"
#include "base/sql/sql.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

namespace agent {

// Tables `todo_topics` and `todo_task_items`.
class TodoStore final : public StoreBase
{
public:
    explicit TodoStore(DatabaseManager &manager) : StoreBase(manager, QStringLiteral("TodoStore")) {}

    QCoro::Task<void> saveTopic(TodoTopicEntity topic) const;
    QCoro::Task<void> saveTaskItem(TodoTaskItemEntity item) const;
    QCoro::Task<void> updateTopicStatus(QString topicId, QString status) const;
    QCoro::Task<void> updateTopicContent(QString topicId, std::optional<QString> title,
                                         std::optional<QString> description) const;
    QCoro::Task<void> updateTaskItemStatus(QString itemId, QString status) const;
    QCoro::Task<void> updateTaskItemContent(QString itemId, std::optional<QString> content,
                                            std::optional<QString> title) const;
    QCoro::Task<void> recalculateTopicStatus(QString topicId) const;
    QCoro::Task<void> softDeleteTopic(QString topicId) const;
    QCoro::Task<void> softDeleteTaskItem(QString itemId) const;
    QCoro::Task<void> deleteCompletedTopics(QString employeeId) const;

    QCoro::Task<std::optional<TodoTaskItemEntity>> findTaskItemById(QString itemId) const;
    QCoro::Task<QList<TodoTaskItemEntity>> findTaskItemsByTopic(QString topicId) const;
    QCoro::Task<QList<TodoTopicEntity>> findPendingTopics(QString employeeId) const;
    QCoro::Task<QList<TodoTopicEntity>> findCurrentTopics(QString employeeId) const;
    QCoro::Task<QList<TodoTopicEntity>> findCompletedTopics(QString employeeId, int limit) const;
    QCoro::Task<QList<TodoTopicEntity>> findAllTopics(QString employeeId) const;
    QCoro::Task<std::optional<TodoTopicEntity>> findTopicByIdIncludingDeleted(QString id) const;
    QCoro::Task<std::optional<TodoTaskItemEntity>> findTaskItemByIdIncludingDeleted(QString id) const;
    QCoro::Task<store_helpers::StatusCounts> countTopicsByStatus(QString employeeId) const;
    QCoro::Task<void> reorderTopics(QStringList ids) const;
    QCoro::Task<void> reorderTaskItems(QStringList ids) const;

    QCoro::Task<bool> upsertTopicFromRemote(TodoTopicEntity topic) const;
    QCoro::Task<bool> upsertTaskItemFromRemote(TodoTaskItemEntity item) const;
    QCoro::Task<int> upsertAllTopicsFromRemote(QList<TodoTopicEntity> topics) const;
    QCoro::Task<int> upsertAllTaskItemsFromRemote(QList<TodoTaskItemEntity> items) const;

private:
    QCoro::Task<QList<TodoTopicEntity>> _topics(QString text, base::sql::Args args) const;
    QCoro::Task<QList<TodoTaskItemEntity>> _items(QString text, base::sql::Args args) const;
    QCoro::Task<void> _exec(QString text, base::sql::Args args) const;
};

} // namespace agent
