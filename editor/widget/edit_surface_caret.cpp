#include "editor/edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <algorithm>

namespace editor {

namespace {

// The caret and selection of one controller; the blocks are held weakly, so a
// document built again in the meantime drops what was kept of it.
// The caret and selection of one controller; the blocks are held, so a
// document built again in the meantime is told apart. The caret's block
// index and offset find its place in the same document built anew.
struct KeptSurfaceCaret
{
    const ZoltEditController *controller = nullptr;
    std::optional<CursorPosition> caret;
    std::optional<CursorPosition> selectionStart;
    std::optional<CursorPosition> selectionEnd;
    int block = -1;
    qint64 offset = 0;
};

bool stillShown(const BlockManager &blocks, const std::optional<CursorPosition> &position)
{
    return position && position->block && position->textPosition
           && std::find(blocks.blocks.begin(), blocks.blocks.end(), position->block) != blocks.blocks.end();
}

} // namespace

std::any EditSurface::keptCaret() const
{
    if (!_controller)
        return {};
    const auto &select = _controller->selection();
    KeptSurfaceCaret kept{_controller, _controller->cursorState().cursorPosition(), select.start(), select.end()};
    if (kept.caret && kept.caret->block && kept.caret->textPosition) {
        const auto &blocks = _controller->blockManager().blocks;
        const auto at = std::find(blocks.begin(), blocks.end(), kept.caret->block);
        if (at != blocks.end()) {
            kept.block = int(at - blocks.begin());
            kept.offset = kept.caret->textPosition->offset;
        }
    }
    return kept;
}

void EditSurface::restoreKeptCaret(const std::any &caret)
{
    const auto *kept = std::any_cast<KeptSurfaceCaret>(&caret);
    if (!kept || !_controller || _controller->cursorState().cursorPosition())
        return;
    const BlockManager &blocks = _controller->blockManager();
    if (kept->controller == _controller && stillShown(blocks, kept->caret)) {
        _controller->toPosition(kept->caret->copy(), false);
        if (stillShown(blocks, kept->selectionStart) && stillShown(blocks, kept->selectionEnd))
            _controller->setSelection(kept->selectionStart->copy(), kept->selectionEnd->copy());
        return;
    }
    // The document built again (the page left and shown anew): the same
    // block and offset, as far as the content still reaches.
    if (kept->block < 0 || blocks.blocks.empty())
        return;
    const ZoltBlockPtr block = blocks.blocks[std::min<size_t>(size_t(kept->block), blocks.blocks.size() - 1)];
    _controller->layoutCurrentBlock(*block);
    CursorPosition position = block->getCursorPosition(
        TextPosition{std::clamp<qint64>(kept->offset, 0, block->length())});
    position.blockIndex = int(std::find(blocks.blocks.begin(), blocks.blocks.end(), block) - blocks.blocks.begin());
    _controller->toPosition(position, false);
}

} // namespace editor
