#include "editor/widget/edit_surface.h"

#include "editor/block/block_factory.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/edit_controller.h"

#include <QPainter>

#include <algorithm>
#include <QPalette>

namespace editor {

EditSurface::EditSurface(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

EditSurface::~EditSurface()
{
    if (_controller)
        _controller->onWidgetDispose();
}

bool EditScrollPhysics::shouldAcceptUserOffset() const
{
    return !controller.selectHandleDragging;
}

void EditSurface::setController(ZoltEditController *controller)
{
    if (controller == _controller)
        return;
    if (_controller)
        _controller->onWidgetDispose();
    _controller = controller;
    if (_controller)
        _controller->onWidgetInitState(this);
    update();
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

void EditSurface::markSelection(const BlockManager &blocks, const SelectState &select)
{
    const auto from = select.realStart();
    const auto to = select.realEnd();
    const bool any = from && to && select.hasSelect();
    for (const auto &block : blocks.visibleBlocks) {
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

void EditSurface::paintController(QPainter &painter)
{
    ZoltEditController &c = *_controller;
    c.onLayoutBuild(QSizeF(size()));
    BlockManager &blocks = c.blockManager();
    markSelection(blocks, c.selectState);
    const EditTheme &theme = c.editTheme();
    painter.fillRect(rect(), theme.isDark ? QColor(0xFF1E1E1E) : QColor(Qt::white));
    const QMarginsF pad = c.padding();
    const double scrollY = c.scrollOffset();
    painter.save();
    painter.translate(c.floatOffsetX, 0);
    for (const auto &block : blocks.visibleBlocks)
        block->paintBackground(painter);
    const auto viewPoint = [&](const ZoltBlock &block) {
        return QPointF(pad.left(), block.top - scrollY + pad.top());
    };
    // The tree keeps one empty paragraph in an empty document.
    if (blocks.isEmpty()) {
        const QString text = placeholder.value_or(QStringLiteral("请输入内容"));
        if (!text.isEmpty()) {
            // A hint: the text colour faded, in both themes.
            QColor hint = theme.textColor;
            hint.setAlphaF(0.4f);
            painter.setPen(hint);
            QFont font = painter.font();
            font.setPixelSize(14);
            painter.setFont(font);
            painter.drawText(QRectF(pad.left(), pad.top(), c.viewportWidth - pad.left() - pad.right(), 32),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
    for (const auto &block : blocks.visibleBlocks)
        block->paint(painter, viewPoint(*block));
    for (const auto &block : blocks.visibleBlocks) {
        if (!block->selected)
            continue;
        for (const auto &box : block->getBoxesForSelection(block->selectStart->offset, block->selectEnd->offset))
            painter.fillRect(box.rect.translated(viewPoint(*block)), theme.selectionColor);
    }
    for (const auto &block : blocks.visibleBlocks)
        block->paintFloat(painter);
    // The caret where the block's current layout puts it.
    const auto &caret = c.cursorState().cursorPosition();
    if (caret && caret->block && caret->textPosition && !c.cursorState().blinkHidden)
        painter.fillRect(caret->block->getCursorRect(*caret->textPosition).translated(viewPoint(*caret->block)),
                         theme.caretColor);
    painter.restore();
    // The header sits right above the first block and scrolls with it.
    if (c.header) {
        const int h = std::max(0, c.header->sizeHint().height());
        c.header->setGeometry(int(pad.left() + c.floatOffsetX), int(pad.top() - h - scrollY),
                              int(c.viewportWidth - pad.left() - pad.right()), h);
    }
}

void EditSurface::paintEvent(QPaintEvent *)
{
    if (_controller) {
        {
            QPainter painter(this);
            paintController(painter);
        }
        _controller->flushFrame();
        return;
    }
    layoutBlocks();
    markSelection(manager, selection);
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
