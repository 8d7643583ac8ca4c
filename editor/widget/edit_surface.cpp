#include "editor/widget/edit_surface.h"

#include "editor/block/block_factory.h"
#include "editor/block/element/pryx_code_element.h"

#include <QPainter>
#include <QPalette>

namespace editor {

EditSurface::EditSurface(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const EditTheme &EditSurface::editTheme() const
{
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    return EditTheme::of(ownTheme ? &*ownTheme : nullptr, dark);
}

void EditSurface::setElements(const std::vector<PryxElementPtr> &elements)
{
    std::vector<ZoltBlockPtr> list;
    list.reserve(elements.size());
    for (const auto &element : elements)
        list.push_back(createZoltBlock(*this, element));
    manager.setBlocks(std::move(list));
    update();
}

QSizeF EditSurface::layoutSize() const
{
    const double w = width() - contentPadding.left() - contentPadding.right();
    return QSizeF(std::max(0.0, w), std::max(1.5 * height(), 200.0));
}

void EditSurface::layoutBlocks()
{
    manager.layout(layoutSize(), contentPadding, scroll);
}

void EditSurface::relayoutBlock(ZoltBlock &block)
{
    const int index = manager.indexOfBlockByBlock(block);
    manager.layoutBlockRange(index, index, layoutSize());
    update();
}

void EditSurface::updateCodeLanguage(ZoltBlock &block, const QString &language)
{
    if (auto *code = dynamic_cast<PryxCodeElement *>(block.element().get())) {
        code->language = language;
        block.needLayout = true;
        relayoutBlock(block);
    }
}

void EditSurface::markSelection()
{
    const auto from = selection.realStart();
    const auto to = selection.realEnd();
    const bool any = from && to && selection.hasSelect();
    for (const auto &block : manager.visibleBlocks) {
        block->selected = any && block->top >= from->block->top && block->top <= to->block->top;
        if (!block->selected) {
            block->selectStart.reset();
            block->selectEnd.reset();
            continue;
        }
        block->selectStart = block->top == from->block->top ? *from->textPosition : TextPosition{0};
        block->selectEnd = block->top == to->block->top ? *to->textPosition : TextPosition{block->length()};
    }
}

void EditSurface::paintEvent(QPaintEvent *)
{
    layoutBlocks();
    markSelection();
    QPainter painter(this);
    const EditTheme &theme = editTheme();
    painter.fillRect(rect(), theme.isDark ? QColor(0xFF1E1E1E) : QColor(Qt::white));
    const auto &visible = manager.visibleBlocks;
    for (const auto &block : visible)
        block->paintBackground(painter);
    const auto viewPoint = [this](const ZoltBlock &block) {
        return QPointF(contentPadding.left(), block.top - scroll + contentPadding.top());
    };
    for (const auto &block : visible)
        block->paint(painter, viewPoint(*block));
    for (const auto &block : visible) {
        if (!block->selected)
            continue;
        for (const auto &box : block->getBoxesForSelection(block->selectStart->offset, block->selectEnd->offset))
            painter.fillRect(box.rect.translated(viewPoint(*block)), theme.selectionColor);
    }
    for (const auto &block : visible)
        block->paintFloat(painter);
    const auto &caret = cursor.cursorPosition();
    if (caret && caret->block && caret->rect && !cursor.blinkHidden)
        painter.fillRect(caret->rect->translated(viewPoint(*caret->block)), theme.caretColor);
}

} // namespace editor
