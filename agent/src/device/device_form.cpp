/*
 * Chooses the type and platform pair at compile time on Android and iOS; other builds read an
 * environment variable on each call, with desktop as the default.
 */
#include "agent/src/device/device_form.h"

#include <QtGlobal>

namespace agent {

DeviceForm thisDeviceForm()
{
#if defined(Q_OS_ANDROID)
    return {QStringLiteral("mobile"), QStringLiteral("android")};
#elif defined(Q_OS_IOS)
    return {QStringLiteral("mobile"), QStringLiteral("ios")};
#else
    if (qEnvironmentVariable("TAVRIO_PLATFORM") == QLatin1String("mobile"))
        return {QStringLiteral("mobile"), QStringLiteral("mobile")};
    return {QStringLiteral("desktop"), QStringLiteral("desktop")};
#endif
}

} // namespace agent
