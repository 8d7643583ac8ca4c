#pragma once

#include <QtGlobal>

#include <optional>

namespace editor {
class YsEditController;
}

namespace tavrio {

// Where the caret, the scroll and the focus of an editor stood, put back over
// the editor rebuilt from a newer version of the same note.
struct EditorCaretPlace
{
    std::optional<int> block;
    qint64 offset = 0;
    double scroll = 0;
    bool focused = false;

    static EditorCaretPlace of(const editor::YsEditController *controller);
    // The caret at once when a surface already holds the editor's blocks, so a key that
    // comes before the next frame lands there; else, and its box, the scroll and the
    // focus, after that frame, once the blocks are laid out. A block or an offset the new
    // content no longer has is cut to its last one.
    void restore(editor::YsEditController *controller) const;

private:
    // False while the editor has no blocks yet.
    bool placeCaret(editor::YsEditController *controller) const;
};

} // namespace tavrio
