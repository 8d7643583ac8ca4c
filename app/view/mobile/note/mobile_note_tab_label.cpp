/*
 * Paints a tab title whose size, weight and colour are all computed from one closeness value, so a
 * caller animates it by calling setCloseness() repeatedly. Selection is stored apart from
 * closeness and also gates the optional indicator.
 */
#include "app/view/mobile/note/mobile_note_tab_label.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {
// The weight runs linearly from Normal (400) to Bold (700), so t = 0.5 gives 550.
QFont labelFont(double t)
{
    return MobileKitStyle::font(18, int(QFont::Normal + (QFont::Bold - QFont::Normal) * t));
}

QColor blend(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}
} // namespace

MobileNoteTabLabel::MobileNoteTabLabel(const QString &label, QWidget *parent) : DesktopPressable(label, parent)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MobileNoteTabLabel::setSelected(bool selected)
{
    // An unchanged choice returns before closeness is touched, so a repeated call during a tab
    // animation does not make the label jump to its end value.
    if (_selected == selected)
        return;
    _selected = selected;
    setCloseness(selected ? 1 : 0);
    update();
}

void MobileNoteTabLabel::setIndicatorShown(bool shown)
{
    _indicator = shown;
    update();
}

QRectF MobileNoteTabLabel::indicatorRect() const
{
    const double w = textWidth();
    // Centred under the text: in a label 44 high it covers 39 to 42, leaving 2 below.
    return {(width() - w) / 2.0, height() - 5.0, w, 3.0};
}

void MobileNoteTabLabel::setCloseness(double t)
{
    t = qBound(0.0, t, 1.0);
    // qFuzzyCompare is unreliable when a value is 0, so both sides are shifted by 1.
    if (qFuzzyCompare(t + 1, _t + 1))
        return;
    _t = t;
    update();
}

QColor MobileNoteTabLabel::labelColour() const
{
    const MobileKitStyle k = MobileKitStyle::current();
    return blend(k.onSurfaceVariant, k.onSurface, _t);
}

int MobileNoteTabLabel::textWidth() const
{
    // Measured at the full weight whatever _t is, so the size hint stays constant and the
    // neighbouring title does not shift during the animation.
    return QFontMetrics(labelFont(1)).horizontalAdvance(text());
}

QSize MobileNoteTabLabel::sizeHint() const
{
    return {textWidth() + 16, 44};
}

void MobileNoteTabLabel::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The text is laid out at its full size and scaled, so it grows smoothly
    // rather than in whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -6);
    // The font stays at 18 and the painter scales it about the box's centre: at closeness 0 the
    // factor is 16 / 18, about 0.89.
    const double scale = labelPixels() / 18.0;
    p.save();
    p.translate(box.center());
    p.scale(scale, scale);
    p.translate(-box.center());
    p.setFont(labelFont(_t));
    p.setPen(labelColour());
    p.drawText(box, Qt::AlignCenter, text());
    // The indicator and the focus ring are in unscaled widget coordinates, so the scaling has to
    // end here.
    p.restore();
    if (_indicator && _selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(k.primary);
        p.drawRoundedRect(indicatorRect(), 1.5, 1.5);
    }
    if (hasKeyboardFocus()) {
        p.setPen(QPen(k.primary, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 4, -1, -4), 6, 6);
    }
}

} // namespace tavrio
