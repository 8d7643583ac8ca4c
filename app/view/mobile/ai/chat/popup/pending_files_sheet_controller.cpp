/*
 * Passes the sheet's requests on to the chat through a guarded pointer and asks the view to
 * refresh after each edit. Once the chat is gone, files() is empty and an edit does no more than
 * refresh.
 */
#include "app/view/mobile/ai/chat/popup/pending_files_sheet_controller.h"

#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"

namespace tavrio::mobile {

PendingFilesSheetController::PendingFilesSheetController(ChatViewController *chat, std::function<void()> pickFiles,
                                                         QObject *parent)
    : MvcContextController(parent), _chat(chat), _pickFiles(std::move(pickFiles))
{
}

void PendingFilesSheetController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    // Through this signal the sheet also follows changes to the list that it did not make itself.
    if (_chat)
        listen(_chat.data(), &ChatViewController::pendingFilesChanged, [this] { updateView(); });
}

QList<QVariantMap> PendingFilesSheetController::files() const
{
    return _chat ? _chat->pendingFiles() : QList<QVariantMap>{};
}

void PendingFilesSheetController::removeFile(const QString &fileId)
{
    if (_chat)
        _chat->removePendingFile(fileId);
    // Asked for outside the check, so the view refreshes even when the chat no longer exists.
    updateView();
}

void PendingFilesSheetController::clearFiles()
{
    if (_chat)
        _chat->clearPendingFiles();
    updateView();
}

void PendingFilesSheetController::pickFile()
{
    if (_pickFiles)
        _pickFiles();
}

} // namespace tavrio::mobile
