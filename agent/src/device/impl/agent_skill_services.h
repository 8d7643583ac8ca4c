#pragma once

#include "agent/src/agent/impl/skill_device_services.h"

#include <QString>

namespace agent {

// What a local agent of this device uses of the device layer for its skills:
// the device's skills folder, file RPCs and folder pulls from the other
// devices. Each hook looks the device's context up when it is called, so a
// hook outliving the context behaves as a device that is not connected.
SkillDeviceServices agentSkillServices(const QString &deviceId);

} // namespace agent
