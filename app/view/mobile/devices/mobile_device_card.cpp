#include "app/view/mobile/devices/mobile_device_card.h"

#include "app/view/mobile/devices/mobile_device_info_chip.h"
#include "app/view/mobile/devices/mobile_device_labels.h"
#include "app/view/mobile/devices/mobile_device_status_line.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio {

namespace {

const QString kBody = QStringLiteral("deviceCardBody");

MobileSurfaceCard::Options cardOptions(const QString &name, bool local, std::function<void()> open)
{
    MobileSurfaceCard::Options options;
    options.onTap = std::move(open);
    options.margin = QMargins(0, 0, 0, 10);
    if (local) {
        options.borderColor = MobileRole(&MobileKitStyle::primary);
        options.color = MobileRole(&MobileKitStyle::primary, 0.05);
    }
    options.accessibleName = name;
    return options;
}

QWidget *emptyBody()
{
    auto *box = new QWidget;
    box->setObjectName(kBody);
    return box;
}

} // namespace

MobileDeviceCard::MobileDeviceCard(const agent::LanDeviceInfo &device, QString name, bool local,
                                   std::function<void()> open, QWidget *parent)
    : MobileSurfaceCard(emptyBody(), cardOptions(name, local, std::move(open)), parent), _device(device)
{
    setObjectName(QStringLiteral("mobileDeviceCard"));
    QWidget *box = findChild<QWidget *>(kBody, Qt::FindDirectChildrenOnly);
    if (!box)
        return;
    const bool online = mobile_device_labels::isOnline(device);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    MobileIconBox::Options icon;
    icon.icon = mobile_device_labels::icon(device);
    icon.color = online ? MobileRole(&MobileKitStyle::primary) : MobileRole(&MobileKitStyle::onSurfaceVariant, 0.6);
    icon.size = 44;
    icon.iconSize = 24;
    row->addWidget(new MobileIconBox(icon), 0, Qt::AlignTop);

    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    auto *title = new MobileText(name, MobileKitStyle::font(16, QFont::DemiBold), &MobileKitStyle::onSurface);
    title->setAccessibleName(title->text());
    head->addWidget(title, 1);
    if (local)
        head->addWidget(new MobileStatusPill(kLocal, MobileKitStyle::current().primary));
    if (device.isHost)
        head->addWidget(new MobileStatusPill(kHost, MobileKitStyle::current().orange));
    text->addLayout(head);
    text->addWidget(new MobileDeviceStatusLine(online, false));
    row->addLayout(text, 1);
    auto *chevron = new MobileIconBox({QStringLiteral("chevron_right"), MobileRole(&MobileKitStyle::onSurfaceVariant),
                                       MobileRole(Qt::transparent), 24, 20});
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    column->addLayout(row);

    if (device.type || device.platform || device.os || device.ip) {
        auto *strip = new QHBoxLayout;
        strip->setSpacing(8);
        strip->addWidget(new MobileDeviceInfoChip(QStringLiteral("category"), QStringLiteral("型号"),
                                                  mobile_device_labels::model(device)));
        const QString system = mobile_device_labels::system(device);
        if (!system.isEmpty()) {
            strip->addWidget(MobileDeviceInfoChip::divider());
            strip->addWidget(new MobileDeviceInfoChip(QStringLiteral("memory"), QStringLiteral("系统"), system));
        }
        if (device.ip && !device.ip->isEmpty()) {
            strip->addWidget(MobileDeviceInfoChip::divider());
            strip->addWidget(new MobileDeviceInfoChip(QStringLiteral("lan"), QStringLiteral("IP"), *device.ip));
        }
        strip->addStretch(1);
        column->addLayout(strip);
    }
}

} // namespace tavrio
