/*
 * Paints a fixed-size card for a dragged node: a tinted background, an icon and the shortened
 * name. It holds the node itself and reads its name and expanded state at each paint, while the
 * colours are fixed at construction.
 */
#include "app/view/mobile/task/item_row/mobile_task_item_drag_feedback.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileTaskItemDragFeedback::MobileTaskItemDragFeedback(TaskTreeNodePtr node, QColor tint, QColor text, QColor icon,
                                                       QWidget *parent)
    : QWidget(parent), _node(std::move(node)), _tint(tint), _text(text), _icon(icon)
{
    setObjectName(QStringLiteral("mobileTaskItemDragFeedback"));
    // The card lies under the pointer, so mouse events have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kWidth, kHeight);
}

void MobileTaskItemDragFeedback::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(card, _tint);
    QString glyph = QStringLiteral("task_alt");
    // A null node paints as a leaf with an empty name.
    if (_node && _node->hasChildren())
        glyph = _node->isExpanded ? QStringLiteral("arrow_drop_down") : QStringLiteral("arrow_right");
    MobileKitStyle::drawIcon(p, QRectF(8, 0, 24, height()), glyph, 20, _icon);
    const QFont font = MobileKitStyle::font(14);
    p.setFont(font);
    p.setPen(_text);
    // The icon ends at 8 + 24 = 32 and the name starts at 36. Taking off 44 leaves 8 free on the
    // right, so a 160 wide card gives the name 116.
    const QRect name(36, 0, width() - 44, height());
    const QString text = _node ? _node->taskNode->name.value_or(QString()) : QString();
    p.drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(text, Qt::ElideRight, name.width()));
}

} // namespace tavrio
