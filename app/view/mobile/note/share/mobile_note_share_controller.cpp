/*
 * Loads a note and its share, holds the edits in memory and writes them through the note service.
 * Loading runs from onInitState through loadNote to fetchShareInfo, which either takes the stored
 * share or drafts a new one without an id. That id decides whether upsertShare creates or updates.
 * The network methods are coroutines that can outlive the controller, so they check a QPointer
 * after a wait before touching members again.
 */
#include "app/view/mobile/note/share/mobile_note_share_controller.h"

#include "app/service/note/note_service.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/note/share_password_generator.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/share_note_dialog_controller.h"
#include "app/view/mobile/note/share/mobile_note_share_texts.h"
#include "app/widgets/app/toast.h"
#include "base/console.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace tavrio {

namespace texts = mobile_note_share_texts;
using cloud_client::ZoltNoteShare;

namespace {

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// What a refused answer says: its message, else its error, else its code.
QString answerText(const cloud_client::ZoltResponse &answer)
{
    if (answer.message && !answer.message->isEmpty())
        return *answer.message;
    if (answer.error && !answer.error->isEmpty())
        return *answer.error;
    return QStringLiteral("code ") + QString::number(answer.code);
}

} // namespace

MobileNoteShareController::MobileNoteShareController(QString noteId_, QObject *parent)
    : ui_kit::MvcContextController(parent), noteId(std::move(noteId_))
{
    // Loading is on from construction, so a view built before the first answer shows its spinner.
    setLoading(true);
}

MobileNoteShareController::~MobileNoteShareController() = default;

NoteService &MobileNoteShareController::noteService() const
{
    // Looked up on each call, so a request goes to the space that is current when it starts.
    return NoteServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
}

void MobileNoteShareController::toast(const QString &message) const
{
    // Without a page there is nothing to show the message on, and it is dropped.
    if (QWidget *page = context())
        Toast::show(page, message);
}

void MobileNoteShareController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    loadNote();
}

QCoro::Task<void> MobileNoteShareController::loadNote()
{
    // Lives in the coroutine's frame, so it can still be read after the controller is gone, when
    // members no longer can.
    QPointer<MobileNoteShareController> self(this);
    setLoading(true);
    updateView();
    bool close = false;
    try {
        auto found = co_await noteService().queryNoteByUuid(noteId);
        if (!self)
            co_return;
        note = std::move(found);
        if (!note) {
            toast(texts::kNoNote);
            close = true;
        } else {
            co_await fetchShareInfo();
            // The controller may also have gone during the nested wait, and the lines below use
            // its members.
            if (!self)
                co_return;
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        toast(texts::kLoadFailed + errorText(e));
        close = true;
    }
    setLoading(false);
    updateView();
    // Comes last, after loading has ended and the view is updated, because a receiver may react by
    // taking the page down.
    if (close && context())
        Q_EMIT closeRequested();
}

// Catches nothing itself: a failing service call throws into loadNote or deleteShare, which turn
// it into a toast.
QCoro::Task<void> MobileNoteShareController::fetchShareInfo()
{
    QPointer<MobileNoteShareController> self(this);
    NoteService &service = noteService();
    const QString base = co_await service.getSharePublicUrl();
    if (!self)
        co_return;
    shareBaseUrl = base;
    auto stored = co_await service.queryShare(noteId);
    if (!self)
        co_return;
    // A draft takes its note id from the loaded note, so loadNote has to set note before it calls
    // this.
    if (!note) {
        toast(texts::kNoNoteUuid);
        Q_EMIT closeRequested();
        co_return;
    }
    if (!stored) {
        // The draft has no id, so isStored stays false and nothing reaches the server until
        // upsertShare. It starts private, and a private share needs a password to be savable,
        // hence the generated one.
        stored = ZoltNoteShare{};
        stored->noteId = note->uuid;
        stored->password = _generatePassword();
        stored->isPublic = false;
    }
    share = std::move(stored);
    updateView();
}

QString MobileNoteShareController::_generatePassword()
{
    return SharePasswordGenerator::generate(SharePasswordGenerator::kMobileLength);
}

QString MobileNoteShareController::shareLink() const
{
    if (!share)
        return {};
    // Until the service has supplied a base address, the built-in default stands in for it.
    return ShareNoteDialogController::linkOf(shareBaseUrl.value_or(NoteServiceImpl::kDefaultShareBaseUrl), *share);
}

bool MobileNoteShareController::canSave() const
{
    // A public share passes with an empty password, a private one with "" does not, and a private
    // one with "a" does.
    return share && (share->isPublic || !share->password.value_or(QString()).isEmpty());
}

QCoro::Task<void> MobileNoteShareController::upsertShare()
{
    if (!share)
        co_return;
    QPointer<MobileNoteShareController> self(this);
    NoteService &service = noteService();
    // Copied before the wait, so typing while the request runs does not change what is being sent.
    const ZoltNoteShare edited = *share;
    const bool creating = !edited.id.has_value();
    std::optional<QString> failure;
    std::optional<ZoltNoteShare> stored;
    try {
        if (creating) {
            stored = co_await service.createShare(edited);
            // An empty result carries no reason of its own and is reported as not being signed in.
            if (!stored)
                failure = NoteServiceImpl::kNotSignedInMessage;
        } else {
            const auto answer = co_await service.updateShare(edited);
            // An update reports refusal through its code rather than by throwing, so both ways
            // lead into failure.
            if (answer.code != 200)
                failure = answerText(answer);
        }
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    if (failure) {
        // The edits stay on the page so the user can try again.
        base::printLine((creating ? texts::kCreateFailed : texts::kUpdateFailed) + *failure);
        toast((creating ? texts::kCreateFailed : texts::kUpdateFailed) + *failure);
        updateView();
        co_return;
    }
    if (creating) {
        // Takes over the returned record before the link is copied, because shareLink is built
        // from share. Once that record has an id, the next save is an update.
        share = std::move(stored);
        copyShareLink(texts::kCreated);
    } else {
        copyShareLink(texts::kUpdated);
    }
    updateView();
}

void MobileNoteShareController::copyShareLink(const QString &message)
{
    // Builds the link at this moment from the current share; with no share the clipboard receives
    // an empty string.
    QGuiApplication::clipboard()->setText(shareLink());
    toast(message.isEmpty() ? texts::kCopied : message);
}

QCoro::Task<void> MobileNoteShareController::deleteShare()
{
    if (!share)
        co_return;
    QPointer<MobileNoteShareController> self(this);
    // Taken out before the wait, since share may be changed or replaced while the request runs.
    const QString uuid = share->uuid.toString();
    std::optional<QString> failure;
    try {
        const auto answer = co_await noteService().deleteShare({uuid});
        if (answer.code != 200)
            failure = answerText(answer);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    if (failure) {
        // The share is still stored: the page keeps showing it.
        base::printLine(texts::kDeleteFailed + *failure);
        toast(texts::kDeleteFailed + *failure);
        co_return;
    }
    toast(texts::kDeleted);
    try {
        // Asks the server again after the deletion. When it finds no share, the page gets a fresh
        // private draft with a new password.
        co_await fetchShareInfo();
    } catch (const std::exception &e) {
        // The deletion itself has succeeded here; only the reload failed, so the message is the
        // loading one.
        if (self)
            toast(texts::kLoadFailed + errorText(e));
    }
}

void MobileNoteShareController::regeneratePassword()
{
    updatePassword(_generatePassword());
}

void MobileNoteShareController::updatePassword(const QString &password)
{
    if (share)
        share->password = password;
    updateView();
}

void MobileNoteShareController::updatePublic(bool isPublic)
{
    if (share) {
        share->isPublic = isPublic;
        // Going private with an empty password would leave a share that canSave refuses, so one is
        // generated. An existing password such as "abc" is kept through switching to public and
        // back.
        if (!isPublic && share->password.value_or(QString()).isEmpty())
            share->password = _generatePassword();
    }
    updateView();
}

} // namespace tavrio
