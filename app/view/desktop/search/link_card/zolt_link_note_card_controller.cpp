/*
 * Holds the note of a link card and keeps it current while the card exists. It listens to the edit
 * service of its space; an event carrying this note's id leads to reloadNote, which takes a cached
 * copy if one can be read and otherwise queries the note service. Tag picks go the other way, into
 * the note and from there to the store. Listening ends on dispose or destruction, whichever comes
 * first.
 */
#include "app/view/desktop/search/link_card/zolt_link_note_card_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/note/note_service.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/search/link_card/link_content_kind.h"
#include "base/json_util.h"

#include <QPointer>

namespace tavrio {

ZoltLinkNoteCardController::ZoltLinkNoteCardController(cloud_client::ZoltNote n, QObject *parent)
    : ui_kit::MvcContextController(parent), note(std::move(n)), _spaceId(SpaceUtil::getCurrentSpaceId())
{
    _listening = true;
    QPointer<ZoltLinkNoteCardController> self(this);
    // The guard stops an event from reaching a destroyed controller.
    EditServiceImpl::getInstance(_spaceId).addListener(this, [self](const EditEvent &event) -> QCoro::Task<void> {
        if (self)
            co_await self->onEditEvent(event);
    });
}

ZoltLinkNoteCardController::~ZoltLinkNoteCardController()
{
    stopListening();
}

void ZoltLinkNoteCardController::stopListening()
{
    // Both onDispose and the destructor come here; the flag lets only the first of them remove the
    // listener.
    if (!_listening)
        return;
    _listening = false;
    // The space id kept since construction finds the same service instance the listener was added
    // to, even if the current space has changed.
    EditServiceImpl::getInstance(_spaceId).removeListener(this);
}

void ZoltLinkNoteCardController::onDispose()
{
    stopListening();
    ui_kit::MvcContextController::onDispose();
}

bool ZoltLinkNoteCardController::isRichText() const
{
    return link_content_kind::isRichText(note.noteType);
}

bool ZoltLinkNoteCardController::isMindMap() const
{
    return link_content_kind::isMindMap(note.noteType);
}

TagPopupController &ZoltLinkNoteCardController::tagPopupController()
{
    if (!_tagPopup) {
        // Created on demand and reused by later frames; the note's tags are read into it only at
        // this moment.
        _tagPopup = new TagPopupController(TagPopupController::kNoteType, _spaceId, this);
        _tagPopup->setSelectTags(note.tags.value_or(QString()));
    }
    return *_tagPopup;
}

void ZoltLinkNoteCardController::openOriginalNote(QObject *context) const
{
    NavigationHelper::navigateToNoteDetail(context, note.uuid.toString());
}

void ZoltLinkNoteCardController::updateTags()
{
    note.tags = tagPopupController().selectTags.join(QLatin1Char(','));
    // The space and the note are passed as arguments, not captured, so the coroutine owns its
    // copies: the save can finish after the controller is gone. The view is updated without
    // waiting for it.
    content::startDetached(
        [](QString space, cloud_client::ZoltNote saved) -> QCoro::Task<void> {
            co_await NoteService::forSpace(space).updateNote(std::move(saved));
        }(_spaceId, note),
        QStringLiteral("保存标签失败"));
    updateView();
}

QCoro::Task<void> ZoltLinkNoteCardController::onEditEvent(EditEvent event)
{
    if (event.id == note.uuid.toString())
        co_await reloadNote();
}

QCoro::Task<void> ZoltLinkNoteCardController::reloadNote()
{
    const QString uuid = note.uuid.toString();
    const QString cached = ConfigServiceImpl::instance().readValue(QStringLiteral("note.cache.") + uuid).toString();
    if (!cached.isEmpty()) {
        try {
            // Parsing comes before any assignment, so a copy that throws leaves the note
            // untouched. Only content, texts and update time are taken; title, tags and type stay
            // as they are.
            const auto copy = cloud_client::ZoltNote::fromJson(base::parseJson(cached));
            note.noteContent = copy.noteContent;
            note.textContent = copy.textContent;
            note.previewContent = copy.previewContent;
            note.updateTime = copy.updateTime;
            updateView();
            co_return;
        } catch (const std::exception &) {
            // An unreadable copy: the stored note counts.
        }
    }
    QPointer<ZoltLinkNoteCardController> self(this);
    auto fresh = co_await NoteService::forSpace(_spaceId).queryNoteByUuid(uuid);
    // The controller may have been destroyed during the query, so self is tested before any member
    // is touched. With no note returned, the card keeps what it shows.
    if (!self || !fresh)
        co_return;
    note = std::move(*fresh);
    updateView();
}

} // namespace tavrio
