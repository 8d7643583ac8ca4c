#include "app/widgets/desktop/filter_chip.h"

#include "app/theme/follow_tokens.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

using S = FilterChipStyle;

FilterChip::FilterChip(const QString &label, bool selected, const FilterChipStyle &style, QWidget *parent)
    : DesktopPressable(label, parent), _style(style)
{
    setCheckable(true);
    setChecked(selected);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    followTokens(this, _style);
}

void FilterChip::setSelected(bool selected)
{
    setChecked(selected);
    updateGeometry();
    update();
}

QSize FilterChip::sizeHint() const
{
    const QFontMetrics metrics(isChecked() ? _style.selectedFont : _style.font);
    return {metrics.horizontalAdvance(text()) + 2 * S::kPaddingH + 1, metrics.height() + 2 * S::kPaddingV};
}

void FilterChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, S::kRadius, S::kRadius);
    if (on)
        p.fillPath(shape, _style.selectedFill);
    p.strokePath(shape, QPen(hasKeyboardFocus() ? _style.focusRing
                             : on               ? _style.selectedOutline
                                                : _style.outline,
                             hasKeyboardFocus() ? 1.5 : 1));
    p.setFont(on ? _style.selectedFont : _style.font);
    p.setPen(on ? _style.selectedText : _style.text);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
