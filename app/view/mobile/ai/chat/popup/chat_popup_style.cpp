/*
 * Derives the popup colours from a colour scheme and paints the sheet, handle and dialog shapes
 * with them. Tints are scheme colours given an alpha, mostly a pair for dark and light through
 * at(), so what lies beneath shows through. The default scheme is asked for again at each call, so
 * no colour is kept between paints. The paint helpers save and restore the painter, so sheet and
 * handle can be drawn in turn on the same one.
 */
#include "app/view/mobile/ai/chat/popup/chat_popup_style.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {

QColor variantText(const AppColorScheme &s)
{
    return toQColor(s.onSurfaceVariant);
}

QColor highSurface(const AppColorScheme &s)
{
    return toQColor(s.surfaceContainerHighest);
}

QColor outline(const AppColorScheme &s)
{
    return toQColor(s.outlineVariant);
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// `top` at `alpha` composited over the opaque `bottom`.
QColor blendOver(const QColor &top, double alpha, const QColor &bottom)
{
    // At an alpha of 0.035, a channel of 1 over 0 gives 0.035, and equal channels stay as they
    // are.
    const auto mix = [alpha](double a, double b) { return a * alpha + b * (1 - alpha); };
    return QColor::fromRgbF(float(mix(top.redF(), bottom.redF())), float(mix(top.greenF(), bottom.greenF())),
                            float(mix(top.blueF(), bottom.blueF())));
}

} // namespace

const AppColorScheme &ChatPopupStyle::current()
{
    return AppTheme::current().scheme;
}

bool ChatPopupStyle::isDark(const AppColorScheme &s)
{
    return s.dark;
}

QColor ChatPopupStyle::at(QColor colour, double dark, double light, const AppColorScheme &s)
{
    return withAlpha(std::move(colour), isDark(s) ? dark : light);
}

// A dark surface has 3.5 percent of primary mixed in; mixing, unlike a translucent overlay, keeps
// the result opaque.
QColor ChatPopupStyle::surface(const AppColorScheme &s)
{
    const QColor base = toQColor(s.surface);
    return isDark(s) ? blendOver(toQColor(s.primary), 0.035, base) : base;
}

QColor ChatPopupStyle::dragHandle(const AppColorScheme &s)
{
    return at(variantText(s), 0.34, 0.26, s);
}

QColor ChatPopupStyle::divider(const AppColorScheme &s)
{
    return border({}, s);
}

// The order decides when flags meet: a row both destructive and selected takes the error tint, and
// a disabled one takes neither.
QColor ChatPopupStyle::itemSurface(Flags flags, const AppColorScheme &s)
{
    if (!flags.enabled)
        return at(highSurface(s), 0.30, 0.46, s);
    if (flags.destructive)
        return at(toQColor(s.error), 0.10, 0.06, s);
    if (flags.selected)
        return at(toQColor(s.primary), 0.13, 0.08, s);
    return at(highSurface(s), 0.34, 0.42, s);
}

QColor ChatPopupStyle::border(Flags flags, const AppColorScheme &s)
{
    if (!flags.enabled)
        return withAlpha(outline(s), 0.10);
    if (flags.destructive)
        return at(toQColor(s.error), 0.14, 0.10, s);
    if (flags.selected)
        return at(toQColor(s.primary), 0.22, 0.16, s);
    return at(outline(s), 0.14, 0.16, s);
}

// A given colour beats the destructive and selected flags, but a disabled row ignores it.
QColor ChatPopupStyle::iconSurface(std::optional<QColor> colour, Flags flags, const AppColorScheme &s)
{
    if (!flags.enabled)
        return withAlpha(highSurface(s), 0.42);
    if (!colour)
        colour = flags.destructive ? toQColor(s.error) : flags.selected ? toQColor(s.primary) : variantText(s);
    return at(*colour, 0.15, 0.10, s);
}

void ChatPopupStyle::paintSheetDecoration(QPainter &p, const QRectF &rect)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Square bottom corners: the rounded shape runs past the bottom edge.
    QPainterPath panel;
    // For a rect 300 high the shape is 320 high, so its lower curves start at 300, just outside
    // the clip.
    panel.addRoundedRect(rect.adjusted(0, 0, 0, kSheetRadius), kSheetRadius, kSheetRadius);
    p.setClipRect(rect);
    p.fillPath(panel, surface());
    // This clip replaces the first and keeps the top 21 pixels, so the outline follows the top
    // edge and its corners but not the sides further down.
    p.setClipRect(QRectF(rect.left(), rect.top(), rect.width(), kSheetRadius + 1));
    p.setPen(QPen(divider(), 1));
    p.drawPath(panel.translated(0, 0.5));
    p.restore();
}

void ChatPopupStyle::paintDragHandle(QPainter &p, double centreX, double top)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    // A radius of half the height rounds the ends fully; centred on 195, the bar runs from 177 to
    // 213.
    bar.addRoundedRect(QRectF(centreX - kHandleWidth / 2.0, top, kHandleWidth, kHandleHeight), kHandleRadius,
                       kHandleRadius);
    p.fillPath(bar, dragHandle());
    p.restore();
}

void ChatPopupStyle::paintDialogShape(QPainter &p, const QRectF &rect)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Without the inset the outer half of the outline would fall outside the rect.
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(inner, kDialogRadius, kDialogRadius);
    p.fillPath(shape, surface());
    p.setPen(QPen(divider(), 1));
    p.drawPath(shape);
    p.restore();
}

} // namespace tavrio
