/*
 * Holds one note editor and moves its content between a caller's store, the local cache and the
 * screen. A load or follow awaits the stored text, then install() swaps in a new editor; each edit
 * goes to the cache, and save() hands the JSON to the caller's function. These coroutines can
 * overlap, so each notes the owner and the load or edit counters before it waits and compares them
 * afterwards. Listeners must drop the old editor on editorAboutToChange and pick up the new one on
 * changed.
 */
#include "app/view/desktop/task/detail/notes/task_note_document.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/view/desktop/note/editor_caret_place.h"
#include "app/widgets/note/note_editor.h"
#include "base/error.h"
#include "editor/crdt/ys_edit_controller.h"

#include <QDebug>
#include <QPointer>
#include <QScopeGuard>

namespace tavrio {

TaskNoteDocument::TaskNoteDocument(QString cachePrefix, QMarginsF padding, QString spaceId, QObject *parent)
    : QObject(parent), _cache(std::move(cachePrefix)), _padding(padding), _spaceId(std::move(spaceId))
{
}

TaskNoteDocument::~TaskNoteDocument()
{
    // Members are still alive in the destructor body, so a surface can let go of the controller
    // before _editor is destroyed.
    Q_EMIT editorAboutToChange();
}

editor::YsEditController *TaskNoteDocument::editController() const
{
    return _editor ? &_editor->controller() : nullptr;
}

QCoro::Task<bool> TaskNoteDocument::load(QString ownerId, StoredContent stored)
{
    // The document may be deleted while the coroutine is suspended; after each wait, self is
    // tested before a member is touched.
    QPointer<TaskNoteDocument> self(this);
    const quint64 ticket = ++_loads;
    ++_loading;
    // Runs on every way out, also for an overtaken load. With two loads running, the first to end
    // takes _loading from 2 to 1 and the second to 0, and only then does a postponed follow start.
    const auto finished = qScopeGuard([self] {
        if (self && --self->_loading == 0 && std::exchange(self->_followAfterLoad, false))
            content::startDetached(self->follow(), QStringLiteral("[TaskNoteDocument] follow"));
    });
    _unsaved = false;
    _replacesOther = false;
    _stored = stored;
    const TaskNoteCache::Copy copy = _cache.read(ownerId);
    // Read also under a cached copy: a later arrival is told from what was stored then.
    const QString content = co_await stored();
    if (!self || ticket != _loads)
        co_return false;
    install(ownerId, copy.content.isEmpty() ? content : copy.content, copy.flagged);
    // The base is the stored text even when the cached copy was installed; otherwise a follow
    // would take the unchanged store for another writer's version.
    _storedBase = content;
    co_return true;
}

QCoro::Task<void> TaskNoteDocument::follow()
{
    if (_following) {
        // The running follow may already have read the store, so it is asked for one more round.
        // Several requests during one round still add only one.
        _again = true;
        co_return;
    }
    QPointer<TaskNoteDocument> self(this);
    _following = true;
    const auto done = qScopeGuard([self] {
        if (self)
            self->_following = false;
    });
    do {
        _again = false;
        co_await followOnce();
    } while (self && _again);
}

// Tells this editor's own text from another writer's: it matches either the last known stored text
// or the text a running save is writing.
bool TaskNoteDocument::isStoredHere(const QString &content) const
{
    return (_storedBase && content == *_storedBase) || (_storing && content == *_storing);
}

QCoro::Task<void> TaskNoteDocument::followOnce()
{
    if (_loading > 0) {
        _followAfterLoad = true;
        co_return;
    }
    if (!_editor || _ownerId.isEmpty() || !_stored)
        co_return;
    QPointer<TaskNoteDocument> self(this);
    const QString owner = _ownerId;
    const quint64 loads = _loads;
    const quint64 edits = _edits;
    const StoredContent stored = _stored;
    const QString content = co_await stored();
    // The answer is dropped when the owner changed, a load or clear() came in between, or the text
    // is already known here.
    if (!self || owner != _ownerId || loads != _loads || isStoredHere(content))
        co_return;
    // Keys typed before or while it was read are the person's: they are not read over.
    if (_unsaved || edits != _edits) {
        _replacesOther = true;
        co_return;
    }
    // The caret is noted before install() destroys the old controller; restore() then gets the new
    // one, since editController() is asked again.
    const EditorCaretPlace place = EditorCaretPlace::of(editController());
    install(owner, content, false);
    _storedBase = content;
    place.restore(editController());
}

void TaskNoteDocument::clear()
{
    // Raising the counter makes the ticket of each suspended load stale, so none can install an
    // editor after the clear.
    ++_loads;
    Q_EMIT editorAboutToChange();
    _editor.reset();
    _ownerId.clear();
    _unsaved = false;
    _replacesOther = false;
    _stored = {};
    _storedBase.reset();
    Q_EMIT changed();
}

void TaskNoteDocument::install(const QString &ownerId, const QString &content, bool unsaved)
{
    // The assets manager is built once and shared by the successive editors, which hold only a raw
    // pointer to it. It is declared before _editor and so destroyed after it.
    if (!_assets)
        _assets = std::make_unique<ZoltWebAssetsFileManager>(_spaceId);
    NoteEditorOptions options;
    options.padding = _padding;
    options.assets = _assets.get();
    QPointer<TaskNoteDocument> self(this);
    options.onContentChanged = [self] {
        if (self)
            self->contentChanged();
    };
    auto built = NoteEditor::build(content, std::move(options));
    built->controller().setToastSink([self](const QString &text) {
        if (self)
            Q_EMIT self->toastRequested(text);
    });
    // The order matters: listeners detach while the old editor still exists, the assignment
    // destroys it, and changed() goes out once the owner and the unsaved state fit the new one.
    Q_EMIT editorAboutToChange();
    _editor = std::move(built);
    _ownerId = ownerId;
    _unsaved = unsaved;
    Q_EMIT changed();
    Q_EMIT installed();
}

void TaskNoteDocument::contentChanged()
{
    _unsaved = true;
    // Lets a running save or follow notice typing. If save() noted 4 and a key makes it 5, the
    // numbers differ and the note stays unsaved.
    ++_edits;
    saveCache();
    Q_EMIT changed();
}

void TaskNoteDocument::saveCache()
{
    if (_editor && !_ownerId.isEmpty())
        _cache.write(_ownerId, _editor->toJson());
}

QCoro::Task<bool> TaskNoteDocument::save(Store store)
{
    if (!_editor || _ownerId.isEmpty())
        co_return false;
    QPointer<TaskNoteDocument> self(this);
    const QString owner = _ownerId;
    const quint64 edits = _edits;
    const QString json = _editor->toJson();
    // Taken and cleared before the wait, so that a follow during the store can set it afresh. A
    // failed save puts it back.
    const bool replacesOther = std::exchange(_replacesOther, false);
    _storing = json;
    bool stored = false;
    try {
        stored = co_await store(json);
    } catch (const std::exception &e) {
        // An exception is treated like a false answer: stored stays false and the failure branch
        // below runs.
        qWarning().noquote() << "[TaskNoteDocument] save failed:" << base::errorMessage(e);
    }
    if (!self)
        co_return stored;
    _storing.reset();
    if (!stored) {
        _replacesOther = _replacesOther || replacesOther;
        Q_EMIT toastRequested(kSaveFailed);
        co_return false;
    }
    // The document may have moved to another owner during the store; the base and the message
    // belong only to the one that was saved.
    if (owner == _ownerId) {
        _storedBase = json;
        if (replacesOther)
            Q_EMIT toastRequested(kReplacedOther);
    }
    // An edit made while the store ran is newer than what was stored: it stays
    // flagged in the cache, so the next load still offers it.
    if (owner == _ownerId && edits == _edits) {
        _unsaved = false;
        _cache.markSaved(owner);
        Q_EMIT changed();
    }
    co_return true;
}

NoteEditor *TaskNoteDocument::attachedEditor()
{
    if (!_editor)
        return nullptr;
    // A note that was never shown has no laid-out blocks to copy from, so it is attached offscreen
    // first.
    if (!_editor->isAttached())
        _editor->attachOffscreen();
    return _editor.get();
}

void TaskNoteDocument::copyAsText()
{
    if (NoteEditor *e = attachedEditor())
        e->controller().copyAllText(true);
}

void TaskNoteDocument::copyAsRichText()
{
    if (NoteEditor *e = attachedEditor())
        e->controller().copyAllText(false);
}

QCoro::Task<void> TaskNoteDocument::copyAsMarkdown()
{
    if (NoteEditor *e = attachedEditor())
        co_await e->controller().copyMarkdown();
}

QCoro::Task<void> TaskNoteDocument::pasteAsText()
{
    // Pasting goes straight to the controller, without the attaching that copies need, and does
    // nothing when there is no editor.
    if (auto *c = editController())
        co_await c->paste({.pasteText = true});
}

QCoro::Task<void> TaskNoteDocument::pasteAsRichText()
{
    if (auto *c = editController())
        co_await c->paste({});
}

QCoro::Task<void> TaskNoteDocument::pasteAsMarkdown()
{
    if (auto *c = editController())
        co_await c->paste({.pasteMarkdown = true});
}

QCoro::Task<void> TaskNoteDocument::pasteAsHtml()
{
    if (auto *c = editController())
        co_await c->paste({.pasteHtml = true});
}

} // namespace tavrio
