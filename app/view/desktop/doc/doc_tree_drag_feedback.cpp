/*
 * Paints the fixed-size tile for a dragged tree node from the node's state at the time of each
 * paint, so a change to its title, children or expansion shows on the next repaint. The selected
 * flag, in contrast, is taken once at construction. The node and its docNode must both be set,
 * because painting dereferences them unchecked.
 */
#include "app/view/desktop/doc/doc_tree_drag_feedback.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/desktop_doc_colors.h"
#include "app/view/desktop/doc/doc_node_icon.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

DocTreeDragFeedback::DocTreeDragFeedback(DuvuZirTreeNodePtr node, bool selected, QWidget *parent)
    : QWidget(parent), _node(std::move(node)), _selected(selected)
{
    // The tile lies under the pointer, so without this it would receive the mouse events meant for
    // the widgets below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);
}

void DocTreeDragFeedback::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    // The clip also rounds the corners of the selection tint, which is filled as a plain
    // rectangle.
    p.setClipPath(shape);
    p.fillPath(shape, desktop_kit::withAlpha(tokens.primaryColor(), 0.24));
    if (_selected)
        p.fillRect(rect().adjusted(2, 2, -2, -2), DesktopDocColors::accentSoft(tokens));
    const QRectF icon(8, (height() - 20) / 2.0, 20, 20);
    const QColor colour = doc_node_icon::colorOf(tokens, _selected);
    // Having children decides the icon: such a node shows its expand arrow, and its type icon
    // appears only once it has none.
    if (!_node->children.isEmpty())
        desktop_kit::drawGlyph(p, icon, _node->expanded ? doc_node_icon::kExpanded : doc_node_icon::kCollapsed, 18,
                               colour);
    else
        doc_node_icon::paint(p, icon, *_node->docNode, _selected, tokens);
    const QFont font = tokens.font(13, _selected ? QFont::Bold : QFont::Medium);
    p.setFont(font);
    p.setPen(_selected ? tokens.primaryStrongColor() : tokens.neutralTextColor());
    // Text starts 6 px after the icon, which ends at 28, and is 160 - 42 = 118 px wide, leaving 8
    // px at the right edge.
    const QRect text(34, 0, width() - 42, height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font).elidedText(_node->docNode->title.value_or(QString()), Qt::ElideRight, text.width()));
}

} // namespace tavrio
