/*
 * Keeps a list of specs in step with one employee's agent. onInit() subscribes to the device
 * client of the current space and starts a load; loadData() fetches a proxy, reads both groups of
 * specs through it and swaps in the combined list. Edits use the proxy that the last load stored,
 * change the local list at once and emit changed(), and a matching specChanged event later
 * replaces that list with the agent's records. Without an employeeId nothing is subscribed or
 * loaded.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_list_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/ai/ai_trace_log.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/record_list.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_note_saver.h"
#include "app/widgets/ai/work_popups/item_status_config.h"

#include "agent/src/agent/entity/agent_event.h"

#include "base/clock.h"
#include "base/error.h"

namespace tavrio {

namespace {
const QString kTag = QStringLiteral("[SpecListController] ");
}

SpecListController::SpecListController(QList<SpecItemData> initial, QPointer<agent::CachedAgentProxy> proxy,
                                       std::optional<QString> id, std::function<void(const SpecItemData &)> onTap,
                                       QObject *parent)
    : QObject(parent), specs(std::move(initial)), agentProxy(std::move(proxy)), employeeId(std::move(id)),
      onSpecTap(std::move(onTap))
{
}

SpecListController::~SpecListController()
{
    onDispose();
}

void SpecListController::onInit()
{
    _subscribeAgentEvents();
    loadData();
}

// Runs from the destructor, from the list view's destructor and before each subscribe, so repeats
// must be harmless: disconnecting an empty connection does nothing.
void SpecListController::onDispose()
{
    disconnect(_subscription);
    _subscription = {};
}

void SpecListController::_subscribeAgentEvents()
{
    // Drops an earlier connection first, or a second onInit() would make every event arrive twice.
    onDispose();
    if (!employeeId) {
        aiTraceLine(lcAiEvents(), kTag + QStringLiteral("employeeId 为空，跳过事件订阅"));
        return;
    }
    aiTraceLine(lcAiEvents(), kTag + QStringLiteral("订阅 Agent 事件: spaceId=") + SpaceUtil::getCurrentSpaceId()
                                  + QStringLiteral(", employeeId=") + *employeeId);
    if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace())
        _subscription = connect(client, &AIDeviceClient::agentEvent, this, &SpecListController::_onAgentEvent);
}

void SpecListController::_onAgentEvent(const agent::AgentEvent &event)
{
    // A missing id counts as empty on both sides, so an event without an employee is dropped while
    // this controller has "e1".
    const QString from = event.employeeId.value_or(QString());
    if (from != employeeId.value_or(QString())) {
        aiTraceLine(lcAiEvents(), kTag + QStringLiteral("事件过滤: event.employeeId=") + from
                                      + QStringLiteral(", controller.employeeId=") + employeeId.value_or(QString())
                                      + QStringLiteral(", type=") + agent::agentEventTypeName(event.type));
        return;
    }
    if (event.type != agent::AgentEventType::specChanged)
        return;
    aiTraceLine(lcAiEvents(), kTag + QStringLiteral("✅ 收到 ") + agent::agentEventTypeName(event.type)
                                  + QStringLiteral(" 事件，刷新数据"));
    loadData();
}

QCoro::Task<void> SpecListController::loadData()
{
    if (!employeeId)
        co_return;
    // The controller can be destroyed while a call below is suspended, so self is checked after
    // each wait before a member is touched.
    QPointer<SpecListController> self(this);
    const QString id = *employeeId;
    try {
        AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
        if (!client)
            throw base::Error(QStringLiteral("设备未就绪"));
        QPointer<agent::CachedAgentProxy> proxy = co_await client->getOrCreateAgentProxy(id, std::nullopt,
                                                                                         std::nullopt);
        if (!self)
            co_return;
        if (!proxy)
            co_return;
        agentProxy = proxy;
    } catch (const std::exception &e) {
        // Needs no check of self: kLoadFailed is static and nothing else of the controller is
        // used.
        AILogger::error(kLoadFailed, base::errorMessage(e));
        co_return;
    }
    // Raised only once a proxy is there, so a failed lookup never shows as loading and leaves the
    // old list in place.
    isLoading = true;
    Q_EMIT changed();
    try {
        QPointer<agent::CachedAgentProxy> proxy = agentProxy;
        // Collected in a local list, so if the second call throws, specs keeps its previous
        // content instead of only the active half.
        QList<SpecItemData> next = recordsFromMaps<SpecItemData>(co_await proxy->getActiveSpecs(),
                                                                 QStringLiteral("Spec"));
        if (!self || !proxy)
            co_return;
        next << recordsFromMaps<SpecItemData>(co_await proxy->getCompletedSpecs(50), QStringLiteral("Spec"));
        if (!self)
            co_return;
        specs = next;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::error(kLoadFailed, base::errorMessage(e));
    }
    isLoading = false;
    Q_EMIT changed();
}

void SpecListController::deleteSpec(const SpecItemData &spec)
{
    // Copied before the removal below, because spec may refer to an element of specs, which
    // removeIf() shifts or destroys.
    const QString id = spec.id;
    runAgentCall(
        this, agentProxy, employeeId, [id](agent::CachedAgentProxy &p) { return p.deleteSpec(id); }, kRpcFailed);
    specs.removeIf([&](const SpecItemData &s) { return s.id == id; });
    Q_EMIT changed();
}

void SpecListController::toggleSpecStatus(const SpecItemData &spec)
{
    const QString id = spec.id;
    const QString status = ItemStatusConfig::nextStatus(spec.status);
    runAgentCall(
        this, agentProxy, employeeId,
        [id, status](agent::CachedAgentProxy &p) { return p.updateSpecStatus(id, status); }, kRpcFailed);
    // The spec is changed in place and keeps its position; one that becomes completed moves behind
    // the active ones only with the next load.
    for (SpecItemData &s : specs) {
        if (s.id == id)
            s = s.copyWith(status, base::Clock::current().nowLocal());
    }
    Q_EMIT changed();
}

// The saver takes its own copy of the spec and uses no controller state, so the save can finish
// after this controller is gone.
QCoro::Task<QString> SpecListController::saveToNote(QWidget *context, const SpecItemData &spec)
{
    return SpecNoteSaver::save(context, spec);
}

} // namespace tavrio
