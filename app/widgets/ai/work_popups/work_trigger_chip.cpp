/*
 * Measures and paints a toolbar chip made of an icon, an optional label and an optional badge.
 * sizeHint adds up the same paddings, gaps and fonts that paintEvent steps through from left to
 * right, so a change to one must be made in the other. Hover, press, focus and highlight alter
 * colours only, never the size.
 */
#include "app/widgets/ai/work_popups/work_trigger_chip.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kPadding = 8;
constexpr int kGap = 4;
constexpr int kIcon = 14;
constexpr int kHeight = 26;

QFont labelFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(12);
    f.setWeight(QFont::Bold);
    return f;
}

QFont badgeFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(10);
    f.setWeight(QFont::ExtraBold);
    return f;
}
} // namespace

WorkTriggerChip::WorkTriggerChip(QString icon, QString label, QString tooltip, QWidget *parent)
    : QAbstractButton(parent), _icon(std::move(icon)), _label(std::move(label))
{
    setToolTip(tooltip);
    setAccessibleName(_label);
    setAccessibleDescription(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void WorkTriggerChip::setBadge(const QString &badge, bool highlighted)
{
    _badge = badge;
    _highlighted = highlighted;
    setAccessibleName(badge.isEmpty() ? _label : _label + QLatin1Char(' ') + badge);
    // The badge is part of sizeHint, so the layout has to ask again; update() alone would repaint
    // at the old size.
    updateGeometry();
    update();
}

int WorkTriggerChip::badgeWidth() const
{
    if (_badge.isEmpty())
        return 0;
    // At least as wide as the 16 high pill; a text 7 wide gives 17, one 4 wide gives 16.
    return std::max(16, QFontMetrics(badgeFont(font())).horizontalAdvance(_badge) + 10);
}

QSize WorkTriggerChip::sizeHint() const
{
    // Icon and padding alone make 16 + 14 = 30. A label 24 wide adds 4 + 24, and a badge 17 wide
    // adds 4 + 17, for 79 in all.
    int width = kPadding * 2 + kIcon;
    if (!_label.isEmpty())
        width += kGap + QFontMetrics(labelFont(font())).horizontalAdvance(_label);
    if (!_badge.isEmpty())
        width += kGap + badgeWidth();
    return {std::max(width, 30), kHeight};
}

void WorkTriggerChip::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void WorkTriggerChip::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void WorkTriggerChip::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    p.fillPath(shape, _hovered || hasFocus() ? t.surfaceSoftColor() : t.surfaceRaisedColor());
    // The pressed tint goes over the base fill, so it combines with the hover colour.
    if (isDown())
        p.fillPath(shape, t.primarySoft(0.08));
    p.setPen(QPen(hasFocus() ? t.primaryColor() : t.line(), 1));
    p.drawPath(shape);

    // x is the left edge of the next part. Each optional part adds its own gap first, so a missing
    // label leaves no hole before the badge.
    int x = kPadding;
    const int cy = height() / 2;
    p.setPen(t.mutedColor());
    p.setFont(materialIconFont(kIcon));
    p.drawText(QRect(x, cy - kIcon / 2, kIcon, kIcon), Qt::AlignCenter, materialGlyph(_icon));
    x += kIcon;
    if (!_label.isEmpty()) {
        x += kGap;
        const QFont f = labelFont(font());
        p.setFont(f);
        const int w = QFontMetrics(f).horizontalAdvance(_label);
        p.drawText(QRect(x, 0, w, height()), Qt::AlignVCenter | Qt::AlignLeft, _label);
        x += w;
    }
    if (!_badge.isEmpty()) {
        x += kGap;
        // At the hinted height of 26 the centre is 13, so the pill runs from 5 to 21.
        const QRectF pill(x, cy - 8, badgeWidth(), 16);
        QPainterPath path;
        path.addRoundedRect(pill, 8, 8);
        p.fillPath(path, _highlighted ? t.primarySoft(0.16) : t.surfaceSoftColor());
        p.setPen(_highlighted ? t.primaryStrongColor() : t.mutedColor());
        p.setFont(badgeFont(font()));
        p.drawText(pill, Qt::AlignCenter, _badge);
    }
}

} // namespace tavrio
