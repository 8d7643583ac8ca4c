/*
 * Settled at compile time on Android and iOS; elsewhere the variable is read on each call and
 * matched case-sensitively.
 */
#include "ui_kit/utils/platform.h"

#include <QtGlobal>

namespace ui_kit {

bool platformIsMobile()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return qEnvironmentVariable("TAVRIO_PLATFORM") == QLatin1String("mobile");
#endif
}

} // namespace ui_kit
