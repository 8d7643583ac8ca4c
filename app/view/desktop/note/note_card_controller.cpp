/*
 * Keeps one note current for its card and carries out the actions on it. New copies come from the
 * list through takeNote() or from edit events for the note's id, and updateView() then tells the
 * card to draw again. For the length of an action runOnStoredNote() holds the stored note in
 * _stored, which hostNote() prefers over the list's copy. The tag and mind-map controllers are
 * made on first use and kept as children.
 */
#include "app/view/desktop/note/note_card_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/mind_map_card_controller.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "base/json_util.h"
#include "local_store/src/services/local_zolt_note_service.h"

namespace tavrio {

// The space is read once, here. The listener, the queries and the deletion all keep to it, even if
// the current space changes later, so the destructor removes the listener from the same service it
// was added to.
NoteCardController::NoteCardController(cloud_client::ZoltNote n, QObject *parent)
    : ui_kit::MvcContextController(parent), note(std::move(n)), _spaceId(SpaceUtil::getCurrentSpaceId())
{
}

NoteCardController::~NoteCardController()
{
    if (_listening)
        EditServiceImpl::getInstance(_spaceId).removeListener(this);
}

QString NoteCardController::spaceId() const
{
    return _spaceId;
}

bool NoteCardController::isRichText() const
{
    const QString type = noteType();
    return type == QLatin1String("richtext") || type == QLatin1String("rich");
}

bool NoteCardController::isMindMap() const
{
    const QString type = noteType().toLower();
    // Any type containing "mind" counts, whatever its case: "MindMap" becomes "mindmap" and
    // matches.
    return type == QLatin1String("mindmap") || type == QLatin1String("mind") || type.contains(QLatin1String("mind"));
}

QString NoteCardController::noteTypeLabel() const
{
    // Every type that is not a mind map gets the rich label, an unknown or empty one included.
    return isMindMap() ? kMindLabel : kRichLabel;
}

QString NoteCardController::noteTextContent() const
{
    if (!note)
        return {};
    return (isRichText() ? note->textContent : note->previewContent).value_or(QString());
}

QString NoteCardController::mindMapPreviewContent() const
{
    if (!note)
        return {};
    const QString content = note->noteContent.value_or(QString()).trimmed();
    if (!content.isEmpty())
        return content;
    const QString preview = note->previewContent.value_or(QString()).trimmed();
    // The preview stands in for missing content only if it starts like JSON. "[1]" is passed on,
    // while "Plan for May" gives an empty string. This looks at the first character and does not
    // parse.
    if (preview.startsWith(QLatin1Char('{')) || preview.startsWith(QLatin1Char('[')))
        return preview;
    return {};
}

namespace {

// What a card draws from its note: title, type, preview or search text, create
// time, and for a mind map the map and its update time.
bool showsTheSame(const cloud_client::ZoltNote &a, const cloud_client::ZoltNote &b, bool mindMap)
{
    // Tags and images are not compared, so a copy that differs only in those counts as the same.
    if (a.title != b.title || a.noteType != b.noteType || a.previewContent != b.previewContent
        || a.textContent != b.textContent || a.createTime != b.createTime)
        return false;
    return !mindMap || (a.noteContent == b.noteContent && a.updateTime == b.updateTime);
}

} // namespace

void NoteCardController::takeNote(const cloud_client::ZoltNote &next)
{
    // Compared before the assignment overwrites the old copy. The new copy is kept even when
    // nothing drawn differs, so that fields such as tags stay current.
    const bool same = note && showsTheSame(*note, next, isMindMap());
    note = next;
    if (!same)
        updateView();
}

MindMapCardController *NoteCardController::getOrCreateMindMapCardController()
{
    const QString content = mindMapPreviewContent();
    const QString title = note && note->title && !note->title->isEmpty() ? *note->title : noteTypeLabel();
    std::optional<QDateTime> updated;
    if (note && note->updateTime)
        updated = QDateTime::fromMSecsSinceEpoch(note->updateTime->ms());
    // Made once and then updated in place, so the pointer a map widget was given stays valid
    // across rebuilds.
    if (!_mindMapCard)
        _mindMapCard = new MindMapCardController(content, title, updated, this);
    else
        _mindMapCard->updateContent(content, title, updated);
    return _mindMapCard;
}

void NoteCardController::onInit()
{
    if (_listening)
        return;
    _listening = true;
    // The callback holds a QPointer instead of this, so an event that arrives after the controller
    // has gone is dropped.
    QPointer<NoteCardController> self(this);
    EditServiceImpl::getInstance(_spaceId).addListener(this, [self](const EditEvent &event) -> QCoro::Task<void> {
        // Only this card's note is copied: an editor's event may carry all of it.
        if (self && self->note && event.id == self->note->uuid.toString())
            co_await self->onEditEvent(event);
    });
}

void NoteCardController::openNote(QWidget *context)
{
    NavigationHelper::navigateToNoteDetail(context, note ? note->uuid.toString() : QString());
}

QCoro::Task<void> NoteCardController::deleteNote()
{
    co_await NoteServiceImpl::getInstance(_spaceId).deleteNote({note ? note->uuid.toString() : QString()});
}

TagPopupController &NoteCardController::tagPopupController()
{
    if (!_tagPopup) {
        _tagPopup = new TagPopupController(TagPopupController::kNoteType, _spaceId, this);
        // The note's tags are loaded only when the popup controller is made; later calls return it
        // with the selection it has by then. updateTags() reads that selection back.
        _tagPopup->setSelectTags(note ? note->tags.value_or(QString()) : QString());
        connect(_tagPopup, &TagPopupController::ownerUpdateRequested, this, &NoteCardController::updateTags);
    }
    return *_tagPopup;
}

void NoteCardController::updateTags()
{
    if (!note)
        return;
    const QString tags = tagPopupController().selectTags.join(QLatin1Char(','));
    note->tags = tags;
    // The card holds no content: the stored note takes the tags, so its text stays.
    content::startDetached(
        [](QString space, QString uuid, QString tags) -> QCoro::Task<void> {
            // Space, id and tags are parameters and not captures: a coroutine copies its
            // parameters into its frame, while captures would vanish with the temporary lambda as
            // soon as this statement ends.
            auto stored = co_await NoteServiceImpl::getInstance(space).queryNoteByUuid(uuid);
            if (!stored)
                co_return;
            stored->tags = tags;
            co_await NoteServiceImpl::getInstance(space).updateNote(std::move(*stored));
        }(_spaceId, note->uuid.toString(), tags),
        QStringLiteral("保存标签失败"));
    updateView();
}

QCoro::Task<std::optional<cloud_client::ZoltNote>> NoteCardController::storedNote()
{
    if (!note)
        co_return std::nullopt;
    // Copied into the coroutine's frame before the wait, since the note may change or the
    // controller go meanwhile. No member is used after the wait.
    const auto shown = note;
    auto stored = co_await NoteServiceImpl::getInstance(_spaceId).queryNoteByUuid(shown->uuid.toString());
    co_return stored ? stored : shown;
}

QCoro::Task<void> NoteCardController::runOnStoredNote(std::function<QCoro::Task<void>()> action)
{
    QPointer<NoteCardController> self(this);
    auto stored = co_await storedNote();
    if (!self)
        co_return;
    // Actions can overlap, so they are counted. If an export runs (1) and the details are opened
    // (2), the end of the details (1) keeps _stored and the end of the export (0) clears it. A
    // later action shares the copy already held.
    if (_storedUsers++ == 0)
        _stored = std::move(stored);
    const auto release = [self] {
        if (self && --self->_storedUsers == 0)
            self->_stored.reset();
    };
    try {
        co_await action();
    } catch (...) {
        // A failed action must lower the count too, or hostNote() would go on returning an old
        // stored copy.
        release();
        throw;
    }
    release();
}

void NoteCardController::applySnapshot(const cloud_client::ZoltNote &whole)
{
    // An editor's copy carries the whole note: the card keeps what it shows.
    const cloud_client::ZoltNote snapshot = local_store::LocalZoltNoteService::listingOf(whole, _keyword);
    if (!note) {
        note = snapshot;
        return;
    }
    // Copied field by field: uuid and createTime keep their values, so events still match this
    // note.
    note->title = snapshot.title;
    note->noteType = snapshot.noteType;
    note->noteContent = snapshot.noteContent;
    note->textContent = snapshot.textContent;
    note->previewContent = snapshot.previewContent;
    note->tags = snapshot.tags;
    note->images = snapshot.images;
    note->updateTime = snapshot.updateTime;
}

// Looks for the new values in the event's own note, then in the cached JSON, then in the store. A
// copy that throws while being read falls through to the next source. The event is taken by value
// because it is needed across the wait.
QCoro::Task<void> NoteCardController::onEditEvent(EditEvent event)
{
    if (!note || event.id != note->uuid.toString())
        co_return;
    if (event.type == EditEventType::noteDeleted) {
        refresh();
        co_return;
    }
    if (event.type != EditEventType::noteUpdated)
        co_return;
    if (event.extra && event.extra->is_object()) {
        if (auto it = event.extra->find("note"); it != event.extra->end() && it->is_object()) {
            try {
                applySnapshot(local_store::LocalZoltNoteService::listingOf(*it, _keyword));
                refresh();
                co_return;
            } catch (const std::exception &) {
            }
        }
    }
    const auto cached = ConfigServiceImpl::instance().readValue(QStringLiteral("note.cache.") + event.id).toString();
    if (!cached.isEmpty()) {
        try {
            applySnapshot(local_store::LocalZoltNoteService::listingOf(base::parseJson(cached), _keyword));
            refresh();
            co_return;
        } catch (const std::exception &) {
        }
    }
    QPointer<NoteCardController> self(this);
    // The one wait in this method, hence the QPointer. An empty result leaves the shown note as it
    // is; otherwise the note is replaced whole.
    const auto fresh = co_await NoteServiceImpl::getInstance(_spaceId).queryNoteListingByUuids({event.id}, _keyword);
    if (!self || fresh.isEmpty())
        co_return;
    note = fresh.first();
    refresh();
}

} // namespace tavrio
