#include "app/theme/theme_installer.h"

#include "app/service/theme/theme_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/tavrio_proxy_style.h"

#include <QApplication>
#include <QToolTip>

namespace tavrio {

void installTheme(QApplication &app)
{
    app.setStyle(new TavrioProxyStyle);
    auto apply = [] {
        const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
        const QPalette palette = TavrioProxyStyle::paletteFor(tokens);
        QApplication::setPalette(palette);
        // Tooltips keep a palette of their own, the one on screen included.
        QToolTip::setPalette(palette);
        // The kit's menus and popups read their colours from here.
        ui_kit::appColor().build(TavrioProxyStyle::kitThemeFor(tokens));
    };
    apply();
    // Queued: the tokens refresh on the same change first.
    QObject::connect(&ThemeServiceImpl::instance(), &ThemeServiceImpl::changed, &app, apply, Qt::QueuedConnection);
}

} // namespace tavrio
