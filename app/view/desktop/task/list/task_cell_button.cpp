/*
 * Draws a one-line text button whose box for hover, press and keyboard focus is a faint tint of
 * the text's own colour.
 */
#include "app/view/desktop/task/list/task_cell_button.h"

#include <QPainter>

namespace tavrio {

TaskCellButton::TaskCellButton(const QString &text, QColor colour, QWidget *parent)
    : DesktopPressable(text, parent), _colour(std::move(colour))
{
    setFont(DesktopLayoutTokens::current().font(13, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
}

QSize TaskCellButton::sizeHint() const
{
    // The extra 16 matches the 8 px that paintEvent leaves free on each side: a text 40 wide asks
    // for 56 and gets its full 40, so it is not cut.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 16, 30};
}

void TaskCellButton::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    if (state.hovered || state.pressed || hasKeyboardFocus()) {
        QColor box = _colour;
        // Pressed wins over hovered. Focus alone also gets the light tint, plus an outline.
        box.setAlphaF(state.pressed ? 0.16 : 0.08);
        p.setPen(hasKeyboardFocus() ? QPen(t.primaryColor(), 1) : Qt::NoPen);
        p.setBrush(box);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 3, -1, -3), 6, 6);
    }
    p.setPen(_colour);
    p.setFont(font());
    const QRect box = rect().adjusted(8, 0, -8, 0);
    p.drawText(box, _alignment | Qt::AlignVCenter,
               QFontMetrics(font()).elidedText(text(), Qt::ElideRight, box.width()));
}

} // namespace tavrio
