#include "agent/src/agent/processor/message_queue.h"

namespace agent {

std::optional<MessageQueueItem> MessageQueue::dequeue()
{
    if (_items.isEmpty())
        return std::nullopt;
    return _items.takeFirst();
}

bool MessageQueue::revoke(const QString &messageId)
{
    for (qsizetype i = 0; i < _items.size(); ++i) {
        if (_items[i].message.id == messageId) {
            _items.removeAt(i);
            return true;
        }
    }
    return false;
}

bool MessageQueue::contains(const QString &messageId) const
{
    return std::any_of(_items.begin(), _items.end(),
                       [&messageId](const MessageQueueItem &item) { return item.message.id == messageId; });
}

QStringList MessageQueue::messageIds() const
{
    QStringList ids;
    for (const MessageQueueItem &item : _items)
        ids << item.message.id;
    return ids;
}

} // namespace agent
