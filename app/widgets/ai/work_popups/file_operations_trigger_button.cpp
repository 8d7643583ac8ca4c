/*
 * Shows an employee's file operations as a badge on a chip and, on a tap, as a panel inside a
 * barrier laid over the window. Fetched data comes in through loadData() alone, whether the cause
 * is a tool event, a poll tick, a tap or a change of employee. A successful load replaces the
 * list, then updates the chip and an open panel. The coroutines can outlive the button, so they
 * hold a QPointer to it and test it after suspending. Barrier and panel are deleted later, since
 * closing or rebuilding can start in their own handlers.
 */
#include "app/widgets/ai/work_popups/file_operations_trigger_button.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/sync/sync_timers.h"
#include "app/widgets/ai/chat_input/composer_action_chip.h"
#include "app/widgets/ai/work_popups/file_operations_popup_panel.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "ui_kit/popup/popup_overlay.h"

#include <QApplication>
#include <QKeyEvent>

#include <QHBoxLayout>
#include <QMouseEvent>

namespace tavrio {

namespace {

// Covers the window; a press outside the panel closes the popup, and so does
// Escape wherever the keyboard focus is in the window (the composer keeps it).
class PopupBarrier final : public QWidget
{
public:
    PopupBarrier(std::function<void()> close, QWidget *parent = nullptr) : QWidget(parent), _close(std::move(close))
    {
        // A filter on the application sees the key events of all its widgets, whichever has the
        // focus. Qt drops the filter by itself when the barrier is destroyed.
        qApp->installEventFilter(this);
    }
    QPointer<QWidget> panel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type is tested first, since the cast to QKeyEvent is valid only for key events. A
        // hidden barrier ignores keys, which covers the time between closePopup() and the deferred
        // delete, when the button behind _close may be gone.
        if (event->type() != QEvent::KeyPress || !isVisible()
            || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        // Qt hands a key press to the native window object before the focused widget; the cast
        // skips that first delivery. Presses in other top-level windows pass through.
        auto *target = qobject_cast<QWidget *>(watched);
        if (!target || target->window() != window())
            return false;
        _close();
        return true;
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Presses that the panel leaves unhandled arrive here too. The panel is a child of the
        // barrier, so both values share its coordinates. The geometry includes the shadow margin,
        // so a press on the shadow keeps the popup open.
        if (panel && panel->geometry().contains(event->position().toPoint()))
            return;
        event->accept();
        _close();
    }

private:
    std::function<void()> _close;
};

} // namespace

FileOperationsTriggerButton::FileOperationsTriggerButton(QString employeeId, QWidget *parent)
    : QWidget(parent), _employeeId(std::move(employeeId)),
      _chip(new ComposerActionChip({QStringLiteral("attach_file"), kLabel, std::nullopt, kTooltip, {}, false}, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_chip);
    setFocusProxy(_chip);
    connect(_chip, &QAbstractButton::clicked, this, &FileOperationsTriggerButton::showPopup);
    refreshChip();
    loadData();
    subscribeEvents();
}

FileOperationsTriggerButton::~FileOperationsTriggerButton()
{
    closePopup();
    stopPolling();
    disconnect(_eventSubscription);
}

void FileOperationsTriggerButton::setEmployeeId(const QString &employeeId)
{
    if (employeeId == _employeeId)
        return;
    _employeeId = employeeId;
    // The old connection goes first: subscribeEvents() overwrites its only handle, and two live
    // connections would handle each event twice.
    disconnect(_eventSubscription);
    subscribeEvents();
    loadData();
}

void FileOperationsTriggerButton::subscribeEvents()
{
    if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace())
        _eventSubscription = connect(client, &AIDeviceClient::agentEvent, this,
                                     &FileOperationsTriggerButton::handleAgentEvent);
}

void FileOperationsTriggerButton::handleAgentEvent(const agent::AgentEvent &event)
{
    if (event.employeeId.value_or(QString()) != _employeeId || event.type != agent::AgentEventType::toolCallResult)
        return;
    const QString tool = base::stringMember(event.data, "toolName").value_or(QString());
    if (file_operations::isFileOperationTool(tool))
        loadData();
}

QCoro::Task<void> FileOperationsTriggerButton::loadData()
{
    if (_isLoading)
        co_return;
    _isLoading = true;
    QPointer<FileOperationsTriggerButton> self(this);
    try {
        AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
        // Thrown to the handler below, so a missing client ends like any failed load: the list
        // stays and _isLoading is reset.
        if (!client)
            throw std::runtime_error("no device client");
        agent::CachedAgentProxy *proxy = co_await client->getOrCreateAgentProxy(_employeeId, std::nullopt,
                                                                                std::nullopt);
        // The button may have been destroyed while the coroutine waited, so no member may be
        // touched before this test.
        if (!self)
            co_return;
        if (!proxy)
            throw std::runtime_error("no agent proxy");
        const QList<base::Json> maps = co_await proxy->getFileOperations();
        if (!self)
            co_return;
        _operations = FileOperationItem::fromMaps(maps);
        refreshChip();
        rebuildPanel();
        Q_EMIT operationsChanged();
    } catch (...) {
        // A failed load keeps the list it had.
    }
    if (self)
        _isLoading = false;
}

// The summary wins over the plain count. The count appears when there are operations but
// summaryOf() yields nothing, and an empty list clears the badge.
void FileOperationsTriggerButton::refreshChip()
{
    const QString summary = file_operations::summaryOf(_operations);
    if (!summary.isEmpty())
        _chip->setBadge(summary, true);
    else if (!_operations.isEmpty())
        _chip->setBadge(QString::number(_operations.size()), false);
    else
        _chip->setBadge(QString(), false);
}

// Closing first means a second call replaces the popup instead of stacking another. _popup has to
// be set before rebuildPanel(), which does nothing without it, and polling starts last because
// closePopup() also stops it. The panel shows the list already held and is rebuilt when a load
// succeeds.
void FileOperationsTriggerButton::showPopup()
{
    closePopup();
    loadData();
    QWidget *window = this->window();
    auto *overlay = ui_kit::PopupOverlay::root(this);
    auto *barrier = new PopupBarrier([this] { closePopup(); });
    barrier->setObjectName(QStringLiteral("fileOperationsBarrier"));
    barrier->setGeometry(QRect(QPoint(0, 0), window->size()));
    _popup = barrier;
    overlay->addLayer(barrier);
    rebuildPanel();
    startPolling();
}

void FileOperationsTriggerButton::rebuildPanel()
{
    // The cast holds because showPopup() is the only place that points _popup at a widget, and
    // that widget is a PopupBarrier.
    auto *barrier = static_cast<PopupBarrier *>(_popup.data());
    if (!barrier)
        return;
    // Hidden and deleted later: the old panel may be the one whose button is being handled.
    if (_panel) {
        _panel->hide();
        _panel->deleteLater();
    }
    const QWidget *window = this->window();
    const QPoint chipAt = mapTo(window, QPoint(0, 0));
    const int width = file_operations::calculatePanelWidth(chipAt.x(), window->width());
    auto *panel = new FileOperationsPopupPanel(_operations, window->height() / 2, barrier);
    connect(panel, &FileOperationsPopupPanel::refreshRequested, this, [this] { loadData(); });
    connect(panel, &FileOperationsPopupPanel::clearRequested, this, [this] { handleClear(); });
    // With m = 8, a chip at (40, 700), width 320 and height 300, the panel sits at (32, 404) and
    // is 336 wide. The card inside it then starts at x = 40, level with the chip, and ends at y =
    // 696.
    const int m = FileOperationsPopupPanel::kShadowMargin;
    const int height = std::min(panel->sizeHint().height(), window->height() / 2 + 2 * m);
    // The card grows upward from 4 pixels above the chip; its shadow margin lies outside.
    panel->setGeometry(chipAt.x() - m, chipAt.y() - 4 + m - height, width + 2 * m, height);
    panel->show();
    barrier->panel = panel;
    _panel = panel;
}

void FileOperationsTriggerButton::closePopup()
{
    if (QWidget *popup = _popup.data()) {
        // Both pointers are cleared while the widgets still exist, so isPopupOpen() turns false at
        // once and a load that ends before the deferred delete builds no panel in the old barrier.
        _popup = nullptr;
        _panel = nullptr;
        popup->hide();
        popup->deleteLater();
    }
    stopPolling();
}

void FileOperationsTriggerButton::startPolling()
{
    stopPolling();
    QPointer<FileOperationsTriggerButton> self(this);
    _pollTimer = SyncTimers::current().startPeriodic(file_operations::kPollMs, [self] {
        if (self)
            self->loadData();
    });
}

// An id of 0 means that no timer runs, so repeated calls do nothing; the destructor calls this
// again after closePopup().
void FileOperationsTriggerButton::stopPolling()
{
    if (_pollTimer != 0)
        SyncTimers::current().cancel(_pollTimer);
    _pollTimer = 0;
}

// Empties the list on screen before asking the agent, so the tap shows its effect without waiting.
// loadData() is called afterwards even if clearing threw or there was no client.
QCoro::Task<void> FileOperationsTriggerButton::handleClear()
{
    QPointer<FileOperationsTriggerButton> self(this);
    _operations.clear();
    refreshChip();
    rebuildPanel();
    Q_EMIT operationsChanged();
    try {
        if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace()) {
            agent::CachedAgentProxy *proxy = co_await client->getOrCreateAgentProxy(_employeeId, std::nullopt,
                                                                                    std::nullopt);
            if (self && proxy)
                co_await proxy->clearFileOperations();
        }
    } catch (...) {
        // The reload below shows what the agent still holds.
    }
    if (self)
        co_await self->loadData();
}

} // namespace tavrio
