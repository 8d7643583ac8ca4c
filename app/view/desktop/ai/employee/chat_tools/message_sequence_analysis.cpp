/*
 * Checks that every tool call in a chat history gets its result before the conversation moves on,
 * and writes the findings as a text report. analyzeSessionMessages() reads the messages and turns
 * an unusable proxy, a failed read or an empty session into a short report of its own. Otherwise
 * analyzeAgentMessages() walks the list once to match calls with results and a second time to list
 * each message through detail().
 */
#include "app/view/desktop/ai/employee/chat_tools/message_sequence_analysis.h"

#include "app/service/ai/ai_logger.h"
#include "base/error.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

namespace tavrio {

namespace {

// Tool calls still waiting for their result, in the order they were requested.
class PendingCalls
{
public:
    bool contains(const QString &id) const { return _ids.contains(id); }
    bool isEmpty() const { return _ids.isEmpty(); }
    const QStringList &ids() const { return _ids; }
    void add(const QString &id)
    {
        // An id requested twice is held once, so a single result settles it and it is not reported
        // as missing twice.
        if (!_ids.contains(id))
            _ids << id;
    }
    void remove(const QString &id) { _ids.removeOne(id); }
    void clear() { _ids.clear(); }

private:
    // A list rather than a set, so that reports name the calls in request order.
    QStringList _ids;
};

QString stringOr(const base::Json &map, const char *key, const QString &fallback)
{
    return base::stringMember(map, key).value_or(fallback);
}

// The metadata's "toolResults" when it is a list.
const base::Json *toolResults(const agent::AgentMessage &message)
{
    // Missing metadata, metadata that is no object and a "toolResults" that is no array all give
    // null. The pointer refers into the message and is valid only as long as that message is.
    if (!message.metadata || !message.metadata->is_object())
        return nullptr;
    auto it = message.metadata->find("toolResults");
    return it != message.metadata->end() && it->is_array() ? &*it : nullptr;
}

bool hasToolCalls(const agent::AgentMessage &message)
{
    return message.toolCalls && !message.toolCalls->isEmpty();
}

// Two calls come out as "read(a1), write(a2)".
QString callsText(const QList<agent::ToolCall> &calls)
{
    QStringList parts;
    for (const agent::ToolCall &call : calls)
        parts << call.name + QLatin1Char('(') + call.id + QLatin1Char(')');
    return parts.join(QStringLiteral(", "));
}

QString quoted(const std::optional<QString> &content, int limit)
{
    QString text = content.value_or(QString());
    // The pair must be replaced first, or a Windows line break would turn into two spaces instead
    // of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Counted in characters, so a cut never splits a surrogate pair.
    const QList<uint> chars = text.toUcs4();
    // With a limit of 60, a text of 60 characters stays whole, while one of 61 is cut to 60 and
    // gets "..." added.
    if (chars.size() > limit)
        text = QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), limit) + QStringLiteral("...");
    return QStringLiteral(" \"") + text + QLatin1Char('"');
}

// Each result starts with a space because it is appended directly to the role and type. An
// assistant message with calls shows the calls and not its content; a tool message shows its id,
// else its result group, else just its tool name.
QString detail(const agent::AgentMessage &message)
{
    if (message.role == QStringLiteral("assistant")) {
        if (hasToolCalls(message))
            return QStringLiteral(" toolCalls: ") + callsText(*message.toolCalls);
        return quoted(message.content, 60);
    }
    if (message.role == QStringLiteral("tool")) {
        if (message.toolCallId && !message.toolCallId->isEmpty())
            return QLatin1Char(' ') + message.toolName.value_or(QString()) + QStringLiteral(" id=")
                   + *message.toolCallId;
        if (const base::Json *results = toolResults(message)) {
            QStringList parts;
            for (const base::Json &entry : *results) {
                // A malformed entry still takes a place in the list, so the number of parts equals
                // the number of results.
                if (!entry.is_object()) {
                    parts << QStringLiteral("?");
                    continue;
                }
                parts << stringOr(entry, "name", QStringLiteral("?")) + QLatin1Char('(')
                             + stringOr(entry, "toolCallId", QStringLiteral("?")) + QLatin1Char(')');
            }
            return QStringLiteral(" group: ") + parts.join(QStringLiteral(", "));
        }
        return QLatin1Char(' ') + message.toolName.value_or(QString());
    }
    if (message.role == QStringLiteral("system"))
        return quoted(message.content, 80);
    return quoted(message.content, 60);
}

} // namespace

// Example: message 0 is an assistant calling a1 and a2, message 1 the result for a1, message 2
// from the user. At 2 only a2 is still pending, so one issue names it and the pending list is
// cleared. If the result for a2 then arrives as message 3, it is reported as an orphan, since
// nothing waits for it any more.
MessageSequenceReport analyzeAgentMessages(const QList<agent::AgentMessage> &messages, const QString &employeeName)
{
    PendingCalls pending;
    // Keeps the tool name for each id seen, because the pending list holds ids alone. An id used
    // again later takes the newer name.
    QHash<QString, QString> names;
    QStringList issues;
    // Reads the pending list at the time of the call, so it has to run before the list is cleared.
    const auto pendingText = [&] {
        QStringList parts;
        for (const QString &id : pending.ids())
            parts << names.value(id, QStringLiteral("?")) + QLatin1Char('(') + id + QLatin1Char(')');
        return parts.join(QStringLiteral(", "));
    };

    for (int i = 0; i < messages.size(); ++i) {
        const agent::AgentMessage &message = messages[i];
        // The bracket is left open on purpose of the texts below, each of which begins with the
        // closing one.
        const QString at = QLatin1Char('[') + QString::number(i);
        if (message.role == QStringLiteral("assistant") && hasToolCalls(message)) {
            for (const QString &id : pending.ids())
                issues << at + QStringLiteral("] assistant 新 toolCalls 出现，但之前的 call 无 result: ")
                              + names.value(id, QStringLiteral("?")) + QStringLiteral(" id=") + id;
            // The old calls have just been reported, one issue each; dropping them keeps them from
            // being reported again at the next message.
            pending.clear();
            for (const agent::ToolCall &call : *message.toolCalls) {
                pending.add(call.id);
                names.insert(call.id, call.name);
            }
        } else if (message.role == QStringLiteral("tool")) {
            // A non-empty toolCallId marks a single result and takes precedence over a group in
            // the metadata. A tool message with neither settles nothing and raises no issue.
            if (message.toolCallId && !message.toolCallId->isEmpty()) {
                const QString &id = *message.toolCallId;
                if (!pending.contains(id))
                    issues << at + QStringLiteral("] tool result 孤立: id=") + id + QStringLiteral(" 无对应 toolCall");
                else
                    pending.remove(id);
            } else if (const base::Json *results = toolResults(message)) {
                for (const base::Json &entry : *results) {
                    const std::optional<QString> id = entry.is_object() ? base::stringMember(entry, "toolCallId")
                                                                        : std::nullopt;
                    // Without an id there is nothing to match, so the entry is skipped here,
                    // though the message list still shows it with "?".
                    if (!id)
                        continue;
                    if (!pending.contains(*id))
                        issues << at + QStringLiteral("] tool result group 中孤立: id=") + *id;
                    else
                        pending.remove(*id);
                }
            }
        } else if (message.role == QStringLiteral("user") && !pending.isEmpty()) {
            // One issue names all open calls together, unlike the assistant case above, which adds
            // one per call.
            issues << at + QStringLiteral("] user 消息出现在 toolCalls 与 result 之间，未匹配: ") + pendingText();
            pending.clear();
        } else if (message.role == QStringLiteral("system") && !pending.isEmpty()) {
            issues << at + QStringLiteral("] system 消息插入 toolCalls 与 result 之间，未匹配: ") + pendingText();
            pending.clear();
        }
    }
    // Calls still open after the last message have no later message to expose them, so they are
    // reported here without an index.
    if (!pending.isEmpty())
        issues << QStringLiteral("序列末尾未匹配: ") + pendingText();

    QStringList lines;
    lines << QStringLiteral("=== 消息序列分析报告 ===")
          << QStringLiteral("员工: ") + (employeeName.isEmpty() ? QStringLiteral("unknown") : employeeName)
          << QStringLiteral("原始消息总数: ") + QString::number(messages.size()) << QString();
    if (!issues.isEmpty())
        lines << QStringLiteral("--- 问题 (%1) ---").arg(issues.size()) << issues;
    else
        lines << QStringLiteral("序列正常");
    lines << QString() << QStringLiteral("--- 原始消息列表 ---");
    for (int i = 0; i < messages.size(); ++i) {
        const agent::AgentMessage &message = messages[i];
        lines << QStringLiteral("  [%1] ").arg(i) + message.role + QLatin1Char('/') + message.type + detail(message);
    }
    // The flag comes from the same list as the issue section, so the two always agree.
    return {lines.join(QLatin1Char('\n')) + QLatin1Char('\n'), !issues.isEmpty(), int(messages.size())};
}

// The session id only labels the log entry on failure; the read itself goes through the proxy,
// which is tested for being alive and not disposed before use. After the wait the proxy is not
// touched again.
QCoro::Task<MessageSequenceReport> analyzeSessionMessages(agent::CachedAgentProxy *proxy, QString sessionId,
                                                          QString employeeName)
{
    QPointer<agent::CachedAgentProxy> guard(proxy);
    if (!guard || guard->isDisposed())
        co_return MessageSequenceReport{QStringLiteral("AgentProxy 不可用"), false, 0};
    QList<agent::AgentMessage> messages;
    try {
        messages = co_await guard->getSessionMessages();
    } catch (const std::exception &e) {
        // A read that fails is a report too, not an error thrown at the header.
        const QString error = base::errorMessage(e);
        AILogger::error(QStringLiteral("消息序列分析失败: ") + sessionId, error);
        co_return MessageSequenceReport{QStringLiteral("读取会话消息失败: ") + error, false, 0};
    }
    // Answered here with a short notice; analyzeAgentMessages() would give an empty list a full
    // report that calls the sequence sound.
    if (messages.isEmpty())
        co_return MessageSequenceReport{QStringLiteral("当前会话无消息"), false, 0};
    co_return analyzeAgentMessages(messages, employeeName);
}

} // namespace tavrio
