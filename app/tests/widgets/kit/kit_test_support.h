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
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

namespace tavrio::test {

// The theme service at one brightness and font size for the life of the
// object, with tokens, the application palette and font following it.
class ScopedKitTheme
{
public:
    ScopedKitTheme(bool dark, double fontSize = 16)
    {
        static bool styled = false;
        if (!styled) {
            QApplication::setStyle(new TavrioProxyStyle);
            styled = true;
        }
        _font = QApplication::font();
        ConfigServiceImpl::resetForTesting();
        ThemeServiceImpl::resetForTesting();
        base::test::wait(ConfigServiceImpl::instance().init(_home.file(QStringLiteral("config"))));
        auto &theme = ThemeServiceImpl::instance();
        base::test::wait(theme.setBrightness(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        base::test::wait(theme.setFontSize(fontSize));
        QFont font = _font;
        font.setPixelSize(int(fontSize * 14 / 16));
        QApplication::setFont(font);
        apply();
    }
    ~ScopedKitTheme()
    {
        ThemeServiceImpl::resetForTesting();
        ConfigServiceImpl::resetForTesting();
        QApplication::setFont(_font);
        apply();
    }
    ScopedKitTheme(const ScopedKitTheme &) = delete;
    ScopedKitTheme &operator=(const ScopedKitTheme &) = delete;

    const DesktopLayoutTokens &tokens() const { return DesktopLayoutTokens::current(); }

private:
    static void apply()
    {
        DesktopLayoutTokens::resetForTesting();
        QApplication::setPalette(TavrioProxyStyle::paletteFor(DesktopLayoutTokens::current()));
    }

    base::test::TempHome _home;
    QFont _font;
};

// The gallery's pictures, in a folder of their own kept after the run.
inline QString galleryFolder()
{
    return ui_kit::test::galleryDir();
}

inline bool saveGalleryPng(QWidget &widget, const QString &name)
{
    widget.show();
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    return widget.grab().save(galleryFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace tavrio::test
