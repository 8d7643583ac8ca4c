#include "app/theme/theme_installer.h"

#include "app/service/theme/theme_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/tavrio_proxy_style.h"

#include <QApplication>

namespace tavrio {

void installTheme(QApplication &app)
{
    app.setStyle(new TavrioProxyStyle);
    auto apply = [] {
        QApplication::setPalette(TavrioProxyStyle::paletteFor(DesktopLayoutTokens::current()));
        ui_kit::appColor().build(TavrioProxyStyle::kitThemeFor(DesktopLayoutTokens::current()));
    };
    apply();
    // Queued: the tokens refresh on the same change first.
    QObject::connect(&ThemeServiceImpl::instance(), &ThemeServiceImpl::changed, &app, apply, Qt::QueuedConnection);
}

} // namespace tavrio
