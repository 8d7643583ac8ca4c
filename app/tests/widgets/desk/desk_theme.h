#pragma once

#include "app/service/config/config_service_impl.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/tavrio_proxy_style.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

namespace tavrio::test {

// Switches the theme service to one brightness for the life of the object,
// so tokens, the application palette and the standard controls follow it.
class ScopedBrightness
{
public:
    explicit ScopedBrightness(bool dark)
    {
        static bool styled = false;
        if (!styled) {
            QApplication::setStyle(new TavrioProxyStyle);
            styled = true;
        }
        ConfigServiceImpl::resetForTesting();
        ThemeServiceImpl::resetForTesting();
        base::test::wait(ConfigServiceImpl::instance().init(_home.file(QStringLiteral("config"))));
        base::test::wait(
            ThemeServiceImpl::instance().setBrightness(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        apply();
    }
    ~ScopedBrightness()
    {
        ThemeServiceImpl::resetForTesting();
        ConfigServiceImpl::resetForTesting();
        apply();
    }
    ScopedBrightness(const ScopedBrightness &) = delete;
    ScopedBrightness &operator=(const ScopedBrightness &) = delete;

    static const char *suffix(bool dark) { return dark ? "_dark" : "_light"; }

private:
    static void apply()
    {
        DesktopLayoutTokens::resetForTesting();
        QApplication::setPalette(TavrioProxyStyle::paletteFor(DesktopLayoutTokens::current()));
    }

    base::test::TempHome _home;
};

inline bool savePng(QWidget &widget, const QString &name)
{
    return widget.grab().save(ui_kit::test::galleryPath(name));
}

} // namespace tavrio::test
