#include "agent/src/agent/entity/queued_message.h"

#include "agent/src/agent/entity/message_input.h"
#include "agent/src/persistence/entities/map_fields.h"

namespace agent {

namespace {

struct ProcessingStatusCodec
{
    static void write(base::Json &m, const char *k, MessageProcessingStatus v)
    {
        m[k] = base::toStd(messageProcessingStatusName(v));
    }
    static void read(const base::Json &m, const char *k, MessageProcessingStatus &v)
    {
        v = messageProcessingStatusFromString(map_read::optText(m, k).value_or(QString()));
    }
};

// Older maps have no enqueue time: the creation time stands in.
struct EnqueuedAtCodec : RecordDateTimeCodec
{
    static void read(const base::Json &m, const char *k, base::DateTime &v)
    {
        const auto enqueued = m.find(k);
        RecordDateTimeCodec::read(m, enqueued != m.end() ? k : "createdAt", v);
    }
};

using namespace map_fields;
using QueuedRow = QueuedMessage;
constexpr auto recordTime = base::fields::codec<RecordDateTimeCodec>;

constexpr auto kQueuedFields = base::fields::table<QueuedRow>(
    base::fields::codec<ProcessingStatusCodec>("processingStatus", &QueuedRow::processingStatus),
    omitText("processingError", &QueuedRow::processingError),
    base::fields::codec<EnqueuedAtCodec>("enqueuedAt", &QueuedRow::enqueuedAt),
    recordTime("startedAt", &QueuedRow::startedAt), recordTime("completedAt", &QueuedRow::completedAt));

} // namespace

base::Json QueuedMessage::toMap() const
{
    base::Json map = base::Json::object();
    _writeCommon(map);
    kQueuedFields.writeInto(map, *this);
    return map;
}

QueuedMessage QueuedMessage::fromMap(const base::Json &map)
{
    QueuedMessage message;
    _readCommon(message, map);
    map_fields::OmitObjectCodec::read(map, "metadata", message.metadata);
    kQueuedFields.readInto(map, message);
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
