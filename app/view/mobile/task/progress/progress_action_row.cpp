/*
 * Paints one row of the record sheet by hand, from left to right an icon tile, the label and a
 * chevron. Pressing and keyboard focus change the frame, while the destructive flag picks the
 * tile, icon and label colours.
 */
#include "app/view/mobile/task/progress/progress_action_row.h"

#include "app/view/mobile/task/progress/progress_palette.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

ProgressActionRow::ProgressActionRow(const QString &icon, const QString &label, bool destructive, QWidget *parent)
    : DesktopPressable(label, parent), _icon(icon), _destructive(destructive)
{
    setMinimumHeight(52);
    // The fixed vertical policy holds the row at its hinted height of 56, while it takes all the
    // width offered.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void ProgressActionRow::paintEvent(QPaintEvent *)
{
    const ProgressPalette palette = ProgressPalette::of();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(shape, isDown() ? palette.border : palette.subtleFill);
    p.setPen(QPen(hasKeyboardFocus() ? palette.accent : palette.border, hasKeyboardFocus() ? 1.5 : 1));
    p.drawPath(shape);
    // Centred vertically: at height 56 the tile starts at y 12, equal to its left margin.
    const QRectF tile(12, (height() - 32) / 2.0, 32, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(_destructive ? palette.dangerFill : palette.accentFill);
    p.drawRoundedRect(tile, 9, 9);
    MobileKitStyle::drawIcon(p, tile, _icon, 18, _destructive ? palette.danger : palette.accent);
    p.setFont(MobileKitStyle::font(15, QFont::Bold));
    p.setPen(_destructive ? palette.danger : palette.text);
    // The label starts 12 after the tile and stops 6 before the chevron: at width 240 it spans 56
    // to 200 and the chevron 206 to 228.
    p.drawText(QRectF(56, 0, width() - 96, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    MobileKitStyle::drawIcon(p, QRectF(width() - 34, (height() - 22) / 2.0, 22, 22), QStringLiteral("chevron_right"),
                             20, palette.muted);
}

} // namespace tavrio
