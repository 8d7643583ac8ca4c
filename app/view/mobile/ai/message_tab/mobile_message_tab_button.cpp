#include "app/view/mobile/ai/message_tab/mobile_message_tab_button.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {
QFont labelFont()
{
    return MobileKitStyle::font(17, QFont::Bold);
}

QColor blend(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}
} // namespace

MobileMessageTabButton::MobileMessageTabButton(const QString &label, QWidget *parent) : DesktopPressable(label, parent)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MobileMessageTabButton::setCloseness(double t)
{
    t = qBound(0.0, t, 1.0);
    if (qFuzzyCompare(t + 1, _t + 1))
        return;
    _t = t;
    update();
}

QColor MobileMessageTabButton::labelColour() const
{
    const MobileKitStyle k = MobileKitStyle::current();
    return blend(k.onSurfaceVariant, k.onSurface, _t);
}

QSize MobileMessageTabButton::sizeHint() const
{
    return {QFontMetrics(labelFont()).horizontalAdvance(text()) + 20, 44};
}

void MobileMessageTabButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(labelFont());
    p.setPen(labelColour());
    p.drawText(rect().adjusted(0, 0, 0, -6), Qt::AlignCenter, text());
    const double w = kUnderlineWidth * _t;
    if (w > 0.1) {
        p.setPen(Qt::NoPen);
        p.setBrush(MobileKitStyle::withOpacity(k.primary, _t));
        p.drawRoundedRect(QRectF((width() - w) / 2.0, height() - 8, w, kUnderlineHeight), 1.25, 1.25);
    }
    if (hasKeyboardFocus()) {
        p.setPen(QPen(k.primary, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 4, -1, -4), 6, 6);
    }
}

} // namespace tavrio
