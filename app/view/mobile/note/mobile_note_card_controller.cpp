/*
 * Derives what a note card shows (image references, preview text, mind-map content) from its note
 * and keeps it current while the note is edited. onInit() and onReplace() register an edit
 * listener and call refresh(), which recomputes those values and then updates the view. An edit
 * event for this note leads to reloadNote(), which prefers the cached working copy over the stored
 * note and ends in refresh() again. The space id is read once at construction, so the listener is
 * added to and removed from the same space's edit service.
 */
#include "app/view/mobile/note/mobile_note_card_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/note_image_controllers.h"
#include "app/view/mobile/note/mobile_note_controller.h"
#include "app/view/mobile/note/note_card_preview.h"
#include "base/json_util.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>

namespace tavrio {

using cloud_client::ZoltNote;

MobileNoteCardController::MobileNoteCardController(ZoltNote n, QObject *parent)
    : ui_kit::MvcContextController(parent), note(std::move(n)), _spaceId(SpaceUtil::getCurrentSpaceId())
{
}

MobileNoteCardController::~MobileNoteCardController()
{
    // Does nothing when onDispose() or a replacing controller has already removed the listener.
    stopListening();
}

bool MobileNoteCardController::isRichText() const
{
    const QString type = noteType();
    return type == QLatin1String("richtext") || type == QLatin1String("rich");
}

bool MobileNoteCardController::isMindMap() const
{
    const QString type = noteType();
    return type == QLatin1String("mindmap") || type == QLatin1String("mind");
}

QStringList MobileNoteCardController::tags() const
{
    QStringList out;
    if (!note || !note->tags)
        return out;
    // Blank parts are dropped and repeats are kept: "work, ,home" gives "work" and "home".
    for (const QString &part : note->tags->split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

QStringList MobileNoteCardController::imageReferences(const QString &content)
{
    // Matches only compact JSON, with no space around the colon, and a value of at least one
    // character: "image":"a.png" captures a.png.
    static const QRegularExpression pattern(QStringLiteral("\"(?:file|image)\":\"([^\"]+)\""));
    QStringList found;
    QSet<QString> seen;
    for (auto it = pattern.globalMatch(content); it.hasNext();) {
        const QString reference = it.next().captured(1);
        // The set answers the lookup while the list keeps the order: a, b, a gives a, b.
        if (!seen.contains(reference)) {
            seen.insert(reference);
            found << reference;
        }
    }
    return found;
}

void MobileNoteCardController::listenToEdits()
{
    if (_listening)
        return;
    _listening = true;
    // The listener holds a guarded pointer, so a call that arrives after this controller is gone
    // does nothing.
    QPointer<MobileNoteCardController> self(this);
    EditServiceImpl::getInstance(_spaceId).addListener(this, [self](const EditEvent &event) -> QCoro::Task<void> {
        if (self)
            co_await self->onEditEvent(event);
    });
}

void MobileNoteCardController::stopListening()
{
    if (!_listening)
        return;
    _listening = false;
    EditServiceImpl::getInstance(_spaceId).removeListener(this);
}

void MobileNoteCardController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    listenToEdits();
    refresh();
}

void MobileNoteCardController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    // The listener belongs to whichever controller the card holds now.
    if (auto *previous = qobject_cast<MobileNoteCardController *>(old)) {
        previous->stopListening();
        // Image controllers move over with a new parent, so they outlive the old controller. Where
        // this one already has an entry for a reference, its own is kept and the old one stays a
        // child of the previous controller.
        for (auto it = previous->_imageControllers.cbegin(); it != previous->_imageControllers.cend(); ++it) {
            if (_imageControllers.contains(it.key()))
                continue;
            it.value()->setParent(this);
            _imageControllers.insert(it.key(), it.value());
        }
        // The moved entries now belong here; the old controller must not hand them out any more.
        previous->_imageControllers.clear();
    }
    listenToEdits();
    refresh();
}

void MobileNoteCardController::onDispose()
{
    stopListening();
    MvcContextController::onDispose();
}

void MobileNoteCardController::refresh()
{
    const QString content = note ? note->noteContent.value_or(QString()) : QString();
    images = content.isEmpty() ? QStringList() : imageReferences(content);
    const QString stored = note ? note->previewContent.value_or(QString()) : QString();
    // The stored preview stands in only when no text can be read from the content. Other note
    // types get an empty text.
    previewText = isRichText() ? note_card_preview::textOf(content).value_or(stored) : QString();
    // A map's stored preview is the map itself.
    mindMapContent = !isMindMap()         ? QString()
                     : !content.isEmpty() ? content
                     : !stored.isEmpty()  ? stored
                                          : QStringLiteral("{}");
    updateView();
}

QCoro::Task<void> MobileNoteCardController::onEditEvent(EditEvent event)
{
    if (note && event.id == note->uuid.toString())
        co_await reloadNote();
}

QCoro::Task<void> MobileNoteCardController::reloadNote()
{
    if (!note)
        co_return;
    const QString uuid = note->uuid.toString();
    // The working copy is looked up first, so an edit not yet in the stored note can already show
    // on the card.
    const QString cached = ConfigServiceImpl::instance().readValue(QStringLiteral("note.cache.") + uuid).toString();
    if (!cached.isEmpty()) {
        try {
            const ZoltNote copy = ZoltNote::fromJson(base::parseJson(cached));
            // Parsing is finished before the first assignment, so a copy that throws leaves the
            // note as it was for the fallback. Only these four fields are taken over; tags, type
            // and create time stay as the card had them.
            note->noteContent = copy.noteContent;
            note->textContent = copy.textContent;
            note->previewContent = copy.previewContent;
            note->updateTime = copy.updateTime;
            refresh();
            co_return;
        } catch (const std::exception &) {
            // An unreadable working copy: the stored note is read instead.
        }
    }
    QPointer<MobileNoteCardController> self(this);
    const auto fresh = co_await NoteServiceImpl::getInstance(_spaceId).queryNoteByUuid(uuid);
    // The controller may be destroyed during the query, so self is tested before a member is
    // touched. A note that is not found leaves the card unchanged.
    if (!self || !fresh)
        co_return;
    note = fresh;
    refresh();
}

void MobileNoteCardController::openNote(QWidget *context)
{
    if (context && note)
        NavigationHelper::navigateToMobileNoteDetail(context, note->uuid.toString());
}

ImageController &MobileNoteCardController::createImageController(const QString &reference)
{
    // One controller per reference, owned by this object, so asking again for the same image
    // returns the same instance.
    auto it = _imageControllers.find(reference);
    if (it == _imageControllers.end())
        it = _imageControllers.insert(reference, new ImageController(reference, _spaceId, this));
    return **it;
}

QCoro::Task<void> MobileNoteCardController::deleteNote()
{
    if (!note)
        co_return;
    // The list is looked up before the wait because the card, and its context with it, may be gone
    // once the note is deleted. Its refresh then drops the note from the list.
    QPointer<MobileNoteController> list = ui_kit::findController<MobileNoteController>(context());
    co_await NoteServiceImpl::getInstance(_spaceId).deleteNote({note->uuid.toString()});
    if (list)
        co_await list->refresh();
}

} // namespace tavrio
