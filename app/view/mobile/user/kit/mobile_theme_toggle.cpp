/*
 * Shows and switches the brightness kept by the theme service. A click only asks the service for
 * the opposite mode; the service's changed signal then brings the button's tip and icon up to
 * date. The button stores no mode itself, so it also follows changes made elsewhere.
 */
#include "app/view/mobile/user/kit/mobile_theme_toggle.h"

#include "app/service/theme/theme_service_impl.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileThemeToggle::MobileThemeToggle(QWidget *parent) : DesktopPressable(QString(), parent)
{
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    connect(&ThemeServiceImpl::instance(), &ThemeServiceImpl::changed, this, &MobileThemeToggle::follow);
    connect(this, &QAbstractButton::clicked, this, [this] {
        ThemeServiceImpl::instance().setBrightness(showsDark() ? QStringLiteral("light") : QStringLiteral("dark"));
    });
    // Sets the first tooltip and accessible name, without waiting for a change signal.
    follow();
}

bool MobileThemeToggle::showsDark() const
{
    // No brightness set counts as not dark, so the button then offers the dark mode.
    return ThemeServiceImpl::instance().brightness().value_or(QString()) == QStringLiteral("dark");
}

void MobileThemeToggle::follow()
{
    const QString tip = showsDark() ? kToLight : kToDark;
    setToolTip(tip);
    setAccessibleName(tip);
    update();
}

void MobileThemeToggle::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    if (state.hovered || state.pressed || hasKeyboardFocus()) {
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        p.fillPath(circle, MobileKitStyle::withOpacity(k.onSurface, 0.08));
    }
    // The icon shows the mode a click leads to, not the present one: a sun while dark is on.
    MobileKitStyle::drawIcon(p, QRectF(rect()),
                             showsDark() ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"), 22, k.onSurface);
}

} // namespace tavrio
