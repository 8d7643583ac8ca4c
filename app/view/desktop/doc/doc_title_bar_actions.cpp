/*
 * Builds the search and settings buttons and wires them to the global search, the settings view
 * and the version service. make connects everything once, and widgets then hands the buttons out
 * in display order with the gap between them. The update state isn't stored here: the tooltip and
 * the badge ask the service for it again whenever they are refreshed.
 */
#include "app/view/desktop/doc/doc_title_bar_actions.h"

#include "app/service/version/app_version_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/view/desktop/search/open_global_search.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/zolt_app_bar.h"

#include <QPainter>
#include <QPointer>

namespace tavrio {

DocTitleBarActions DocTitleBarActions::make(QWidget *context, int gap)
{
    const auto &tokens = DesktopLayoutTokens::current();
    DocTitleBarActions actions;
    actions.gap = gap;
    // Neither button is given a parent here, and the struct holds plain pointers that it doesn't
    // delete, so the caller has to put them into a widget that owns them.
    actions.search = new ChromeIconButton(QStringLiteral("search"), 18, tokens.titlebarIconButtonStyle());
    actions.search->setToolTip(kSearchTip);
    actions.search->setAccessibleLabel(kSearchTip);
    // The buttons may outlive `context`; the guarded pointer then turns null and a click does
    // nothing.
    QPointer<QWidget> guard(context);
    QObject::connect(actions.search, &QAbstractButton::clicked, actions.search, [guard] {
        if (guard)
            openGlobalSearch(guard);
    });
    // The badge colour is fixed when the button is made, whereas hasUpdate is asked on each paint.
    const QColor badge = tokens.errorColor();
    actions.settings = new ChromeIconButton(
        [badge](QPainter &p, const QRectF &box, const QColor &colour) {
            desktop_kit::drawGlyph(p, box, QStringLiteral("settings"), int(box.height()), colour);
            if (!AppVersionService::instance().hasUpdate())
                return;
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(badge);
            // The dot sits on the glyph's top right corner: in an 18 by 18 box at the origin its
            // centre is (17, 2) and it reaches to x = 20, slightly past the box.
            p.drawEllipse(QPointF(box.right() - 1, box.top() + 2), 3, 3);
            p.restore();
        },
        18, tokens.titlebarIconButtonStyle());
    const auto tip = [] { return AppVersionService::instance().hasUpdate() ? kUpdateTip : kSettingsTip; };
    actions.settings->setToolTip(tip());
    actions.settings->setAccessibleLabel(kSettingsTip);
    QPointer<ChromeIconButton> settings(actions.settings);
    // With the button as the connection's context, Qt drops the connection when the button is
    // destroyed, although the service lives on.
    QObject::connect(&AppVersionService::instance(), &AppVersionService::hasUpdateChanged, actions.settings,
                     [settings, tip] {
                         if (!settings)
                             return;
                         settings->setToolTip(tip());
                         // The badge exists only in the paint callback, so a changed state shows
                         // up only after a repaint.
                         settings->update();
                     });
    QObject::connect(actions.settings, &QAbstractButton::clicked, actions.settings, [guard] {
        if (guard)
            SettingsView::show(guard);
    });
    return actions;
}

std::vector<QWidget *> DocTitleBarActions::widgets() const
{
    // The order here is the order on screen, from search to settings.
    return {search, ZoltAppBar::spacer(gap), settings};
}

} // namespace tavrio
