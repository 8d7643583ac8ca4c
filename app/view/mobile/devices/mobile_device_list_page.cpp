#include "app/view/mobile/devices/mobile_device_list_page.h"

#include "app/view/desktop/settings/devices/device_labels.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/view/mobile/devices/mobile_device_card.h"
#include "app/view/mobile/devices/mobile_device_detail_sheet.h"
#include "app/view/mobile/devices/mobile_device_labels.h"
#include "app/view/mobile/devices/mobile_name_dialog.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_item.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

MobileDeviceListPage::MobileDeviceListPage(MobileDeviceListController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileDeviceListPage"));
    setAccessibleName(kTitle);
    initialize();
}

void MobileDeviceListPage::build()
{
    QPointer<MobileDeviceListController> guard(controller());
    QPointer<MobileDeviceListPage> self(this);
    _stack = new QStackedWidget;

    _loading = new QWidget;
    auto *spin = new QVBoxLayout(_loading);
    spin->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _stack->addWidget(_loading);

    _emptyBox = new QWidget;
    auto *emptyColumn = new QVBoxLayout(_emptyBox);
    emptyColumn->setContentsMargins(16, 16, 16, 16);
    _stack->addWidget(_emptyBox);

    _list = new QScrollArea;
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    _rows = new QVBoxLayout(inner);
    _rows->setContentsMargins(16, 12, 16, 16);
    _rows->setSpacing(0);
    _list->setWidget(inner);
    inner->setAutoFillBackground(false);
    _stack->addWidget(_list);
    _pull = new MobilePullToRefresh(_list, [guard]() -> QCoro::Task<void> {
        if (guard)
            co_await guard->refreshDevices();
    });

    _menu = new MobileIconButton(QStringLiteral("more_vert"), kMore);
    _menu->setToolTip(kMore);
    connect(_menu, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->showPageMenu();
    });

    MobileSettingsScaffold::Options options;
    options.title = kTitle;
    options.body = _stack;
    options.actions = {_menu};
    options.onBack = [self] {
        if (self)
            GlobalRouteHistoryService::instance().goBack(self);
    };
    auto *scaffold = new MobileSettingsScaffold(options);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    rebuild();
}

void MobileDeviceListPage::rebuild()
{
    if (!_stack)
        return;
    MobileDeviceListController *c = controller();
    if (c->isLoading()) {
        _stack->setCurrentWidget(_loading);
        return;
    }
    if (c->devices().isEmpty()) {
        rebuildEmpty();
        _stack->setCurrentWidget(_emptyBox);
        return;
    }
    rebuildCards();
    _stack->setCurrentWidget(_list);
}

void MobileDeviceListPage::rebuildEmpty()
{
    delete _empty;
    const bool connected = controller()->isConnected();
    _empty = connected ? new MobileEmptyState(QStringLiteral("devices"), kNoDevices, kNoDevicesHint)
                       : new MobileEmptyState(QStringLiteral("wifi_off"), kNotConnected, kNotConnectedHint);
    _emptyBox->layout()->addWidget(_empty);
}

void MobileDeviceListPage::rebuildCards()
{
    _cards.clear();
    while (QLayoutItem *item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    MobileDeviceListController *c = controller();
    QPointer<MobileDeviceListPage> self(this);
    const QList<agent::LanDeviceInfo> devices = c->sortedDevices();
    const QStringList names = device_labels::rowNames(devices);
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const agent::LanDeviceInfo &device = devices[i];
        auto *card = new MobileDeviceCard(device, names[i], c->isLocalDevice(device), [self, device] {
            if (self)
                self->showDeviceDetailSheet(device);
        });
        _cards.append(card);
        _rows->addWidget(card);
    }
    _rows->addStretch(1);
}

QCoro::Task<void> MobileDeviceListPage::showPageMenu()
{
    QPointer<MobileDeviceListController> guard(controller());
    MobileActionSheetItem refresh;
    refresh.icon = QStringLiteral("refresh");
    refresh.title = kRefresh;
    refresh.subtitle = kRefreshHint;
    refresh.enabled = !controller()->isLoading();
    refresh.onTap = [guard] {
        if (guard)
            guard->refreshDevices();
    };
    co_await showMobileActionSheet(this, {refresh}, kTitle);
}

QCoro::Task<void> MobileDeviceListPage::showDeviceDetailSheet(agent::LanDeviceInfo device)
{
    QPointer<MobileDeviceListPage> self(this);
    MobileDeviceListController *c = controller();
    MobileDeviceDetailSheet::Row row{c->getConnectedTime(device), c->isLocalDevice(device), c->isLoading()};
    const auto result = co_await showDesktopDialog(MobileDeviceDetailSheet::createHost(this, device, row));
    if (!self || !result)
        co_return;
    switch (MobileDeviceDetailSheet::Choice(result->toInt())) {
    case MobileDeviceDetailSheet::Choice::files: controller()->openFileManager(device); break;
    case MobileDeviceDetailSheet::Choice::rename: co_await showUpdateDeviceInfoDialog(device); break;
    case MobileDeviceDetailSheet::Choice::none: break;
    }
}

QCoro::Task<void> MobileDeviceListPage::showUpdateDeviceInfoDialog(agent::LanDeviceInfo device)
{
    QPointer<MobileDeviceListPage> self(this);
    const QString typeLabel = mobile_device_labels::model(device);
    const QString initial = device.name && !device.name->isEmpty() ? *device.name : typeLabel;
    MobileNameDialog::Options options;
    options.title = kRenameTitle;
    options.label = kNameLabel;
    options.hint = typeLabel;
    options.icon = QStringLiteral("devices");
    options.initialText = initial;
    options.confirmText = kSave;
    options.busy = controller()->isUpdating();
    // A blank or unchanged name sends nothing and keeps the dialog open.
    options.accept = [initial](const QString &text) { return !text.isEmpty() && text != initial; };
    const std::optional<QString> name = co_await MobileNameDialog::show(this, options);
    if (!self || !name)
        co_return;
    controller()->updateDeviceInfoForDevice(device.id, *name);
}

} // namespace tavrio
