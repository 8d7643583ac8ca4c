/*
 * Sizes and paints the page's three button looks. Font, icon and gap sizes are written out in both
 * sizeHint() and paintEvent(), so a change to one needs the same change in the other. Painting
 * goes from back to front: fill, border, press or hover wash, focus ring, then icon and text.
 */
#include "app/view/mobile/task/detail/task_detail_button.h"

#include "app/view/mobile/task/detail/task_detail_tokens.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

TaskDetailButton::TaskDetailButton(Look look, const QString &glyph, const QString &text, QWidget *parent)
    : DesktopPressable(text, parent), _look(look), _glyph(glyph)
{
    setCursor(Qt::PointingHandCursor);
    // A chip gets no minimum height, as its hint is only 30 high.
    if (look != Look::chip)
        setMinimumHeight(48);
}

void TaskDetailButton::setGlyph(const QString &glyph)
{
    _glyph = glyph;
    // A repaint is enough: the icon's width is fixed by the look, so the size hint stays the same.
    update();
}

QSize TaskDetailButton::sizeHint() const
{
    const int pixels = _look == Look::chip ? 12 : 14;
    const int textWidth = QFontMetrics(MobileKitStyle::font(pixels, QFont::DemiBold)).horizontalAdvance(text());
    // Left padding, icon, gap, text, right padding: a 24-pixel text gives 10 + 16 + 4 + 24 + 12 =
    // 66.
    if (_look == Look::chip)
        return {10 + 16 + 4 + textWidth + 12, 30};
    return {20 + 20 + 6 + textWidth + 20, 48};
}

void TaskDetailButton::paintEvent(QPaintEvent *)
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    const bool enabled = isEnabled();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    // Half the height rounds a chip's ends fully: at a height of 30 the box is 29 high and the
    // radius 14.5.
    const double radius = _look == Look::chip ? box.height() / 2 : 12;
    shape.addRoundedRect(box, radius, radius);
    QColor fill;
    QColor ink;
    switch (_look) {
    case Look::soft:
        fill = t.surfaceSoft;
        ink = t.text;
        break;
    case Look::filled:
        fill = enabled ? t.primary : TaskDetailTokens::withAlpha(t.primary, 0.38);
        // White on the light schemes' primary; the dark schemes' light primary needs its own ink.
        ink = MobileKitStyle::current().onPrimary;
        break;
    case Look::chip:
        fill = t.primarySoft;
        ink = t.primary;
        break;
    }
    // A disabled filled button keeps its ink, because its fill has already been faded to 0.38.
    if (!enabled && _look != Look::filled)
        ink = t.faint;
    p.fillPath(shape, fill);
    if (_look == Look::soft) {
        p.setPen(QPen(t.line, 1));
        p.drawPath(shape);
    }
    // A filled button takes a white wash, since primary laid over primary would not show.
    if (enabled && state.interacting())
        p.fillPath(shape, TaskDetailTokens::withAlpha(_look == Look::filled ? QColor(Qt::white) : t.primary,
                                                      state.pressed ? 0.16 : 0.08));
    if (hasKeyboardFocus()) {
        p.setPen(QPen(t.primary, 2));
        p.drawPath(shape);
    }
    const int pixels = _look == Look::chip ? 12 : 14;
    const QFont font = MobileKitStyle::font(pixels, QFont::DemiBold);
    const int icon = _look == Look::chip ? 16 : 20;
    const int gap = _look == Look::chip ? 4 : 6;
    const int content = icon + gap + QFontMetrics(font).horizontalAdvance(text());
    // Centres icon and text as one block: a chip 100 wide with a 24-pixel text has content 44 and
    // starts at 28. With content wider than the button this goes negative and the icon starts
    // outside the left edge.
    const double left = (width() - content) / 2.0;
    MobileKitStyle::drawIcon(p, QRectF(left, 0, icon, height()), _glyph, icon, ink);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(left + icon + gap, 0, width() - left - icon - gap, height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
}

} // namespace tavrio
