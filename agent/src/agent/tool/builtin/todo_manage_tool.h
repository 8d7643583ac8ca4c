#pragma once

#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/persistence/entities/todo_entities.h"

#include <QList>

#include <functional>
#include <optional>

namespace agent {

// The model's persistent to-do list: topics holding task items. The agent binds
// the operations to its TodoStore; a topic's status follows its items.
class TodoManageTool final : public AgentTool
{
public:
    using Topics = QList<TodoTopicEntity>;
    using Items = QList<TodoTaskItemEntity>;

    QString name() const override { return QStringLiteral("todo_manage"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

    std::optional<QString> employeeId;
    std::function<QCoro::Task<Topics>(QString employeeId)> getCurrentTopics;
    std::function<QCoro::Task<Topics>(QString employeeId)> getPendingTopics;
    std::function<QCoro::Task<Topics>(QString employeeId, int limit)> getCompletedTopics;
    std::function<QCoro::Task<void>(TodoTopicEntity topic)> saveTopic;
    std::function<QCoro::Task<void>(QString topicId, std::optional<QString> title, std::optional<QString> description)>
        updateTopicContent;
    std::function<QCoro::Task<void>(QString topicId)> deleteTopic;
    std::function<QCoro::Task<void>(QString employeeId)> deleteCompletedTopics;
    std::function<QCoro::Task<std::optional<Items>>(QString topicId)> getTaskItemsByTopic;
    std::function<QCoro::Task<void>(TodoTaskItemEntity item)> saveTaskItem;
    std::function<QCoro::Task<void>(QString taskId, std::optional<QString> title, std::optional<QString> content)>
        updateTaskItemContent;
    std::function<QCoro::Task<void>(QString taskId, QString status)> updateTaskItemStatus;
    std::function<QCoro::Task<void>(QString taskId)> deleteTaskItem;
    std::function<QCoro::Task<void>(QString topicId)> recalculateTopicStatus;
    std::function<void(QString kind, base::Json data)> emitEvent;
    // The stored topic or item, deleted ones included. Ids come from the
    // model, which may drop a prefix or invent one: an id that names nothing
    // of this employee is refused before anything is written.
    std::function<QCoro::Task<std::optional<TodoTopicEntity>>(QString topicId)> findTopic;
    std::function<QCoro::Task<std::optional<TodoTaskItemEntity>>(QString taskId)> findTaskItem;

    static QString topicNotFound(const QString &id);
    static QString taskNotFound(const QString &id);

private:
    QCoro::Task<tool::ToolResult> _list(std::optional<QString> scope);
    QCoro::Task<bool> _ownsTopic(QString topicId) const;
    QCoro::Task<bool> _ownsTaskItem(QString taskId) const;
    void _emit(const char *kind, base::Json data) const;
};

} // namespace agent
