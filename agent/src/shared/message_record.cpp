#include "agent/src/shared/message_record.h"

#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"
#include "base/sql/loose_values.h"
#include "base/sql/sql.h"

#include <QJsonDocument>

namespace agent {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("MessageMapper"));
    return logger;
}

QVariant textOrNull(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant intOrNull(const std::optional<qint64> &v)
{
    return v ? QVariant(qlonglong(*v)) : QVariant();
}

std::optional<base::Json> metadataForRecord(const ChatMessage &m)
{
    base::Json meta = m.metadata && m.metadata->is_object() ? *m.metadata : base::Json::object();
    if (m.toolResults && !m.toolResults->isEmpty()) {
        base::Json list = base::Json::array();
        for (const ToolResult &r : *m.toolResults)
            list.push_back(r.toMap());
        meta["toolResults"] = std::move(list);
    }
    if (meta.empty())
        return std::nullopt;
    return meta;
}

QString requireRowText(const base::RowMap &row, const QString &column)
{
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

} // namespace

const QStringList &MessageMapper::columns()
{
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

std::optional<base::Json> MessageMapper::_parseJsonMap(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QVariantMap)
        return variantToJson(value);
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    try {
        base::Json decoded = base::parseJson(value.toString());
        if (!decoded.is_object())
            throw FormatError(QStringLiteral("not a JSON object"));
        return decoded;
    } catch (const std::exception &e) {
        log().debug(QStringLiteral("parse JSON map failed, returning null: ") % base::errorMessage(e));
        return std::nullopt;
    }
}

ChatMessage MessageMapper::fromRow(const base::RowMap &row)
{
    ChatMessage m;
    const auto meta = _parseJsonMap(base::sql::toVariant(row.value(QStringLiteral("metadata"))));
    if (meta && meta->contains("toolResults")) {
        auto results = ToolResult::parseList((*meta)["toolResults"]);
        if (!results.isEmpty())
            m.toolResults = std::move(results);
    }
    if (meta) {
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
    return m;
}

} // namespace agent
