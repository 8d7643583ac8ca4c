/*
 * Draws a selectable chip for a number of minutes and reports taps through its button base. The
 * chip does not highlight itself when tapped; its owner compares minutes() with the limit and
 * calls setHighlighted().
 */
#include "app/view/mobile/task/countdown/countdown_chip.h"

#include "app/view/mobile/task/countdown/countdown_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

CountdownChip::CountdownChip(int minutes, bool highlighted, QWidget *parent)
    : DesktopPressable(QString::number(minutes) + countdown_texts::kMinutesSuffix, parent), _minutes(minutes),
      _highlighted(highlighted)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void CountdownChip::setHighlighted(bool highlighted)
{
    if (_highlighted == highlighted)
        return;
    _highlighted = highlighted;
    // A repaint is enough, because sizeHint() does not depend on the highlight and the layout can
    // stay as it is.
    update();
}

QSize CountdownChip::sizeHint() const
{
    const QFontMetrics m(MobileKitStyle::font(13, QFont::DemiBold));
    return {m.horizontalAdvance(text()) + 24, 40};
}

void CountdownChip::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = _highlighted ? 2 : 1;
    QPainterPath shape;
    // A stroke is centred on its path, so half its width is taken off each side to keep it inside
    // the widget: 1 for the 2-wide border, 0.5 for the 1-wide one.
    const double inset = border / 2;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
    const bool down = isDown();
    QColor fill = _highlighted ? MobileKitStyle::withOpacity(k.primary, 0.14)
                               : MobileKitStyle::withOpacity(k.surfaceContainerHighest, k.dark ? 0.7 : 0.6);
    // Tested last so that a press shows on highlighted and plain chips alike.
    if (down)
        fill = MobileKitStyle::withOpacity(k.primary, 0.22);
    p.fillPath(shape, fill);
    // Keyboard focus borrows the accent colour but not the double width, so a focused chip still
    // differs from the chosen one.
    p.setPen(QPen(_highlighted || hasKeyboardFocus() ? k.primary : k.outlineVariant, border));
    p.drawPath(shape);
    p.setFont(MobileKitStyle::font(13, _highlighted ? QFont::Bold : QFont::DemiBold));
    p.setPen(_highlighted ? k.primary : k.onSurface);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
