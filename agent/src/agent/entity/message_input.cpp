#include "agent/src/agent/entity/message_input.h"

#include "agent/src/persistence/entities/map_read.h"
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

std::optional<base::Json> objectAt(const base::Json &map, const char *key)
{
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return std::nullopt;
    if (!it->is_object())
        throw TypeError(QStringLiteral("%1: expected a map").arg(QLatin1String(key)));
    return *it;
}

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
    base::Json map = base::Json::object();
    map["content"] = base::toStd(content);
    map["type"] = base::toStd(type);
    auto text = [&map](const char *key, const std::optional<QString> &value) {
        if (value)
            map[key] = base::toStd(*value);
    };
    text("id", id);
    text("employeeId", employeeId);
    text("role", role);
    if (createdAt)
        map["createdAt"] = base::toStd(createdAt->toIso8601());
    text("toolCallId", toolCallId);
    text("toolName", toolName);
    if (toolArguments)
        map["toolArguments"] = *toolArguments;
    text("toolResult", toolResult);
    if (metadata)
        map["metadata"] = *metadata;
    return map;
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
    input.content = map_read::optText(map, "content").value_or(QString());
    input.type = map_read::optText(map, "type").value_or(QStringLiteral("text"));
    input.id = map_read::optText(map, "id");
    input.employeeId = map_read::optText(map, "employeeId");
    input.role = map_read::optText(map, "role");
    input.toolCallId = map_read::optText(map, "toolCallId");
    input.toolName = map_read::optText(map, "toolName");
    input.toolResult = map_read::optText(map, "toolResult");
    if (auto it = map.find("createdAt"); it != map.end() && !it->is_null())
        input.createdAt = parseRecordDateTime(&*it);
    input.toolArguments = objectAt(map, "toolArguments");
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
