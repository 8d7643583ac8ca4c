/*
 * Loads the stored versions of a note and restores one of them through the note service of the
 * current space. Loading starts when the view attaches and can be run again after a failure; its
 * outcome lands in the records or the error text, followed by a view update. Restoring only
 * reports success, and the caller decides what to show.
 */
#include "app/view/mobile/note/history/note_history_controller.h"

#include "app/service/note/note_service.h"
#include "app/service/note/note_service_impl.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/mobile/note/history/note_history_texts.h"
#include "base/error.h"

#include <QPointer>

namespace tavrio {

namespace texts = note_history_texts;

NoteHistoryController::NoteHistoryController(QString noteId_, QObject *parent)
    : ui_kit::MvcController(parent), noteId(std::move(noteId_))
{
    // Loading from the start, so a view built before the first query does not show an empty
    // history.
    setLoading(true);
}

NoteHistoryController::~NoteHistoryController() = default;

NoteService &NoteHistoryController::noteService() const
{
    return NoteServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
}

void NoteHistoryController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcController::onInitState(context, state);
    loadHistory();
}

QCoro::Task<void> NoteHistoryController::loadHistory()
{
    // The controller can be destroyed while the query is pending, so members are touched after the
    // wait only if this pointer still holds.
    QPointer<NoteHistoryController> self(this);
    setLoading(true);
    // Success does not clear the error, so an old one would otherwise outlive a good retry.
    errorText.reset();
    updateView();
    try {
        auto loaded = co_await noteService().queryNoteRecords(noteId);
        if (!self)
            co_return;
        records = std::move(loaded);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        errorText = texts::kLoadFailed + base::errorMessage(e);
    }
    setLoading(false);
    updateView();
}

QCoro::Task<bool> NoteHistoryController::restoreRecord(QString recordUuid)
{
    try {
        const auto restored = co_await noteService().restoreFromRecord(recordUuid, noteId);
        // No member is used after the wait, so no check for a destroyed controller is needed. An
        // empty result and an exception both come out as false.
        co_return restored.has_value();
    } catch (const std::exception &) {
        co_return false;
    }
}

QString NoteHistoryController::titleOf(const cloud_client::ZoltNoteRecord &record)
{
    const QString title = record.title.value_or(QString());
    // An absent title and an empty one are treated alike.
    return title.isEmpty() ? texts::kUntitled : title;
}

QString NoteHistoryController::timeOf(const cloud_client::ZoltNoteRecord &record)
{
    if (record.updateTime)
        return ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(record.updateTime->ms()));
    if (record.createTime)
        return ZoltDateUtils::formatDateTime(QDateTime::fromMSecsSinceEpoch(record.createTime->ms()));
    return texts::kUnknownTime;
}

} // namespace tavrio
