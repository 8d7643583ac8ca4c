/*
 * Lets the user pick the machine an employee runs on. Construction starts loadDevices(), which
 * shows a ring, awaits the online devices and then has rebuild() fill the body with cards from
 * _devices. A clicked card starts switchDevice(), which on success emits switched(), asks to close
 * and then runs the caller's callback. Both coroutines can outlive the dialog, so they check a
 * QPointer to it after each wait before they touch a member.
 */
#include "app/view/desktop/ai/employee/chat_tools/device_switch_dialog.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/employee_chat/device_switch_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/ai/employee/chat_tools/device_option_card.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "base/error.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

namespace {

const QString kTitle = QStringLiteral("切换运行设备");
const QString kCancel = QStringLiteral("取消");

} // namespace

QString DeviceSwitchDialog::deviceLabel(const agent::LanDeviceInfo &device)
{
    if (device.name && !device.name->isEmpty())
        return *device.name;
    if (device.ip && !device.ip->isEmpty())
        return *device.ip;
    return QStringLiteral("未知设备");
}

namespace {

// takeAt() hands the item to the caller, so both the item and its widget are deleted here. For a
// spacing item widget() is null and deleting null does nothing. A nested layout's widgets would
// not be reached, so add only widgets and spacing to the body.
void clearLayout(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Gone at once: a ring hidden and left for a deferred delete could still
        // show over the list. Only the dialog's own loading rebuilds, never a
        // handler of these widgets.
        delete item->widget();
        delete item;
    }
}

} // namespace

// An empty local id is replaced by the current space id, so the first card has an id to compare
// and switch to.
DeviceSwitchDialog::DeviceSwitchDialog(agent::AiEmployeeEntity employee, OnSwitched onSwitched, AIDeviceClient *client,
                                       QString localDeviceId, QWidget *parent)
    : QWidget(parent), _employee(std::move(employee)), _onSwitched(std::move(onSwitched)),
      _client(client ? client : AIDeviceClient::forCurrentSpace()),
      _localDeviceId(localDeviceId.isEmpty() ? SpaceUtil::getCurrentSpaceId() : std::move(localDeviceId))
{
    setObjectName(QStringLiteral("deviceSwitchDialog"));
    setAccessibleName(kTitle);
    auto *content = new QWidget;
    _body = new QVBoxLayout(content);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(0);

    auto *cancel = new StyledPushButton(kCancel, DesktopLayoutTokens::current().secondaryButtonStyle());
    cancel->setAccessibleName(kCancel);
    connect(cancel, &QAbstractButton::clicked, this, &DeviceSwitchDialog::closeRequested);
    _cancel = cancel;

    DesktopDialogFrameOptions options;
    options.title = kTitle;
    options.actions = {cancel};
    options.width = kWidth;
    options.showClose = false;
    auto *frame = new DesktopDialogFrame(content, std::move(options), this);
    if (frame->titleLabel()) {
        QFont bold = frame->titleLabel()->font();
        bold.setBold(true);
        frame->titleLabel()->setFont(bold);
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    rebuild();
    // The task is not awaited. QCoro runs it at once up to its first suspension, so part of it
    // executes inside this constructor, and nobody receives an exception it lets out.
    loadDevices();
}

QCoro::Task<void> DeviceSwitchDialog::loadDevices()
{
    QPointer<DeviceSwitchDialog> self(this);
    _loading = true;
    rebuild();
    QList<agent::LanDeviceInfo> devices;
    try {
        // Thrown inside the try so that a missing client ends like a failed query: with an empty
        // list and the local card alone.
        if (!_client)
            throw base::Error(QStringLiteral("设备客户端不可用"));
        devices = co_await _client->getOnlineDevices();
    } catch (const std::exception &) {
        // Without the LAN the dialog offers this machine alone.
        devices.clear();
    }
    // The dialog may have been destroyed during the wait; from here on members are used, so this
    // test must stay first.
    if (!self)
        co_return;
    _devices = devices;
    _loading = false;
    rebuild();
}

// The id is taken by value because the coroutine goes on after the signal that delivered it has
// returned.
QCoro::Task<void> DeviceSwitchDialog::switchDevice(QString deviceId)
{
    QPointer<DeviceSwitchDialog> self(this);
    try {
        co_await DeviceSwitchService::switchDevice(_employee, deviceId, _client);
    } catch (const std::exception &e) {
        // A failed switch is only logged: no signal is sent and the dialog stays open for another
        // try.
        AILogger::error(QStringLiteral("切换设备失败"), base::errorMessage(e));
        co_return;
    }
    if (!self)
        co_return;
    // The dialog goes with its host: keep what runs after it.
    OnSwitched onSwitched = _onSwitched;
    // From the first signal on, only the local copies are used, since a slot may destroy the
    // dialog.
    Q_EMIT switched(deviceId);
    Q_EMIT closeRequested();
    if (onSwitched)
        co_await onSwitched();
}

void DeviceSwitchDialog::rebuild()
{
    clearLayout(_body);
    // These pointers refer to widgets just deleted, so the list has to be emptied together with
    // the layout.
    _cards.clear();
    if (_loading) {
        auto *spinner = new ProgressRing;
        spinner->setAccessibleName(QStringLiteral("加载中"));
        _body->addWidget(spinner, 0, Qt::AlignHCenter);
        return;
    }
    const EmployeeColourRole text = &DesktopLayoutTokens::textColor;
    const EmployeeColourRole muted = &DesktopLayoutTokens::mutedColor;
    auto *prompt = EmployeeDetailStyle::text(QStringLiteral("选择员工 \"%1\" 的运行设备").arg(_employee.name), 13,
                                             QFont::Normal, text, 0, 0);
    prompt->setObjectName(QStringLiteral("deviceSwitchPrompt"));
    _body->addWidget(prompt);
    _body->addSpacing(12);

    // An employee without a device compares unequal to every id, so no card is marked and all can
    // be clicked.
    const std::optional<QString> current = _employee.currentDeviceId;
    const auto addCard = [this, &current](const QString &id, const QString &label) {
        auto *card = new DeviceOptionCard(id, label, current == id);
        connect(card, &DeviceOptionCard::clicked, this, [this](const QString &target) { switchDevice(target); });
        _body->addWidget(card);
        _cards << card;
    };
    addCard(_localDeviceId, QStringLiteral("本机"));

    QList<agent::LanDeviceInfo> others;
    // The online list may contain this machine too; it already has its own card above and would
    // otherwise appear twice.
    for (const agent::LanDeviceInfo &device : _devices)
        if (device.id != _localDeviceId)
            others << device;
    _body->addSpacing(16);
    if (others.isEmpty()) {
        auto *none = EmployeeDetailStyle::text(QStringLiteral("未发现其他在线设备"), 12, QFont::Normal, muted, 0, 0);
        none->setObjectName(QStringLiteral("deviceSwitchNone"));
        _body->addWidget(none);
        return;
    }
    auto *caption = EmployeeDetailStyle::text(QStringLiteral("在线设备"), 12, QFont::Bold, muted, 1, 0);
    caption->setObjectName(QStringLiteral("deviceSwitchCaption"));
    _body->addWidget(caption);
    _body->addSpacing(8);
    for (int i = 0; i < others.size(); ++i) {
        if (i > 0)
            _body->addSpacing(8);
        addCard(others[i].id, deviceLabel(others[i]));
    }
}

// The dialog is created without a parent and handed to the host. The connection is what makes
// Cancel and a finished switch close it, as the dialog itself only emits closeRequested().
DesktopDialogHost *DeviceSwitchDialog::createHost(QWidget *context, agent::AiEmployeeEntity employee,
                                                  OnSwitched onSwitched, AIDeviceClient *client, QString localDeviceId)
{
    auto *dialog = new DeviceSwitchDialog(std::move(employee), std::move(onSwitched), client, std::move(localDeviceId));
    auto *host = new DesktopDialogHost(context, dialog);
    connect(dialog, &DeviceSwitchDialog::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

void DeviceSwitchDialog::show(QWidget *parent, agent::AiEmployeeEntity employee,
                              std::function<QCoro::Task<void>()> onSwitched)
{
    showDesktopDialog(createHost(parent, std::move(employee), std::move(onSwitched)));
}

} // namespace tavrio
