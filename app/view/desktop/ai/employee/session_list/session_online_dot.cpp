/*
 * Paints a two-tone disc. Colours are read at paint time, so a theme change needs no more than a
 * repaint.
 */
#include "app/view/desktop/ai/employee/session_list/session_online_dot.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"

#include <QPainter>

namespace tavrio {

SessionOnlineDot::SessionOnlineDot(QWidget *parent) : QWidget(parent)
{
    setFixedSize(kSize, kSize);
    // Clicks on the dot reach the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    followTheme(this, [this] { update(); });
}

void SessionOnlineDot::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.surfaceColor());
    p.drawEllipse(QRectF(rect()));
    p.setBrush(t.primaryColor());
    // Drawn second, over the larger disc: the inset of 2 on each side leaves 8 of the 12 px, so a
    // 2 px ring of the surface colour stays visible.
    p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
}

} // namespace tavrio
