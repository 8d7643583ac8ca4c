/*
 * Lets the user bind an employee to one of the devices found on the local network. The constructor
 * lays out the current binding, if there is one, and an empty list, then starts loadDevices(),
 * which shows a spinner, waits for the controller and stores the result. rebuildList() draws the
 * state held in _loading and _devices, so both must be set before it is called. Choosing a device
 * first asks for the dialog to close and then calls the bind callback with the device's id and
 * label.
 */
#include "app/view/mobile/ai/employee/detail/config/mobile_bind_device_dialog.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_rules.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_texts.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_employee_config_controller.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/dialog_styles.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio::mobile {

namespace texts = employee_config_texts;
namespace rules = employee_config_rules;

namespace {

const QColor kLocalGreen(0x22, 0xC5, 0x5E);
constexpr int kMaxListHeight = 200;

QWidget *glyph(const QString &name, MobileRole colour)
{
    auto *box = new MobileIconBox({name, colour, MobileRole(Qt::transparent), 24, 20});
    // Clicks pass through the icon to whatever lies beneath it.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

// The text handed to the bind callback: the name, else the IP, else a fixed text. An empty string
// counts as missing. The row's own title does not fall back to the IP, so a nameless device can be
// listed as unnamed and still be reported by its IP.
QString deviceLabel(const agent::LanDeviceInfo &device)
{
    if (device.name && !device.name->isEmpty())
        return *device.name;
    if (device.ip && !device.ip->isEmpty())
        return *device.ip;
    return texts::unknownDevice;
}

} // namespace

BindDeviceDialog::BindDeviceDialog(agent::AiEmployeeEntity employee, QString localDeviceId,
                                   EmployeeConfigController *controller, OnBind onBind, QWidget *parent)
    : QWidget(parent), _employee(std::move(employee)), _localDeviceId(std::move(localDeviceId)),
      _controller(controller), _onBind(std::move(onBind))
{
    setAccessibleName(texts::dialogTitle);
    setFixedWidth(340);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(10);
    column->addWidget(
        new MobileText(texts::dialogTitle, MobileKitStyle::font(18, QFont::DemiBold), &MobileKitStyle::onSurface));
    if (isBound()) {
        // The optional is dereferenced without a check here, which holds only because isBound()
        // has found it set and not empty.
        const bool local = *_employee.currentDeviceId == _localDeviceId;
        auto *current = new QWidget;
        auto *box = new QVBoxLayout(current);
        box->setContentsMargins(10, 8, 10, 8);
        box->setSpacing(6);
        auto *head = new QHBoxLayout;
        head->addWidget(glyph(QStringLiteral("devices"), &MobileKitStyle::primary));
        head->addWidget(
            new MobileText(texts::currentBinding, MobileKitStyle::font(13, QFont::DemiBold), &MobileKitStyle::primary),
            1);
        box->addLayout(head);
        auto *row = new QHBoxLayout;
        row->addWidget(local ? glyph(QStringLiteral("phone_android"), MobileRole(kLocalGreen))
                             : glyph(QStringLiteral("devices"), &MobileKitStyle::onSurfaceVariant));
        row->addWidget(new MobileText(local ? texts::localDevice : texts::remoteDevice, MobileKitStyle::font(14),
                                      &MobileKitStyle::onSurface));
        if (local)
            row->addWidget(new MobileStatusPill(texts::thisDeviceBadge, kLocalGreen));
        row->addStretch(1);
        box->addLayout(row);
        column->addWidget(current);
        QFont italic = MobileKitStyle::font(12);
        italic.setItalic(true);
        column->addWidget(new MobileText(texts::replaceNote, italic, &MobileKitStyle::onSurfaceVariant));
    }
    auto *heading = new QHBoxLayout;
    // The employee is a copy taken at construction, and this heading is chosen from it once; a
    // later binding does not change it in an open dialog.
    heading->addWidget(new MobileText(isBound() ? texts::chooseNewDevice : texts::lanDevices,
                                      MobileKitStyle::font(14, QFont::DemiBold), &MobileKitStyle::onSurface),
                       1);
    auto *refresh = new MobileIconButton(QStringLiteral("refresh"), texts::refreshDevices);
    refresh->setToolTip(texts::refreshDevices);
    _refresh = refresh;
    heading->addWidget(refresh);
    column->addLayout(heading);

    auto *scroll = new QScrollArea;
    // Tab stops on the list when it holds no device to bind; read by its heading.
    scroll->setAccessibleName(isBound() ? texts::chooseNewDevice : texts::lanDevices);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // The list grows with its devices up to this height and scrolls beyond it.
    scroll->setMaximumHeight(kMaxListHeight);
    // Both background roles are made transparent so that the surface drawn in paintEvent() shows
    // through the list.
    QPalette clear = scroll->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scroll->setPalette(clear);
    _listBox = new QWidget;
    _listBox->setAutoFillBackground(false);
    _list = new QVBoxLayout(_listBox);
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(4);
    scroll->setWidget(_listBox);
    column->addWidget(scroll);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    _close = new StyledPushButton(texts::close, DialogStyles::secondaryButtonStyle(DesktopLayoutTokens::current()));
    _close->setAccessibleName(texts::close);
    actions->addWidget(_close);
    column->addLayout(actions);

    QPointer<BindDeviceDialog> self(this);
    connect(refresh, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->loadDevices();
    });
    connect(_close, &QAbstractButton::clicked, this, &BindDeviceDialog::closeRequested);
    rebuildList();
    // A QCoro task starts running at once, so the spinner is put up before the first wait. The
    // returned task is dropped, and the coroutine carries on without it.
    loadDevices();
}

// An unset id and an empty one both mean unbound.
bool BindDeviceDialog::isBound() const
{
    return _employee.currentDeviceId && !_employee.currentDeviceId->isEmpty();
}

QString BindDeviceDialog::deviceSubtitle(const agent::LanDeviceInfo &device)
{
    return rules::bindDialogSubtitle(device);
}

// Empty while the spinner or a list of devices is shown, since rebuildList() sets _empty only when
// there is nothing to offer.
QString BindDeviceDialog::emptyLine() const
{
    return _empty ? _empty->text() : QString();
}

// Runs at construction and on each press of refresh. Without a controller there is no wait: the
// spinner is replaced straight away and _devices stays as it was.
QCoro::Task<void> BindDeviceDialog::loadDevices()
{
    // The dialog can be closed and destroyed during the wait, so this pointer is checked before
    // any member is touched again.
    QPointer<BindDeviceDialog> self(this);
    _loading = true;
    rebuildList();
    // A guarded copy of its own, because the controller too may be gone when the wait ends.
    if (QPointer<EmployeeConfigController> controller = _controller) {
        co_await controller->loadLanDevices();
        if (!self)
            co_return;
        // A controller lost during the wait leaves an empty list, not the devices of an earlier
        // load.
        _devices = controller ? controller->lanDevices() : QList<agent::LanDeviceInfo>();
    }
    _loading = false;
    rebuildList();
}

void BindDeviceDialog::rebuildList()
{
    // These point into the rows deleted just below, so they are reset first.
    _binds.clear();
    _empty = nullptr;
    // takeAt() gives up ownership of the layout item but does not delete its widget, so both are
    // deleted here. The refresh button sits outside this list and therefore survives its own
    // click.
    while (QLayoutItem *item = _list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (_loading) {
        _list->addWidget(new MobileSpinner(24), 0, Qt::AlignHCenter);
        return;
    }
    // The rules get the current device id as well as the devices, so the list can come out empty
    // although _devices is not; the line shown for that case is chosen from the same two inputs.
    const QList<agent::LanDeviceInfo> offered = rules::offeredDevices(_devices, _employee.currentDeviceId);
    if (offered.isEmpty()) {
        _empty = new MobileText(rules::noDeviceLine(_devices, _employee.currentDeviceId), MobileKitStyle::font(13),
                                &MobileKitStyle::onSurfaceVariant);
        _empty->setAlignment(Qt::AlignHCenter);
        _list->addWidget(_empty);
        return;
    }
    QPointer<BindDeviceDialog> self(this);
    for (const agent::LanDeviceInfo &device : offered) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->setSpacing(8);
        line->addWidget(glyph(device.isHost ? QStringLiteral("computer") : QStringLiteral("devices"),
                              &MobileKitStyle::onSurfaceVariant));
        auto *text = new QVBoxLayout;
        text->setSpacing(0);
        const QString name = device.name && !device.name->isEmpty() ? *device.name : texts::unnamedDevice;
        text->addWidget(new MobileText(name, MobileKitStyle::font(14, QFont::Medium), &MobileKitStyle::onSurface));
        text->addWidget(
            new MobileText(deviceSubtitle(device), MobileKitStyle::font(12), &MobileKitStyle::onSurfaceVariant));
        line->addLayout(text, 1);
        auto *bind = new MobileFilledButton(texts::bind, &MobileKitStyle::secondaryContainer,
                                            &MobileKitStyle::onSecondaryContainer);
        bind->setAccessibleName(texts::bind);
        bind->setFixedSize(64, 32);
        // Id and label are copied for the handler, since the device reference ends with the loop.
        const QString id = device.id;
        const QString label = deviceLabel(device);
        connect(bind, &QAbstractButton::clicked, this, [self, id, label] {
            if (!self)
                return;
            // The callback is copied out before closeRequested is emitted, because closing may
            // destroy the dialog; nothing after the emit reads a member through self.
            const OnBind onBind = self->_onBind;
            Q_EMIT self->closeRequested();
            if (onBind)
                onBind(id, label);
        });
        _binds.append(bind);
        line->addWidget(bind);
        _list->addWidget(row);
    }
}

// Wraps a new dialog in a host over the given context and returns the host. Both the close button
// and a chosen device emit closeRequested, so either one dismisses the host.
DesktopDialogHost *BindDeviceDialog::createHost(QWidget *context, agent::AiEmployeeEntity employee,
                                                EmployeeConfigController *controller, OnBind onBind)
{
    // Without a controller this is empty. A bound employee's id is never empty, so the two differ
    // and the current binding is shown as remote.
    const QString local = controller ? controller->localDeviceId() : QString();
    auto *dialog = new BindDeviceDialog(std::move(employee), local, controller, std::move(onBind));
    auto *host = new DesktopDialogHost(context, dialog, true);
    connect(dialog, &BindDeviceDialog::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

void BindDeviceDialog::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // At the fixed width of 340 the outline runs from 0.5 to 339.5, which keeps the whole 1-pixel
    // stroke inside the widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(box, k.surface);
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(box);
}

} // namespace tavrio::mobile
