/*
 * Filters and pages a session's stored messages, and wraps that query as a tool. The tool's
 * execute turns loose model arguments into a Query, awaits the queryHistory callback and rebuilds
 * its JSON answer field by field, so a malformed answer degrades to nulls or an empty result. The
 * static querySession is the query itself, run over a SessionHistory. Both sides shorten message
 * content with the same function.
 */
#include "agent/src/agent/tool/builtin/query_conversation_history_tool.h"

#include "agent/src/agent/adapter/retry_util.h"
#include "agent/src/agent/adapter/session_history.h"
#include "agent/src/persistence/entities/map_read.h"

#include <algorithm>
#include <limits>

namespace agent {
namespace {


// Treats an explicit null like a missing key. The pointer refers into the map, so the map must
// outlive it and stay unmodified while it is used.
const base::Json *member(const base::Json &map, const char *key)
{
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}

} // namespace

QString QueryConversationHistoryTool::description() const
{
    return QStringLiteral("查询当前会话的历史对话消息。返回 DB 中的完整原始消息，不受上下文压缩影响。支持关键词搜索、角色过滤、时间/seq 范围过滤和分页。");
}

base::Json QueryConversationHistoryTool::inputJsonSchema() const
{
    base::Json properties = base::Json::object();
    properties["keyword"] = {{"type", "string"}, {"description", "关键词搜索，模糊匹配消息内容"}};
    properties["role"] = {{"type", "string"},
                          {"description", "按消息角色过滤"},
                          {"enum", base::Json::array({"user", "assistant", "tool", "system"})}};
    properties["limit"] = {{"type", "integer"}, {"description", "返回条数上限，默认 20，最大 100"}};
    properties["offset"] = {{"type", "integer"}, {"description", "分页偏移，默认 0"}};
    properties["beforeSeq"] = {{"type", "integer"}, {"description", "只返回 seq < 此值的消息（查看更早的历史）"}};
    properties["afterSeq"] = {{"type", "integer"}, {"description", "只返回 seq > 此值的消息"}};
    return base::Json{{"type", "object"}, {"properties", properties}};
}

// Accepts integers and text holding one, since a model may send "30" for 30. The order of checks
// matters for limit, with fallback 20 and maximum 100: 250 becomes 100, -5 becomes 20, "abc"
// becomes 20, and 0 stays 0.
int QueryConversationHistoryTool::_parseInt(const base::Json *value, int fallback, std::optional<int> max)
{
    if (!value || value->is_null())
        return fallback;
    qint64 number = 0;
    if (value->is_number_integer()) {
        number = value->get<qint64>();
    } else {
        const QString text = value->is_string() ? QString::fromStdString(value->get<std::string>()) : base::jsonToString(*value);
        bool ok = false;
        number = text.trimmed().toLongLong(&ok);
        if (!ok)
            return fallback;
    }
    if (max && number > *max)
        return *max;
    if (number < 0)
        return fallback;
    // Reached with a large number only when no maximum was given, as for offset; the clamp keeps
    // the narrowing to int from wrapping.
    return int(std::min<qint64>(number, std::numeric_limits<int>::max()));
}

// Repeating the cut changes nothing: 600 characters become 503 with the dots, and cutting those
// 503 again gives the same text. That matters because querySession and execute both apply it.
// Absent content stays absent.
std::optional<QString> QueryConversationHistoryTool::_truncateContent(const std::optional<QString> &text)
{
    if (!text || text->size() <= 500)
        return text;
    return text->left(500) + QStringLiteral("...");
}

base::Json QueryConversationHistoryTool::querySession(const SessionHistory *history, const Query &query)
{
    // A session without history answers like one without matches, in the same shape.
    if (!history)
        return base::Json{{"messages", base::Json::array()}, {"total", 0}, {"hasMore", false}};
    QList<ChatMessage> kept;
    for (const ChatMessage &m : history->allMessages()) {
        // Filters combine with AND, and an empty role or keyword counts as not given.
        if (query.role && !query.role->isEmpty() && messageRoleName(m.role) != *query.role)
            continue;
        // Both seq bounds are exclusive: beforeSeq 10 with afterSeq 5 keeps 6 to 9.
        if (query.beforeSeq && !(m.seq < *query.beforeSeq))
            continue;
        if (query.afterSeq && !(m.seq > *query.afterSeq))
            continue;
        // The match is case-sensitive and runs on the full content, before any cut. A message
        // without content cannot match a keyword.
        if (query.keyword && !query.keyword->isEmpty() && !m.content.value_or(QString()).contains(*query.keyword))
            continue;
        kept << m;
    }
    base::Json page = base::Json::array();
    // The sum is widened first, since offset may be as large as an int holds and adding limit
    // would overflow it. An offset past the end gives an empty page.
    for (qsizetype i = query.offset; i < kept.size() && i < qsizetype(query.offset) + query.limit; ++i) {
        const ChatMessage &m = kept[i];
        // Cut here already: a page of huge stored rows is never copied whole.
        const auto content = _truncateContent(m.content);
        page.push_back({{"seq", m.seq},
                        {"role", messageRoleName(m.role).toStdString()},
                        {"content", content ? base::Json(content->toStdString()) : base::Json()},
                        {"createdAt", m.createdAt.toIso8601().toStdString()}});
    }
    const qsizetype total = kept.size();
    // total counts the matches before paging. With 45 matches and a limit of 20, offset 20 reports
    // more (40 < 45) and offset 40 does not (60 < 45 is false).
    return base::Json{{"messages", page}, {"total", total}, {"hasMore", qint64(query.offset) + query.limit < total}};
}

QCoro::Task<tool::ToolResult> QueryConversationHistoryTool::execute(base::Json arguments)
{
    // The employee and the callback are set on the tool by its owner; without either, the call
    // ends before any argument is read.
    if (!employeeId || employeeId->isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("错误: 未设置 employeeId"));
    if (!queryHistory)
        co_return tool::ToolResult::error(QStringLiteral("错误: 查询功能未初始化"));
    Query query;
    query.employeeId = *employeeId;
    query.keyword = map_read::optText(arguments, "keyword");
    query.role = map_read::optText(arguments, "role");
    query.limit = _parseInt(member(arguments, "limit"), 20, 100);
    query.offset = _parseInt(member(arguments, "offset"), 0);
    query.beforeSeq = map_read::optInt(arguments, "beforeSeq");
    query.afterSeq = map_read::optInt(arguments, "afterSeq");

    base::Json result;
    try {
        result = co_await queryHistory(query);
    } catch (...) {
        // Whatever the callback throws becomes an error result for the model instead of leaving
        // the coroutine.
        co_return tool::ToolResult::error(QStringLiteral("查询历史消息失败: ") + RetryUtil::errorText(std::current_exception()));
    }
    // These point into result, which has to stay alive and unchanged until body is built.
    const base::Json *messages = result.is_object() ? member(result, "messages") : nullptr;
    const base::Json *total = result.is_object() ? member(result, "total") : nullptr;
    const base::Json *hasMore = result.is_object() ? member(result, "hasMore") : nullptr;
    if (!messages || !messages->is_array() || messages->empty()) {
        co_return tool::ToolResult::success(
            QStringLiteral(R"({"messages":[],"total":0,"hasMore":false,"message":"未找到匹配的历史消息"})"));
    }
    base::Json out = base::Json::array();
    for (const base::Json &m : *messages) {
        // An entry that is not an object is dropped, without lowering the reported total.
        if (!m.is_object())
            continue;
        std::optional<QString> content;
        if (const base::Json *c = member(m, "content"); c && c->is_string())
            content = QString::fromStdString(c->get<std::string>());
        const auto truncated = _truncateContent(content);
        // Missing fields become null, so each message keeps the same four keys.
        out.push_back({{"seq", m.value("seq", base::Json())},
                       {"role", m.value("role", base::Json())},
                       {"content", truncated ? base::Json(truncated->toStdString()) : base::Json()},
                       {"createdAt", m.value("createdAt", base::Json())}});
    }
    base::Json body{{"messages", out},
                    {"total", total && total->is_number_integer() ? total->get<qint64>() : 0},
                    {"hasMore", hasMore && hasMore->is_boolean() && hasMore->get<bool>()}};
    co_return tool::ToolResult::success(base::jsonToString(body));
}

} // namespace agent
