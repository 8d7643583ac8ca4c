/*
 * Converts a ChatMessage to the plain column values of a `messages` row and rebuilds it from one.
 * For writing, toSqlParams runs toRecord, which turns tool calls, arguments and metadata into JSON
 * text, then lays the values out by position; fromRow reads by column name. The list of tool
 * results has no column of its own: it travels inside the metadata JSON under toolResults and is
 * split off again on reading. Reading also cuts over-long metadata texts and, for a tool message,
 * rejoins its content to match.
 */
#include "agent/src/shared/message_record.h"

#include "agent/src/agent/tool/tool_answer_bound.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"
#include "base/sql/loose_values.h"
#include "base/sql/sql.h"

#include <QJsonDocument>

#include <algorithm>

namespace agent {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("MessageMapper"));
    return logger;
}

// An absent value becomes an invalid QVariant while an empty text stays a valid one, so the record
// keeps the two apart.
QVariant textOrNull(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant intOrNull(const std::optional<qint64> &v)
{
    return v ? QVariant(qlonglong(*v)) : QVariant();
}

// Works on a copy, so the message keeps its own metadata unchanged. Metadata that is not an object
// is dropped, and a toolResults key already in it is overwritten when the message has results.
std::optional<base::Json> metadataForRecord(const ChatMessage &m)
{
    base::Json meta = m.metadata && m.metadata->is_object() ? *m.metadata : base::Json::object();
    if (m.toolResults && !m.toolResults->isEmpty()) {
        base::Json list = base::Json::array();
        for (const ToolResult &r : *m.toolResults)
            list.push_back(r.toMap());
        meta["toolResults"] = std::move(list);
    }
    // An empty object is not stored, so a message with empty metadata is read back as having none.
    if (meta.empty())
        return std::nullopt;
    return meta;
}

QString requireRowText(const base::RowMap &row, const QString &column)
{
    // The stored value must already be text: a number or a null throws here instead of being
    // converted.
    const base::SqlValue v = row.value(column);
    const auto *text = std::get_if<QString>(&v);
    if (!text)
        throw TypeError(column % QStringLiteral(": expected text"));
    return *text;
}

base::Json variantToJson(const QVariant &v)
{
    // Maps built in process arrive as QVariantMap.
    return base::parseJson(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
}

// The document parser with every text cut to one tool answer's bound on its
// way in: a row an older build stored with a whole huge answer is read as
// that answer would be stored now, never held whole past the parse.
class BoundedTexts
{
public:
    // The false turns off the DOM parser's own exceptions, so a syntax error is only recorded and
    // has to be asked for through failed().
    explicit BoundedTexts(base::Json &result) : _dom(result, false) {}

    bool null() { return _dom.null(); }
    bool boolean(bool value) { return _dom.boolean(value); }
    bool number_integer(base::Json::number_integer_t value) { return _dom.number_integer(value); }
    bool number_unsigned(base::Json::number_unsigned_t value) { return _dom.number_unsigned(value); }
    bool number_float(base::Json::number_float_t value, const base::Json::string_t &text)
    {
        return _dom.number_float(value, text);
    }
    bool string(base::Json::string_t &value)
    {
        // This counts UTF-8 bytes, never fewer than the UTF-16 units a QString counts, so no long
        // text slips by. A shorter one may enter: ten Chinese characters are 30 bytes.
        if (value.size() > std::size_t(kToolAnswerMaxChars)) {
            const std::size_t before = value.size();
            value = boundToolAnswerUtf8(value).toStdString();
            // A text that passed the byte test may come back unchanged, so only a changed size
            // counts as a cut. The flag stays set once any text was cut.
            _cut = _cut || value.size() != before;
        }
        return _dom.string(value);
    }
    bool binary(base::Json::binary_t &value) { return _dom.binary(value); }
    bool start_object(std::size_t size) { return _dom.start_object(size); }
    // Object keys pass through uncut; only string values are bounded.
    bool key(base::Json::string_t &value) { return _dom.key(value); }
    bool end_object() { return _dom.end_object(); }
    bool start_array(std::size_t size) { return _dom.start_array(size); }
    bool end_array() { return _dom.end_array(); }
    bool parse_error(std::size_t position, const std::string &token, const nlohmann::detail::exception &error)
    {
        return _dom.parse_error(position, token, error);
    }
    bool failed() const { return _dom.is_errored(); }
    bool cut() const { return _cut; }

private:
    nlohmann::detail::json_sax_dom_parser<base::Json> _dom;
    bool _cut = false;
};

base::Json parseBounded(const QString &text, bool *cut)
{
    base::Json result;
    BoundedTexts sax(result);
    const std::string bytes = text.toStdString();
    // The parser writes straight into result through the reference it holds, so a failed parse
    // must throw before that half-built value is returned.
    if (!base::Json::sax_parse(bytes, &sax) || sax.failed())
        throw FormatError(QStringLiteral("not valid JSON"));
    // Overwrites the caller's flag with false as well as true.
    if (cut)
        *cut = sax.cut();
    return result;
}

} // namespace

const QStringList &MessageMapper::columns()
{
    // This order must match the argument list in toSqlParams position by position, with device_id
    // third. A column added to one has to be added at the same place in the other.
    static const QStringList list{
        QStringLiteral("uuid"), QStringLiteral("employee_id"), QStringLiteral("device_id"), QStringLiteral("role"),
        QStringLiteral("type"), QStringLiteral("content"), QStringLiteral("tool_call_id"), QStringLiteral("tool_name"),
        QStringLiteral("tool_arguments"), QStringLiteral("tool_result"), QStringLiteral("tool_calls"),
        QStringLiteral("processing_status"), QStringLiteral("processing_error"), QStringLiteral("input_tokens"),
        QStringLiteral("output_tokens"), QStringLiteral("is_read"), QStringLiteral("metadata"),
        QStringLiteral("deleted"), QStringLiteral("create_time"), QStringLiteral("update_time"), QStringLiteral("seq")};
    return list;
}

MessageRecord MessageMapper::toRecord(const ChatMessage &m)
{
    MessageRecord r;
    r.uuid = m.id;
    r.employeeId = m.employeeId;
    r.role = messageRoleName(m.role);
    r.type = m.type;
    r.content = textOrNull(m.content);
    r.toolCallId = textOrNull(m.toolCallId);
    r.toolName = textOrNull(m.toolName);
    if (m.toolArguments)
        r.toolArguments = base::fromStd(m.toolArguments->dump());
    r.toolResult = textOrNull(m.toolResult);
    // An empty list of calls leaves the column unset, whereas an empty arguments object above is
    // still written as {}.
    if (m.toolCalls && !m.toolCalls->isEmpty()) {
        base::Json list = base::Json::array();
        for (const ToolCall &c : *m.toolCalls)
            list.push_back(c.toMap());
        r.toolCalls = base::fromStd(list.dump());
    }
    r.processingStatus = messageStatusName(m.status);
    r.processingError = textOrNull(m.processingError);
    r.inputTokens = intOrNull(m.inputTokens);
    r.outputTokens = intOrNull(m.outputTokens);
    r.isRead = m.isRead ? 1 : 0;
    if (auto meta = metadataForRecord(m))
        r.metadata = base::fromStd(meta->dump());
    r.deleted = m.deleted ? 1 : 0;
    r.createTime = m.createdAt.ms();
    // A message that was never updated is stored with its creation time here.
    r.updateTime = m.updatedAt ? m.updatedAt->ms() : m.createdAt.ms();
    r.seq = m.seq;
    return r;
}

base::sql::Args MessageMapper::toSqlParams(const ChatMessage &message, const QString &deviceId)
{
    const MessageRecord r = toRecord(message);
    return base::sql::fromVariants({r.uuid,          r.employeeId,       deviceId,          r.role,         r.type,
            r.content,       r.toolCallId,       r.toolName,        r.toolArguments, r.toolResult,
            r.toolCalls,     r.processingStatus, r.processingError, r.inputTokens,  r.outputTokens,
            r.isRead,        r.metadata,         r.deleted,         r.createTime,   r.updateTime,
            r.seq});
}

std::optional<base::Json> MessageMapper::_parseJsonMap(const QVariant &value, bool *cut)
{
    // Null, empty text and any kind other than text or a map count as no value and are not logged.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QVariantMap)
        return variantToJson(value);
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    try {
        const QString text = value.toString();
        // A JSON text is at least as long as any string inside it, so one within the bound needs
        // no cutting and takes the plain parser. In that case cut keeps whatever value the caller
        // gave it.
        base::Json decoded = text.size() > kToolAnswerMaxChars ? parseBounded(text, cut) : base::parseJson(text);
        if (!decoded.is_object())
            throw FormatError(QStringLiteral("not a JSON object"));
        return decoded;
    } catch (const std::exception &e) {
        // A damaged text costs the message only this field; the rest of the row can still be read.
        log().debug(QStringLiteral("parse JSON map failed, returning null: ") % base::errorMessage(e));
        return std::nullopt;
    }
}

ChatMessage MessageMapper::fromRow(const base::RowMap &row, bool *cut)
{
    ChatMessage m;
    // Has to come before the content check at the end: this parse may write false to cut, which
    // would erase a true set there.
    const auto meta = _parseJsonMap(base::sql::toVariant(row.value(QStringLiteral("metadata"))), cut);
    if (meta && meta->contains("toolResults")) {
        auto results = ToolResult::parseList((*meta)["toolResults"]);
        if (!results.isEmpty())
            m.toolResults = std::move(results);
    }
    if (meta) {
        // Results are kept only in m.toolResults. Left in the metadata too, they would be written
        // back even after the message's own list had been emptied.
        base::Json rest = *meta;
        rest.erase("toolResults");
        if (!rest.empty())
            m.metadata = std::move(rest);
    }
    m.id = requireRowText(row, QStringLiteral("uuid"));
    m.employeeId = requireRowText(row, QStringLiteral("employee_id"));
    m.role = messageRoleFromString(base::sql::textOr(row, QStringLiteral("role"), QStringLiteral("user")));
    m.type = base::sql::textOr(row, QStringLiteral("type"), QStringLiteral("text"));
    m.content = base::sql::looseText(row, QStringLiteral("content"));
    m.createdAt = base::DateTime::fromMs(base::sql::intOr(row, QStringLiteral("create_time"), 0));
    if (auto update = base::sql::looseInt(row, QStringLiteral("update_time")))
        m.updatedAt = base::DateTime::fromMs(*update);
    m.toolCallId = base::sql::looseText(row, QStringLiteral("tool_call_id"));
    m.toolName = base::sql::looseText(row, QStringLiteral("tool_name"));
    m.toolArguments = _parseJsonMap(base::sql::toVariant(row.value(QStringLiteral("tool_arguments"))));
    m.toolResult = base::sql::looseText(row, QStringLiteral("tool_result"));
    if (auto calls = base::sql::looseText(row, QStringLiteral("tool_calls"))) {
        // The column text is wrapped as a JSON string so that parseList decodes it. Unlike the
        // arguments above, a malformed text throws out of fromRow.
        auto list = ToolCall::parseList(base::Json(base::toStd(*calls)));
        if (!list.isEmpty())
            m.toolCalls = std::move(list);
    }
    m.status = messageStatusFromString(base::sql::textOr(row, QStringLiteral("processing_status"), QStringLiteral("none")));
    m.processingError = base::sql::looseText(row, QStringLiteral("processing_error"));
    m.seq = base::sql::intOr(row, QStringLiteral("seq"), 0);
    m.deleted = base::sql::intOr(row, QStringLiteral("deleted"), 0) != 0;
    m.isRead = base::sql::intOr(row, QStringLiteral("is_read"), 0) != 0;
    m.inputTokens = base::sql::looseInt(row, QStringLiteral("input_tokens"));
    m.outputTokens = base::sql::looseInt(row, QStringLiteral("output_tokens"));
    // A result group's text joins its results: one whose results were cut
    // above is read joined from them, as it is written now.
    if (m.role == MessageRole::tool && m.toolResults && m.content) {
        // Starts with the newlines between the results: two results of 5 and 7 characters give 1 +
        // 5 + 7 = 13.
        qsizetype joined = m.toolResults->size() - 1;
        for (const ToolResult &r : *m.toolResults)
            joined += r.content.size();
        // Content within the bound is left alone even when it is longer than its results. If the
        // bound were 1000 and a single result had been cut from 5000 to 1000, content of 5000
        // would exceed both and be rebuilt.
        if (m.content->size() > std::max(joined, kToolAnswerMaxChars)) {
            QStringList parts;
            for (const ToolResult &r : *m.toolResults)
                parts.append(r.content);
            m.content = parts.join(u'\n');
            if (cut)
                *cut = true;
        }
    }
    return m;
}

} // namespace agent
