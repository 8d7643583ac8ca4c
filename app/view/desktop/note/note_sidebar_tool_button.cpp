/*
 * Paints an icon button with an optional label by hand. Its content is fixed at construction, so a
 * changed label or highlight takes a new button. sizeHint and paintEvent measure the label with
 * the same font and the same 15 and 6 px parts, so change them together.
 */
#include "app/view/desktop/note/note_sidebar_tool_button.h"

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

// Bases are initialised before members, so the base still reads a whole label, which is moved from
// afterwards.
NoteSidebarToolButton::NoteSidebarToolButton(QString icon, const QString &tooltip, QString label, bool selected,
                                             int minWidth, QWidget *parent)
    : DesktopPressable(label.isEmpty() ? tooltip : label, parent), _icon(std::move(icon)), _label(std::move(label)),
      _selected(selected), _minWidth(minWidth)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
}

QSize NoteSidebarToolButton::sizeHint() const
{
    const auto &t = DesktopLayoutTokens::current();
    // A 24 px text gives 10 + 15 + 6 + 24 + 10 = 65.
    int width = _label.isEmpty() ? 30 : 10 + 15 + 6 + QFontMetrics(t.font(12, QFont::DemiBold)).horizontalAdvance(_label) + 10;
    return QSize(std::max(width, _minWidth), 30);
}

void NoteSidebarToolButton::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    QColor fill = _selected ? t.primarySoft() : Qt::transparent;
    if (!_selected && state.hovered)
        fill = t.neutralSurfaceHoverColor();
    // Tested last, so a press shows over the selected and hover fills.
    if (state.pressed)
        fill = t.primarySoft(0.08);
    p.setPen(state.focused ? QPen(t.primaryColor(), 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QColor colour = _selected ? t.primaryStrongColor() : t.mutedColor();
    const QFont font = t.font(12, QFont::DemiBold);
    const int labelWidth = _label.isEmpty() ? 0 : 6 + QFontMetrics(font).horizontalAdvance(_label);
    // Centres glyph and label as one group: at width 62 with a 20 px text, x is (62 - 15 - 26) / 2
    // = 10.
    const int x = (width() - 15 - labelWidth) / 2;
    desktop_kit::drawGlyph(p, QRectF(x, (height() - 15) / 2.0, 15, 15), _icon, 15, colour);
    if (!_label.isEmpty()) {
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRect(x + 15 + 6, 0, labelWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, _label);
    }
}

} // namespace tavrio
