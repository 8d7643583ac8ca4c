/*
 * Runs the small editor behind the quick note and stores its content as a new note. onInit starts
 * the editor, whose update signals are passed on as this controller's own; addNote then takes a
 * snapshot of the document, creates the note and reports it through the callback. The loading flag
 * covers the time of the save, and canSave refuses a second one meanwhile.
 */
#include "app/view/desktop/search/link_set_detail/quick_create_note_controller.h"

#include "app/service/note/note_service.h"
#include "app/view/desktop/note/small_note_edit_controller.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "editor/block/text/text_block.h"
#include "editor/crdt/doc_utils.h"
#include "editor/crdt/ys_edit_controller.h"

#include <QPointer>

namespace tavrio {

QuickCreateNoteController::QuickCreateNoteController(std::function<void(const cloud_client::ZoltNote &)> onCreated,
                                                     QObject *parent)
    : QObject(parent), _onCreated(std::move(onCreated)), _small(std::make_unique<SmallNoteEditController>())
{
    connect(_small.get(), &SmallNoteEditController::updateView, this, &QuickCreateNoteController::updateView);
}

QuickCreateNoteController::~QuickCreateNoteController() = default;

void QuickCreateNoteController::onInit()
{
    _small->onInit();
}

bool QuickCreateNoteController::canSave() const
{
    // The editor pointer can be null, so it is tested before it is asked for its text.
    return !_loading && _small->editController() && !_small->editController()->isEmpty();
}

cloud_client::ZoltNote QuickCreateNoteController::noteOf(editor::ZoltEditController &editor, QString json, QString tags)
{
    QStringList texts;
    QString markdown;
    // Every block adds its markdown and a line break, but only text blocks count for title and
    // preview. Text blocks "A", "" and "B" give the title "A" and the preview "A", an empty line,
    // "B"; an empty first block gives the default title even if later ones have text.
    for (const auto &block : editor.blockManager().blocks) {
        if (auto *text = dynamic_cast<editor::TextBlock *>(block.get()))
            texts << text->element()->getText();
        markdown += block->element()->getMarkDown() + QLatin1Char('\n');
    }
    cloud_client::ZoltNote note;
    note.noteContent = std::move(json);
    note.title = texts.isEmpty() || texts.first().isEmpty() ? kDefaultTitle : texts.first();
    note.textContent = markdown;
    note.previewContent = texts.mid(0, kPreviewBlocks).join(QLatin1Char('\n'));
    note.tags = std::move(tags);
    note.noteType = QStringLiteral("rich");
    return note;
}

QCoro::Task<bool> QuickCreateNoteController::addNote()
{
    auto *editor = _small->editController();
    if (!canSave() || !editor)
        co_return false;
    QPointer<QuickCreateNoteController> self(this);
    // The note is complete before the wait begins, so typing during the save does not change what
    // is stored.
    cloud_client::ZoltNote note = noteOf(*editor, editor::yDocToJson(editor->document()),
                                         _small->tagPopupController().selectTags.join(u','));
    // Set before the first suspension, so that a second call already finds canSave false; the
    // signal lets the view show the save in progress.
    _loading = true;
    Q_EMIT updateView();
    std::optional<cloud_client::ZoltNote> created;
    try {
        created = co_await NoteService::forSpace().createNote(std::move(note));
    } catch (...) {
        // The flag is reset so that saving can be tried again; the exception itself goes on to the
        // caller.
        if (self) {
            _loading = false;
            Q_EMIT updateView();
        }
        throw;
    }
    // The note may have been stored although the controller is gone, so the result is still
    // reported without touching a member.
    if (!self)
        co_return bool(created);
    _loading = false;
    if (created) {
        if (_onCreated)
            _onCreated(*created);
        // The picks belong to the note just stored. The popup's own signal has to be sent by hand,
        // since clearing the list directly sends none.
        _small->tagPopupController().selectTags.clear();
        Q_EMIT _small->tagPopupController().updateView();
    }
    Q_EMIT updateView();
    co_return bool(created);
}

} // namespace tavrio
