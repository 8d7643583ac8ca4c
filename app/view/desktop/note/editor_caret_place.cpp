#include "app/view/desktop/note/editor_caret_place.h"

#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_edit_controller.h"

#include <algorithm>

namespace tavrio {

EditorCaretPlace EditorCaretPlace::of(const editor::YsEditController *controller)
{
    EditorCaretPlace place;
    if (!controller)
        return place;
    const auto &caret = controller->cursorState().cursorPosition();
    if (caret && caret->blockIndex) {
        place.block = *caret->blockIndex;
        place.offset = caret->textPosition ? caret->textPosition->offset : 0;
    }
    place.scroll = controller->scrollOffset();
    place.focused = controller->isFocused();
    return place;
}

bool EditorCaretPlace::placeCaret(editor::YsEditController *controller) const
{
    auto &blocks = controller->blockManager().blocks;
    if (blocks.empty())
        return false;
    if (block) {
        const int index = std::clamp(*block, 0, int(blocks.size()) - 1);
        auto &at = *blocks[std::size_t(index)];
        auto caret = at.getCursorPosition(editor::TextPosition{std::clamp<qint64>(offset, 0, at.length())});
        caret.blockIndex = index;
        controller->updateCursor(caret, false, true);
    }
    return true;
}

void EditorCaretPlace::restore(editor::YsEditController *controller) const
{
    if (!controller)
        return;
    const bool placed = placeCaret(controller);
    const EditorCaretPlace place = *this;
    // The callback lives in the controller, so it never outlives it. Keys typed before it
    // runs moved a caret put in place at once on from there: it stays where they left it.
    controller->postFrame([controller, place, placed] {
        if (placed)
            controller->refreshCursorPosition();
        else
            place.placeCaret(controller);
        const double max = std::max(controller->getContentHeight() - controller->viewport().height(), 0.0);
        controller->viewport().scroll().jumpTo(std::clamp(place.scroll, 0.0, max));
        if (place.focused)
            controller->requestFocus();
        controller->updateWidgetState();
    });
}

} // namespace tavrio
