/*
 * Turns stored conversation messages into a list for a language model in which tool calls and tool
 * results pair up. sanitizeForLlm first reduces each call to one result, then walks the list
 * tracking unanswered ids, and hands its output to _validateStrictSequence, which places results
 * right after their calls. Calls without a result are cut from their assistant message and
 * described in a note in its text; results without a call are dropped. toLlmMessageList converts
 * message by message and does no pairing of its own, so the list has to be repaired before it.
 * Messages are passed along in new lists, and apart from the logger no state outlives a run.
 */
#include "agent/src/shared/llm_message_mapper.h"

#include "agent/src/utils/logger.h"

#include "base/date_time.h"

#include <map>

namespace agent {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("LlmMessageMapper"));
    return logger;
}

// Code that passed this test reads toolCalls without checking it again, so it has to keep covering
// both the unset and the empty list.
bool hasCalls(const ChatMessage &m)
{
    return m.role == MessageRole::assistant && m.toolCalls && !m.toolCalls->isEmpty();
}

// Whitespace alone counts as blank, just like missing text.
bool blank(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

QString listText(const QStringList &ids)
{
    return u'{' + ids.join(QStringLiteral(", ")) + u'}';
}

QString flag(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString roleText(MessageRole role)
{
    return QStringLiteral("MessageRole.") + messageRoleName(role);
}

// Keeps the id, employee, time and device of the source and lets the factory join the content anew
// from the remaining results. Other fields, such as metadata, are not carried over.
ChatMessage rebuiltGroup(const ChatMessage &from, QList<ToolResult> results)
{
    ChatMessage g = ChatMessage::toolResultGroup(from.id, from.employeeId, std::move(results), from.createdAt,
                                                 from.deviceId);
    return g;
}

// Strings appear without JSON quotes, other values as JSON text; both are cut after 80 UTF-16
// units.
QString valueText(const base::Json &v)
{
    QString text = v.is_string() ? base::fromStd(v.get<std::string>()) : base::fromStd(v.dump());
    if (text.size() > 80)
        text = text.left(80) + QStringLiteral("...");
    return text;
}

// Shows at most three arguments. A call with four lists three of them and then the total, 4;
// arguments that are not an object leave the brackets empty.
QString describe(const ToolCall &call)
{
    QStringList args;
    int count = 0;
    const int total = call.arguments.is_object() ? int(call.arguments.size()) : 0;
    if (call.arguments.is_object()) {
        for (auto it = call.arguments.begin(); it != call.arguments.end() && count < 3; ++it, ++count)
            args.append(base::fromStd(it.key()) + u'=' + valueText(it.value()));
    }
    QString inner = args.join(QStringLiteral(", "));
    if (total > 3)
        inner += QStringLiteral(", ...(共%1个参数)").arg(total);
    return call.name + u'(' + inner + u')';
}

// Blank content is replaced by the note; other text stays and the note follows on a new line.
QString withNote(const std::optional<QString> &content, const QString &note)
{
    return blank(content) ? note : *content + u'\n' + note;
}

// Adds the thinking text and its signature, which is looked up in metadata and stays empty if it
// is missing or not a string. A message without thinking comes back unchanged.
LlmMessage attachThinking(LlmMessage message, const ChatMessage &m, std::optional<LLMProvider> provider)
{
    if (!m.thinking || m.thinking->isEmpty())
        return message;
    QString signature;
    if (m.metadata && m.metadata->is_object() && m.metadata->contains(kThinkingSignatureKey)
        && (*m.metadata)[kThinkingSignatureKey].is_string())
        signature = base::fromStd((*m.metadata)[kThinkingSignatureKey].get<std::string>());
    // An unset provider is treated like any provider other than anthropic, so it loses the
    // "anthropic" extension.
    message.withThinking(*m.thinking, signature);
    // Each kind reads only its own extra.
    message.extensions.remove(provider == LLMProvider::anthropic ? QStringLiteral("deepseek")
                                                                 : QStringLiteral("anthropic"));
    return message;
}

// Wraps the text in an object with one key: "ok" becomes {"result":"ok"}, and the text of a failed
// call goes under "error". dump() does the escaping.
QString resultArguments(const QString &content, bool isError)
{
    base::Json j = base::Json::object();
    j[isError ? "error" : "result"] = base::toStd(content);
    return base::fromStd(j.dump());
}

// Position of one result in the list being validated, together with the call it answers.
struct ResultInfo
{
    QString callId;
    qsizetype messageIndex = 0;
    // Index within a group; a message with a single result uses 0.
    qsizetype resultIndex = 0;
    // The assistant message whose call this answers: the nearest one before it
    // with that id, or -1. Servers that number calls per response reuse ids in
    // later turns, so an id alone does not name a call across the history.
    qsizetype ownerIndex = -1;
    // Names a result by position, such as "4:0", because call ids can repeat. It holds only for
    // the list the indexes were taken from.
    QString key() const { return QString::number(messageIndex) + u':' + QString::number(resultIndex); }
};

} // namespace

// Folds each run of single tool results into one group. Groups that exist already and other
// messages pass unchanged and end the run: user, result a, result b, assistant becomes user, group
// of a and b, assistant. A lone result becomes a group of one.
QList<ChatMessage> LlmMessageMapper::mergeConsecutiveToolResults(const QList<ChatMessage> &messages)
{
    if (messages.isEmpty())
        return messages;
    QList<ChatMessage> out;
    QList<ToolResult> run;
    auto close = [&](bool followed) {
        if (run.isEmpty())
            return;
        // The group borrows its first result's call id when another message follows, and gets an
        // empty id at the end of the list.
        const QString id = followed ? run.first().toolCallId : QString();
        ChatMessage g = ChatMessage::toolResultGroup(id, QString(), run, base::DateTime::now());
        out.append(g);
        // Emptied so the next run starts fresh and a further close adds nothing.
        run.clear();
    };
    for (const ChatMessage &m : messages) {
        if (m.role == MessageRole::tool && !m.isToolResultGroup()) {
            run.append(
                ToolResult{m.toolCallId.value_or(QString()), m.content.value_or(QString()), m.isError(), m.toolName});
            continue;
        }
        close(true);
        out.append(m);
    }
    // A run that reaches the end of the list has no later message to close it.
    close(false);
    return out;
}

// Tells the model that these tools were called already, that their results were removed, and that
// it should not call them again.
QString LlmMessageMapper::_strippedNote(const QList<ToolCall> &calls)
{
    QStringList parts;
    for (const ToolCall &c : calls)
        parts.append(describe(c));
    return QStringLiteral("[已调用工具: ") + parts.join(QStringLiteral("; "))
           + QStringLiteral("，但结果因消息序列修复被移除，请勿重复调用]");
}

// Turns the message into plain text and describes its calls in a note after the content. An index
// out of range or a message without calls changes nothing.
void LlmMessageMapper::_stripAssistantToolCallsAt(QList<ChatMessage> &messages, qsizetype index)
{
    if (index < 0 || index >= messages.size() || !hasCalls(messages[index]))
        return;
    const ChatMessage &m = messages[index];
    // m refers to the element being replaced. That works because copyWith builds the complete new
    // message before the assignment overwrites the old one.
    messages[index] = m.copyWith({.type = QStringLiteral("text"),
                                  .content = withNote(m.content, _strippedNote(*m.toolCalls)),
                                  .clearToolCalls = true});
}

// Searches backwards for the nearest message with calls. A stripped message no longer counts as
// one, so a second run would reach the next older one.
void LlmMessageMapper::_stripLastAssistantToolCalls(QList<ChatMessage> &messages)
{
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        if (hasCalls(messages[i])) {
            _stripAssistantToolCallsAt(messages, i);
            return;
        }
    }
}

// Removes only the calls named in unmatched. With calls a and b and b unmatched, a stays and b
// moves into the note.
void LlmMessageMapper::_stripUnmatchedToolCallsAt(QList<ChatMessage> &messages, qsizetype index,
                                                  const QSet<QString> &unmatched)
{
    if (index < 0 || index >= messages.size() || !hasCalls(messages[index]))
        return;
    const ChatMessage &m = messages[index];
    QList<ToolCall> kept;
    QList<ToolCall> removed;
    for (const ToolCall &c : *m.toolCalls)
        (unmatched.contains(c.id) ? removed : kept).append(c);
    // With no call left, the full strip takes over, since it also sets the type back to "text".
    if (kept.isEmpty()) {
        _stripAssistantToolCallsAt(messages, index);
        return;
    }
    messages[index] = m.copyWith({.content = withNote(m.content, _strippedNote(removed)), .toolCalls = kept});
}

// Reduces each call to one result. A first pass files the results by call, then one is chosen per
// call, and a second pass copies the list without the others. Results whose id has no earlier call
// are not filed and pass through for the caller to judge.
QList<ChatMessage> LlmMessageMapper::_keepOneResultPerCall(const QList<ChatMessage> &messages)
{
    // Each result filed under the call it answers: the nearest earlier call with its id.
    struct Filed
    {
        qsizetype messageIndex;
        qsizetype resultIndex; // -1 for a single result message
        bool cancelled;
    };
    // The latest message that used each id. A reused id moves on to the newer message: with call x
    // at 0, its result at 1, call x again at 4 and a result at 5, each call has one result and
    // nothing is dropped.
    QHash<QString, qsizetype> lastCaller;
    // Keyed by message index and id together, because an id alone may stand for several calls.
    std::map<std::pair<qsizetype, QString>, QList<Filed>> byCall;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const ChatMessage &m = messages[i];
        if (hasCalls(m)) {
            for (const ToolCall &c : *m.toolCalls)
                lastCaller[c.id] = i;
        } else if (m.role == MessageRole::tool && m.isToolResultGroup()) {
            for (qsizetype r = 0; r < m.toolResults->size(); ++r) {
                const ToolResult &result = m.toolResults->at(r);
                if (const auto owner = lastCaller.find(result.toolCallId); owner != lastCaller.end())
                    byCall[{*owner, result.toolCallId}].append({i, r, result.isCancelled()});
            }
        } else if (m.role == MessageRole::tool) {
            const QString id = m.toolCallId.value_or(QString());
            // A single result is wrapped in a ToolResult so that the isCancelled() test used for
            // groups applies to it too, but only if it is an error.
            const bool cancelled = m.isError() && ToolResult{id, m.content.value_or(QString()), true}.isCancelled();
            if (const auto owner = lastCaller.find(id); owner != lastCaller.end())
                byCall[{*owner, id}].append({i, -1, cancelled});
        }
    }
    QSet<QPair<qsizetype, qsizetype>> dropped;
    for (const auto &[call, filed] : byCall) {
        if (filed.size() < 2)
            continue;
        // Prefers the first result that was not cancelled and falls back to the first one if all
        // were. Cancelled, real, real keeps index 1.
        const auto real = std::find_if(filed.begin(), filed.end(), [](const Filed &f) { return !f.cancelled; });
        const qsizetype kept = real == filed.end() ? 0 : real - filed.begin();
        for (qsizetype k = 0; k < filed.size(); ++k)
            if (k != kept)
                dropped.insert({filed[k].messageIndex, filed[k].resultIndex});
        log().warn(QStringLiteral("sanitizeForLlm: toolCallId=%1 有 %2 条结果，只保留一条")
                       .arg(call.second)
                       .arg(filed.size()));
    }
    if (dropped.isEmpty())
        return messages;
    QList<ChatMessage> out;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const ChatMessage &m = messages[i];
        if (m.role != MessageRole::tool) {
            out.append(m);
        } else if (!m.isToolResultGroup()) {
            // -1 is the index under which a single result was filed above.
            if (!dropped.contains({i, -1}))
                out.append(m);
        } else {
            QList<ToolResult> kept;
            for (qsizetype r = 0; r < m.toolResults->size(); ++r)
                if (!dropped.contains({i, r}))
                    kept.append(m.toolResults->at(r));
            // An untouched group keeps its own message, a shortened one is rebuilt so that its
            // content matches, and one left without results disappears.
            if (kept.size() == m.toolResults->size())
                out.append(m);
            else if (!kept.isEmpty())
                out.append(rebuiltGroup(m, kept));
        }
    }
    return out;
}

// Walks the list with pending holding the ids that were called but not yet answered. Outside
// cross-round mode, a new calling assistant, a user or system message, or the end of the list
// strips the last calling assistant if ids are still pending. With calls a and b, a result for a
// and then a user message, both calls are stripped, and the result for a is dropped later by
// _validateStrictSequence.
QList<ChatMessage> LlmMessageMapper::sanitizeForLlm(const QList<ChatMessage> &input, bool strictMode,
                                                    const std::optional<QSet<QString>> &knownToolCallIds)
{
    if (input.isEmpty())
        return input;
    // Has to run first: the loop below accepts the first result it meets for an id, even a
    // cancelled one with a real one behind it.
    const QList<ChatMessage> messages = _keepOneResultPerCall(input);
    // Needs both a non-strict call and a non-empty set of known ids; otherwise the loop treats
    // pending ids strictly.
    const bool crossRound = !strictMode && knownToolCallIds && !knownToolCallIds->isEmpty();
    auto known = [&](const QString &id) { return crossRound && knownToolCallIds->contains(id); };
    QStringList pending;
    QList<ChatMessage> out;
    for (const ChatMessage &m : messages) {
        if (hasCalls(m)) {
            QStringList ids;
            for (const ToolCall &c : *m.toolCalls)
                ids.append(c.id);
            if (!pending.isEmpty()) {
                if (crossRound) {
                    log().debug(QStringLiteral("sanitizeForLlm: 跨轮次模式，保留之前未匹配的 expectedIds=")
                                + listText(pending) + QStringLiteral(", 新增 toolCallIds=") + listText(ids));
                } else {
                    log().warn(QStringLiteral("sanitizeForLlm: 新 assistant(toolCalls) 但有未匹配的 expectedIds=")
                               + listText(pending) + QStringLiteral(", 新 toolCallIds=") + listText(ids)
                               + QStringLiteral(", strictMode=") + flag(strictMode)
                               + QStringLiteral(", 触发 _stripLastAssistantToolCalls"));
                    // m is not in out yet, so the strip reaches the earlier assistant message and
                    // not the new one.
                    _stripLastAssistantToolCalls(out);
                    // These ids are given up, so a late result for them counts as an orphan unless
                    // a later message calls them again.
                    pending.clear();
                }
            }
            for (const QString &id : ids)
                if (!pending.contains(id))
                    pending.append(id);
            out.append(m);
        } else if (m.role == MessageRole::tool && !m.isToolResultGroup()) {
            const QString id = m.toolCallId.value_or(QString());
            // An empty id is refused in a single result, even if a call with an empty id is
            // pending.
            if (!id.isEmpty() && (pending.contains(id) || known(id))) {
                pending.removeAll(id);
                out.append(m);
            } else {
                log().warn(QStringLiteral("sanitizeForLlm: 丢弃孤立 tool result (toolCallId=") + id + u')');
            }
        } else if (m.role == MessageRole::tool) {
            QList<ToolResult> kept;
            for (const ToolResult &r : *m.toolResults) {
                // Each result of a group is judged on its own. An accepted id leaves pending, so a
                // second result with it is refused unless the id is known.
                if (pending.contains(r.toolCallId) || known(r.toolCallId)) {
                    pending.removeAll(r.toolCallId);
                    kept.append(r);
                }
            }
            if (kept.isEmpty()) {
                log().warn(QStringLiteral("sanitizeForLlm: 丢弃孤立 tool result group (无匹配 toolCallId)"));
            } else if (kept.size() == m.toolResults->size()) {
                out.append(m);
            } else {
                log().warn(QStringLiteral("sanitizeForLlm: 部分 tool result 孤立，保留 %1/%2 条")
                               .arg(kept.size())
                               .arg(m.toolResults->size()));
                out.append(rebuiltGroup(m, kept));
            }
        } else {
            if (!pending.isEmpty()) {
                if (crossRound) {
                    log().debug(QStringLiteral("sanitizeForLlm: 跨轮次模式，遇到 ") + roleText(m.role)
                                + QStringLiteral(" 消息时保留未匹配的 expectedIds=") + listText(pending));
                } else {
                    log().warn(QStringLiteral("sanitizeForLlm: 遇到 ") + roleText(m.role)
                               + QStringLiteral(" 消息但有未匹配的 toolCallIds=") + listText(pending)
                               + QStringLiteral(", msgId=") + m.id
                               + QStringLiteral(", contentLength=%1").arg(m.content.value_or(QString()).size())
                               + QStringLiteral(", strictMode=") + flag(strictMode)
                               + QStringLiteral(", 触发 _stripLastAssistantToolCalls"));
                    _stripLastAssistantToolCalls(out);
                    // Without this, the next message would strip a further, older assistant
                    // message for the same ids.
                    pending.clear();
                }
            }
            out.append(m);
        }
    }
    // The list ended with open calls, so no later message could trigger the strip.
    if (!pending.isEmpty() && !crossRound) {
        log().warn(QStringLiteral("sanitizeForLlm: 序列末尾仍有未匹配的 toolCallIds=") + listText(pending)
                   + QStringLiteral(", 总消息数=%1").arg(messages.size()) + QStringLiteral(", strictMode=")
                   + flag(strictMode) + QStringLiteral(", 触发 _stripLastAssistantToolCalls"));
        _stripLastAssistantToolCalls(out);
    }
    // The loop can leave results whose calls were stripped after the results had been accepted;
    // this pass removes them.
    return _validateStrictSequence(out);
}

// Makes the results follow directly after the assistant message that called for them. The first
// pass records where each result is; the second emits the messages in order, pulls results forward
// to their call and skips them when it reaches their old place. Call a, user, result a becomes
// call a, result a, user.
QList<ChatMessage> LlmMessageMapper::_validateStrictSequence(const QList<ChatMessage> &messages)
{
    // 1. Every result position, filed by call id in list order, with the call it answers.
    QHash<QString, QList<ResultInfo>> byCall;
    // The same records filed by message, for the moment the second pass reaches a tool message.
    QHash<qsizetype, QList<ResultInfo>> byMessage;
    QHash<QString, qsizetype> lastCaller;
    auto file = [&](const QString &callId, qsizetype i, qsizetype r) {
        // lastCaller has seen only the messages before this one, so a result that stands ahead of
        // its call gets -1 and is never collected.
        const ResultInfo info{callId, i, r, lastCaller.value(callId, -1)};
        byCall[info.callId].append(info);
        byMessage[i].append(info);
    };
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const ChatMessage &m = messages[i];
        if (hasCalls(m)) {
            for (const ToolCall &c : *m.toolCalls)
                lastCaller[c.id] = i;
            continue;
        }
        if (m.role != MessageRole::tool)
            continue;
        if (m.isToolResultGroup()) {
            for (qsizetype r = 0; r < m.toolResults->size(); ++r)
                file(m.toolResults->at(r).toolCallId, i, r);
        } else {
            // A single result is filed at 0 here, not at -1 as in _keepOneResultPerCall; the
            // indexes of the two functions are not exchanged.
            file(m.toolCallId.value_or(QString()), i, 0);
        }
    }
    QList<ChatMessage> out;
    // emitted holds the ids of calls that were output with a result, consumed the positions of
    // results already dealt with. What is output depends on consumed; emitted only decides whether
    // a warning is logged.
    QSet<QString> emitted;
    QSet<QString> consumed;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const ChatMessage &m = messages[i];
        if (hasCalls(m)) {
            QStringList ids;
            for (const ToolCall &c : *m.toolCalls)
                if (!ids.contains(c.id))
                    ids.append(c.id);
            QStringList matched;
            QStringList unmatched;
            QList<ResultInfo> collected;
            for (const QString &id : ids) {
                bool any = false;
                for (const ResultInfo &info : byCall.value(id)) {
                    // The owner test keeps a reused id from pulling in the result of an earlier or
                    // later call with the same id.
                    if (info.ownerIndex == i && !consumed.contains(info.key())) {
                        collected.append(info);
                        any = true;
                    }
                }
                (any ? matched : unmatched).append(id);
            }
            if (matched.isEmpty()) {
                log().warn(QStringLiteral("_validateStrictSequence: assistant(toolCalls) 全部未匹配 tool_use_ids=")
                           + u'[' + ids.join(QStringLiteral(", ")) + QStringLiteral("]，strip 所有 toolCalls"));
                out.append(m);
                // The strip helper changes a list in place, so the message is appended to out
                // first and the input stays as it was.
                _stripAssistantToolCallsAt(out, out.size() - 1);
                continue;
            }
            out.append(m);
            if (!unmatched.isEmpty()) {
                log().warn(QStringLiteral("_validateStrictSequence: assistant(toolCalls) 部分未匹配 matched=") + u'['
                           + matched.join(QStringLiteral(", ")) + QStringLiteral("], unmatched=[")
                           + unmatched.join(QStringLiteral(", ")) + QStringLiteral("]，strip 未匹配的 toolCalls"));
                _stripUnmatchedToolCallsAt(out, out.size() - 1, QSet<QString>(unmatched.begin(), unmatched.end()));
            }
            for (const QString &id : matched)
                emitted.insert(id);
            // Consume the collected results, grouped by the message they came from.
            std::vector<std::pair<qsizetype, QList<qsizetype>>> filed;
            // Groups by source message in the order of first collection. For calls a, b and c,
            // with a and c in message 3 and b in message 4, filed becomes 3 with results 0 and 1,
            // then 4 with result 0.
            for (const ResultInfo &info : collected) {
                if (consumed.contains(info.key()))
                    continue;
                consumed.insert(info.key());
                auto it = std::find_if(filed.begin(), filed.end(),
                                       [&](const auto &p) { return p.first == info.messageIndex; });
                if (it == filed.end())
                    filed.push_back({info.messageIndex, {info.resultIndex}});
                else
                    it->second.append(info.resultIndex);
            }
            for (const auto &[index, results] : filed) {
                const ChatMessage &source = messages[index];
                if (!source.isToolResultGroup()) {
                    out.append(source);
                    continue;
                }
                // Takes only the results this assistant message collected; others in the same
                // group may answer a different message or none.
                QList<ToolResult> kept;
                for (qsizetype r : results)
                    kept.append(source.toolResults->at(r));
                out.append(rebuiltGroup(source, kept));
            }
        } else if (m.role == MessageRole::tool) {
            // Results that answer an earlier call were consumed when that call was output. What is
            // left here has no call before it and is dropped; the warning is skipped if one of the
            // message's ids was output with a call.
            const QList<ResultInfo> &infos = byMessage[i];
            const bool allConsumed = std::all_of(infos.begin(), infos.end(),
                                                 [&](const ResultInfo &r) { return consumed.contains(r.key()); });
            if (allConsumed)
                continue;
            QStringList ids;
            bool anyEmitted = false;
            for (const ResultInfo &info : infos) {
                ids.append(info.callId);
                anyEmitted = anyEmitted || emitted.contains(info.callId);
                consumed.insert(info.key());
            }
            if (!anyEmitted)
                log().warn(QStringLiteral("_validateStrictSequence: 丢弃孤立 tool_result tool_use_ids=") + u'['
                           + ids.join(QStringLiteral(", ")) + QStringLiteral("]（无匹配的 assistant(toolCalls)）"));
        } else {
            out.append(m);
        }
    }
    return out;
}

// Skips an assistant message that has no text, calls or thinking, which toLlmMessage would turn
// into a single space.
QList<LlmMessage> LlmMessageMapper::toLlmMessageList(const QList<ChatMessage> &messages,
                                                     std::optional<LLMProvider> provider)
{
    QList<LlmMessage> out;
    for (const ChatMessage &m : messages) {
        if (m.role == MessageRole::assistant) {
            const bool calls = hasCalls(m);
            // The single form of a call, kept in the message's own fields instead of a list.
            const bool single = m.toolCallId && m.toolName;
            if (blank(m.content) && !calls && !single && blank(m.thinking)) {
                log().warn(QStringLiteral("toLlmMessageList: 跳过空 assistant 消息 (id=") + m.id + u')');
                continue;
            }
            if (!blank(m.thinking))
                log().debug(QStringLiteral("toLlmMessageList: assistant 消息有 thinking (%1 chars), hasContent=")
                                .arg(m.thinking->size())
                            + flag(!blank(m.content)) + QStringLiteral(", hasToolCalls=") + flag(calls)
                            + QStringLiteral(", provider=")
                            + (provider ? llmProviderName(*provider) : QStringLiteral("null")));
        }
        out.append(toLlmMessage(m, provider));
    }
    return out;
}

// Counterpart of attachThinking, storing the signature under the key that is read there. An empty
// signature gives no metadata at all instead of an entry with empty text.
std::optional<base::Json> LlmMessageMapper::thinkingMetadata(const QString &signature)
{
    if (signature.isEmpty())
        return std::nullopt;
    return base::Json{{kThinkingSignatureKey, base::toStd(signature)}};
}

// Chooses the form by role. An assistant message becomes a tool use from its call list or, without
// a list, from its single call; otherwise it is plain text. A list in which every name is blank
// goes straight to plain text, without a look at the single call.
LlmMessage LlmMessageMapper::toLlmMessage(const ChatMessage &m, std::optional<LLMProvider> provider)
{
    auto plain = [&]() {
        // Blank content is sent as one space, so the text of a plain assistant message is never
        // empty.
        const QString text = blank(m.content) ? QStringLiteral(" ") : *m.content;
        return attachThinking(LlmMessage::assistant(text), m, provider);
    };
    switch (m.role) {
    case MessageRole::user: return LlmMessage::user(m.content.value_or(QString()));
    case MessageRole::system:
        // Sent as a system text, some providers would fold it into their
        // instructions and leave the task's turn without a request.
        if (m.isScheduledTaskRecord())
            return LlmMessage::user(m.content.value_or(QString()));
        return LlmMessage::system(m.content.value_or(QString()));
    case MessageRole::tool: {
        // A group becomes one message: the texts joined by line breaks, and one entry per result
        // with its call id, tool name and the text again as JSON. A missing or empty name is sent
        // as "unknown".
        if (m.isToolResultGroup()) {
            QStringList texts;
            QList<LlmToolCall> calls;
            for (const ToolResult &r : *m.toolResults) {
                texts.append(r.content);
                calls.append({r.toolCallId, QStringLiteral("function"),
                              r.name && !r.name->isEmpty() ? *r.name : QStringLiteral("unknown"),
                              resultArguments(r.content, r.isError)});
            }
            return LlmMessage::toolResult(texts.join(u'\n'), calls);
        }
        const QString content = m.content.value_or(QString());
        const QString name = m.toolName && !m.toolName->isEmpty() ? *m.toolName : QStringLiteral("unknown");
        // Same shape as a group, with one entry.
        return LlmMessage::toolResult(content, {{m.toolCallId.value_or(QString()), QStringLiteral("function"), name,
                                                 resultArguments(content, m.isError())}});
    }
    case MessageRole::assistant: break;
    }
    if (hasCalls(m)) {
        QList<LlmToolCall> calls;
        // Calls with a blank name are left out and the others stay, so a list with "search" and ""
        // sends one call.
        for (const ToolCall &c : *m.toolCalls)
            if (!c.name.trimmed().isEmpty())
                calls.append({c.id, QStringLiteral("function"), c.name, base::fromStd(c.arguments.dump())});
        if (!calls.isEmpty())
            return attachThinking(LlmMessage::toolUse(m.content.value_or(QString()), calls), m, provider);
        log().warn(QStringLiteral("toLlmMessage: assistant 消息的所有 toolCall name 为空，降级为纯文本 (id=") + m.id
                   + u')');
        return plain();
    }
    // Reached only by an assistant message without a call list.
    if (m.toolCallId && m.toolName) {
        if (!m.toolName->trimmed().isEmpty()) {
            // Missing arguments are sent as an empty JSON object, so the field still holds valid
            // JSON.
            const QString args = m.toolArguments ? base::fromStd(m.toolArguments->dump()) : QStringLiteral("{}");
            return attachThinking(LlmMessage::toolUse(m.content.value_or(QString()),
                                                      {{*m.toolCallId, QStringLiteral("function"), *m.toolName, args}}),
                                  m, provider);
        }
        log().warn(QStringLiteral("toLlmMessage: 单工具调用的 toolName 为空，降级为纯文本 (id=") + m.id + u')');
    }
    return plain();
}

} // namespace agent
