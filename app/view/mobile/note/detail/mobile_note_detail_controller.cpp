/*
 * Runs one open note page from load to exit. readNote fetches the row, makes a provider for it and
 * builds either a rich-text editor or a mind map. Edits from both reach requestSnapshot, which
 * merges them into flushSnapshot; that updates the note, hands it to the provider and writes the
 * provider's cache, and saveNote later stores it for good. Received versions come back through
 * readNote, and onDispose passes the last save or the deletion to a detached task. Since nearly
 * every step can outlive the page, coroutines check a QPointer after waiting before they touch
 * members.
 */
#include "app/view/mobile/note/detail/mobile_note_detail_controller.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/config_mind_map_state_holder.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/edit_pause_timer.h"
#include "app/view/desktop/note/editor_caret_place.h"
#include "app/view/desktop/note/mind_map_pictures.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/desktop/note/received_version_follower.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/mobile/note/detail/mobile_note_content.h"
#include "app/view/mobile/note/detail/mobile_note_detail_texts.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/note/note_editor.h"
#include "base/error.h"
#include "base/pending_work.h"
#include "base/safe_path.h"
#include "crdt/utils/transaction.h"
#include "crdt/utils/y_doc.h"
#include "editor/commons/service/copy_service.h"
#include "editor/commons/util/rich_clipboard.h"
#include "editor/crdt/ys_edit_controller.h"
#include "mindmap/data/mind_document.h"
#include "mindmap/data/mind_node.h"
#include "mindmap/utils/clipboard.h"
#include "mindmap/utils/time_uuid.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QInputMethod>
#include <QScopeGuard>
#include <QTimer>

namespace tavrio {

using T = MobileNoteDetailTexts;

namespace {

// Wraps the note as {"note": ...} for the update event; without a note there is no extra at all.
std::optional<base::Json> noteExtra(const std::optional<cloud_client::ZoltNote> &note)
{
    if (!note)
        return std::nullopt;
    base::Json extra = base::Json::object();
    extra["note"] = note->toJson();
    return extra;
}

// Runs after the page has gone: it holds only the provider, the note and the
// services, so the save or the delete finishes whatever happens to the page.
QCoro::Task<void> handleNoteExit(std::shared_ptr<ZoltNoteProvider> provider, cloud_client::ZoltNote note,
                                 QString noteId, QString spaceId, bool empty, bool unsaved)
{
    // The exit waits for this save or deletion (the task runs eagerly, so the ticket is taken at once).
    const base::PendingWork::Ticket pending = base::PendingWork::begin(QStringLiteral("phone note save"));
    // A page of the note built meanwhile reads it once this save or deletion is over.
    const NoteItemProvider::LeaveHold leaving = co_await provider->holdWhileLeaving();
    try {
        if (empty) {
            // An empty note is removed rather than saved, so its unsaved flag does not matter and
            // no update is announced.
            co_await NoteServiceImpl::getInstance(spaceId).deleteNote({note.uuid.toString()});
            co_return;
        }
        if (!unsaved)
            co_return;
        // The inner try keeps a failed save from skipping the announcement: outcome then stays at
        // nothing, which is not keptAsDeleted, so the listeners are still told about the note.
        SaveOutcome outcome = SaveOutcome::nothing;
        try {
            // Nobody asked for this save: a note deleted meanwhile stays deleted.
            outcome = co_await provider->saveNote(SaveCause::automatic);
        } catch (const std::exception &e) {
            qWarning().noquote() << T::kExitSaveFailedLog + base::errorMessage(e);
        }
        // The lists must not take the page's copy of a deleted note for a live one.
        if (outcome != SaveOutcome::keptAsDeleted)
            co_await EditServiceImpl::getInstance(spaceId).notifyNoteUpdated(noteId, noteExtra(note));
    } catch (const std::exception &e) {
        qWarning().noquote() << T::kExitFailedLog + base::errorMessage(e);
    }
}

} // namespace

// The space is read once here and kept, so services fetched later still belong to the space the
// note was opened in, even if the user switches.
MobileNoteDetailController::MobileNoteDetailController(QString id, QObject *parent)
    : ui_kit::MvcContextController(parent), noteId(std::move(id)),
      _systemClipboard(std::make_unique<editor::SystemClipboard>()), _spaceId(SpaceUtil::getCurrentSpaceId()),
      _idleTimer(new EditPauseTimer(kIdleMs, kMaxWaitMs, this))
{
    _clipboard = _systemClipboard.get();
    // Edits made while snapshots are deferred are written when this timer reports a pause.
    connect(_idleTimer, &EditPauseTimer::due, this,
            [this] { content::startDetached(flushSnapshot(), T::kSnapshotFailedLog); });
    // The follower asks these functions each time instead of holding state. It gets no provider
    // once the page is gone, and it counts a change as unsaved if it is flagged, still waiting for
    // its snapshot, or held in the provider's cache.
    _follower = new ReceivedVersionFollower(
        {.provider = [this]() -> NoteItemProvider * { return livePage() ? _provider.get() : nullptr; },
         .hasUnsavedChange =
             [this] { return hasUnsavedChanges || _snapshotPending || (_provider && _provider->isCache()); },
         .isLoading = [this] { return isLoading(); },
         .showStored = [this] { return showStoredVersion(); }},
        this);
}

MobileNoteDetailController::~MobileNoteDetailController()
{
    // Listeners must let go of the editor before it is released. The document observer is removed
    // by hand because another owner, such as an export in progress, can keep the document alive
    // after this object.
    Q_EMIT editorAboutToChange();
    if (_editor)
        _editor->document().unobserveAfterTransaction(this);
}

NoteServiceImpl &MobileNoteDetailController::noteService() const
{
    return NoteServiceImpl::getInstance(_spaceId);
}

TaskServiceImpl &MobileNoteDetailController::taskService() const
{
    return TaskServiceImpl::getInstance(_spaceId);
}

// Builds the popup controller on first use and keeps it as a child, so its update signal is
// connected once.
TagPopupController &MobileNoteDetailController::tagPopupController()
{
    if (!_tagPopup) {
        _tagPopup = new TagPopupController(TagPopupController::kNoteType, _spaceId, this);
        connect(_tagPopup, &TagPopupController::ownerUpdateRequested, this, &MobileNoteDetailController::updateView);
    }
    return *_tagPopup;
}

bool MobileNoteDetailController::isMindMap() const
{
    return NoteTypes::containsMind(note ? note->noteType : std::nullopt);
}

bool MobileNoteDetailController::isDeleted() const
{
    return _provider && _provider->isDeleted();
}

// Splits the stored comma list and drops blank parts: "work, ,home" gives "work" and "home".
QStringList MobileNoteDetailController::tags() const
{
    QStringList out;
    if (!note || !note->tags)
        return out;
    for (const QString &part : note->tags->split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

// Joins the selection back into the stored form, or gives none if nothing is selected. Every
// snapshot writes this over the note's tags, which is why readNote fills the selection from the
// note before it builds an editor.
std::optional<QString> MobileNoteDetailController::selectedTags() const
{
    if (!_tagPopup || _tagPopup->selectTags.isEmpty())
        return std::nullopt;
    return _tagPopup->selectTags.join(QLatin1Char(','));
}

editor::YsEditController *MobileNoteDetailController::editController() const
{
    return _editor ? &_editor->controller() : nullptr;
}

// Undo is refused while loading, as the editor may be about to be replaced. Otherwise the note's
// kind decides which history is asked.
bool MobileNoteDetailController::canUndo() const
{
    if (isLoading())
        return false;
    if (isMindMap())
        return _map && _map->canUndo();
    return _editor && _editor->controller().canUndo();
}

bool MobileNoteDetailController::canRedo() const
{
    if (isLoading())
        return false;
    if (isMindMap())
        return _map && _map->canRedo();
    return _editor && _editor->controller().canRedo();
}

void MobileNoteDetailController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcContextController::onInitState(context, state);
    // Loading runs detached because this hook cannot wait; loadNote clears the loading state
    // itself.
    content::startDetached(loadNote(), T::kLoadFailedLog);
    listenForReceived();
}

// Subscribes to both sources of outside change: newer versions through the follower, and deletions
// through the edit service. Deletion events for other notes are ignored.
void MobileNoteDetailController::listenForReceived()
{
    _follower->listen();
    QPointer<MobileNoteDetailController> self(this);
    EditServiceImpl::getInstance(_spaceId).addListener(this, [self](const EditEvent &event) -> QCoro::Task<void> {
        if (self && event.type == EditEventType::noteDeleted && event.id == self->noteId)
            self->takeDeletion(event);
        co_return;
    });
}

void MobileNoteDetailController::takeDeletion(const EditEvent &event)
{
    // A note already marked as deleted keeps its first mark, and the toast is not repeated.
    if (!_provider || _provider->isDeleted())
        return;
    // The editor stays with what is typed: the person's save brings the note back and says
    // so; leaving the page keeps the typing among the note's versions, and the delete stands.
    const bool received = event.extra && event.extra->is_object()
                          && event.extra->value(NoteServiceImpl::kReceivedDeletionKey, false) == true;
    // The event counts as received when its extra is an object with the received key set to true.
    // A missing extra or key means the deletion was made here.
    if (received)
        _provider->markDeletedElsewhere();
    else
        _provider->markDeletedHere();
    toast(T::kDeletedWhileOpen);
}

QCoro::Task<void> MobileNoteDetailController::followReceivedVersion()
{
    co_await _follower->follow();
}

// Reloads the note in place and puts the caret or the selected node back. Returns true when the
// user typed during the read, in which case the typed content won.
QCoro::Task<bool> MobileNoteDetailController::showStoredVersion()
{
    QPointer<MobileNoteDetailController> self(this);
    // Caret and selection are taken before the read, which may rebuild the editor. The node is
    // remembered by uuid, because a rebuilt map has new node objects.
    const EditorCaretPlace place = EditorCaretPlace::of(editController());
    const auto selected = _map && _map->selectState().selectNode() ? _map->selectState().selectNode()->info->uuid
                                                                   : std::optional<QString>();
    // In place: the page stays as it is and only its text changes, as on the desktop.
    const bool typedOver = co_await readNote(true);
    if (!self)
        co_return false;
    updateView();
    // Here the old editor was kept, so its caret is still where the user is typing and must not be
    // moved.
    if (typedOver)
        co_return true;
    place.restore(editController());
    if (_map && selected) {
        if (const auto node = _map->getNodeByUuid(*selected))
            _map->selectState().setSelectNode(node);
    }
    co_return false;
}

// Takes over the open note from the controller it replaces, so the page keeps its editor, undo
// history and unsaved state instead of loading again.
void MobileNoteDetailController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    ui_kit::MvcContextController::onDidUpdateWidget(context, old);
    auto *previous = qobject_cast<MobileNoteDetailController *>(old);
    // The self check matters: moving the members into themselves could lose them.
    if (!previous || previous == this)
        return;
    listenForReceived();
    note = std::move(previous->note);
    titleText = previous->titleText;
    editorFocused = previous->editorFocused;
    hasUnsavedChanges = previous->hasUnsavedChanges;
    // Once these are moved out, the old controller has no provider and no editor, so its onDispose
    // neither saves nor deletes the note that lives on here.
    _provider = std::move(previous->_provider);
    _editor = std::move(previous->_editor);
    _map = std::move(previous->_map);
    _pictures = std::move(previous->_pictures);
    if (_pictures)
        watchPictures();
    _assets = std::move(previous->_assets);
    // Must come before tagPopupController(), which may build a popup for whichever space is set at
    // that moment.
    _spaceId = previous->_spaceId;
    if (previous->_tagPopup)
        tagPopupController().onReplace(*previous->_tagPopup);
    // The old controller's callbacks point at it; the editors report here from now on.
    if (_editor) {
        // Observers are keyed by controller, so the old key is removed and this one added.
        _editor->document().unobserveAfterTransaction(previous);
        QPointer<MobileNoteDetailController> self(this);
        _editor->document().observeAfterTransaction(this, [self](crdt::Transaction &tr) {
            if (self && !tr.changedTypes.isEmpty())
                self->requestSnapshot();
        });
    }
}

// Wraps the first read in the loading state. readNote catches its own exceptions, so loading also
// ends after a failed read.
QCoro::Task<void> MobileNoteDetailController::loadNote()
{
    QPointer<MobileNoteDetailController> self(this);
    setLoading(true);
    updateView();
    co_await readNote(false);
    if (!self)
        co_return;
    setLoading(false);
    updateView();
    // A version that came while the page loaded may be newer than what the load read.
    _follower->loadFinished();
}

// Reads the note, makes a new provider for it and builds the matching editor. With following set,
// a page already open is refreshed. Returns true only if typing during the read was kept over the
// new version; a failure is logged and returns false.
QCoro::Task<bool> MobileNoteDetailController::readNote(bool following)
{
    QPointer<MobileNoteDetailController> self(this);
    // requestSnapshot raises this counter on each edit. If it was 5 here and is 7 after the reads,
    // the user typed meanwhile.
    const quint64 editsBefore = _edits;
    try {
        // A follow reads the row again and keeps the shown one meanwhile: the page never
        // goes blank under the person's eyes.
        if (!note || following) {
            auto stored = co_await noteService().queryNoteByUuid(noteId);
            if (!self)
                co_return false;
            // A follow that finds no row keeps the shown note; the placeholder is for a first
            // load, where there is nothing to show.
            if (stored) {
                note = std::move(stored);
            } else if (!note) {
                // A fresh uuid the provider finds nothing under: it opens read-only as deleted.
                cloud_client::ZoltNote placeholder;
                placeholder.noteType = NoteTypes::kRichText;
                placeholder.noteContent = QStringLiteral("[]");
                note = std::move(placeholder);
            }
        }
        titleText = note->title.value_or(QString());
        auto provider = std::make_shared<ZoltNoteProvider>(note, _spaceId);
        _provider = provider;
        co_await provider->fetchContent();
        if (!self)
            co_return false;
        hasUnsavedChanges = provider->isCache();
        // The editor shows what the provider read: a working copy is newer than the stored
        // row, and a row received since the read above is newer too. The provider's save names
        // that version, so showing an older one would let the next save replace it untold.
        if (provider->content && (provider->isCache() || !provider->isDeleted())) {
            note = provider->content;
            titleText = note->title.value_or(QString());
        }
        // The tags come before the editor, because a snapshot taken with an empty selection would
        // clear them.
        tagPopupController().setSelectTags(note->tags.value_or(QString()));
        co_await tagPopupController().refresh();
        if (!self)
            co_return false;
        // Keys typed while the new version was read stay: the editor is kept, and what it
        // holds goes over the record just read.
        const bool ready = isMindMap() ? _map != nullptr : _editor != nullptr;
        // On a first load, or without an editor, there is no typing to keep and the normal build
        // below runs.
        if (following && ready && _edits != editsBefore) {
            // flushSnapshot returns at once unless this flag is set, and an earlier flush may have
            // cleared it during the reads.
            _snapshotPending = true;
            co_await flushSnapshot();
            co_return true;
        }
        if (isMindMap())
            co_await initMindMapEditor();
        else
            co_await initRichTextEditor();
    } catch (const std::exception &e) {
        qWarning().noquote() << T::kLoadFailedLog + base::errorMessage(e);
    }
    co_return false;
}

// Replaces the rich-text editor with one built from the note's content and connects its edits,
// focus and toasts to this controller. An editor already open is released first.
QCoro::Task<void> MobileNoteDetailController::initRichTextEditor()
{
    if (!note)
        co_return;
    // Sent while the old editor still exists, so listeners can drop their pointers to it.
    Q_EMIT editorAboutToChange();
    if (_editor)
        _editor->document().unobserveAfterTransaction(this);
    _editor.reset();
    if (!_assets)
        _assets = std::make_unique<ZoltWebAssetsFileManager>(_spaceId);
    QPointer<MobileNoteDetailController> self(this);
    NoteEditorOptions options;
    // Fixed at build time: a note deleted later keeps an editable editor, as takeDeletion intends.
    options.editable = !isDeleted();
    options.assets = _assets.get();
    options.clipboard = _clipboard;
    options.showTextLength = true;
    // The callbacks hold a QPointer because the editor is shared and may outlive this controller.
    options.onContentChanged = [self] {
        if (!self)
            return;
        self->requestSnapshot();
        self->updateView();
    };
    _editor = NoteEditor::build(note->noteContent, std::move(options));
    // Transactions the edit steps do not report (the first empty block of an
    // empty document) reach the cache too; both triggers share one snapshot.
    _editor->document().observeAfterTransaction(this, [self](crdt::Transaction &tr) {
        if (self && !tr.changedTypes.isEmpty())
            self->requestSnapshot();
    });
    _editor->controller().focusNotifier().addListener([self](bool focused) {
        if (self)
            self->setEditorFocused(focused);
    });
    _editor->controller().setToastSink([self](const QString &text) {
        if (self)
            self->toast(text);
    });
    co_return;
}

// Returns the picture source for a directory, reusing the current one as long as the directory is
// the same. A new source has to be watched again.
std::shared_ptr<MindMapPictures> MobileNoteDetailController::picturesIn(const QString &rootDir)
{
    if (!_pictures || _pictures->rootDir() != rootDir) {
        _pictures = std::make_shared<MindMapPictures>(_spaceId, rootDir);
        watchPictures();
    }
    return _pictures;
}

void MobileNoteDetailController::watchPictures()
{
    connect(_pictures.get(), &MindMapPictures::pictureArrived, this, [this](const QString &id) {
        if (!_map)
            return;
        // The map must forget its cached result for this id before the listeners run, or the
        // repaint would not ask for the picture again.
        _map->forgetImage(id);
        _map->notifyListeners();
    });
}

// Makes an empty map controller with clipboard, picture reading and change callback connected. It
// needs _assets to exist, which initMindMapEditor sees to, since the clipboard functions keep a
// plain pointer to it.
std::unique_ptr<DMindMapController> MobileNoteDetailController::makeMapController(const QString &rootDir)
{
    mindmap::MindMapOptions options;
    ZoltWebAssetsFileManager *files = _assets.get();
    mindmap::setRichClipboard(
        options, editor::CopyService::instance(), *files,
        [files](QByteArray bytes) { return files->writeImage(std::move(bytes)); }, _clipboard);
    // Pictures another device made are fetched as a note's are, and painted once they are in.
    options.readImage = [pictures = picturesIn(rootDir)](const QString &id) { return pictures->read(id); };
    QPointer<MobileNoteDetailController> self(this);
    return std::make_unique<DMindMapController>(
        rootDir,
        [self] {
        if (self)
            self->requestSnapshot();
        },
        std::move(options));
}

QCoro::Task<void> MobileNoteDetailController::initMindMapEditor()
{
    if (!note)
        co_return;
    QPointer<MobileNoteDetailController> self(this);
    if (!_assets)
        _assets = std::make_unique<ZoltWebAssetsFileManager>(_spaceId);
    const QString rootDir = co_await _assets->getRootDir();
    if (!self)
        co_return;
    const auto stored = note->noteContent;
    // No content, or content that is not a readable JSON object, falls through to a fresh map with
    // a single root.
    if (stored && !stored->isEmpty()) {
        try {
            const base::Json json = base::parseJson(*stored);
            if (!json.is_object())
                throw std::runtime_error("不是 JSON 对象");
            mindmap::MindDocument document = mindmap::MindDocument::fromJson(json);
            document.noteId = noteId;
            auto map = makeMapController(rootDir);
            // The content is set on the new map before it replaces the old one, so if this throws,
            // the member is still untouched.
            map->setContent(std::move(document), &ConfigMindMapStateHolder::instance(), true);
            Q_EMIT editorAboutToChange();
            _map = std::move(map);
            co_return;
        } catch (const std::exception &e) {
            qWarning().noquote() << T::kMindUnreadableLog + base::errorMessage(e);
        }
    }
    createDefaultMindMap(rootDir);
}

// Builds a one-node map whose root carries the note's title, or the untitled text if there is
// none. The document names that root by uuid, so the id must be set first.
void MobileNoteDetailController::createDefaultMindMap(const QString &rootDir)
{
    auto root = std::make_shared<mindmap::MindNodeInfo>();
    root->uuid = mindmap::newTimeUuid();
    root->content = note && note->title ? *note->title : T::kUntitled;
    mindmap::MindDocument document;
    document.noteId = noteId;
    document.primaryRootId = root->uuid;
    document.nodes.push_back(root);
    auto map = makeMapController(rootDir);
    map->setContent(std::move(document), &ConfigMindMapStateHolder::instance(), true);
    Q_EMIT editorAboutToChange();
    _map = std::move(map);
}

// Entry point for every reported edit, from rich text and mind map alike. It merges bursts: two
// reports in the same turn raise _edits by 2 but lead to one snapshot.
void MobileNoteDetailController::requestSnapshot()
{
    // Edits to a deleted note are neither counted nor cached; only an explicit save by the user
    // stores them.
    if (isDeleted())
        return;
    // Counted before the early returns below, as readNote relies on it to notice typing even when
    // a snapshot is already pending.
    ++_edits;
    if (snapshotsDeferred()) {
        _snapshotPending = true;
        // The timer is touched again on each edit, so a run of typing is written after a pause
        // instead of once per key.
        _idleTimer->touch();
        return;
    }
    if (_snapshotPending)
        return;
    // The edit step and the document's update both ask; one snapshot at the
    // end of this turn serves them, and its cache write queues behind the last.
    _snapshotPending = true;
    QPointer<MobileNoteDetailController> self(this);
    QTimer::singleShot(0, this, [self] {
        // The flag is checked again because a save may have flushed this snapshot before the timer
        // fired.
        if (self && self->_snapshotPending)
            content::startDetached(self->flushSnapshot(), T::kSnapshotFailedLog);
    });
}

// Writes the pending edit to the working copy, or returns at once if there is none. Callers such
// as saveNote wait for it so that the provider holds the latest content.
QCoro::Task<void> MobileNoteDetailController::flushSnapshot()
{
    if (!_snapshotPending)
        co_return;
    // Cleared before the wait, so an edit made while the cache is written can ask for a snapshot
    // of its own.
    _snapshotPending = false;
    _idleTimer->stop();
    QPointer<MobileNoteDetailController> self(this);
    QElapsedTimer clock;
    clock.start();
    if (isMindMap())
        co_await saveMindMapContent();
    else
        co_await saveRichTextContent();
    // Nanoseconds become milliseconds, so 12,500,000 gives 12.5. The time includes waiting for the
    // cache write.
    if (self)
        _lastSnapshotMs = double(clock.nsecsElapsed()) / 1e6;
}

// Copies the editor's content into the note and has the provider cache it. Everything before the
// wait runs in one go, so JSON, preview and Markdown describe the same state of the document.
QCoro::Task<void> MobileNoteDetailController::saveRichTextContent()
{
    if (!_editor || !note || !_provider || isDeleted())
        co_return;
    QPointer<MobileNoteDetailController> self(this);
    auto provider = _provider;
    try {
        const RichTextDigest digest = MobileNoteContent::digest(_editor->controller());
        note->noteContent = _editor->toJson();
        note->previewContent = digest.preview;
        note->textContent = digest.markdown;
        note->title = titleText;
        note->tags = selectedTags();
        note->updateTime = base::DateTime::now();
        // The provider caches its own content, so it must receive the updated note before
        // saveCache.
        provider->content = note;
        co_await provider->saveCache();
        if (!self)
            co_return;
        // Taken from the provider rather than set to true, so the flag shows whether a working
        // copy really exists.
        hasUnsavedChanges = provider->isCache();
        updateView();
    } catch (const std::exception &e) {
        qWarning().noquote() << T::kSnapshotFailedLog + base::errorMessage(e);
    }
}

// The mind map counterpart of saveRichTextContent: it stores the map's JSON and derives no preview
// or Markdown from it.
QCoro::Task<void> MobileNoteDetailController::saveMindMapContent()
{
    if (!_map || !note || !_provider || isDeleted())
        co_return;
    QPointer<MobileNoteDetailController> self(this);
    auto provider = _provider;
    try {
        note->noteContent = base::jsonToString(_map->getContent().toJson());
        note->title = titleText;
        note->tags = selectedTags();
        note->updateTime = base::DateTime::now();
        provider->content = note;
        co_await provider->saveCache();
        if (!self)
            co_return;
        hasUnsavedChanges = provider->isCache();
        updateView();
    } catch (const std::exception &e) {
        qWarning().noquote() << T::kMindSnapshotFailedLog + base::errorMessage(e);
    }
}

QCoro::Task<void> MobileNoteDetailController::saveNoteTitle(QString title)
{
    // Kept even if the rest is skipped, because later snapshots and the emptiness test read
    // titleText, not the note.
    titleText = title;
    if (!note || !_provider || isDeleted())
        co_return;
    QPointer<MobileNoteDetailController> self(this);
    auto provider = _provider;
    note->title = title;
    note->updateTime = base::DateTime::now();
    note->tags = selectedTags();
    provider->content = note;
    // A title or tag change updates the provider's info as well as its content, whereas the
    // content snapshots set the latter alone.
    provider->info = note;
    co_await provider->updateTitle(title);
    if (!self)
        co_return;
    hasUnsavedChanges = provider->isCache();
    updateView();
}

QCoro::Task<void> MobileNoteDetailController::saveTags()
{
    if (!note || !_provider || isDeleted())
        co_return;
    QPointer<MobileNoteDetailController> self(this);
    auto provider = _provider;
    note->tags = selectedTags();
    note->updateTime = base::DateTime::now();
    provider->content = note;
    provider->info = note;
    co_await provider->saveCache();
    if (!self)
        co_return;
    hasUnsavedChanges = provider->isCache();
    updateView();
}

// The user's own save: flush, store, read the row back, announce it, then confirm with a toast.
// Any exception on the way ends in a failure toast, provided the controller still exists.
QCoro::Task<void> MobileNoteDetailController::saveNote()
{
    if (!_provider)
        co_return;
    QPointer<MobileNoteDetailController> self(this);
    auto provider = _provider;
    try {
        // Without this, the provider would store the content of the previous snapshot and miss the
        // latest typing.
        co_await flushSnapshot();
        if (!self)
            co_return;
        // Marks the edit state being saved. If it is 7 here and 8 afterwards, the remaining cache
        // belongs to a newer edit; if it is still 7, the save did not go through.
        const quint64 saving = provider->generation();
        co_await provider->saveNote(SaveCause::person);
        if (!self)
            co_return;
        // The provider keeps the cache when the service refused the row; an
        // edit made while the save waited keeps it too, and is no failure.
        if (provider->isCache() && provider->generation() == saving && !isDeleted())
            throw std::runtime_error(T::kNotStored.toStdString());
        hasUnsavedChanges = provider->isCache();
        // The stored row replaces the page's copy, so the announcement carries what was really
        // stored. If none is found, the page's copy stays.
        auto stored = co_await noteService().queryNoteByUuid(noteId);
        if (!self)
            co_return;
        if (stored)
            note = std::move(stored);
        co_await EditServiceImpl::getInstance(_spaceId).notifyNoteUpdated(noteId, noteExtra(note));
        if (!self)
            co_return;
        toast(T::kSaved);
        updateView();
    } catch (const std::exception &e) {
        if (self)
            toast(T::kSaveFailed + base::errorMessage(e));
    }
}

// Saves without being asked, so there is no toast and no announcement. It skips deleted notes and,
// unlike saveNote, passes exceptions on to its caller.
QCoro::Task<void> MobileNoteDetailController::storePendingEdit()
{
    if (!_provider || isDeleted())
        co_return;
    QPointer<MobileNoteDetailController> self(this);
    auto provider = _provider;
    co_await flushSnapshot();
    if (!self)
        co_return;
    co_await provider->saveNote(SaveCause::automatic);
    if (!self)
        co_return;
    hasUnsavedChanges = provider->isCache();
    updateView();
}

// Decides whether leaving the page may delete the note. Any title text that is not blank keeps it,
// whatever the content.
bool MobileNoteDetailController::isNoteEmpty() const
{
    if (!titleText.trimmed().isEmpty())
        return false;
    if (isMindMap())
        return MobileNoteContent::isMindMapEmpty(_map.get());
    // onDispose asks only once an editor or map exists, so a note that is still loading is not
    // judged by this answer.
    if (!_editor)
        return true;
    try {
        return MobileNoteContent::isRichTextEmpty(_editor->toJson());
    } catch (const std::exception &e) {
        // Content that cannot be read is no reason to delete the note.
        qWarning().noquote() << T::kExitFailedLog + base::errorMessage(e);
        return false;
    }
}

void MobileNoteDetailController::onDispose()
{
    // Its synchronous part updates the working copy and queues the cache write
    // ahead of the save below.
    if (_snapshotPending)
        content::startDetached(flushSnapshot(), T::kSnapshotFailedLog);
    // A page left before its editor exists has changed nothing: it is neither
    // saved nor taken for empty and deleted.
    const bool ready = isMindMap() ? _map != nullptr : _editor != nullptr;
    if (_provider && note && ready && !isDeleted()) {
        // Evaluated now, because the editor may be gone by the time the detached task runs.
        const bool empty = isNoteEmpty();
        const bool unsaved = hasUnsavedChanges || _provider->isCache();
        // The task gets shared ownership of the provider and its own copy of the note, so it does
        // not depend on this controller.
        content::startDetached(handleNoteExit(_provider, *note, noteId, _spaceId, empty, unsaved), T::kExitFailedLog);
    }
    ui_kit::MvcContextController::onDispose();
}

void MobileNoteDetailController::setEditorFocused(bool focused)
{
    // Focus can be reported both by the editor and by clearEditorFocus; the check avoids a second
    // view update.
    if (focused == editorFocused)
        return;
    editorFocused = focused;
    updateView();
}

// Takes the focus from whichever widget has it and hides the on-screen keyboard. The flag is set
// directly as well, so it is right even if the editor reports nothing.
void MobileNoteDetailController::clearEditorFocus()
{
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    if (auto *input = QGuiApplication::inputMethod())
        input->hide();
    setEditorFocused(false);
}

void MobileNoteDetailController::undo()
{
    if (isMindMap()) {
        if (_map)
            _map->undo();
    } else if (_editor) {
        _editor->controller().undo();
    }
    // Refreshes the view even if nothing was undone, so that the buttons are drawn from the
    // current canUndo and canRedo.
    updateView();
}

void MobileNoteDetailController::redo()
{
    if (isMindMap()) {
        if (_map)
            _map->redo();
    } else if (_editor) {
        _editor->controller().redo();
    }
    updateView();
}

// The page widget while it is mounted, otherwise null. Code that resumes after a wait uses it to
// avoid opening dialogs on a page that has closed.
QWidget *MobileNoteDetailController::livePage() const
{
    return ui_kit::MvcController::mounted() ? context() : nullptr;
}

void MobileNoteDetailController::toast(const QString &text) const
{
    // Without a live page the message is dropped, so callers need no check of their own as long as
    // this object exists.
    if (QWidget *page = livePage())
        Toast::show(page, text);
}

} // namespace tavrio
