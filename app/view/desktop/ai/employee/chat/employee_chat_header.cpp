/*
 * Draws the bar above a conversation: name, connection, agent status or token use, device chip,
 * menu and panel toggle. The row is never patched in place; state changes first and rebuild() then
 * makes new widgets, with a key of the shown values sparing needless rebuilds in setController().
 * The employee record and the bound device's name come from coroutines that ask the controller's
 * device client, and that client's signals start new reads. Menu choices go through
 * handleMenuValue() to the controller or to dialogs. Coroutines that use the header after an await
 * check a QPointer first, as it may be gone by then.
 */
#include "app/view/desktop/ai/employee/chat/employee_chat_header.h"

#include "app/service/employee_chat/chat_notifier.h"
#include "app/service/sync/sync_timers.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_header_parts.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_view.h"
#include "app/widgets/ai/token_usage_badge/token_usage_badge.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/nav/titlebar_nav_icon.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"

#include "app/view/desktop/ai/employee/chat_tools/device_switch_dialog.h"
#include "app/view/desktop/ai/employee/chat_tools/message_analysis_dialog.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The employee's tabs at their full size from the first frame on: the view
// inside starts as its small empty state until the employee is read.
class EmployeeDetailFrame final : public QWidget
{
public:
    static constexpr QSize kSize{560, 640};
    explicit EmployeeDetailFrame(QWidget *content)
    {
        // The maximum and the size hint are both kSize and no minimum is set here, so a small host
        // may still give the frame less room.
        setMaximumSize(kSize);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }
    QSize sizeHint() const override { return kSize; }
    // Its height is its own, not what the empty state's text would wrap to.
    bool hasHeightForWidth() const override { return false; }
};

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

void toast(const QString &text)
{
    // Without a current notifier the message is dropped silently, so callers need no check of
    // their own.
    if (ChatNotifier *notifier = ChatNotifier::current())
        notifier->showToast(text);
}

} // namespace

// The row layout must exist before the first load starts: QCoro tasks run at once up to their
// first suspension, and a load that finishes early calls rebuild(). A null timers argument falls
// back to the current set.
EmployeeChatHeader::EmployeeChatHeader(ChatViewController *controller, Fields fields, SyncTimers *timers,
                                       QWidget *parent)
    : QWidget(parent), _controller(controller), _fields(std::move(fields)),
      _timers(timers ? *timers : SyncTimers::current())
{
    setObjectName(QStringLiteral("employeeChatHeader"));
    setFixedHeight(kHeight);
    _confirmClear = [](QWidget *context) -> QCoro::Task<bool> {
        const std::optional<bool> answer = co_await DesktopConfirmDialog::show(
            context, QStringLiteral("清空会话"), QStringLiteral("确定要清空当前会话的所有消息吗？此操作不可撤销。"),
            QStringLiteral("清空"), QStringLiteral("取消"), true);
        // A dialog that ends without an answer counts as a no, so the session is cleared only on
        // an explicit yes.
        co_return answer.value_or(false);
    };
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(16, 0, 12, 0);
    _row->setSpacing(8);
    if (_controller)
        _lastConnectionState = _controller->employeeConnectionState;
    // The guard is a parameter, not a capture: the coroutine frame keeps its own copy of
    // parameters, while captures would die with this temporary lambda at the first suspension.
    [](QPointer<EmployeeChatHeader> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadEmployeeInfo();
    }(this);
    followDeviceClient();
    rebuild();
}

EmployeeChatHeader::~EmployeeChatHeader()
{
    // Cut before the members are destroyed, so a late client signal can't run a handler on a
    // half-destroyed header.
    for (const QMetaObject::Connection &connection : std::as_const(_following))
        disconnect(connection);
    // Zero means no timer is pending, either because the header was never shown or because the
    // recheck has already fired.
    if (_recheckTimer)
        _timers.cancel(_recheckTimer);
}

void EmployeeChatHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_firstShown)
        return;
    _firstShown = true;
    // One more look shortly after the first frame: the proxy may have just connected.
    QPointer<EmployeeChatHeader> self(this);
    _recheckTimer = _timers.startSingleShot(kRecheckMs, [self] {
        if (!self)
            return;
        // Cleared first, so the destructor doesn't try to cancel a timer that has already fired.
        self->_recheckTimer = 0;
        [](QPointer<EmployeeChatHeader> header) -> QCoro::Task<void> {
            if (header)
                co_await header->loadEmployeeInfo();
        }(self);
        self->checkConnectionState();
    });
}

void EmployeeChatHeader::setController(ChatViewController *controller, Fields fields)
{
    // Compared before the assignment below. The same controller with new fields skips the reload,
    // but the row may still be rebuilt through the key.
    const bool changed = controller != _controller.data();
    _controller = controller;
    _fields = std::move(fields);
    // The controller finds its device client while its session loads.
    followDeviceClient();
    if (changed) {
        _lastConnectionState = _controller ? std::optional(_controller->employeeConnectionState) : std::nullopt;
        [](QPointer<EmployeeChatHeader> self) -> QCoro::Task<void> {
            if (self)
                co_await self->loadEmployeeInfo();
        }(this);
    }
    // The view hands its controller over on every update (each streamed delta):
    // the row is built again only when something it shows changed.
    if (changed || lookKey() != _shownLook)
        rebuild();
}

// Joins the values the row is built from into one string. Something new in the row must be added
// here too, or setController() will miss its changes. The separator keeps neighbours apart: "ab"
// and "c" would otherwise give the same key as "a" and "bc".
QString EmployeeChatHeader::lookKey() const
{
    QStringList key{nameText(), connectionLabel(), deviceChipLabel(),
                    _employee && _employee->currentDeviceId ? QStringLiteral("bound") : QString(),
                    _fields.isPanelOpen ? QStringLiteral("open") : QStringLiteral("closed")};
    if (_controller) {
        const agent::TokenUsageRecord usage = _controller->sessionUsage;
        key << statusText(*_controller) << QString::number(usage.promptTokens)
            << QString::number(usage.completionTokens) << QString::number(usage.totalTokens)
            << QString::number(usage.reasoningTokens);
    }
    return key.join(QChar(0x1f));
}

// The row's widgets got their colors and font when they were built, so a theme change needs new
// ones; update() then repaints the background and the bottom line.
void EmployeeChatHeader::restyle()
{
    rebuild();
    update();
}

void EmployeeChatHeader::followDeviceClient()
{
    AIDeviceClient *client = _controller ? _controller->viewDeviceClient() : nullptr;
    // Makes repeated calls cheap and keeps the same client from being connected twice, which would
    // run each handler twice per signal.
    if (client == _followed.data())
        return;
    for (const QMetaObject::Connection &connection : std::as_const(_following))
        disconnect(connection);
    _following.clear();
    _followed = client;
    if (!client)
        return;
    _following << connect(client, &AIDeviceClient::connectionStateChanged, this,
                          [this](AIDeviceClient::ConnectionState state) { onLinkChanged(state); });
    _following << connect(client, &AIDeviceClient::deviceEvent, this,
                          [this](AIDeviceClient::DeviceEventType type, const agent::LanDeviceInfo &device) {
        onDeviceEvent(type, device);
    });
}

// Connecting and reconnecting leave the row's device name alone. Only a finished disconnect clears
// it, and only a finished connect reads the record again.
void EmployeeChatHeader::onLinkChanged(AIDeviceClient::ConnectionState state)
{
    if (state == AIDeviceClient::ConnectionState::disconnected) {
        forgetDeviceName();
        return;
    }
    if (state != AIDeviceClient::ConnectionState::connected)
        return;
    // The record may have changed on the other devices while the link was down.
    [](QPointer<EmployeeChatHeader> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadEmployeeInfo();
    }(this);
}

void EmployeeChatHeader::onDeviceEvent(AIDeviceClient::DeviceEventType type, const agent::LanDeviceInfo &device)
{
    // Only the bound device matters. The test for an empty id is needed because an unbound
    // employee also yields an empty string here, and the two would match.
    if (!_employee || device.id.isEmpty() || device.id != _employee->currentDeviceId.value_or(QString()))
        return;
    if (type == AIDeviceClient::DeviceEventType::offline) {
        forgetDeviceName();
        return;
    }
    [](QPointer<EmployeeChatHeader> self) -> QCoro::Task<void> {
        if (self)
            co_await self->resolveDeviceName();
    }(this);
}

void EmployeeChatHeader::forgetDeviceName()
{
    // A device out of reach has no name here, as at a load without it.
    if (!_deviceName)
        return;
    // With the name gone, deviceChipLabel() falls back to its general text for a remote device.
    // The early return above avoids a rebuild when there was no name to lose.
    _deviceName.reset();
    rebuild();
}

void EmployeeChatHeader::checkConnectionState()
{
    if (!_controller)
        return;
    // An empty remembered state counts as a change, so the row is rebuilt until a real state has
    // been stored.
    if (!_lastConnectionState || *_lastConnectionState != _controller->employeeConnectionState) {
        _lastConnectionState = _controller->employeeConnectionState;
        rebuild();
    }
}

// Reads the employee record, rebuilds if it differs, then resolves the device name. It gives up
// quietly without a controller, an employee id or a client, so it may be called at any stage of a
// session's loading.
QCoro::Task<void> EmployeeChatHeader::loadEmployeeInfo()
{
    QPointer<EmployeeChatHeader> self(this);
    if (!_controller || _controller->employeeId.isEmpty())
        co_return;
    QPointer<AIDeviceClient> client = _controller->viewDeviceClient();
    if (!client)
        co_return;
    try {
        const std::optional<agent::AiEmployeeEntity> found = co_await client->getEmployee(_controller->employeeId);
        // The header may have been destroyed during the await, so this comes before any member is
        // touched. An employee that isn't found leaves the old record on show.
        if (!self || !found)
            co_return;
        if (!_employee || !(*_employee == *found)) {
            _employee = found;
            rebuild();
        }
        // Done even when the record is unchanged, because the bound device may have come online or
        // gone offline since the last read.
        co_await resolveDeviceName();
    } catch (const std::exception &) {
        // The header keeps what it showed.
    }
}

QCoro::Task<void> EmployeeChatHeader::resolveDeviceName()
{
    QPointer<EmployeeChatHeader> self(this);
    if (!_employee || !_controller)
        co_return;
    const QString bound = _employee->currentDeviceId.value_or(QString());
    // Only a remote device needs a lookup. With "B" bound on device "A" the online list is
    // searched; with "A" bound, or nothing, the branch below just drops an old name.
    if (!bound.isEmpty() && bound != _controller->thisDeviceId()) {
        QPointer<AIDeviceClient> client = _controller->viewDeviceClient();
        if (!client)
            co_return;
        try {
            const QList<agent::LanDeviceInfo> devices = co_await client->getOnlineDevices();
            if (!self)
                co_return;
            // Stays empty when the bound device isn't in the online list, so a name from an
            // earlier read is replaced by the general text.
            std::optional<QString> name;
            for (const agent::LanDeviceInfo &device : devices) {
                if (device.id == bound) {
                    name = device.name;
                    break;
                }
            }
            if (name != _deviceName) {
                _deviceName = name;
                rebuild();
            }
        } catch (const std::exception &) {
        }
    } else if (_deviceName) {
        _deviceName.reset();
        rebuild();
    }
}

// The order is the priority, and the first match wins. A pending confirmation with 3 queued
// messages shows just the confirmation; 3 queued messages alone give "3条消息排队中". An empty result
// tells buildStatus() that there is nothing to report.
QString EmployeeChatHeader::statusText(const ChatViewController &c)
{
    if (c.groupedMessages.pendingConfirmMessage)
        return QStringLiteral("等待确认...");
    const auto state = c.agentState();
    if (c.groupedMessages.pendingPermissionMessage || (state && state->status == agent::AgentStatus::waitingPermission))
        return QStringLiteral("等待权限确认...");
    if (c.isAgentThinking())
        return QStringLiteral("正在思考...");
    const int queued = c.queueLength();
    if (queued > 0)
        return QString::number(queued) + QStringLiteral("条消息排队中");
    return {};
}

// An unset state means the link hasn't been determined yet and gets its own look, apart from
// offline. The connected look has no icon and asks for a dot instead. A value outside the listed
// cases gives an empty look.
EmployeeChatHeader::ConnectionLook EmployeeChatHeader::connectionLook(
    std::optional<AIDeviceClient::ConnectionState> state)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    using C = AIDeviceClient::ConnectionState;
    if (!state)
        return {QStringLiteral("help_outline"), QStringLiteral("检测中"), t.mutedColor()};
    switch (*state) {
    case C::connected: return {QString(), QStringLiteral("已连接"), t.primaryColor(), true};
    case C::connecting:
    case C::reconnecting: return {QStringLiteral("sync"), QStringLiteral("连接中"), t.amberColor()};
    case C::disconnected: return {QStringLiteral("cloud_off"), QStringLiteral("离线"), t.roseColor()};
    }
    return {};
}

QString EmployeeChatHeader::nameText() const
{
    return _employee ? _employee->name : QStringLiteral("AI伙伴");
}

QString EmployeeChatHeader::connectionLabel() const
{
    // Uses the same lookup as buildConnection(), so the key changes whenever the label on the chip
    // would.
    return connectionLook(_controller ? _controller->employeeConnectionState : std::nullopt).label;
}

// No record gives an empty label, and no chip is built then. Otherwise the cases run from unbound
// to this device to remote, where a name not yet resolved shows as "远程设备".
QString EmployeeChatHeader::deviceChipLabel() const
{
    if (!_employee || !_controller)
        return {};
    const QString bound = _employee->currentDeviceId.value_or(QString());
    if (bound.isEmpty())
        return QStringLiteral("未绑定");
    if (bound == _controller->thisDeviceId())
        return QStringLiteral("本机使用");
    return _deviceName.value_or(QStringLiteral("远程设备"));
}

QWidget *EmployeeChatHeader::panelButton() const
{
    return _panel;
}
QWidget *EmployeeChatHeader::menuButton() const
{
    return _menu;
}
QWidget *EmployeeChatHeader::deviceChip() const
{
    return _device;
}

void EmployeeChatHeader::rebuild()
{
    while (QLayoutItem *item = _row->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // A click on one of these buttons may lead here, so the old widget is hidden and
            // detached now but deleted later, after its own signal handler has returned. Taking an
            // item from the layout also hands over the item itself, hence the delete below.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    _name = nullptr;
    // The status and the device chip aren't built every time; without this reset their pointers
    // would still name widgets queued for deletion.
    _connection = _status = _device = _menu = _panel = nullptr;
    if (_controller)
        _lastConnectionState = _controller->employeeConnectionState;
    // Recorded on every rebuild, whoever asked for it, so setController() compares against the row
    // that is really on show.
    _shownLook = lookKey();
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    _name = new QLabel(nameText(), this);
    _name->setObjectName(QStringLiteral("headerName"));
    _name->setFont(t.font(14, QFont::Bold));
    QPalette pal = _name->palette();
    pal.setColor(QPalette::WindowText, t.neutralTextColor());
    _name->setPalette(pal);
    // Keeps the full name for assistive tools, since the visible text may be cut short below.
    _name->setAccessibleName(nameText());
    _name->setMaximumWidth(220);
    // Must follow setFont(), as the cut is measured with the label's own font. The 220 here
    // matches the maximum width above; change both together.
    _name->setText(_name->fontMetrics().elidedText(nameText(), Qt::ElideRight, 220));
    _row->addWidget(_name);
    _connection = buildConnection();
    _row->addWidget(_connection);
    if (QWidget *status = buildStatus()) {
        _status = status;
        _row->addWidget(status);
    }
    // Pushes the device chip, the menu and the panel button to the right edge.
    _row->addStretch(1);
    if ((_device = buildDeviceChip()))
        _row->addWidget(_device);
    _menu = buildMenuButton();
    _row->addWidget(_menu);
    _panel = buildPanelButton();
    _row->addWidget(_panel);
}

QWidget *EmployeeChatHeader::buildConnection()
{
    const ConnectionLook look = connectionLook(_controller ? _controller->employeeConnectionState : std::nullopt);
    auto *chip = new HeaderChip(look.icon, look.label, look.color, look.dot, this);
    chip->setObjectName(QStringLiteral("connectionIndicator"));
    return chip;
}

// A status text takes the place of the token badge, and the counts then move into its tooltip.
// With 1200 in, 300 out and 1500 in total, a thinking agent shows "正在思考..." with those numbers on
// hover, and the badge returns once the text is empty. With neither text nor usage no widget is
// made.
QWidget *EmployeeChatHeader::buildStatus()
{
    if (!_controller)
        return nullptr;
    const QString text = statusText(*_controller);
    const agent::TokenUsageRecord usage = _controller->sessionUsage;
    if (text.isEmpty()) {
        if (!usage.isNotEmpty())
            return nullptr;
        auto *badge = new TokenUsageBadge(usage, this);
        badge->setObjectName(QStringLiteral("headerTokenBadge"));
        return badge;
    }
    auto *status = new HeaderStatus(text, this);
    status->setObjectName(QStringLiteral("headerStatus"));
    if (usage.isNotEmpty()) {
        status->setToolTip(QStringLiteral("输入: ") + QString::number(usage.promptTokens) + QStringLiteral(" · 输出: ")
                           + QString::number(usage.completionTokens) + QStringLiteral(" · 总计: ")
                           + QString::number(usage.totalTokens) + QStringLiteral(" tokens"));
    }
    return status;
}

QWidget *EmployeeChatHeader::buildDeviceChip()
{
    if (!_employee)
        return nullptr;
    const QString label = deviceChipLabel();
    // Compares against the text from deviceChipLabel(), so rewording it there must be repeated
    // here or the local icon is lost. Unbound and remote employees share the other icon.
    const bool local = label == QStringLiteral("本机使用") && _employee->currentDeviceId.has_value();
    auto *chip = new HeaderDeviceChip(local ? QStringLiteral("phone_android") : QStringLiteral("devices"), label, this);
    chip->setObjectName(QStringLiteral("deviceChip"));
    connect(chip, &QAbstractButton::clicked, this, [this] { showDeviceSwitchDialog(); });
    return chip;
}

QWidget *EmployeeChatHeader::buildMenuButton()
{
    auto *button = headerIconButton(QStringLiteral("more_horiz"), QStringLiteral("更多操作"), this);
    button->setObjectName(QStringLiteral("headerMenuButton"));
    connect(button, &QAbstractButton::clicked, this, [this] { showActionsMenu(); });
    return button;
}

QWidget *EmployeeChatHeader::buildPanelButton()
{
    const bool open = _fields.isPanelOpen;
    auto *button = new HeaderPanelButton(open ? TitlebarNavIconType::rightSidebarExpanded
                                              : TitlebarNavIconType::rightSidebarCollapsed,
                                         open ? QStringLiteral("折叠详情面板") : QStringLiteral("展开详情面板"), this);
    // The object name carries the state, "detail-panel-button-true" when open, so a lookup or
    // style rule by name has to cover both forms.
    button->setObjectName(QStringLiteral("detail-panel-button-")
                          + (open ? QStringLiteral("true") : QStringLiteral("false")));
    // Reads the callback at click time, so fields replaced by setController() take effect even
    // when the row wasn't rebuilt.
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (_fields.onTogglePanel)
            _fields.onTogglePanel();
    });
    return button;
}

QStringList EmployeeChatHeader::menuValues()
{
    // The same values in the same order as the entries in showActionsMenu(); a change to one list
    // belongs in the other and in handleMenuValue().
    return {QStringLiteral("employeeDetail"), QStringLiteral("switchDevice"), QStringLiteral("export"),
            QStringLiteral("interrupt"), QStringLiteral("clear")};
}

void EmployeeChatHeader::showActionsMenu()
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    struct Entry
    {
        QString label, icon, value;
        QColor color;
    };
    const QList<Entry> entries{
        {QStringLiteral("员工详情"), QStringLiteral("person_outline"), QStringLiteral("employeeDetail"), t.textColor()},
        {QStringLiteral("切换设备"), QStringLiteral("swap_horiz"), QStringLiteral("switchDevice"), t.textColor()},
        {QStringLiteral("导出会话"), QStringLiteral("download"), QStringLiteral("export"), t.textColor()},
        {QStringLiteral("中断会话"), QStringLiteral("stop_circle"), QStringLiteral("interrupt"), t.amberColor()},
        {QStringLiteral("清空会话"), QStringLiteral("delete_outline"), QStringLiteral("clear"), t.roseColor()},
    };
    std::vector<ui_kit::DropMenu> menus;
    QPointer<EmployeeChatHeader> self(this);
    for (const Entry &entry : entries) {
        ui_kit::DropMenu menu;
        menu.text = entry.label;
        // Captures the entry by value, because the local list is gone by the time an open menu
        // asks for its rows.
        menu.child = [entry] { return new HeaderMenuRow(entry.icon, entry.label, entry.color); };
        const QString value = entry.value;
        menu.onTap = [self, value](QWidget *context) {
            ui_kit::hideDropMenu(context);
            // The entry acts once the menu has gone.
            QTimer::singleShot(0, self, [self, value] {
                if (self)
                    self->handleMenuValue(value);
            });
        };
        menus.push_back(std::move(menu));
    }
    ui_kit::DropMenuOptions options;
    options.width = 160;
    options.itemHeight = 36;
    // Anchored to the menu button, or to the whole header if the row has none.
    ui_kit::showDropMenu(_menu ? _menu : this, std::move(menus), options);
}

// Takes the value by copy, so the coroutine still owns it after a suspension, when the timer's
// lambda that passed it may be gone. An unknown value does nothing.
QCoro::Task<void> EmployeeChatHeader::handleMenuValue(QString value)
{
    if (value == QStringLiteral("employeeDetail"))
        showEmployeeDetail();
    else if (value == QStringLiteral("switchDevice"))
        showDeviceSwitchDialog();
    else if (value == QStringLiteral("export"))
        co_await handleExportSession();
    else if (value == QStringLiteral("interrupt"))
        co_await handleInterruptSession();
    else if (value == QStringLiteral("clear"))
        co_await handleClearSession();
    else if (value == QStringLiteral("analyze"))
        co_await handleAnalyzeMessages();
}

void EmployeeChatHeader::showEmployeeDetail()
{
    if (!_controller || _controller->employeeId.isEmpty())
        return;
    auto *controller = new EmployeeInfoController(_controller->employeeId);
    auto *view = new EmployeeInfoView(controller);
    // The view needs the controller in its constructor, so the parent is set afterwards; from then
    // on the controller is deleted along with the view.
    controller->setParent(view);
    auto *host = new DesktopDialogHost(window(), new EmployeeDetailFrame(view));
    host->setAttribute(Qt::WA_DeleteOnClose);
    host->setAccessibleName(QStringLiteral("员工详情"));
    host->open();
}

void EmployeeChatHeader::showDeviceSwitchDialog()
{
    if (!_employee || !_controller)
        return;
    QPointer<EmployeeChatHeader> self(this);
    // Held apart from the header, so the controller still hears of the switch if the header has
    // gone. The record is read again only after the controller has handled the switch.
    QPointer<ChatViewController> chat = _controller;
    DeviceSwitchDialog::show(window(), *_employee, [self, chat]() -> QCoro::Task<void> {
        if (chat)
            co_await chat->onDeviceSwitched();
        if (!self)
            co_return;
        co_await self->loadEmployeeInfo();
        if (self)
            co_await self->resolveDeviceName();
    });
}

QCoro::Task<void> EmployeeChatHeader::handleExportSession()
{
    QPointer<ChatViewController> chat = _controller;
    if (!chat)
        co_return;
    try {
        // Nothing of the header is used after this await, so only the controller needed a guard.
        co_await chat->exportCurrentSession(window());
    } catch (const std::exception &e) {
        toast(QStringLiteral("导出失败: ") + errorText(e));
    }
}

QCoro::Task<void> EmployeeChatHeader::handleInterruptSession()
{
    QPointer<ChatViewController> chat = _controller;
    if (!chat)
        co_return;
    try {
        co_await chat->stopStreaming();
        // Reached only when stopping finished without an exception; a failure goes to the other
        // message.
        toast(QStringLiteral("已中断会话"));
    } catch (const std::exception &e) {
        toast(QStringLiteral("中断会话失败: ") + errorText(e));
    }
}

QCoro::Task<void> EmployeeChatHeader::handleClearSession()
{
    QPointer<EmployeeChatHeader> self(this);
    const bool yes = _confirmClear ? co_await _confirmClear(window()) : false;
    // Both can change while the dialog is open, so they are tested after the answer, and the
    // controller is read only then.
    if (!yes || !self || !_controller)
        co_return;
    QPointer<ChatViewController> chat = _controller;
    // Copied before the await, because the header and its fields may be destroyed while the
    // session is being cleared. The callback runs only after a successful clear.
    const auto onClear = _fields.onClearSession;
    try {
        co_await chat->clearCurrentSession();
        toast(QStringLiteral("会话已清空"));
        if (onClear)
            onClear();
    } catch (const std::exception &e) {
        toast(QStringLiteral("清空失败: ") + errorText(e));
    }
}

QCoro::Task<void> EmployeeChatHeader::handleAnalyzeMessages()
{
    QPointer<EmployeeChatHeader> self(this);
    QPointer<ChatViewController> chat = _controller;
    if (!chat)
        co_return;
    const QString report = co_await chat->analyzeMessageSequence();
    // Both are needed below: the header for its window, the controller for its message count.
    if (!self || !chat)
        co_return;
    // The heading counts only at the start of a line, so it is looked for after a line break and
    // at the very start of the report. The same words in the middle of a line don't mark the
    // report as having issues.
    const bool hasIssues = report.contains(QStringLiteral("\n--- 问题 ("))
                           || report.startsWith(QStringLiteral("--- 问题 ("));
    co_await MessageAnalysisDialog::show(window(), hasIssues, int(chat->messages.size()), report);
}

void EmployeeChatHeader::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.fillRect(rect(), t.neutralSurfaceColor());
    // The last pixel row, painted over the fill: in a header 50 high the line sits at y 49.
    p.fillRect(QRect(0, height() - 1, width(), 1), t.neutralLineColor(0.08));
}

} // namespace tavrio
