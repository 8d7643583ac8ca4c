#pragma once

#include <qcoro/qcorotask.h>

#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_data.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

namespace agent {
struct AgentEvent;
}

namespace tavrio {

// One todo topic's tab. Edits go to the panel's callbacks, which call the
// agent and push the new item list back; the agent's todo events reload.
class TodoDetailController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TodoDetailController)

public:
    explicit TodoDetailController(QObject *parent = nullptr);
    ~TodoDetailController() override;

    // Empty until a topic is supplied; loads are skipped and the view shows its placeholder
    // meanwhile.
    std::optional<TodoTopicData> topic;
    QList<TodoItemData> items;
    std::function<void(const TodoItemData &)> onToggleTaskStatus;
    std::function<void(const TodoItemData &)> onDeleteTask;
    std::function<void()> onDeleteTopic;
    // Kept by item id and apart from items, so expanded rows stay expanded when a load replaces
    // the list.
    QSet<QString> expandedTaskIds;
    std::optional<QString> employeeId;

    void updateTodo(const TodoTopicData &newTopic, const QList<TodoItemData> &newItems,
                    std::optional<QString> newEmployeeId);
    void setItems(const QList<TodoItemData> &newItems);
    void onInit();
    void onDispose();
    bool isSubscribed() const { return bool(_subscription); }

    void toggleTaskStatus(const TodoItemData &item);
    void deleteTask(const TodoItemData &item);
    void deleteTopic();
    bool isTaskExpanded(const QString &itemId) const { return expandedTaskIds.contains(itemId); }
    void toggleTaskExpanded(const QString &itemId);

    int completedCount() const;
    // The empty check avoids dividing by zero, and the cast keeps the fraction: 1 of 4 gives 0.25,
    // where integer division would give 0.
    double progress() const { return items.isEmpty() ? 0.0 : double(completedCount()) / items.size(); }

    QCoro::Task<void> loadData();

Q_SIGNALS:
    void changed();

private:
    void _subscribeEvents();
    void _onAgentEvent(const agent::AgentEvent &event);

    bool _loading = false;
    QMetaObject::Connection _subscription;
};

} // namespace tavrio
