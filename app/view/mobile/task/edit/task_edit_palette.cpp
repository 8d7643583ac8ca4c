/*
 * Maps the app's colour scheme to the edit page's few colours and draws the card and field looks
 * from them. Each call of of() yields a fresh value, so a widget that asks while painting follows
 * the current theme.
 */
#include "app/view/mobile/task/edit/task_edit_palette.h"

#include "app/service/theme/app_color_scheme.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "ui_kit/utils/app_color.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

TaskEditPalette TaskEditPalette::of()
{
    return of(AppTheme::current().scheme);
}

TaskEditPalette TaskEditPalette::of(const AppColorScheme &s)
{
    TaskEditPalette p;
    p.pageBackground = toQColor(s.background);
    p.cardSurface = toQColor(s.dark ? s.surfaceContainerLowest : s.surface);
    p.fieldFill = ui_kit::withOpacity(toQColor(s.surfaceContainerHighest), s.dark ? 0.46 : 0.48);
    p.text = toQColor(s.onSurface);
    // A scheme without the variant role leaves it fully transparent.
    p.mutedText = toQColor(s.onSurfaceVariant.a() > 0 ? s.onSurfaceVariant : s.onSurface);
    p.border = ui_kit::withOpacity(toQColor(s.outline), s.dark ? 0.32 : 0.26);
    p.accent = toQColor(s.primary);
    p.error = toQColor(s.error);
    return p;
}

void TaskEditPalette::cardDecoration(QPainter &painter, const QRectF &box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half the 1-pixel pen falls outside the path, so an inset of 0.5 keeps the outline within the
    // box.
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
    painter.fillPath(shape, cardSurface);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
    painter.restore();
}

void TaskEditPalette::inputDecoration(QPainter &painter, const QRectF &box, bool focused, bool error) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = focused ? 1.4 : 1;
    // With focus the pen is 1.4 wide and the inset 0.7, so the thicker outline still ends at the
    // box edge.
    const double inset = width / 2;
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), kFieldRadius, kFieldRadius);
    painter.fillPath(shape, fieldFill);
    // An error wins over focus for the colour, while the width still follows focus. The parameter
    // hides the member, hence this->error.
    const QColor outline = error ? this->error : focused ? ui_kit::withOpacity(accent, 0.42) : border;
    painter.setPen(QPen(outline, width));
    painter.drawPath(shape);
    painter.restore();
}

QColor TaskEditPalette::hintText() const
{
    // Scales the colour's own alpha: 1.0 becomes 0.70 and 0.5 becomes 0.35.
    return ui_kit::withOpacity(mutedText, mutedText.alphaF() * 0.70);
}

} // namespace tavrio
