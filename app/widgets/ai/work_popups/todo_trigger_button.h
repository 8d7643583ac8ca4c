/*
 * Declares the chip widget, which owns the loaded topics and items and reloads them itself when
 * its employee changes or an agent event reports new data.
 */
#pragma once

#include "app/widgets/ai/work_popups/todo_records.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QWidget>

#include <functional>

namespace agent {
struct AgentEvent;
}

namespace tavrio {

class ComposerActionChip;

// The composer chip with the number of task items of the employee's open todo
// topics; a click hands over to the host.
class TodoTriggerButton final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kLabel = QStringLiteral("待办");
    static inline const QString kTooltip = QStringLiteral("待办任务");

    TodoTriggerButton(QString employeeId, std::function<void()> onTap, QWidget *parent = nullptr);
    ~TodoTriggerButton() override;

    void setEmployeeId(const QString &employeeId);
    void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }
    bool isLoading() const { return _isLoading; }
    int taskItemCount() const;
    ComposerActionChip *chip() const { return _chip; }

    // Runs asynchronously and logs standard exceptions instead of passing them on; on failure the
    // earlier data stays.
    QCoro::Task<void> loadData();

private:
    void subscribeEvents();
    void handleAgentEvent(const agent::AgentEvent &event);

    QString _employeeId;
    std::function<void()> _onTap;
    ComposerActionChip *_chip;
    QList<TodoTopicData> _currentTopics;
    QList<TodoTopicData> _pendingTopics;
    // Keyed by topic id, with an empty list for a topic whose items failed to load.
    QHash<QString, QList<TodoItemData>> _taskItemsByTopic;
    bool _isLoading = false;
    // Kept so that a change of employee can drop the old connection.
    QMetaObject::Connection _eventSubscription;
};

} // namespace tavrio
