#pragma once

#include "app/view/desktop/ai/employee/message_tab/detail_panel/agent_call.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_tab.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace agent {
struct AgentEvent;
}

namespace tavrio {

class FileContentController;
class SpecDetailController;
class SpecListController;
class TodoDetailController;
class TodoListController;

// The pane beside the employee chat: its closable tabs, the active one, one
// child controller per tab made on first use, and the edits the detail tabs
// hand over. Edits start their agent call unawaited and change the tabs at
// once; the lists reload the agent's state through their own subscriptions.
class DetailPanelController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DetailPanelController)

public:
    static inline const QString kRpcFailed = QStringLiteral("RPC 调用失败");

    explicit DetailPanelController(QObject *parent = nullptr);
    ~DetailPanelController() override;

    QList<DetailTab> tabs;
    int activeIndex = -1;
    bool isVisible = false;
    QPointer<agent::CachedAgentProxy> agentProxy;
    std::optional<QString> employeeId;

    QMap<QString, SpecDetailController *> specDetailControllers;
    QMap<QString, TodoDetailController *> todoDetailControllers;
    QMap<QString, TodoListController *> todoListControllers;
    QMap<QString, FileContentController *> fileContentControllers;
    QMap<QString, SpecListController *> specListControllers;

    const DetailTab *activeTab() const;
    int indexOf(const QString &tabId) const;

    void setAgentProxy(agent::CachedAgentProxy *proxy) { agentProxy = proxy; }
    void setEmployeeId(std::optional<QString> id) { employeeId = std::move(id); }

    void openTab(const DetailTab &tab);
    void switchTab(int index);
    void closeTab(int index);
    void updateTabData(int index, DetailTab::Data data);

    TodoListController *activeTodoListController();
    TodoDetailController *activeTodoDetailController();
    SpecListController *activeSpecListController();
    SpecDetailController *activeSpecDetailController();
    FileContentController *activeFileContentController();

    void subscribeAgentEvents();
    void unsubscribeAgentEvents();
    bool isSubscribed() const { return bool(_subscription); }
    void clearAllControllers();

    void handleToggleTaskStatus(const TodoItemData &item, const TodoDetailData &detail);

Q_SIGNALS:
    void changed();

private:
    void _callRpc(AgentCall call);
    void _handleDeleteTopic(const TodoTopicData &topic);
    void _handleDeleteTask(const TodoItemData &item);
    void _handleDeleteSpec(const SpecItemData &spec);
    void _handleToggleSpecStatus(const SpecItemData &spec);
    // The active todo detail tab and its controller take this item list.
    void _replaceActiveItems(const std::function<QList<TodoItemData>(const QList<TodoItemData> &)> &edit);
    void _dropControllers(const QString &tabId);
    void _onAgentEvent(const agent::AgentEvent &event);

    QMetaObject::Connection _subscription;
};

} // namespace tavrio
