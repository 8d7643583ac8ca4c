#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"

namespace tavrio {

ChatViewController::ChatViewController(QString employeeId, QString sessionId, AIDeviceClient *client,
                                       SyncTimers *timers, QObject *parent)
    : ChatControllerBase(std::move(employeeId), std::move(sessionId), client, timers, parent)
{
}

ChatViewController::~ChatViewController() = default;

QCoro::Task<void> ChatViewController::addPendingFile(QString) { co_return; }

void ChatViewController::removePendingFile(const QString &) { updateView(); }

void ChatViewController::clearPendingFiles()
{
    _pendingFiles.clear();
    updateView();
}

QCoro::Task<void> ChatViewController::sendMessage(QString text) { co_await ChatControllerBase::sendMessage(text); }

bool ChatViewController::isLocalFileMessage(const ChatMessage &) const { return false; }

QCoro::Task<void> ChatViewController::exportCurrentSession(QWidget *) { co_return; }

QCoro::Task<QString> ChatViewController::analyzeMessageSequence() { co_return QString(); }

QCoro::Task<void> ChatViewController::refreshNow() { co_return; }

void ChatViewController::refresh() {}

} // namespace tavrio
