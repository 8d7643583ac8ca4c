#include "app/view/desktop/note/share_note_dialog_controller.h"

#include "app/service/note/note_service.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/note/share_password_generator.h"
#include "app/utils/space_util.h"
#include "app/widgets/app/toast.h"
#include "base/console.h"

#include <QApplication>
#include <QClipboard>

namespace tavrio {

using cloud_client::ZoltNoteShare;

namespace {

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// What a failed answer says: its message, else its error, else its code.
QString answerText(const cloud_client::ZoltResponse &answer)
{
    if (answer.message && !answer.message->isEmpty())
        return *answer.message;
    if (answer.error && !answer.error->isEmpty())
        return *answer.error;
    return QStringLiteral("code ") + QString::number(answer.code);
}

} // namespace

ShareNoteDialogController::ShareNoteDialogController(cloud_client::ZoltNote note, QWidget *toastContext, QObject *parent)
    : ui_kit::MvcController(parent)
    , _note(std::move(note))
    , _toastContext(toastContext)
{
}

ShareNoteDialogController::~ShareNoteDialogController() = default;

NoteService &ShareNoteDialogController::noteService() const
{
    return NoteServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
}

QWidget *ShareNoteDialogController::toastTarget() const
{
    return _toastContext ? _toastContext.data() : _context.data();
}

bool ShareNoteDialogController::canSave() const
{
    return _share && !_busy && (_share->isPublic || !_share->password.value_or(QString()).isEmpty());
}

QString ShareNoteDialogController::linkOf(const QString &baseUrl, const ZoltNoteShare &share)
{
    QString base = baseUrl;
    while (base.endsWith(u'/'))
        base.chop(1);
    QString link = base + kSharePath + share.uuid.toString();
    if (!share.isPublic)
        link += QStringLiteral("?p=") + share.password.value_or(QString());
    return link;
}

QString ShareNoteDialogController::shareLink() const
{
    if (!_share)
        return {};
    return linkOf(_shareBaseUrl.value_or(NoteServiceImpl::kDefaultShareBaseUrl), *_share);
}

void ShareNoteDialogController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    _context = context;
    MvcController::onInitState(context, state);
    fetchShareInfo();
}

QCoro::Task<void> ShareNoteDialogController::fetchShareInfo()
{
    QPointer<ShareNoteDialogController> self(this);
    NoteService &service = noteService();
    const QString noteUuid = _note.uuid.toString();
    try {
        const QString base = co_await service.getSharePublicUrl();
        if (!self)
            co_return;
        _shareBaseUrl = base;
        auto share = co_await service.queryShare(noteUuid);
        if (!self)
            co_return;
        if (!share) {
            // Only a local draft: nothing reaches the server before "创建分享".
            share = ZoltNoteShare{};
            share->noteId = _note.uuid;
            share->password = SharePasswordGenerator::generate();
            share->isPublic = false;
        }
        _share = std::move(share);
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("load note share failed: ") + errorText(e));
        if (self)
            Toast::show(toastTarget(), kLoadFailed + errorText(e));
        co_return;
    }
    updateView();
}

void ShareNoteDialogController::updatePublic(bool isPublic)
{
    if (!_share)
        return;
    _share->isPublic = isPublic;
    if (!isPublic && _share->password.value_or(QString()).isEmpty())
        _share->password = SharePasswordGenerator::generate();
    updateView();
}

void ShareNoteDialogController::updatePassword(const QString &password)
{
    if (_share)
        _share->password = password;
    updateView();
}

void ShareNoteDialogController::generatePassword()
{
    updatePassword(SharePasswordGenerator::generate());
}

QCoro::Task<void> ShareNoteDialogController::upsertShare()
{
    if (!_share || _busy)
        co_return;
    QPointer<ShareNoteDialogController> self(this);
    NoteService &service = noteService();
    const ZoltNoteShare edited = *_share;
    const bool creating = !edited.id.has_value();
    _busy = true;
    updateView();
    std::optional<QString> failure;
    std::optional<ZoltNoteShare> stored;
    try {
        if (creating) {
            stored = co_await service.createShare(edited);
            if (!stored)
                failure = NoteServiceImpl::kNotSignedInMessage;
        } else {
            const auto answer = co_await service.updateShare(edited);
            if (answer.code != 200)
                failure = answerText(answer);
        }
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    _busy = false;
    if (failure) {
        // The edits stay in the dialog so the user can try again.
        base::printLine((creating ? QStringLiteral("create") : QStringLiteral("update")) + QStringLiteral(" note share failed: ")
                      + *failure);
        Toast::show(toastTarget(), (creating ? kCreateFailed : kUpdateFailed) + *failure);
        updateView();
        co_return;
    }
    if (creating) {
        // The server's record: the link copied is the one it will answer.
        _share = std::move(stored);
        copyShareLink(kCreated);
    } else {
        copyShareLink(kUpdated);
    }
    updateView();
}

void ShareNoteDialogController::copyShareLink(const QString &toast)
{
    QApplication::clipboard()->setText(shareLink());
    Toast::show(toastTarget(), toast);
}

QCoro::Task<void> ShareNoteDialogController::deleteShare()
{
    if (!_share)
        co_return;
    // The dialog closes at once: keep nothing of this controller past the first await.
    NoteService &service = noteService();
    const QString uuid = _share->uuid.toString();
    QPointer<QWidget> toast(_toastContext ? _toastContext : _context);
    std::optional<QString> failure;
    try {
        const auto answer = co_await service.deleteShare({uuid});
        if (answer.code != 200)
            failure = answerText(answer);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (failure)
        base::printLine(QStringLiteral("delete note share failed: ") + *failure);
    if (toast)
        Toast::show(toast, failure ? kDeleteFailed + *failure : kDeleted);
}

} // namespace tavrio
