#pragma once

#include <qcoro/qcorotask.h>

#include "app/view/desktop/ai/employee/message_tab/detail_panel/agent_call.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_data.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace agent {
struct AgentEvent;
}

namespace tavrio {

// The todo list tab: every topic of the employee with its items. Edits go to
// the agent unawaited and show locally at once; the agent's todo events reload.
class TodoListController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TodoListController)

public:
    static inline const QString kLoadFailed = QStringLiteral("加载 Todo 列表数据失败");
    static inline const QString kRpcFailed = QStringLiteral("TodoList RPC 调用失败");

    TodoListController(QPointer<agent::CachedAgentProxy> proxy, std::optional<QString> employeeId,
                       QObject *parent = nullptr);
    ~TodoListController() override;

    QPointer<agent::CachedAgentProxy> agentProxy;
    std::optional<QString> employeeId;
    std::optional<TodoListData> data;
    QStringList expandedTopicIds; // insertion order
    bool isLoading = false;

    // A view shows the controller: listen to the agent and reload.
    void onInit();
    void onDispose();
    bool isSubscribed() const { return bool(_subscription); }

    QCoro::Task<void> loadData();
    void deleteTopic(const TodoTopicData &topic);
    void deleteTaskItem(const TodoItemData &item);
    void toggleTaskStatus(const TodoItemData &item);
    bool isTopicExpanded(const QString &topicId) const { return expandedTopicIds.contains(topicId); }
    void toggleTopicExpand(const QString &topicId);

Q_SIGNALS:
    void changed();

private:
    void _subscribeAgentEvents();
    void _onAgentEvent(const agent::AgentEvent &event);
    void _callRpc(AgentCall call);

    QMetaObject::Connection _subscription;
};

} // namespace tavrio
