#include "editor/edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <algorithm>

namespace editor {

namespace {

// The caret and selection of one controller; the blocks are held weakly, so a
// document built again in the meantime drops what was kept of it.
struct KeptSurfaceCaret
{
    const ZoltEditController *controller = nullptr;
    std::optional<CursorPosition> caret;
    std::optional<CursorPosition> selectionStart;
    std::optional<CursorPosition> selectionEnd;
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
    return KeptSurfaceCaret{_controller, _controller->cursorState().cursorPosition(), select.start(), select.end()};
}

void EditSurface::restoreKeptCaret(const std::any &caret)
{
    const auto *kept = std::any_cast<KeptSurfaceCaret>(&caret);
    if (!kept || !_controller || kept->controller != _controller || _controller->cursorState().cursorPosition())
        return;
    const BlockManager &blocks = _controller->blockManager();
    if (!stillShown(blocks, kept->caret))
        return;
    _controller->toPosition(kept->caret->copy(), false);
    if (stillShown(blocks, kept->selectionStart) && stillShown(blocks, kept->selectionEnd))
        _controller->setSelection(kept->selectionStart->copy(), kept->selectionEnd->copy());
}

} // namespace editor
