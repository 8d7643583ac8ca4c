/*
 * Draws a fixed-size translucent tile that stands for one tree node during a drag. The tile shares
 * ownership of the node and reads its name, children and expansion at each paint, so the node
 * passed in must not be null.
 */
#include "app/view/desktop/task/tree/task_node_drag_feedback.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/tree/task_node_texts.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

TaskNodeDragFeedback::TaskNodeDragFeedback(TaskTreeNodePtr node, QWidget *parent)
    : QWidget(parent), _node(std::move(node))
{
    // The tile lies under the pointer, so without this it would take the mouse events meant for
    // the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);
}

void TaskNodeDragFeedback::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(shape, desktop_kit::withAlpha(tokens.primaryColor(), 0.4));
    const QRectF icon(8, (height() - 24) / 2.0, 24, 24);
    const QString glyph = _node->hasChildren() ? (_node->isExpanded ? QStringLiteral("keyboard_arrow_down")
                                                                    : QStringLiteral("keyboard_arrow_right"))
                                               : QStringLiteral("task_alt");
    desktop_kit::drawGlyph(p, icon, glyph, 20, tokens.neutralTextColor());
    const QFont font = tokens.font(13, QFont::Medium);
    p.setFont(font);
    p.setPen(tokens.neutralTextColor());
    // Text starts 6 px after the icon, which ends at 32, and keeps 8 px free on the right. At a
    // width of 160 that leaves 114 px, and a longer name is elided.
    const QRect text(38, 0, width() - 46, height());
    p.drawText(
        text, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(font).elidedText(task_node_text::displayName(*_node->taskNode), Qt::ElideRight, text.width()));
}

} // namespace tavrio
