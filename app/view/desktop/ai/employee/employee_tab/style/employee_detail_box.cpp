/*
 * Paints a rounded box with a fill, a border and an optional overlay, asking for each colour anew
 * at every paint, so a theme change needs just a repaint.
 */
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_box.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"

#include <QPainter>

namespace tavrio {

EmployeeDetailBox::EmployeeDetailBox(Options options, QWidget *parent) : QWidget(parent), _options(std::move(options))
{
    // Layouts placed on the box start inside these margins and need none of their own.
    setContentsMargins(_options.padding);
    if (_options.minHeight > 0)
        setMinimumHeight(_options.minHeight);
    followTheme(this, [this] { update(); });
}

QColor EmployeeDetailBox::fillColour() const
{
    return _options.fill ? _options.fill(DesktopLayoutTokens::current()) : QColor(Qt::transparent);
}

void EmployeeDetailBox::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel border on whole pixels, keeping it sharp and inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor border = _options.border ? _options.border(t) : t.line();
    p.setPen(QPen(border, 1));
    p.setBrush(fillColour());
    p.drawRoundedRect(box, _options.radius, _options.radius);
    // Drawn last, so a translucent overlay tints the fill beneath it.
    if (const auto overlay = overlayColour()) {
        p.setPen(Qt::NoPen);
        p.setBrush(*overlay);
        p.drawRoundedRect(box, _options.radius, _options.radius);
    }
}

} // namespace tavrio
