/*
 * Creates LAN messages, converts them to and from JSON, and tells which employee or reader a
 * message concerns. Text comes in through fromJsonText, which limits the nesting and parses, then
 * hands the tree to fromJson for the checks on each field. The questions about employees and
 * readers look inside content, which is JSON of its own, and use decodedContent when the receiver
 * has filled it. Times are microseconds in memory and milliseconds in JSON.
 */
#include "agent/src/entity/lan_message.h"

#include "agent/src/persistence/state_error.h"

#include "base/clock.h"
#include "base/outside_json.h"

#include <QUuid>

namespace agent {

namespace {

// The limit also keeps the conversion to microseconds in range: 8.64e15 ms become 8.64e18, below
// the qint64 maximum of about 9.22e18.
constexpr qint64 kMaxEpochMs = 8'640'000'000'000'000;

// A missing key and a null are the same to every reader below. The pointer leads into the given
// JSON and must not outlive it.
const base::Json *member(const base::Json &json, const char *key)
{
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<QString> optionalText(const base::Json &json, const char *key)
{
    const base::Json *v = member(json, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw TypeError(QStringLiteral("%1: expected text").arg(QLatin1String(key)));
    return base::fromStd(v->get<std::string>());
}

std::optional<qint64> optionalInteger(const base::Json &json, const char *key)
{
    const base::Json *v = member(json, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number_integer())
        throw TypeError(QStringLiteral("%1: expected integer").arg(QLatin1String(key)));
    // The JSON library keeps large positive numbers as unsigned, and reading one as signed would
    // wrap: 9223372036854775808 would come out negative.
    if (v->is_number_unsigned() && v->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        throw TypeError(QStringLiteral("%1: out of range").arg(QLatin1String(key)));
    return v->get<qint64>();
}

base::Json orNull(const std::optional<QString> &v)
{
    return v ? base::Json(base::toStd(*v)) : base::Json();
}

} // namespace

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A range test over the enum's order: the employee types must stay together between these two, and
// a type added or moved there changes the answer.
bool isEmployeeLanMessageType(LanMessageType type)
{
    return type >= LanMessageType::agentStatusChanged && type <= LanMessageType::agentTokenUsageUpdated;
}

namespace {

// Without decodedContent the text is parsed anew on each call. Absent content counts as an empty
// object, and content that does not parse gives null, so an unreadable message is no exception for
// the two functions below.
base::Json decodedContentOf(const LanMessage &message)
{
    if (message.decodedContent)
        return *message.decodedContent;
    try {
        return base::parseJson(message.content.value_or(QStringLiteral("{}")));
    } catch (const std::exception &) {
        return base::Json();
    }
}

} // namespace

bool isReadReportOfItsSender(const LanMessage &message)
{
    if (message.type != LanMessageType::agentSessionSummaryChanged
        && message.type != LanMessageType::agentMessageReadStatus)
        return false;
    const QString sender = message.fromId.value_or(QString());
    // An absent or empty sender answers false before the content is parsed. A report without
    // readerDeviceId does not match either, as an absent optional never equals a text.
    return !sender.isEmpty() && base::stringMember(decodedContentOf(message), "readerDeviceId") == sender;
}

// Example: content "[]" gives empty text for an employee type and nothing for a file message,
// while {"employeeId": "e1"} gives "e1" for both. Other types return before their content is
// decoded.
std::optional<QString> employeeToldOf(const LanMessage &message)
{
    const bool employeeType = message.type && isEmployeeLanMessageType(*message.type);
    if (!employeeType && message.type != LanMessageType::file)
        return std::nullopt;
    const base::Json decoded = decodedContentOf(message);
    const auto named = decoded.is_object() ? base::stringMember(decoded, "employeeId") : std::nullopt;
    if (employeeType)
        return named.value_or(QString());
    return named;
}

// Sets only the type and the time; id, sender and content stay absent until the caller fills them.
LanMessage LanMessage::make(LanMessageType type)
{
    LanMessage m;
    m.type = type;
    m.timestampMicros = base::Clock::current().nowMicros();
    return m;
}

qint64 LanMessage::timestampMs() const
{
    // Floor, also before the epoch.
    qint64 ms = timestampMicros / 1000;
    // Division rounds toward zero, so a negative remainder needs one step down: -1500 gives -1
    // with remainder -500, and the result is -2.
    if (timestampMicros % 1000 < 0)
        --ms;
    return ms;
}

// Each key is written, with null for an absent value. The time loses what is below a millisecond:
// 1500 microseconds go out as 1 and are read back as 1000.
base::Json LanMessage::toJson() const
{
    base::Json j = base::Json::object();
    j["id"] = orNull(id);
    j["type"] = type ? base::Json(base::toStd(lanMessageTypeName(*type))) : base::Json();
    j["fromId"] = orNull(fromId);
    j["fromName"] = orNull(fromName);
    j["content"] = orNull(content);
    j["fileName"] = orNull(fileName);
    j["fileSize"] = fileSize ? base::Json(*fileSize) : base::Json();
    j["fileId"] = orNull(fileId);
    j["fileHash"] = orNull(fileHash);
    j["topic"] = orNull(topic);
    j["toDeviceId"] = orNull(toDeviceId);
    j["timestamp"] = timestampMs();
    return j;
}

QString LanMessage::toJsonText() const
{
    return base::jsonToString(toJson());
}

LanMessage LanMessage::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw TypeError(QStringLiteral("LAN message is not a JSON object"));
    LanMessage m;
    m.id = optionalText(json, "id");
    if (const base::Json *t = member(json, "type")) {
        std::optional<LanMessageType> known;
        if (t->is_string())
            known = lanMessageTypeFromName(base::fromStd(t->get<std::string>()));
        // A type that is not text or has an unknown name reads as a text message instead of
        // failing. Only a missing or null type stays absent.
        m.type = known.value_or(LanMessageType::text);
    }
    m.fromId = optionalText(json, "fromId");
    m.fromName = optionalText(json, "fromName");
    m.content = optionalText(json, "content");
    m.fileName = optionalText(json, "fileName");
    m.fileSize = optionalInteger(json, "fileSize");
    m.fileId = optionalText(json, "fileId");
    m.fileHash = optionalText(json, "fileHash");
    m.topic = optionalText(json, "topic");
    m.toDeviceId = optionalText(json, "toDeviceId");
    if (auto ts = optionalInteger(json, "timestamp")) {
        // Must come before the multiplication below, which could overflow for a larger number.
        if (*ts > kMaxEpochMs || *ts < -kMaxEpochMs)
            throw TypeError(QStringLiteral("timestamp: out of range"));
        m.timestampMicros = *ts * 1000;
    } else {
        // A message without a time gets the time of its reading.
        m.timestampMicros = base::Clock::current().nowMicros();
    }
    return m;
}

LanMessage LanMessage::fromJsonText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The raw bytes are scanned before parsing, so a text nested too deep is refused without a
    // tree being built from it.
    if (!base::jsonNestingWithin(bytes))
        throw TypeError(QStringLiteral("LAN message nested deeper than %1 levels").arg(base::kMaxJsonNesting));
    // The last argument turns parse exceptions off: bad JSON comes back as a discarded value and
    // leaves here as a TypeError, like the other refusals.
    base::Json j = base::Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (j.is_discarded())
        throw TypeError(QStringLiteral("LAN message is not valid JSON"));
    // The content is JSON of its own for most kinds, parsed by whoever handles
    // the kind: its nesting is checked once, here, on the parsed bytes, so a
    // large content is not converted back to UTF-8 just to be scanned.
    if (const auto content = j.find("content"); content != j.end() && content->is_string()) {
        // fromRawData does not copy, so the scan reads the string inside j, which outlives it.
        // Only the depth is checked: content that is plain text and not JSON passes.
        const std::string &bytes = content->get_ref<const std::string &>();
        if (!base::jsonNestingWithin(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()))))
            throw TypeError(
                QStringLiteral("LAN message content nested deeper than %1 levels").arg(base::kMaxJsonNesting));
    }
    return fromJson(j);
}

QString LanMessage::toString() const
{
    // The line names type, sender and receiver but leaves the content out, so its length does not
    // grow with the message's content.
    const QString typeText = type ? QStringLiteral("LanMessageType.") + lanMessageTypeName(*type)
                                  : QStringLiteral("null");
    return QStringLiteral("LanMessage(id: ") + id.value_or(QStringLiteral("null")) + QStringLiteral(", type: ")
           + typeText + QStringLiteral(", fromId: ") + fromId.value_or(QStringLiteral("null"))
           + QStringLiteral(", toDeviceId: ") + toDeviceId.value_or(QStringLiteral("null")) + u')';
}

} // namespace agent
