/*
 * Wraps an editor in a layout and paints the box behind it, as the editor draws no frame itself.
 * An event filter on the editor only triggers repaints; the paint code asks the editor itself
 * whether it has the focus and picks outline, width and icon colour from that.
 */
#include "app/view/mobile/widgets/mobile_field_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileFieldFrame::MobileFieldFrame(QWidget *editor, const QMargins &margins, const MobileFieldFrameStyle &style,
                                   QWidget *parent)
    : QWidget(parent), _editor(editor), _style(style)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(margins);
    row->addWidget(editor);
    editor->installEventFilter(this);
}

bool MobileFieldFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed and passed on, so the editor still handles its own focus change.
    if (watched == _editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void MobileFieldFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = _editor->hasFocus();
    const double width = focused ? 2 : 1;
    // A stroke is centred on its path. With the default inset of 0.5 the path sits 1 inside when
    // unfocused and 1.5 when focused, so the outer edge stays put and the outline thickens
    // inwards.
    const double inset = width / 2 + _style.outlineInset;
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), _style.radius, _style.radius);
    if (_style.fill)
        p.fillPath(box, _style.fill->resolve());
    p.strokePath(box, QPen((focused ? _style.focusedOutline : _style.outline).resolve(), width));
    if (_style.icon.isEmpty())
        return;
    QRectF iconBox = _style.iconBox;
    if (iconBox.height() <= 0)
        iconBox.setHeight(height());
    MobileKitStyle::drawIcon(p, iconBox, _style.icon, _style.iconSize,
                             (focused ? _style.focusedIconColour : _style.iconColour).resolve());
}

} // namespace tavrio
