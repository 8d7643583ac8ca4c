#include "agent/src/agent/entity/queued_message.h"

#include "agent/src/agent/entity/message_input.h"
#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

namespace agent {

base::Json QueuedMessage::toMap() const
{
    base::Json map = base::Json::object();
    _writeCommon(map);
    map["processingStatus"] = base::toStd(messageProcessingStatusName(processingStatus));
    if (processingError)
        map["processingError"] = base::toStd(*processingError);
    map["enqueuedAt"] = base::toStd(enqueuedAt.toIso8601());
    if (startedAt)
        map["startedAt"] = base::toStd(startedAt->toIso8601());
    if (completedAt)
        map["completedAt"] = base::toStd(completedAt->toIso8601());
    return map;
}

QueuedMessage QueuedMessage::fromMap(const base::Json &map)
{
    QueuedMessage message;
    _readCommon(message, map);
    if (auto it = map.find("metadata"); it != map.end() && !it->is_null()) {
        if (!it->is_object())
            throw TypeError(QStringLiteral("metadata: expected a map"));
        message.metadata = *it;
    }
    message.processingStatus =
        messageProcessingStatusFromString(map_read::optText(map, "processingStatus").value_or(QString()));
    message.processingError = map_read::optText(map, "processingError");
    const auto enqueued = map.find("enqueuedAt");
    const auto created = map.find("createdAt");
    message.enqueuedAt = parseRecordDateTime(enqueued != map.end() ? &*enqueued
                                             : created != map.end() ? &*created
                                                                    : nullptr);
    if (auto it = map.find("startedAt"); it != map.end() && !it->is_null())
        message.startedAt = parseRecordDateTime(&*it);
    if (auto it = map.find("completedAt"); it != map.end() && !it->is_null())
        message.completedAt = parseRecordDateTime(&*it);
    return message;
}

QueuedMessage QueuedMessage::copyWith(const Changes &changes) const
{
    QueuedMessage copy = *this;
    if (changes.completedAt)
        copy.completedAt = changes.completedAt;
    if (changes.metadata)
        copy.metadata = changes.metadata;
    if (changes.processingStatus)
        copy.processingStatus = *changes.processingStatus;
    if (changes.startedAt)
        copy.startedAt = changes.startedAt;
    if (changes.toolResult)
        copy.toolResult = changes.toolResult;
    return copy;
}

QueuedMessage QueuedMessage::updateStatus(MessageProcessingStatus status) const
{
    Changes changes;
    changes.processingStatus = status;
    if (status == MessageProcessingStatus::processing)
        changes.startedAt = base::DateTime::now();
    if (status == MessageProcessingStatus::completed || status == MessageProcessingStatus::failed
        || status == MessageProcessingStatus::interrupted)
        changes.completedAt = base::DateTime::now();
    return copyWith(changes);
}

QString QueuedMessage::toString() const
{
    return QStringLiteral("QueuedMessage(id: ") + id + QStringLiteral(", status: ")
           + messageProcessingStatusText(processingStatus) + QStringLiteral(", content: ") + shortContent(content)
           + QStringLiteral(")");
}

} // namespace agent
