#include "agent/src/agent/entity/message_input.h"

#include "agent/src/persistence/entities/map_fields.h"
#include "agent/src/persistence/state_error.h"

#include <QHash>

namespace agent {
namespace {

// Top-level keys that older senders put beside the message instead of in its metadata.
constexpr const char *kLooseMetadataKeys[] = {"fileId",      "fileName",   "filePath", "fileSize",
                                              "sha256",      "fileHash",   "fromDeviceId",
                                              "isLocalFile", "mimeType",   "localOnly",
                                              "updateTime",  "trigger",    "scheduledSystemMessageId",
                                              "taskName",    "taskId"};

using namespace map_fields;
using InputRow = MessageInput;

// Metadata is written here and read above, with its older forms.
constexpr auto kInputFields = base::fields::table<InputRow>(
    text("content", &InputRow::content), text("type", &InputRow::type), omitText("id", &InputRow::id),
    omitText("employeeId", &InputRow::employeeId), omitText("role", &InputRow::role),
    base::fields::codec<RecordDateTimeCodec>("createdAt", &InputRow::createdAt),
    omitText("toolCallId", &InputRow::toolCallId), omitText("toolName", &InputRow::toolName),
    omitObject("toolArguments", &InputRow::toolArguments), omitText("toolResult", &InputRow::toolResult),
    base::fields::codec<base::fields::WriteOnly<OmitObjectCodec>>("metadata", &InputRow::metadata));

} // namespace

base::DateTime parseRecordDateTime(const base::Json *value)
{
    if (value && value->is_string()) {
        const QString text = base::fromStd(value->get<std::string>());
        auto parsed = base::DateTime::parse(text);
        if (!parsed)
            throw FormatError(QStringLiteral("not an ISO 8601 date-time: ") + text);
        return *parsed;
    }
    if (value && value->is_number_integer())
        return base::DateTime::fromMs(value->get<qint64>());
    return base::DateTime::now();
}

base::Json MessageInput::toMap() const
{
    return kInputFields.write(*this);
}

MessageInput MessageInput::fromMap(const base::Json &map)
{
    if (!map.is_object())
        throw TypeError(QStringLiteral("message input is not a map"));
    MessageInput input;
    if (auto it = map.find("metadata"); it != map.end() && it->is_object()) {
        input.metadata = *it;
    } else {
        base::Json gathered = base::Json::object();
        for (const char *key : kLooseMetadataKeys) {
            if (auto found = map.find(key); found != map.end())
                gathered[key] = *found;
        }
        if (!gathered.empty())
            input.metadata = std::move(gathered);
    }
    kInputFields.readInto(map, input);
    return input;
}

MessageInput MessageInput::copyWith(const QString &newId) const
{
    MessageInput copy = *this;
    copy.id = newId;
    return copy;
}

QString MessageInput::toString() const
{
    const QString shown = content.size() > 50 ? content.left(50) + QStringLiteral("...") : content;
    return QStringLiteral("MessageInput(content: ") + shown + QStringLiteral(", type: ") + type + QStringLiteral(")");
}

size_t qHash(const MessageInput &input, size_t seed)
{
    return ::qHash(input.content, seed);
}

} // namespace agent
