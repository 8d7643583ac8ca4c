/*
 * Paints a plain widget from colour functions that are called with the current tokens on each
 * paint, so no colour is kept here that a theme change could leave stale.
 */
#include "app/view/desktop/ai/employee/page/ai_team_surface.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"

#include <QPainter>

namespace tavrio {

AiTeamSurface::AiTeamSurface(Colour fill, Colour rightLine, QWidget *parent)
    : QWidget(parent), _fill(std::move(fill)), _rightLine(std::move(rightLine))
{
    followTheme(this, [this] { update(); });
}

void AiTeamSurface::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.fillRect(rect(), _fill(t));
    // An empty std::function tests false, so no line is drawn.
    if (_rightLine)
        p.fillRect(QRect(width() - 1, 0, 1, height()), _rightLine(t));
}

} // namespace tavrio
