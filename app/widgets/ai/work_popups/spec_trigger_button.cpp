/*
 * Shows the number of an employee's specs as a badge on a composer chip and passes clicks to a
 * callback. Each load asks the current space's device client for the agent proxy, fetches active
 * and completed specs and stores them in two lists. Loads start on construction, on a change of
 * employee and on a specChanged event for that employee. The steps are written to the AI event
 * trace, and a failure is printed to the console.
 */
#include "app/widgets/ai/work_popups/spec_trigger_button.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_trace_log.h"
#include "app/utils/space_util.h"
#include "app/widgets/ai/chat_input/composer_action_chip.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/console.h"

#include <QHBoxLayout>
#include <QPointer>

namespace tavrio {

namespace {
const QString kTag = QStringLiteral("[SpecTriggerButton] ");

// Converts all records or none: the first one that fromMap rejects ends the conversion with its
// exception.
QList<SpecItemData> specsOf(const QList<base::Json> &maps)
{
    QList<SpecItemData> specs;
    for (const base::Json &m : maps)
        specs << SpecItemData::fromMap(m);
    return specs;
}
} // namespace

SpecTriggerButton::SpecTriggerButton(QString employeeId, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _employeeId(std::move(employeeId)), _onTap(std::move(onTap)),
      _chip(new ComposerActionChip({QStringLiteral("description"), kLabel, std::nullopt, kTooltip, {}, false}, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_chip);
    setFocusProxy(_chip);
    _chip->setBadge(QStringLiteral("0"), false);
    // The callback is read at the time of the click, so setOnTap takes effect without a new
    // connection and an empty callback makes the click do nothing.
    connect(_chip, &QAbstractButton::clicked, this, [this] {
        if (_onTap)
            _onTap();
    });
    loadData();
    subscribeEvents();
}

SpecTriggerButton::~SpecTriggerButton()
{
    disconnect(_eventSubscription);
}

void SpecTriggerButton::setEmployeeId(const QString &employeeId)
{
    // The same id again would only cost a new subscription and a load.
    if (employeeId == _employeeId)
        return;
    _employeeId = employeeId;
    // The handle holds one connection, so the old one has to go before subscribeEvents stores the
    // next.
    disconnect(_eventSubscription);
    subscribeEvents();
    loadData();
}

void SpecTriggerButton::subscribeEvents()
{
    aiTraceLine(lcAiEvents(), kTag + QStringLiteral("_subscribeEvents: spaceId=") + SpaceUtil::getCurrentSpaceId()
                                  + QStringLiteral(", employeeId=") + _employeeId);
    if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace())
        _eventSubscription = connect(client, &AIDeviceClient::agentEvent, this, &SpecTriggerButton::handleAgentEvent);
}

void SpecTriggerButton::handleAgentEvent(const agent::AgentEvent &event)
{
    const QString from = event.employeeId.value_or(QString());
    // Events of other employees are traced and dropped before their type is looked at; a missing
    // id compares as an empty string.
    if (from != _employeeId) {
        aiTraceLine(lcAiEvents(), kTag + QStringLiteral("事件过滤: event.employeeId=") + from
                                      + QStringLiteral(", widget.employeeId=") + _employeeId + QStringLiteral(", type=")
                                      + agent::agentEventTypeName(event.type));
        return;
    }
    if (event.type != agent::AgentEventType::specChanged)
        return;
    aiTraceLine(lcAiEvents(), kTag + QStringLiteral("✅ 收到 specChanged 事件，刷新数据"));
    loadData();
}

QCoro::Task<void> SpecTriggerButton::loadData()
{
    // Calls during a running load are dropped, not queued.
    if (_isLoading) {
        aiTraceLine(lcAiEvents(), kTag + QStringLiteral("_loadData 跳过：正在加载中"));
        co_return;
    }
    _isLoading = true;
    QPointer<SpecTriggerButton> self(this);
    // The copy lives in the coroutine frame, so the proxy request and the trace below name the
    // same employee even if _employeeId changes during the wait.
    const QString employeeId = _employeeId;
    try {
        AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
        if (!client)
            throw std::runtime_error("no device client");
        agent::CachedAgentProxy *proxy = co_await client->getOrCreateAgentProxy(employeeId, std::nullopt, std::nullopt);
        // The widget can be destroyed during the wait, so this check comes before any member is
        // used again; it is repeated after the next waits.
        if (!self)
            co_return;
        if (!proxy)
            throw std::runtime_error("no agent proxy");
        aiTraceLine(lcAiEvents(), kTag + QStringLiteral("开始加载数据, employeeId=") + employeeId);
        // Both fetches are called before the first is awaited, so the completed specs needn't wait
        // for the active ones.
        auto activeTask = proxy->getActiveSpecs();
        auto completedTask = proxy->getCompletedSpecs();
        const QList<base::Json> active = co_await std::move(activeTask);
        const QList<base::Json> completed = co_await std::move(completedTask);
        if (!self)
            co_return;
        aiTraceLine(lcAiEvents(),
                    kTag
                        + QStringLiteral("原始数据: active=%1, completed=%2").arg(active.size()).arg(completed.size()));
        // Both conversions finish before either member is assigned. If the second throws, the two
        // lists and the badge still belong to the same earlier load.
        QList<SpecItemData> activeSpecs = specsOf(active);
        QList<SpecItemData> completedSpecs = specsOf(completed);
        _activeSpecs = std::move(activeSpecs);
        _completedSpecs = std::move(completedSpecs);
        // The badge counts both lists: 3 active and 2 completed specs give "5".
        _chip->setBadge(QString::number(_activeSpecs.size() + _completedSpecs.size()), false);
        aiTraceLine(lcAiEvents(), kTag
                                      + QStringLiteral("数据加载完成: activeSpecs=%1, completedSpecs=%2")
                                            .arg(_activeSpecs.size())
                                            .arg(_completedSpecs.size()));
    } catch (const std::exception &e) {
        // The error ends here and isn't passed to the caller; the chip keeps its last number.
        base::printLine(kTag + QStringLiteral("❌ _loadData 异常: ") + QString::fromUtf8(e.what()));
    }
    // Reached after success and after a caught error, so the next load can start.
    if (self)
        _isLoading = false;
}

} // namespace tavrio
