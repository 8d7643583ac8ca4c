#pragma once

#include "agent/src/agent/entity/queued_message.h"

#include <QList>

namespace agent {

struct TrackedMessage
{
    QueuedMessage message;

    void setStatus(MessageProcessingStatus status) { message = message.updateStatus(status); }
    base::Json messageData() const { return message.toMap(); }
    QString toString() const;
};

// Every message its processor was given, in submission order; never trimmed.
class MessageTracker final
{
public:
    // Builds its own copy from the map; the caller's map is not changed.
    void track(const QString &messageId, const base::Json &messageMap);
    void updateStatus(const QString &messageId, MessageProcessingStatus status);
    QList<TrackedMessage> allMessages() const { return _messages; }

    // The map a queued message is built from: the id, queued, enqueued now.
    static base::Json _queuedMap(const QString &messageId, const base::Json &messageMap);

private:
    QList<TrackedMessage> _messages;
};

} // namespace agent
