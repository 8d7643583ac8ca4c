#pragma once

#include "agent/src/entity/lan_device_info.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"

#include <functional>

namespace tavrio {

// One device of the list: icon, name with "本机" and "Host" badges, online
// state and the type, system and IP chips; tapping opens the detail sheet.
class MobileDeviceCard final : public MobileSurfaceCard
{
    Q_OBJECT

public:
    static inline const QString kLocal = QStringLiteral("本机");
    static inline const QString kHost = QStringLiteral("Host");
    static inline const QString kOnline = QStringLiteral("在线");
    static inline const QString kOffline = QStringLiteral("离线");

    // `name` is the list's for it, which tells apart devices of one name.
    MobileDeviceCard(const agent::LanDeviceInfo &device, QString name, bool local, std::function<void()> open,
                     QWidget *parent = nullptr);

    const agent::LanDeviceInfo &device() const { return _device; }

private:
    agent::LanDeviceInfo _device;
};

} // namespace tavrio
