#include "app/view/mobile/devices/mobile_device_labels.h"

#include "app/view/desktop/settings/devices/device_labels.h"

namespace tavrio::mobile_device_labels {

QString displayName(const agent::LanDeviceInfo &device)
{
    return device_labels::displayName(device);
}

QString icon(const agent::LanDeviceInfo &device)
{
    return device_labels::icon(device);
}

QString model(const agent::LanDeviceInfo &device)
{
    const QString label = device_labels::model(device);
    return label.isEmpty() ? QStringLiteral("未知") : label;
}

QString system(const agent::LanDeviceInfo &device)
{
    return device_labels::system(device);
}

QString shortId(const QString &id)
{
    return device_labels::shortId(id);
}

bool isOnline(const agent::LanDeviceInfo &device)
{
    return device_labels::isOnline(device);
}

} // namespace tavrio::mobile_device_labels
