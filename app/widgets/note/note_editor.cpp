#include "app/widgets/note/note_editor.h"

#include "editor/commons/service/copy_service.h"
#include "editor/crdt/doc_utils.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include "crdt/utils/y_doc.h"

namespace tavrio {

std::unique_ptr<NoteEditor> NoteEditor::build(const std::optional<QString> &content, NoteEditorOptions options)
{
    std::unique_ptr<NoteEditor> editorHost(new NoteEditor);
    const QString source = content && !content->trimmed().isEmpty() ? *content : QStringLiteral("[]");
    editorHost->_doc = editor::jsonToYDoc(source);
    editor::EditControllerOptions controllerOptions;
    controllerOptions.editable = options.editable;
    controllerOptions.maxEditWidth = options.maxEditWidth;
    controllerOptions.showTextLength = options.showTextLength;
    controllerOptions.onContentChanged = std::move(options.onContentChanged);
    editorHost->_controller = std::make_unique<editor::YsEditController>(
        &editor::CopyService::instance(), editorHost->_doc, options.assets, options.padding,
        std::move(controllerOptions), options.clipboard);
    return editorHost;
}

NoteEditor::~NoteEditor()
{
    // The surface lets go of the controller before either is gone, unless a
    // view has taken the controller since.
    if (_offscreen && _controller->viewContext() == _offscreen.get())
        _offscreen->setController(nullptr);
}

bool NoteEditor::isAttached()
{
    return _controller->ysTree().initialised();
}

editor::EditSurface &NoteEditor::attachOffscreen(int width, int height)
{
    if (!_offscreen) {
        _offscreen = std::make_unique<editor::EditSurface>();
        _offscreen->setAttribute(Qt::WA_DontShowOnScreen);
        _offscreen->resize(width, height);
        if (!isAttached())
            _offscreen->setController(_controller.get());
        _controller->onLayoutBuild(QSizeF(width, height));
        _controller->flushFrame();
    }
    return *_offscreen;
}

QString NoteEditor::toJson()
{
    return editor::yDocToJson(*_doc);
}

} // namespace tavrio
