/*
 * Builds, copies, classifies and serializes conversation messages. The factories fill in a role
 * and a matching type, copyWith lays a set of changes over a copy, and toJson and fromJson convert
 * to and from JSON maps. Writing leaves out many fields that hold their default, while reading
 * accepts several spellings of some keys and supplies defaults, so the two are not exact mirrors.
 * The lookup and type rules of the reading side sit in small helpers ahead of the methods.
 */
#include "agent/src/shared/chat_message.h"

#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

#include <QHash>

namespace agent {

namespace {

base::DateTime nowOr(const std::optional<base::DateTime> &at)
{
    return at ? *at : base::DateTime::now();
}

// Returns a pointer into map, usable only while that map lives unchanged, or null for a missing
// key. A key that holds JSON null still yields a pointer, so callers have to tell the two cases
// apart.
const base::Json *find(const base::Json &map, const char *key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

// The first key with a non-null value wins, in the order given. With the keys id, uuid and
// messageId, a map holding a null id and the uuid "a1" yields "a1".
const base::Json *firstOf(const base::Json &map, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (const base::Json *v = find(map, key); v && !v->is_null())
            return v;
    return nullptr;
}

// Reads v without a null check, so pass only a value that was found. The name in what serves the
// error text alone.
QString textOf(const base::Json *v, const char *what)
{
    if (!v->is_string())
        throw TypeError(QStringLiteral("%1: expected text").arg(QLatin1String(what)));
    return base::fromStd(v->get<std::string>());
}

// A missing flag is false, and an integer is true unless it is 0. Values of another kind, such as
// the text "true" or 1.0, read as false without an error.
bool flagOf(const base::Json &map, const char *key)
{
    const base::Json *v = find(map, key);
    if (!v)
        return false;
    if (v->is_boolean())
        return v->get<bool>();
    if (v->is_number_integer())
        return v->get<qint64>() != 0;
    return false;
}

} // namespace

// Text that is present but cannot be parsed throws, while a missing value, an empty text or a
// value of another kind, such as 1.5 or true, falls through to the current time.
base::DateTime parseMessageDateTime(const base::Json *value)
{
    if (value && value->is_string()) {
        const QString text = base::fromStd(value->get<std::string>());
        if (!text.isEmpty()) {
            auto parsed = base::DateTime::parse(text);
            if (!parsed)
                throw FormatError(QStringLiteral("not an ISO 8601 date-time: ") % text);
            return *parsed;
        }
    } else if (value && value->is_number_integer()) {
        return base::DateTime::fromMs(value->get<qint64>());
    }
    return base::DateTime::now();
}

// Leaves the type at its default, "text"; a missing createdAt becomes the current time.
ChatMessage ChatMessage::user(QString id, QString employeeId, QString content, std::optional<base::DateTime> createdAt)
{
    ChatMessage m;
    m.id = std::move(id);
    m.employeeId = std::move(employeeId);
    m.role = MessageRole::user;
    m.content = std::move(content);
    m.createdAt = nowOr(createdAt);
    return m;
}

// Takes the shared fields from user() and then swaps the role.
ChatMessage ChatMessage::system(QString id, QString employeeId, QString content, std::optional<base::DateTime> createdAt)
{
    ChatMessage m = user(std::move(id), std::move(employeeId), std::move(content), createdAt);
    m.role = MessageRole::system;
    return m;
}

ChatMessage ChatMessage::assistant(QString id, QString employeeId, std::optional<QString> content,
                                   std::optional<QList<ToolCall>> toolCalls, std::optional<QString> thinking,
                                   std::optional<base::DateTime> createdAt, std::optional<base::Json> metadata)
{
    ChatMessage m;
    m.id = std::move(id);
    m.employeeId = std::move(employeeId);
    m.role = MessageRole::assistant;
    // An empty call list counts as no calls and gives "text". This has to be read before toolCalls
    // is moved from below.
    m.type = toolCalls && !toolCalls->isEmpty() ? QStringLiteral("functionCall") : QStringLiteral("text");
    m.content = std::move(content);
    m.toolCalls = std::move(toolCalls);
    m.thinking = std::move(thinking);
    m.createdAt = nowOr(createdAt);
    m.metadata = std::move(metadata);
    return m;
}

// Puts the facts into metadata and uses the file name as the content as well. deviceId goes into
// the message's own field, whereas fromDeviceId becomes a metadata entry.
ChatMessage ChatMessage::file(QString id, QString employeeId, MessageRole role, const FileFacts &facts)
{
    ChatMessage m;
    m.id = std::move(id);
    m.employeeId = std::move(employeeId);
    m.role = role;
    m.type = QStringLiteral("file");
    m.content = facts.fileName;
    m.createdAt = base::DateTime::now();
    m.deviceId = facts.deviceId;
    base::Json meta = base::Json::object();
    meta["fileId"] = base::toStd(facts.fileId);
    meta["fileName"] = base::toStd(facts.fileName);
    meta["fileSize"] = facts.fileSize;
    meta["fileHash"] = base::toStd(facts.fileHash);
    meta["filePath"] = base::toStd(facts.filePath);
    // An empty fromDeviceId is left out like a missing one, but an empty mimeType is still
    // written.
    if (facts.fromDeviceId && !facts.fromDeviceId->isEmpty())
        meta["fromDeviceId"] = base::toStd(*facts.fromDeviceId);
    if (facts.mimeType)
        meta["mimeType"] = base::toStd(*facts.mimeType);
    m.metadata = std::move(meta);
    return m;
}

// The content is the results' texts joined by line breaks, while the results themselves stay
// separate in toolResults. An empty list gives empty content, and isToolResultGroup() is then
// false.
ChatMessage ChatMessage::toolResultGroup(QString id, QString employeeId, QList<ToolResult> toolResults,
                                         std::optional<base::DateTime> createdAt, std::optional<QString> deviceId)
{
    ChatMessage m;
    m.id = std::move(id);
    m.employeeId = std::move(employeeId);
    m.role = MessageRole::tool;
    m.type = QStringLiteral("functionResult");
    QStringList parts;
    for (const ToolResult &r : toolResults)
        parts.append(r.content);
    m.content = parts.join(u'\n');
    // Moved only after the loop above has read the texts.
    m.toolResults = std::move(toolResults);
    m.createdAt = nowOr(createdAt);
    m.deviceId = std::move(deviceId);
    return m;
}

// An unset change keeps the old value, so an optional field cannot be cleared through it; the tool
// calls have a switch of their own for that.
ChatMessage ChatMessage::copyWith(const Changes &c) const
{
    ChatMessage m = *this;
    if (c.type) m.type = *c.type;
    if (c.content) m.content = c.content;
    if (c.updatedAt) m.updatedAt = c.updatedAt;
    if (c.toolCalls) m.toolCalls = c.toolCalls;
    // Runs after the assignment, so clearToolCalls wins even when a new list is given with it.
    if (c.clearToolCalls) m.toolCalls.reset();
    if (c.toolResults) m.toolResults = c.toolResults;
    if (c.status) m.status = *c.status;
    if (c.processingError) m.processingError = c.processingError;
    if (c.seq) m.seq = *c.seq;
    if (c.inputTokens) m.inputTokens = c.inputTokens;
    if (c.outputTokens) m.outputTokens = c.outputTokens;
    if (c.metadata) m.metadata = c.metadata;
    return m;
}

// A tool message without a filled list counts as a single result, described by toolCallId and
// content.
bool ChatMessage::isToolResultGroup() const
{
    return role == MessageRole::tool && toolResults && !toolResults->isEmpty();
}

bool ChatMessage::isScheduledTaskRecord() const
{
    // value() works only on an object, hence the test before it.
    return role == MessageRole::system && metadata && metadata->is_object()
           && metadata->value("trigger", std::string()) == "scheduled_task";
}

// Only a tool message can be an error, and either sign is enough: a boolean true under isError in
// metadata, or a non-empty processingError. An isError of 1 or "true" does not count.
bool ChatMessage::isError() const
{
    if (role != MessageRole::tool)
        return false;
    if (metadata && metadata->is_object()) {
        auto it = metadata->find("isError");
        if (it != metadata->end() && it->is_boolean() && it->get<bool>())
            return true;
    }
    return processingError && !processingError->isEmpty();
}

// Unset optionals, status none, seq 0, false flags and empty lists are left out. A default message
// gives just id, employeeId, role, type and createdAt. An empty but set content is still written.
base::Json ChatMessage::toJson() const
{
    base::Json j = base::Json::object();
    j["id"] = base::toStd(id);
    j["employeeId"] = base::toStd(employeeId);
    j["role"] = base::toStd(messageRoleName(role));
    j["type"] = base::toStd(type);
    if (content) j["content"] = base::toStd(*content);
    j["createdAt"] = base::toStd(createdAt.toIso8601());
    if (updatedAt) j["updatedAt"] = base::toStd(updatedAt->toIso8601());
    if (toolCallId) j["toolCallId"] = base::toStd(*toolCallId);
    if (toolName) j["toolName"] = base::toStd(*toolName);
    if (toolArguments) j["toolArguments"] = *toolArguments;
    if (toolResult) j["toolResult"] = base::toStd(*toolResult);
    if (toolCalls && !toolCalls->isEmpty()) {
        base::Json list = base::Json::array();
        for (const ToolCall &c : *toolCalls)
            list.push_back(c.toMap());
        j["toolCalls"] = std::move(list);
    }
    if (toolResults && !toolResults->isEmpty()) {
        base::Json list = base::Json::array();
        for (const ToolResult &r : *toolResults)
            list.push_back(r.toMap());
        j["toolResults"] = std::move(list);
    }
    if (status != MessageStatus::none) j["status"] = base::toStd(messageStatusName(status));
    if (processingError) j["processingError"] = base::toStd(*processingError);
    if (seq > 0) j["seq"] = seq;
    if (deleted) j["deleted"] = true;
    if (isRead) j["isRead"] = true;
    if (inputTokens) j["inputTokens"] = *inputTokens;
    if (outputTokens) j["outputTokens"] = *outputTokens;
    if (deviceId) j["deviceId"] = base::toStd(*deviceId);
    // Metadata that is not an object, or is an empty one, is not written.
    if (metadata && metadata->is_object() && !metadata->empty()) j["metadata"] = *metadata;
    if (thinking && !thinking->isEmpty()) j["thinking"] = base::toStd(*thinking);
    return j;
}

// Absent keys take defaults: empty ids, role user, status none, seq 0 and the current time for
// both dates. A message written without updatedAt therefore comes back with one.
ChatMessage ChatMessage::fromJson(const base::Json &map)
{
    if (!map.is_object())
        throw TypeError(QStringLiteral("message is not an object"));
    ChatMessage m;
    if (const base::Json *v = firstOf(map, {"id", "uuid", "messageId"}))
        m.id = textOf(v, "id");
    if (const base::Json *v = firstOf(map, {"employeeId", "session_id"}))
        m.employeeId = textOf(v, "employeeId");
    m.createdAt = parseMessageDateTime(firstOf(map, {"createdAt", "createTime"}));
    m.updatedAt = parseMessageDateTime(firstOf(map, {"updatedAt", "updateTime"}));
    const base::Json *role = firstOf(map, {"role"});
    m.role = messageRoleFromString(role ? textOf(role, "role") : QStringLiteral("user"));
    const base::Json *status = firstOf(map, {"status", "processingStatus"});
    m.status = messageStatusFromString(status ? textOf(status, "status") : QStringLiteral("none"));
    m.deleted = flagOf(map, "deleted");
    m.isRead = flagOf(map, "isRead");

    // A copy, because tool results stored inside metadata are taken out of it below while map
    // stays untouched.
    std::optional<base::Json> meta;
    if (const base::Json *v = find(map, "metadata"); v && v->is_object())
        meta = *v;
    // Results at the top level win over those in metadata, which are the fallback. In both
    // branches the copy loses its toolResults entry, so the results live in one place. Metadata
    // that held nothing else is then empty and stays unset on the message.
    if (const base::Json *top = find(map, "toolResults"); top && !top->is_null()) {
        m.toolResults = ToolResult::parseList(*top);
        if (meta)
            meta->erase("toolResults");
    } else if (meta && meta->contains("toolResults") && !(*meta)["toolResults"].is_null()) {
        m.toolResults = ToolResult::parseList((*meta)["toolResults"]);
        meta->erase("toolResults");
    }
    if (meta && !meta->empty())
        m.metadata = std::move(meta);

    if (const base::Json *v = find(map, "toolCalls"); v && !v->is_null())
        m.toolCalls = ToolCall::parseList(*v);

    // Without a type in the map, the struct's default "text" remains.
    if (auto type = map_read::optText(map, "type"))
        m.type = *type;
    m.content = map_read::optText(map, "content");
    m.toolCallId = map_read::optText(map, "toolCallId");
    m.toolName = map_read::optText(map, "toolName");
    if (const base::Json *v = firstOf(map, {"toolArguments"})) {
        // Stricter than metadata, where a value of another kind is ignored.
        if (!v->is_object())
            throw TypeError(QStringLiteral("toolArguments: expected an object"));
        m.toolArguments = *v;
    }
    m.toolResult = map_read::optText(map, "toolResult");
    m.processingError = map_read::optText(map, "processingError");
    m.inputTokens = map_read::optInt(map, "inputTokens");
    m.outputTokens = map_read::optInt(map, "outputTokens");
    m.deviceId = map_read::optText(map, "deviceId");
    m.thinking = map_read::optText(map, "thinking");
    m.seq = map_read::optInt(map, "seq").value_or(0);
    return m;
}

// Cuts the content after 20 UTF-16 units, so a text of 25 shows its first 20 and three dots.
QString ChatMessage::toString() const
{
    QString text = content.value_or(QString());
    if (text.size() > 20)
        text = text.left(20) + QStringLiteral("...");
    return QStringLiteral("ChatMessage(id: ") % id % QStringLiteral(", role: ") % messageRoleName(role)
        % QStringLiteral(", status: ") % messageStatusName(status) % QStringLiteral(", content: ") % text % u')';
}

// Uses the same two fields as operator==, so equal messages get equal hashes; change both
// together.
size_t qHash(const ChatMessage &message, size_t seed)
{
    return qHashMulti(seed, message.id, message.seq);
}

} // namespace agent
