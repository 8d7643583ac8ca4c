/*
 * Loads an employee's specs through the agent proxy, shows their number on a tray button and
 * presents them in a bottom sheet. The list in _specs feeds everything: loadData replaces it,
 * handleDelete trims it, and both pass it to the tray count and the open sheet before they emit
 * specsChanged. Requests from the sheet come back here, and the ones that change a spec end in a
 * new load. A specChanged event for the same employee starts a load as well.
 */
#include "app/widgets/ai/work_popups/spec_bottom_sheet_button.h"

#include "app/service/ai/ai_device_client.h"
#include "app/widgets/ai/work_popups/spec_bottom_sheet.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/ai/work_popups/tool_tray_button.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include <QHBoxLayout>

#include <algorithm>

namespace tavrio {

namespace {

// The parameters are taken by value so that the coroutine frame owns them while the picker is
// open; a reference to the signal's spec could dangle after the first suspension.
QCoro::Task<void> pickStatus(QPointer<SpecBottomSheetButton> self, QPointer<QWidget> context, SpecItemData spec)
{
    if (!context)
        co_return;
    const std::optional<QString> picked = co_await showStatusPicker(context, spec.status, QStringLiteral("更改状态"));
    // The button can be gone by the time the picker closes. An empty result means nothing was
    // chosen, and picking in_progress for a spec that is already in_progress sends nothing.
    if (!self || !picked || *picked == spec.status)
        co_return;
    co_await self->handleToggleStatus(spec, *picked);
}

} // namespace

SpecBottomSheetButton::SpecBottomSheetButton(agent::CachedAgentProxy *agentProxy, QString employeeId, QWidget *parent)
    : QWidget(parent), _agentProxy(agentProxy), _employeeId(std::move(employeeId)),
      _tray(new ToolTrayButton(QStringLiteral("description"), QStringLiteral("规格"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_tray);
    setFocusProxy(_tray);
    connect(_tray, &QAbstractButton::clicked, this, &SpecBottomSheetButton::showBottomSheet);
    loadData();
    subscribeEvents();
}

SpecBottomSheetButton::~SpecBottomSheetButton()
{
    disconnect(_eventSubscription);
    // The host is created on the window, not on this button, so the sheet has to be dismissed
    // here.
    if (_host)
        _host->dismiss();
}

void SpecBottomSheetButton::setAgent(agent::CachedAgentProxy *agentProxy, const QString &employeeId)
{
    if (agentProxy == _agentProxy.data() && employeeId == _employeeId)
        return;
    _agentProxy = agentProxy;
    _employeeId = employeeId;
    // Must come before subscribeEvents, which overwrites the handle; the old connection would
    // otherwise stay and each event would be handled twice.
    disconnect(_eventSubscription);
    subscribeEvents();
    loadData();
}

void SpecBottomSheetButton::subscribeEvents()
{
    if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace())
        _eventSubscription = connect(client, &AIDeviceClient::agentEvent, this,
                                     &SpecBottomSheetButton::handleAgentEvent);
}

void SpecBottomSheetButton::handleAgentEvent(const agent::AgentEvent &event)
{
    // An event without an employee id is treated as having an empty one.
    if (event.employeeId.value_or(QString()) == _employeeId && event.type == agent::AgentEventType::specChanged)
        loadData();
}

QCoro::Task<void> SpecBottomSheetButton::loadData()
{
    if (_isLoading)
        co_return;
    _isLoading = true;
    // The button can be destroyed during a co_await, so members may be touched after one only when
    // self is still set.
    QPointer<SpecBottomSheetButton> self(this);
    try {
        QPointer<agent::CachedAgentProxy> proxy = _agentProxy;
        // Leaving through the catch block keeps the old list and still reaches the reset of
        // _isLoading.
        if (!proxy)
            throw std::runtime_error("no agent proxy");
        // Both calls are made before either result is awaited, so the second doesn't wait for the
        // first to finish.
        auto activeTask = proxy->getActiveSpecs();
        auto completedTask = proxy->getCompletedSpecs();
        const QList<base::Json> active = co_await std::move(activeTask);
        const QList<base::Json> completed = co_await std::move(completedTask);
        if (!self)
            co_return;
        // Parsing fills a local list, so a record that makes fromMap throw leaves _specs as it
        // was.
        QList<SpecItemData> specs;
        for (const QList<base::Json> *maps : {&active, &completed})
            for (const base::Json &m : *maps)
                specs << SpecItemData::fromMap(m);
        // Newest first: times 10, 30, 20 become 30, 20, 10. Specs with equal times keep active
        // before completed because the sort is stable.
        std::stable_sort(specs.begin(), specs.end(),
                         [](const SpecItemData &a, const SpecItemData &b) { return a.updateTime > b.updateTime; });
        _specs = std::move(specs);
        _tray->setCount(int(_specs.size()));
        if (_sheet)
            _sheet->setSpecs(_specs);
        Q_EMIT specsChanged();
    } catch (...) {
        // A failed load keeps the list it had.
    }
    if (self)
        _isLoading = false;
}

void SpecBottomSheetButton::showBottomSheet()
{
    // If this load suspends, the sheet opens with the present list and receives the new one
    // through _sheet.
    loadData();
    auto *sheet = new SpecBottomSheet(_specs);
    _sheet = sheet;
    connect(sheet, &SpecBottomSheet::refreshRequested, this, [this] { loadData(); });
    connect(sheet, &SpecBottomSheet::viewRequested, this, &SpecBottomSheetButton::handleViewSpec);
    connect(sheet, &SpecBottomSheet::editRequested, this, &SpecBottomSheetButton::handleEditSpec);
    connect(sheet, &SpecBottomSheet::deleteRequested, this, [this](const SpecItemData &s) { handleDelete(s); });
    connect(sheet, &SpecBottomSheet::statusTapped, this, [this, sheet](const SpecItemData &s) {
        pickStatus(QPointer<SpecBottomSheetButton>(this), QPointer<QWidget>(sheet), s);
    });
    auto *host = new BottomSheetHost(window(), sheet, SpecBottomSheet::kHeightShare);
    _host = host;
    showDesktopDialog(host);
}

// The proxy travels as a plain QObject pointer that the receiver must cast back and doesn't own;
// it is null when the agent is gone.
QVariantMap SpecBottomSheetButton::routeExtra(const SpecItemData &spec) const
{
    return {{QStringLiteral("employeeId"), _employeeId},
            {QStringLiteral("specId"), spec.id},
            {QStringLiteral("agentProxy"), QVariant::fromValue(static_cast<QObject *>(_agentProxy.data()))}};
}

// Viewing closes the sheet before the page is requested, while handleEditSpec leaves it open.
void SpecBottomSheetButton::handleViewSpec(const SpecItemData &spec)
{
    if (_host)
        _host->dismiss();
    Q_EMIT routeRequested(kReadRoute, routeExtra(spec));
}

void SpecBottomSheetButton::handleEditSpec(const SpecItemData &spec)
{
    Q_EMIT routeRequested(kEditRoute, routeExtra(spec));
}

// Takes the spec out of the list and the views before the agent has answered. The spec is a copy
// because the sheet gets a new list while spec.id is still needed.
QCoro::Task<void> SpecBottomSheetButton::handleDelete(SpecItemData spec)
{
    QPointer<SpecBottomSheetButton> self(this);
    _specs.erase(std::remove_if(_specs.begin(), _specs.end(), [&](const SpecItemData &s) { return s.id == spec.id; }),
                 _specs.end());
    _tray->setCount(int(_specs.size()));
    if (_sheet)
        _sheet->setSpecs(_specs);
    Q_EMIT specsChanged();
    try {
        if (QPointer<agent::CachedAgentProxy> proxy = _agentProxy)
            co_await proxy->deleteSpec(spec.id);
    } catch (...) {
        // The reload brings back what the agent kept.
    }
    if (self)
        co_await self->loadData();
}

// Changes nothing locally: the new status shows up with the reload, and after a failed update the
// reload shows what the agent holds.
QCoro::Task<void> SpecBottomSheetButton::handleToggleStatus(SpecItemData spec, QString status)
{
    QPointer<SpecBottomSheetButton> self(this);
    try {
        if (QPointer<agent::CachedAgentProxy> proxy = _agentProxy)
            co_await proxy->updateSpecStatus(spec.id, status);
    } catch (...) {
    }
    if (self)
        co_await self->loadData();
}

} // namespace tavrio
