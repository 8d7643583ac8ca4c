#pragma once

#include "agent/src/agent/entity/queued_message.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace agent {

struct MessageQueueItem
{
    QueuedMessage message;
    base::Json messageData() const { return message.toMap(); }
};

// Messages waiting to run, oldest first.
class MessageQueue final
{
public:
    void enqueue(MessageQueueItem item) { _items.append(std::move(item)); }
    std::optional<MessageQueueItem> dequeue();
    // Removes only the first item with that id.
    bool revoke(const QString &messageId);
    bool contains(const QString &messageId) const;
    QStringList messageIds() const;
    bool isEmpty() const { return _items.isEmpty(); }
    int length() const { return int(_items.size()); }
    void clear() { _items.clear(); }

private:
    QList<MessageQueueItem> _items;
};

} // namespace agent
