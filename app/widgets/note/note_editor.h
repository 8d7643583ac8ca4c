#pragma once

#include <QMarginsF>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace crdt {
class YDoc;
}

namespace editor {
class EditSurface;
class EditorClipboard;
class YsEditController;
class ZoltAssetsFileManager;
} // namespace editor

namespace tavrio {

struct NoteEditorOptions
{
    bool editable = true;
    double maxEditWidth = std::numeric_limits<double>::infinity();
    QMarginsF padding{16, 16, 16, 16};
    std::function<void()> onContentChanged;
    editor::ZoltAssetsFileManager *assets = nullptr;
    editor::EditorClipboard *clipboard = nullptr;
    bool showTextLength = true;
};

// A block editor over a note's stored content (its element JSON; absent or
// empty is an empty document). Copies and exports of a note that has no open
// editor lay one out off screen with `attachOffscreen`.
class NoteEditor final
{
public:
    // Throws on content that is not a stored document.
    static std::unique_ptr<NoteEditor> build(const std::optional<QString> &content, NoteEditorOptions options = {});
    ~NoteEditor();
    NoteEditor(const NoteEditor &) = delete;
    NoteEditor &operator=(const NoteEditor &) = delete;

    crdt::YDoc &document() { return *_doc; }
    editor::YsEditController &controller() { return *_controller; }
    // The document tree is read when a surface takes the editor.
    bool isAttached();
    // An unshown surface of the given width takes the editor, so its blocks
    // exist and lay out.
    editor::EditSurface &attachOffscreen(int width = 720, int height = 720);
    QString toJson();

private:
    NoteEditor() = default;

    std::shared_ptr<crdt::YDoc> _doc;
    std::unique_ptr<editor::YsEditController> _controller;
    std::unique_ptr<editor::EditSurface> _offscreen;
};

} // namespace tavrio
