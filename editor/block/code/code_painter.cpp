/*
 * Both painters share ownership of a layout and forward painting to it, drawing nothing while it
 * is null.
 */
#include "editor/block/code/code_painter.h"

#include "editor/utils/rich_text_layout.h"

namespace editor {

void CodePainter::paint(QPainter &painter, const QPointF &origin) const
{
    if (_layout)
        _layout->paint(painter, origin);
}

void RichPainter::paint(QPainter &painter, const QPointF &origin) const
{
    if (_layout)
        _layout->paint(painter, origin);
}

} // namespace editor
