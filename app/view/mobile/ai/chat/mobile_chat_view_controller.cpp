#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"

namespace tavrio::mobile {

ChatViewController::ChatViewController(QString employeeId, QString sessionId, AIDeviceClient *client,
                                       SyncTimers *timers, QObject *parent)
    : ChatControllerBase(std::move(employeeId), std::move(sessionId), client, timers, parent)
{
}

ChatViewController::~ChatViewController() = default;

QCoro::Task<void> ChatViewController::addPendingFile(QString)
{
    co_return;
}

void ChatViewController::removePendingFile(const QString &fileId)
{
    _pendingFiles.removeIf(
        [&](const QVariantMap &entry) { return entry.value(QStringLiteral("fileId")).toString() == fileId; });
    Q_EMIT pendingFilesChanged();
}

void ChatViewController::clearPendingFiles()
{
    _pendingFiles.clear();
    Q_EMIT pendingFilesChanged();
}

QCoro::Task<void> ChatViewController::sendMessage(QString text)
{
    co_await ChatControllerBase::sendMessage(std::move(text));
}

QCoro::Task<void> ChatViewController::resolveDeviceName()
{
    co_return;
}

bool ChatViewController::isLocalFileMessage(const ChatMessage &) const
{
    return true;
}

void ChatViewController::setComposerText(const QString &text)
{
    inputText = text;
}

QString ChatViewController::draftKey(const QString &sessionId)
{
    return QStringLiteral("chat_input_draft_") + sessionId;
}

} // namespace tavrio::mobile
