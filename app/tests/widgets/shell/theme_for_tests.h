#pragma once

#include "app/service/theme/theme_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_installer.h"
#include "base/testing/wait.h"

#include <QApplication>

namespace tavrio::test {

// The app's style and palette, as main installs them, in the brightness asked.
inline void useTheme(bool dark)
{
    static const bool installed = [] {
        installTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
        return true;
    }();
    (void)installed;
    base::test::wait(
        ThemeServiceImpl::instance().setBrightness(dark ? QStringLiteral("dark") : QStringLiteral("light")));
    // A test's reset of the singletons drops the theme service that the installed
    // style listened to, so the palette is applied here rather than on its signal.
    applyTheme();
    // The palette follows the theme one turn later.
    QCoreApplication::processEvents();
}

} // namespace tavrio::test
