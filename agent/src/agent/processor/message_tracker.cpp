#include "agent/src/agent/processor/message_tracker.h"

namespace agent {

QString TrackedMessage::toString() const
{
    return QStringLiteral("TrackedMessage(id: ") + message.id + QStringLiteral(", status: ")
           + messageProcessingStatusText(message.processingStatus) + QStringLiteral(", content: ")
           + shortContent(message.content) + QStringLiteral("...)");
}

base::Json MessageTracker::_queuedMap(const QString &messageId, const base::Json &messageMap)
{
    base::Json copy = messageMap.is_object() ? messageMap : base::Json::object();
    copy["id"] = base::toStd(messageId);
    copy["processingStatus"] = "queued";
    copy["enqueuedAt"] = base::toStd(base::DateTime::now().toIso8601());
    return copy;
}

void MessageTracker::track(const QString &messageId, const base::Json &messageMap)
{
    _messages.append(TrackedMessage{QueuedMessage::fromMap(_queuedMap(messageId, messageMap))});
}

void MessageTracker::updateStatus(const QString &messageId, MessageProcessingStatus status)
{
    for (TrackedMessage &tracked : _messages) {
        if (tracked.message.id == messageId) {
            tracked.setStatus(status);
            return;
        }
    }
}

} // namespace agent
