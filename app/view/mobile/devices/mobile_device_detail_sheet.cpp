#include "app/view/mobile/devices/mobile_device_detail_sheet.h"

#include "app/view/mobile/devices/mobile_device_labels.h"
#include "app/view/mobile/devices/mobile_device_status_line.h"
#include "app/view/mobile/devices/mobile_sheet_panel.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace {

bool has(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

QList<MobileInfoRow::Entry> MobileDeviceDetailSheet::infoEntries(const agent::LanDeviceInfo &d,
                                                                 const QString &connectedTime)
{
    QList<MobileInfoRow::Entry> rows;
    if (has(d.name))
        rows.append({QStringLiteral("badge"), QStringLiteral("设备名称"), *d.name});
    if (d.type)
        rows.append({QStringLiteral("category"), QStringLiteral("设备类型"), mobile_device_labels::model(d)});
    if (d.platform)
        rows.append({QStringLiteral("layers"), QStringLiteral("平台"), *d.platform});
    if (d.os)
        rows.append({QStringLiteral("memory"), QStringLiteral("操作系统"), *d.os});
    if (d.osVersion)
        rows.append({QStringLiteral("update"), QStringLiteral("系统版本"), *d.osVersion});
    if (d.appVersion)
        rows.append({QStringLiteral("apps"), QStringLiteral("应用版本"), QStringLiteral("v") + *d.appVersion});
    if (has(d.ip))
        rows.append({QStringLiteral("lan"), QStringLiteral("IP 地址"), *d.ip});
    if (d.connectedAtMicros)
        rows.append({QStringLiteral("schedule"), QStringLiteral("连接时间"), connectedTime});
    rows.append({QStringLiteral("fingerprint"), QStringLiteral("设备 ID"), mobile_device_labels::shortId(d.id)});
    return rows;
}

MobileSheetPanel *MobileDeviceDetailSheet::build(const agent::LanDeviceInfo &device, Row row,
                                                 std::function<void(Choice)> chosen)
{
    const bool online = mobile_device_labels::isOnline(device);
    const QString name = mobile_device_labels::displayName(device);
    auto *panel = new MobileSheetPanel(name);
    panel->setObjectName(QStringLiteral("mobileDeviceDetailSheet"));

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    MobileIconBox::Options icon;
    icon.icon = mobile_device_labels::icon(device);
    icon.color = online ? MobileRole(&MobileKitStyle::primary) : MobileRole(&MobileKitStyle::onSurfaceVariant, 0.6);
    icon.backgroundColor = online ? MobileRole(&MobileKitStyle::primary, 0.12)
                                  : MobileRole(&MobileKitStyle::onSurfaceVariant, 0.08);
    icon.size = 52;
    icon.iconSize = 28;
    head->addWidget(new MobileIconBox(icon));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    auto *title = new MobileText(name, MobileKitStyle::font(18, QFont::DemiBold), &MobileKitStyle::onSurface);
    title->setAccessibleName(name);
    line->addWidget(title, 1);
    if (row.local)
        line->addWidget(new MobileStatusPill(kLocalBadge, MobileKitStyle::current().primary));
    if (device.isHost)
        line->addWidget(new MobileStatusPill(QStringLiteral("Host"), MobileKitStyle::current().orange));
    titles->addLayout(line);
    titles->addWidget(new MobileDeviceStatusLine(online, true));
    head->addLayout(titles, 1);
    panel->content()->addLayout(head);
    panel->content()->addSpacing(4);

    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("deviceInfoGrid"));
    auto *rows = new QVBoxLayout(grid);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const MobileInfoRow::Entry &entry : infoEntries(device, row.connectedTime))
        rows->addWidget(new MobileInfoRow(entry));
    auto *scroll = new QScrollArea;
    // A Tab stop of its own, the rows holding no control: read as the device it describes.
    scroll->setAccessibleName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(grid);
    // setWidget turns the fill on; the sheet's surface shows through.
    grid->setAutoFillBackground(false);
    scroll->setMinimumHeight(qMin(grid->sizeHint().height(), 400));
    panel->content()->addWidget(scroll, 1);

    if (online) {
        if (!device.isHost) {
            auto *files = new MobileFilledButton(kFiles);
            files->setLeadingIcon(QStringLiteral("folder"));
            files->setAccessibleName(kFiles);
            QObject::connect(files, &QAbstractButton::clicked, panel, [chosen] { chosen(Choice::files); });
            panel->content()->addWidget(files);
        }
        auto *rename = new MobileFilledButton(kRename, MobileRole(Qt::transparent), &MobileKitStyle::primary);
        rename->setLeadingIcon(QStringLiteral("edit"));
        rename->setAccessibleName(kRename);
        rename->setEnabled(!row.loading);
        QObject::connect(rename, &QAbstractButton::clicked, panel, [chosen] { chosen(Choice::rename); });
        panel->content()->addWidget(rename);
    }
    return panel;
}

DesktopDialogHost *MobileDeviceDetailSheet::createHost(QWidget *context, const agent::LanDeviceInfo &device, Row row)
{
    auto host = std::make_shared<QPointer<BottomSheetHost>>();
    MobileSheetPanel *panel = build(device, row, [host](Choice choice) {
        if (*host)
            (*host)->closeWith(int(choice));
    });
    *host = MobileSheetPanel::fittingHost(context, panel, 0.85);
    return *host;
}

} // namespace tavrio
