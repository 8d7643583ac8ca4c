#pragma once

#include <QString>

namespace agent {

// What this device tells its peers it is. A run in the phone layout (a phone,
// or a desktop run under TAVRIO_PLATFORM=mobile, the app's own rule) is a
// mobile device; every other run a desktop.
struct DeviceForm
{
    QString type;
    QString platform;
};

DeviceForm thisDeviceForm();

} // namespace agent
