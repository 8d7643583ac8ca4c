/*
 * Keeps the list of open tabs with its active index, and the controllers that belong to those
 * tabs. The controllers sit in one map per kind under the tab's id, so they survive index shifts
 * and are dropped when the tab closes. Edits from the detail views arrive through callbacks set
 * here, go out through _callRpc() and are then applied locally. Listeners learn of tab changes
 * from changed() and read the public state again. Set the proxy and the employee id before asking
 * for a controller: they are handed over when it is made, and the setters do not pass later values
 * on.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_trace_log.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/file_content_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_list_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_controller.h"
#include "app/widgets/ai/work_popups/item_status_config.h"

#include "agent/src/agent/entity/agent_event.h"

#include "base/clock.h"

namespace tavrio {

namespace {
const QString kTag = QStringLiteral("[DetailPanel] ");

// take() gives null for an id that has no entry, so a tab without this kind of controller costs
// nothing. Deletion is deferred because the drop can start inside the controller's own callback,
// as when onDelete leads to closeTab().
template <typename C>
void dropEntry(QMap<QString, C *> &map, const QString &id)
{
    if (C *c = map.take(id))
        c->deleteLater();
}

template <typename C>
void dropAll(QMap<QString, C *> &map)
{
    for (C *c : std::as_const(map))
        c->deleteLater();
    map.clear();
}
} // namespace

DetailPanelController::DetailPanelController(QObject *parent) : QObject(parent) {}

DetailPanelController::~DetailPanelController()
{
    // The members are destroyed before the QObject base would cut the connection, so it is cut
    // here while they still exist.
    unsubscribeAgentEvents();
}

// The pointer refers to an element of tabs, so it must not be kept across a change to that list.
// It is null when no tab is active.
const DetailTab *DetailPanelController::activeTab() const
{
    if (activeIndex < 0 || activeIndex >= tabs.size())
        return nullptr;
    return &tabs[activeIndex];
}

int DetailPanelController::indexOf(const QString &tabId) const
{
    for (int i = 0; i < tabs.size(); ++i) {
        if (tabs[i].id() == tabId)
            return i;
    }
    return -1;
}

void DetailPanelController::openTab(const DetailTab &tab)
{
    // A tab that is already open is only brought to the front: it keeps its present data, and the
    // data of the tab passed in is not used.
    const int found = indexOf(tab.id());
    if (found < 0) {
        tabs << tab;
        activeIndex = int(tabs.size()) - 1;
    } else {
        activeIndex = found;
    }
    isVisible = true;
    Q_EMIT changed();
}

void DetailPanelController::switchTab(int index)
{
    if (index < 0 || index >= tabs.size())
        return;
    activeIndex = index;
    Q_EMIT changed();
}

void DetailPanelController::closeTab(int index)
{
    if (index < 0 || index >= tabs.size())
        return;
    // The tab leaves the list first, and its id then finds the controllers to drop.
    _dropControllers(tabs.takeAt(index).id());
    const int n = int(tabs.size());
    if (n == 0) {
        activeIndex = -1;
        isVisible = false;
    } else if (activeIndex >= n) {
        // With three tabs and the last one active, closing any of them leaves n = 2 and the index
        // goes from 2 to 1: the same tab if an earlier one was closed, else its left neighbour.
        activeIndex = n - 1;
    } else if (index < activeIndex) {
        // Closing tab 0 while tab 1 of three is active moves the index to 0, so the same tab stays
        // active. When the active tab itself closes and others follow it, the index stays and the
        // next tab moves into its place.
        --activeIndex;
    }
    Q_EMIT changed();
}

void DetailPanelController::updateTabData(int index, DetailTab::Data data)
{
    if (index < 0 || index >= tabs.size())
        return;
    tabs[index] = tabs[index].withData(std::move(data));
    if (tabs[index].type() == DetailTabType::todoList) {
        // value() returns null without adding an entry, so a list that has not been shown yet gets
        // no controller here.
        if (TodoListController *c = todoListControllers.value(tabs[index].id()))
            c->loadData();
    }
    Q_EMIT changed();
}

void DetailPanelController::_dropControllers(const QString &tabId)
{
    dropEntry(specDetailControllers, tabId);
    dropEntry(todoDetailControllers, tabId);
    dropEntry(todoListControllers, tabId);
    dropEntry(fileContentControllers, tabId);
    dropEntry(specListControllers, tabId);
}

TodoListController *DetailPanelController::activeTodoListController()
{
    const DetailTab *tab = activeTab();
    if (!tab || tab->type() != DetailTabType::todoList)
        return nullptr;
    // The reference is to the map's own slot: operator[] adds a null entry for a new id, and the
    // assignment below fills it. Later requests for this tab then get the same controller.
    TodoListController *&c = todoListControllers[tab->id()];
    if (!c)
        c = new TodoListController(agentProxy, employeeId, this);
    return c;
}

TodoDetailController *DetailPanelController::activeTodoDetailController()
{
    const DetailTab *tab = activeTab();
    if (!tab || tab->type() != DetailTabType::todoDetail)
        return nullptr;
    TodoDetailController *&c = todoDetailControllers[tab->id()];
    if (!c) {
        c = new TodoDetailController(this);
        if (const TodoDetailData *detail = tab->dataAs<TodoDetailData>()) {
            // The topic is copied for the delete callback, which runs later, when the tab's data
            // may have been replaced.
            const TodoTopicData topic = detail->topic;
            // The callback keeps the tab's id, not its index or a pointer, because tabs can close
            // or get new data in the meantime. A tab that is gone makes it do nothing.
            c->onToggleTaskStatus = [this, id = tab->id()](const TodoItemData &item) {
                const int i = indexOf(id);
                if (i < 0)
                    return;
                if (const TodoDetailData *d = tabs[i].dataAs<TodoDetailData>())
                    handleToggleTaskStatus(item, *d);
            };
            c->onDeleteTask = [this](const TodoItemData &item) { _handleDeleteTask(item); };
            c->onDeleteTopic = [this, topic] { _handleDeleteTopic(topic); };
            c->updateTodo(detail->topic, detail->items, employeeId);
        }
    }
    return c;
}

SpecListController *DetailPanelController::activeSpecListController()
{
    const DetailTab *tab = activeTab();
    if (!tab || tab->type() != DetailTabType::specList)
        return nullptr;
    SpecListController *&c = specListControllers[tab->id()];
    if (!c) {
        // The guard becomes null when this object is destroyed, so a late call of the callback
        // opens no tab.
        QPointer<DetailPanelController> self(this);
        c = new SpecListController(
            {}, agentProxy, employeeId,
            [self](const SpecItemData &spec) {
            if (self)
                self->openTab(DetailTab::fromSpec(spec));
            },
            this);
    }
    return c;
}

SpecDetailController *DetailPanelController::activeSpecDetailController()
{
    const DetailTab *tab = activeTab();
    if (!tab || tab->type() != DetailTabType::specDetail)
        return nullptr;
    SpecDetailController *&c = specDetailControllers[tab->id()];
    if (!c) {
        const SpecItemData *spec = tab->dataAs<SpecItemData>();
        c = new SpecDetailController(spec ? std::optional<SpecItemData>(*spec) : std::nullopt, this);
        c->onToggleStatus = [this](const SpecItemData &s) { _handleToggleSpecStatus(s); };
        c->onDelete = [this](const SpecItemData &s) { _handleDeleteSpec(s); };
    }
    return c;
}

FileContentController *DetailPanelController::activeFileContentController()
{
    const DetailTab *tab = activeTab();
    // Plain files and markdown share one controller type and one map; both carry their text as a
    // QString.
    if (!tab || (tab->type() != DetailTabType::fileContent && tab->type() != DetailTabType::markdownContent))
        return nullptr;
    FileContentController *&c = fileContentControllers[tab->id()];
    if (!c) {
        const QString *text = tab->dataAs<QString>();
        c = new FileContentController(text ? std::optional<QString>(*text) : std::nullopt, this);
    }
    return c;
}

void DetailPanelController::subscribeAgentEvents()
{
    // The former connection is cut first, or a second call would deliver each event twice and
    // leave the older connection out of reach.
    unsubscribeAgentEvents();
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    aiTraceLine(lcAiEvents(), kTag + QStringLiteral("subscribeAgentEvents: spaceId=") + spaceId
                                  + QStringLiteral(", employeeId=") + employeeId.value_or(QString()));
    // Without a client for the current space the connection stays empty and isSubscribed() reports
    // false.
    if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace())
        _subscription = connect(client, &AIDeviceClient::agentEvent, this, &DetailPanelController::_onAgentEvent);
}

void DetailPanelController::unsubscribeAgentEvents()
{
    disconnect(_subscription);
    _subscription = {};
}

void DetailPanelController::_onAgentEvent(const agent::AgentEvent &event)
{
    // An event without an employee id counts as one with an empty id, so a panel bound to a named
    // employee filters it out. A panel with no employee set lets events of all employees through.
    const QString from = event.employeeId.value_or(QString());
    if (employeeId && from != *employeeId) {
        aiTraceLine(lcAiEvents(), kTag + QStringLiteral("事件过滤: event.employeeId=") + from
                                      + QStringLiteral(", panel.employeeId=") + *employeeId + QStringLiteral(", type=")
                                      + agent::agentEventTypeName(event.type));
        return;
    }
    using T = agent::AgentEventType;
    // The handler only traces these events; it changes neither tabs nor controllers.
    if (event.type == T::specChanged || event.type == T::todoTopicChanged || event.type == T::todoTaskItemChanged)
        aiTraceLine(lcAiEvents(), kTag + QStringLiteral("收到 ") + agent::agentEventTypeName(event.type));
}

void DetailPanelController::clearAllControllers()
{
    dropAll(specDetailControllers);
    dropAll(todoDetailControllers);
    dropAll(todoListControllers);
    dropAll(fileContentControllers);
    dropAll(specListControllers);
    // List and index are reset before changed() goes out, so a listener that asks for the active
    // tab gets null and no new controller is made. The proxy and the employee id are kept.
    tabs.clear();
    activeIndex = -1;
    unsubscribeAgentEvents();
    Q_EMIT changed();
}

void DetailPanelController::_callRpc(AgentCall call)
{
    QPointer<DetailPanelController> self(this);
    // The proxy handed to the callback replaces the stored one, so later calls start from it. The
    // guard covers a callback that comes after this object is gone.
    runAgentCall(this, agentProxy, employeeId, std::move(call), kRpcFailed, [self](agent::CachedAgentProxy *p) {
        if (self)
            self->agentProxy = p;
    });
}

void DetailPanelController::_handleDeleteTopic(const TodoTopicData &topic)
{
    const QString id = topic.id;
    _callRpc([id](agent::CachedAgentProxy &p) { return p.deleteTopic(id); });
    // The topic's tab is looked up by id, since it need not be the active one or be open at all.
    const int index = indexOf(DetailTab::todoTabId(id));
    if (index >= 0)
        closeTab(index);
}

// Runs edit on a copy of the active tab's items and puts the result in both places that hold them,
// the tab's data and its controller. It does nothing if the active tab is not a to-do detail.
void DetailPanelController::_replaceActiveItems(
    const std::function<QList<TodoItemData>(const QList<TodoItemData> &)> &edit)
{
    const DetailTab *tab = activeTab();
    if (!tab)
        return;
    const TodoDetailData *detail = tab->dataAs<TodoDetailData>();
    if (!detail)
        return;
    const TodoDetailData next{detail->topic, edit(detail->items)};
    // The next line overwrites the element that tab points to, so the id needed afterwards is
    // copied first.
    const QString id = tab->id();
    tabs[activeIndex] = tab->withData(next);
    if (TodoDetailController *c = todoDetailControllers.value(id))
        c->setItems(next.items);
    Q_EMIT changed();
}

void DetailPanelController::_handleDeleteTask(const TodoItemData &item)
{
    const QString id = item.id;
    _callRpc([id](agent::CachedAgentProxy &p) { return p.deleteTaskItem(id); });
    _replaceActiveItems([&](QList<TodoItemData> items) {
        items.removeIf([&](const TodoItemData &i) { return i.id == id; });
        return items;
    });
}

void DetailPanelController::handleToggleTaskStatus(const TodoItemData &item, const TodoDetailData &)
{
    const QString id = item.id;
    // The next status is worked out once from the item passed in, so the agent and the local list
    // get the same value.
    const QString status = ItemStatusConfig::nextStatus(item.status);
    _callRpc([id, status](agent::CachedAgentProxy &p) { return p.updateTaskItemStatus(id, status); });
    _replaceActiveItems([&](QList<TodoItemData> items) {
        for (TodoItemData &i : items) {
            if (i.id == id)
                i.status = status;
        }
        return items;
    });
}

void DetailPanelController::_handleDeleteSpec(const SpecItemData &spec)
{
    const QString id = spec.id;
    _callRpc([id](agent::CachedAgentProxy &p) { return p.deleteSpec(id); });
    if (activeTab())
        closeTab(activeIndex);
}

void DetailPanelController::_handleToggleSpecStatus(const SpecItemData &spec)
{
    const QString id = spec.id;
    const QString status = ItemStatusConfig::nextStatus(spec.status);
    _callRpc([id, status](agent::CachedAgentProxy &p) { return p.updateSpecStatus(id, status); });
    const DetailTab *tab = activeTab();
    if (!tab)
        return;
    SpecDetailController *c = specDetailControllers.value(tab->id());
    // The new status and the current local time go to the controller's copy of the spec. The tab's
    // own data is left as it was, and changed() is not emitted.
    if (c && c->spec)
        c->setSpec(c->spec->copyWith(status, base::Clock::current().nowLocal()));
}

} // namespace tavrio
