/*
 * Draws a fixed-height button with a glyph above a label, and a count badge over the glyph's
 * corner. setCount stores the number and requests a repaint; the accessible name and the painting
 * both take their text from badgeText, so what is spoken and what is drawn agree.
 */
#include "app/widgets/ai/work_popups/tool_tray_button.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

ToolTrayButton::ToolTrayButton(QString icon, QString label, QWidget *parent)
    : QAbstractButton(parent), _icon(std::move(icon)), _label(std::move(label))
{
    setAccessibleName(_label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(54);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString ToolTrayButton::badgeText(int count)
{
    // Negative counts give no badge either, though count() still returns them unchanged.
    if (count <= 0)
        return QString();
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

void ToolTrayButton::setCount(int count)
{
    _count = count;
    const QString badge = badgeText(count);
    setAccessibleName(badge.isEmpty() ? _label : _label + QLatin1Char(' ') + badge);
    update();
}

void ToolTrayButton::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset centres the 1 pixel outline on whole pixels, inside the widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(box, isDown() ? t.surfaceSoftColor() : t.surfaceRaisedColor());
    p.setPen(QPen(hasFocus() ? t.primaryColor() : t.line(0.12), 1));
    p.drawPath(box);

    // At a width of 72 the glyph box starts at 36 - 9 = 27 and spans 18 pixels.
    const QRect icon(width() / 2 - 9, 10, 18, 18);
    p.setPen(t.mutedColor());
    p.setFont(materialIconFont(18));
    p.drawText(icon, Qt::AlignCenter, materialGlyph(_icon));
    QFont f = font();
    f.setPixelSize(10);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    const QRect label(4, 32, width() - 8, 14);
    p.drawText(label, Qt::AlignCenter, QFontMetrics(f).elidedText(_label, Qt::ElideRight, label.width()));

    const QString badge = badgeText(_count);
    if (badge.isEmpty())
        return;
    QFont bf = font();
    bf.setPixelSize(9);
    bf.setWeight(QFont::Bold);
    // The minimum equals the pill's height of 16, so with corner radius 8 a single narrow digit
    // sits in a circle.
    const int w = std::max(16, QFontMetrics(bf).horizontalAdvance(badge) + 8);
    // QRect::right() is left + width - 1, so at width 72 it is 27 + 17 = 44 and the pill is
    // centred on 53. A 16 wide pill then runs from 45 to 61, with its top at 3.
    const QRectF pill(icon.right() + 9 - w / 2.0, icon.top() - 7, w, 16);
    QPainterPath path;
    path.addRoundedRect(pill, 8, 8);
    p.fillPath(path, t.primaryColor());
    p.setPen(t.onPrimaryColor());
    p.setFont(bf);
    p.drawText(pill, Qt::AlignCenter, badge);
}

} // namespace tavrio
