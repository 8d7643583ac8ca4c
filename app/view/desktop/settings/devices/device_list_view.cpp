#include "app/view/desktop/settings/devices/device_list_view.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"
#include "app/view/desktop/settings/blocks/settings_empty_state.h"
#include "app/view/desktop/settings/blocks/settings_panel.h"
#include "app/view/desktop/settings/blocks/settings_scroll_area.h"
#include "app/view/desktop/settings/blocks/settings_section_title.h"
#include "app/view/desktop/settings/devices/device_labels.h"
#include "app/view/desktop/settings/devices/device_list_controller.h"
#include "app/view/desktop/settings/devices/device_row.h"
#include "app/widgets/app/progress_ring.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

using Space = DesktopLayoutTokens::Space;

namespace {

QLabel *chip(const QColor &colour)
{
    auto *label = new QLabel;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QPushButton *button(const QString &text, const char *variant)
{
    auto *b = new QPushButton(text);
    b->setAccessibleName(text);
    b->setProperty("tavrioVariant", variant);
    return b;
}

} // namespace

DeviceListView::DeviceListView(DeviceListController *controller, QWidget *parent) : SettingsPaneView(controller, parent)
{
    initialize();
}

DeviceListController *DeviceListView::controller() const
{
    return static_cast<DeviceListController *>(paneController());
}

QList<std::pair<QString, QString>> DeviceListView::detailEntries(const agent::LanDeviceInfo &d,
                                                                 const QString &connected)
{
    QList<std::pair<QString, QString>> rows;
    if (d.name && !d.name->isEmpty())
        rows.append({QStringLiteral("设备名称"), *d.name});
    if (d.type || d.platform)
        rows.append({QStringLiteral("设备类型"), device_labels::model(d)});
    if (d.platform)
        rows.append({QStringLiteral("平台"), *d.platform});
    if (d.os)
        rows.append({QStringLiteral("操作系统"), device_labels::system(d)});
    if (d.osVersion && !d.os)
        rows.append({QStringLiteral("系统版本"), *d.osVersion});
    if (d.appVersion)
        rows.append({QStringLiteral("应用版本"), QStringLiteral("v") + *d.appVersion});
    if (d.ip && !d.ip->isEmpty())
        rows.append({QStringLiteral("IP 地址"), *d.ip});
    if (d.connectedAtMicros)
        rows.append({QStringLiteral("连接时间"), connected});
    rows.append({QStringLiteral("设备 ID"), device_labels::shortId(d.id)});
    return rows;
}

void DeviceListView::build()
{
    const auto &t = settings_paint::tokens();
    auto *column = new QVBoxLayout(this);
    // Filling panes keep the margins the scrolling panes get from the frame.
    column->setContentsMargins(Space::xxxl, Space::xl, Space::xxxl, Space::xl);
    column->setSpacing(Space::lg);
    auto *trailing = new QWidget;
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    _count = chip(t.primaryColor());
    _status = chip(t.errorColor());
    _status->setText(Texts::notConnected);
    _refresh = new DesktopIconButton(QStringLiteral("refresh"), 18, t.iconButtonStyle(), Texts::refresh);
    connect(_refresh, &QAbstractButton::clicked, this, [this] { controller()->refreshDevices(); });
    row->addWidget(_count);
    row->addWidget(_status);
    row->addWidget(_refresh);
    column->addWidget(
        new SettingsSectionTitle(Texts::title, Texts::description, QStringLiteral("devices_other"), trailing));
    _scroll = settingsScrollArea();
    column->addWidget(new SettingsPanel(_scroll, {10, 10, 10, 10}), 1);
    refresh();
}

void DeviceListView::refresh()
{
    DeviceListController *c = controller();
    _count->setVisible(!c->devices().isEmpty());
    _count->setText(QString::number(c->devices().size()));
    _status->setVisible(!c->isConnected());
    _refresh->setEnabled(!c->isLoading());
    _rows.clear();
    _empty = nullptr;
    auto *content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, Space::md, 0);
    list->setSpacing(Space::md);
    if (c->isLoading()) {
        auto *ring = new ProgressRing;
        ring->setFixedSize(20, 20);
        list->addWidget(ring, 0, Qt::AlignHCenter);
    } else if (c->devices().isEmpty()) {
        auto *state = new SettingsEmptyState(QStringLiteral("devices_other"),
                                             c->isConnected() ? Texts::none : Texts::noLan);
        list->addWidget(state);
    } else {
        const QList<agent::LanDeviceInfo> devices = c->sortedDevices();
        const QStringList names = device_labels::rowNames(devices);
        for (qsizetype i = 0; i < devices.size(); ++i) {
            const agent::LanDeviceInfo &device = devices[i];
            auto *deviceRow = new DeviceRow(device, c->isLocalDevice(device), c->getConnectedTime(device));
            deviceRow->setName(names[i]);
            connect(deviceRow, &QAbstractButton::clicked, this, [this, device] { showDetail(device); });
            _rows.push_back(deviceRow);
            list->addWidget(deviceRow);
        }
    }
    list->addStretch(1);
    setScrollContent(_scroll, content);
}

QCoro::Task<void> DeviceListView::showDetail(agent::LanDeviceInfo device)
{
    QPointer<DeviceListView> self(this);
    DeviceListController *c = controller();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    const auto entries = detailEntries(device, c->getConnectedTime(device));
    for (const auto &[label, value] : entries) {
        auto *line = new QHBoxLayout;
        auto *caption = new QLabel(label);
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, settings_paint::tokens().mutedColor());
        caption->setPalette(palette);
        line->addWidget(caption);
        line->addStretch(1);
        auto *text = new QLabel(value);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(text);
        column->addLayout(line);
    }
    const bool online = device_labels::isOnline(device);
    QString chosen;
    std::vector<QWidget *> actions;
    QPointer<DesktopDialogHost> host;
    const auto action = [&](const QString &text, const char *variant, const QString &value) {
        auto *b = button(text, variant);
        connect(b, &QPushButton::clicked, b, [&host, &chosen, value] {
            chosen = value;
            if (host)
                host->dismiss();
        });
        actions.push_back(b);
        return b;
    };
    if (online && !device.isHost)
        action(Texts::files, "filled", QStringLiteral("files"));
    if (online)
        action(Texts::rename, "filled", QStringLiteral("rename"))->setEnabled(!c->isLoading());
    action(Texts::close, "outlined", QString());
    DesktopDialogFrameOptions options;
    options.title = device_labels::displayName(device)
                    + (c->isLocalDevice(device) ? QStringLiteral("  本机设备") : QString())
                    + (device.isHost ? QStringLiteral("  Host") : QString());
    options.icon = device_labels::icon(device);
    options.actions = actions;
    options.width = 420;
    host = new DesktopDialogHost(this, new DesktopDialogFrame(content, options));
    co_await showDesktopDialog(host);
    if (!self)
        co_return;
    if (chosen == QLatin1String("files"))
        co_await controller()->openFileManager(this, device);
    else if (chosen == QLatin1String("rename"))
        co_await showRename(device);
}

QCoro::Task<void> DeviceListView::showRename(agent::LanDeviceInfo device)
{
    QPointer<DeviceListView> self(this);
    const QString prefilled = device.name && !device.name->isEmpty() ? *device.name : device_labels::model(device);
    auto *field = new QLineEdit(prefilled);
    field->setProperty("tavrioVariant", "field");
    field->setPlaceholderText(Texts::nameLabel);
    field->setAccessibleName(Texts::nameLabel);
    auto *cancel = button(Texts::cancel, "outlined");
    auto *save = button(Texts::save, "filled");
    DesktopDialogFrameOptions options;
    options.title = Texts::renameTitle;
    options.icon = QStringLiteral("edit");
    options.actions = {cancel, save};
    options.width = 380;
    QPointer<DesktopDialogHost> host = new DesktopDialogHost(this, new DesktopDialogFrame(field, options));
    std::optional<QString> accepted;
    connect(cancel, &QPushButton::clicked, host, [host] {
        if (host)
            host->dismiss();
    });
    const auto submit = [host, field, prefilled, &accepted] {
        const QString text = field->text().trimmed();
        if (text.isEmpty() || text == prefilled)
            return;
        accepted = text;
        if (host)
            host->dismiss();
    };
    connect(save, &QPushButton::clicked, host, submit);
    connect(field, &QLineEdit::returnPressed, host, submit);
    field->setFocus();
    co_await showDesktopDialog(host);
    if (self && accepted)
        co_await controller()->updateDeviceInfoForDevice(device.id, *accepted);
}

} // namespace tavrio
