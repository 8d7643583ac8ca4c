/*
 * Paints a compact check box from flags pushed in through setState, with hover and focus taken
 * from the pressable base. Painting only maps those flags to theme colours, so the owner of the
 * row decides what checked, enabled and grey stand for.
 */
#include "app/view/desktop/task/tree/task_node_check_box.h"

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

TaskNodeCheckBox::TaskNodeCheckBox(QWidget *parent) : DesktopPressable(kName, parent)
{
    setCheckable(true);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void TaskNodeCheckBox::setState(bool checked, bool enabled, bool gray)
{
    setChecked(checked);
    setEnabled(enabled);
    _gray = gray;
    update();
}

void TaskNodeCheckBox::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel offset puts the outline on pixel centres. With a width of 22 the box starts
    // at 2.5 and is 17 wide, so it ends at 19.5.
    const QRectF box((width() - kSide) / 2.0 + 0.5, (height() - kSide) / 2.0 + 0.5, kSide - 1, kSide - 1);
    const ControlState state = controlState();
    if (isChecked()) {
        const QColor fill = _gray ? tokens.neutralFaintColor() : tokens.primaryColor();
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 4, 4);
        desktop_kit::drawGlyph(p, box, QStringLiteral("check"), 14, tokens.onPrimaryColor());
    } else {
        const QColor edge = isEnabled()
                                ? (state.hovered || state.focused ? tokens.primaryColor() : tokens.neutralMutedColor())
                                : tokens.neutralFaintColor();
        p.setPen(QPen(edge, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 4, 4);
    }
    // The focus ring lies 1 px inside the widget's edge because a widget cannot paint beyond its
    // own rectangle.
    if (hasKeyboardFocus()) {
        p.setPen(QPen(desktop_kit::withAlpha(tokens.primaryColor(), 0.6), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

} // namespace tavrio
