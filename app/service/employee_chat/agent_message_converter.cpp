/*
 * Turns stored agent messages into the list of chat messages the conversation shows. One pass over
 * the input picks a handler by type and role; a tool call becomes a chat message of its own and
 * waits in a pending list until a tool message answers it. After the pass, calls still waiting and
 * not running get a made-up "lost" result, and then the final status is written onto the call
 * messages, which were added before their outcome was known. The order matters: results are
 * matched only to calls already read, so the input must have calls ahead of their results.
 */
#include "app/service/employee_chat/agent_message_converter.h"

#include "app/service/employee_chat/chat_perf_log.h"
#include "base/clock.h"
#include "base/console.h"

#include "agent/src/agent/tool/tool_answer_bound.h"

#include <QHash>

#include <vector>

namespace tavrio {

namespace {

using base::Json;

// The stored time is in microseconds; the rest below a millisecond is cut off, so 1500999 becomes
// 1500 ms.
QDateTime timeOf(const agent::AgentMessage &m) { return QDateTime::fromMSecsSinceEpoch(m.createdAt.micros() / 1000); }

// Gives an object in each case, empty when metadata is missing or of another kind, so callers can
// look up keys without checking first.
Json metadataCopy(const agent::AgentMessage &m)
{
    return m.metadata && m.metadata->is_object() ? *m.metadata : Json::object();
}

// Accepts the JSON boolean true alone: the string "true", the number 1 and a missing key count as
// false.
bool isTrue(const Json &object, const char *key)
{
    return object.is_object() && object.contains(key) && object[key].is_boolean() && object[key].get<bool>();
}

std::optional<Json> textKeyedMap(const Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    return value;
}

// The state of one conversion. run() moves the output list out at its end, so an object serves for
// a single run.
class Conversion
{
public:
    Conversion(const QSet<QString> &calling) : _calling(calling) {}

    ConvertResult run(const QList<agent::AgentMessage> &messages)
    {
        // A guess at the size, as one assistant message can give several chat messages: 10
        // messages reserve room for 15. A longer result just grows the list.
        _out.reserve(messages.size() + messages.size() / 2);
        for (const agent::AgentMessage &m : messages) {
            if (m.role.isEmpty()) {
                base::printLine(QStringLiteral("[AgentMessageConverter] 跳过无角色消息: ") + m.id);
                ++_stats.skippedMessages;
            } else if (m.type == u"file") {
                // Tested ahead of the roles, so a file sent by the user or the assistant does not
                // end up in their text handlers.
                file(m);
            } else if (m.role == u"user") {
                user(m);
            } else if (m.role == u"assistant") {
                assistant(m);
            } else if (m.role == u"tool") {
                // A message with its own call id answers that one call; without it, the results
                // are in the metadata or the text answers the waiting calls together.
                if (m.toolCallId)
                    singleResult(m);
                else
                    groupedResult(m);
            } else if (m.role == u"system" && metadataCopy(m).value("trigger", std::string()) == "scheduled_task") {
                scheduledTask(m);
            } else {
                ++_stats.skippedMessages;
            }
        }
        // Has to run before settleCalls, which copies the statuses this step records for lost
        // calls.
        synthesize();
        settleCalls();
        return {std::move(_out), _stats};
    }

private:
    // A model may use one call id again in a later round or turn, so each
    // call is told apart by its own message id (`key`).
    struct PendingCall
    {
        QString id;
        QString name;
        // Message id, "_call_" and call id: call "c7" of message "a1" has the key "a1_call_c7". It
        // is also the id of the call's chat message, which is how settleCalls finds the status.
        QString key;
    };

    // The first message with an id wins; a later one is counted as a duplicate and the caller
    // drops it. Stored message ids and call keys share the one set.
    bool markSeen(const QString &id)
    {
        if (_seen.contains(id)) {
            ++_stats.duplicateMessages;
            return false;
        }
        _seen.insert(id);
        return true;
    }

    // A non-empty "processingError" wins over the error inside "retryProgress". The counts come
    // from "retryProgress" alone: {"attempt": 2, "maxRetries": 3} sets 2 and 3, and a missing or
    // non-numeric entry leaves its field untouched.
    void applyRetryFields(ChatMessage &out, const Json &meta)
    {
        std::optional<Json> progress;
        if (meta.contains("retryProgress"))
            progress = textKeyedMap(meta["retryProgress"]);
        if (auto error = base::stringMember(meta, "processingError"); error && !error->isEmpty())
            out.processingError = error;
        else if (progress) {
            if (auto e = base::stringMember(*progress, "error"); e && !e->isEmpty())
                out.processingError = e;
        }
        if (progress && progress->contains("attempt") && (*progress)["attempt"].is_number())
            out.retryCount = int((*progress)["attempt"].get<double>());
        if (progress && progress->contains("maxRetries") && (*progress)["maxRetries"].is_number())
            out.maxRetryCount = int((*progress)["maxRetries"].get<double>());
    }

    void user(const agent::AgentMessage &m)
    {
        if (!markSeen(m.id))
            return;
        ChatMessage out(m.id, ChatMessageRole::user, ChatMessageType::text, m.content.value_or(QString()), timeOf(m));
        const Json meta = metadataCopy(m);
        out.metadata = meta;
        out.processingStatus = AgentMessageConverter::statusFromStored(m.status);
        applyRetryFields(out, meta);
        _out.append(std::move(out));
        ++_stats.userMessages;
    }

    // The record a scheduled task puts into the conversation is the
    // schedule's text: it shows on the employee's side, never as the user's.
    void scheduledTask(const agent::AgentMessage &m)
    {
        if (!markSeen(m.id))
            return;
        ChatMessage out(m.id, ChatMessageRole::assistant, ChatMessageType::text, m.content.value_or(QString()), timeOf(m));
        out.metadata = metadataCopy(m);
        // The question of the task's turn: it reads how its run ended.
        out.processingStatus = AgentMessageConverter::statusFromStored(m.status);
        _out.append(std::move(out));
        ++_stats.assistantMessages;
    }

    // Gives the text first, then one chat message per tool call. A message with two calls and some
    // text becomes three, one with empty content just the two calls.
    void assistant(const agent::AgentMessage &m)
    {
        const Json meta = metadataCopy(m);
        // Drops the whole message, its tool calls included, so they never become pending.
        if (isTrue(meta, "localToolCall")) {
            ++_stats.skippedMessages;
            return;
        }
        const QString content = m.content.value_or(QString());
        if (!content.isEmpty()) {
            // A repeated message with text ends here, before its calls are looked at. One without
            // text is not marked by its own id; its calls are caught by their keys below.
            if (!markSeen(m.id))
                return;
            ChatMessage out(m.id, ChatMessageRole::assistant,
                            m.type == u"error" ? ChatMessageType::error : ChatMessageType::text, content, timeOf(m));
            out.metadata = meta;
            out.processingStatus = AgentMessageConverter::statusFromStored(m.status);
            applyRetryFields(out, meta);
            _out.append(std::move(out));
            ++_stats.assistantMessages;
        }
        if (!m.toolCalls)
            return;
        for (const agent::ToolCall &call : *m.toolCalls) {
            const QString id = m.id + QStringLiteral("_call_") + call.id;
            if (!markSeen(id))
                continue;
            // Three records of one call: _pending until a result comes, _status for its outcome,
            // _occurrences for the order of calls that share an id. They must be filled together,
            // since later steps look up one by the key of another.
            _pending.push_back({call.id, call.name, id});
            _status.insert(id, MessageProcessingStatus::processing);
            _occurrences[call.id].append(id);
            ChatMessage out(id, ChatMessageRole::assistant, ChatMessageType::functionCall,
                            QStringLiteral("Calling function: ") + call.name, timeOf(m));
            out.functionName = call.name;
            // Arguments that are not an object are shown as an empty one, so the field holds the
            // text of a JSON object in each case.
            out.functionArguments = base::jsonToString(call.arguments.is_object() ? call.arguments : Json::object());
            out.metadata = Json{{"toolCallId", base::toStd(call.id)}};
            // Provisional: settleCalls overwrites it at the end.
            out.processingStatus = MessageProcessingStatus::processing;
            _out.append(std::move(out));
            ++_stats.assistantMessages;
        }
    }

    // The latest call of that id still waiting for its result: a result
    // follows its own call, never one of an earlier round.
    std::optional<PendingCall> pendingCall(const QString &callId) const
    {
        // Walks from the newest call back. With "c1" called in a1 and a5 and both waiting, the
        // first result gets a5_call_c1 and the next one a1_call_c1. A copy is returned, so it
        // stays usable after dropPending erases the entry.
        for (auto it = _pending.rbegin(); it != _pending.rend(); ++it)
            if (it->id == callId)
                return *it;
        return std::nullopt;
    }

    // Goes by the key and not the call id, so an earlier call with the same id stays pending.
    void dropPending(const QString &key)
    {
        std::erase_if(_pending, [&](const PendingCall &p) { return p.key == key; });
    }

    // Looks at the calls read so far, answered or not. An id that was never called gives false.
    bool isLatestCall(const QString &callId, const QString &key) const
    {
        const auto it = _occurrences.find(callId);
        return it != _occurrences.end() && !it->isEmpty() && it->last() == key;
    }

    // The common shape of single, grouped and made-up results. Metadata is left to the caller, as
    // the three differ in it; a missing result stays missing rather than becoming empty text.
    ChatMessage resultMessage(const QString &id, const QString &name, bool isError, std::optional<QString> result,
                              const QDateTime &at)
    {
        ChatMessage out(id, ChatMessageRole::assistant, ChatMessageType::functionResult,
                        (isError ? QStringLiteral("Function error: ") : QStringLiteral("Function result: ")) + name, at);
        out.functionName = name;
        // A peer of an older build may still send a tool's whole huge answer:
        // the chat shows it as one answer is stored now.
        if (result && result->size() > agent::kToolAnswerMaxChars)
            result = agent::boundToolAnswer(std::move(*result));
        out.functionResult = std::move(result);
        out.processingStatus = isError ? MessageProcessingStatus::failed : MessageProcessingStatus::completed;
        return out;
    }

    // Settles the call the result answers: the pending one, else the latest of that id.
    void settleStatus(const QString &callId, const std::optional<PendingCall> &pending, bool isError)
    {
        // Stays empty when no call with that id was read, and then no status changes. A second
        // result for an answered call falls to the latest call of the id and replaces its status,
        // so a late error turns completed into failed.
        QString key;
        if (pending)
            key = pending->key;
        else if (const auto it = _occurrences.find(callId); it != _occurrences.end() && !it->isEmpty())
            key = it->last();
        if (!key.isEmpty() && _status.contains(key))
            _status.insert(key, isError ? MessageProcessingStatus::failed : MessageProcessingStatus::completed);
    }

    void singleResult(const agent::AgentMessage &m)
    {
        if (!markSeen(m.id))
            return;
        const Json meta = metadataCopy(m);
        // An "error" key counts as a failure by being there, whatever its value.
        const bool isError = isTrue(meta, "isError") || meta.contains("error");
        const QString callId = *m.toolCallId;
        const std::optional<PendingCall> pending = pendingCall(callId);
        settleStatus(callId, pending, isError);
        // The call's own name comes first, then the one stored with the result. A result without a
        // known call is still shown, under its stored name or "unknown".
        const QString name = pending && !pending->name.isEmpty() ? pending->name
                                                                 : m.toolName.value_or(QStringLiteral("unknown"));
        ChatMessage out = resultMessage(m.id, name, isError, m.content.value_or(QString()), timeOf(m));
        Json outMeta{{"isError", isError}};
        if (auto error = base::stringMember(meta, "error"))
            outMeta["errorMessage"] = base::toStd(*error);
        outMeta["toolCallId"] = base::toStd(callId);
        out.metadata = std::move(outMeta);
        _out.append(std::move(out));
        ++_stats.toolMessages;
        // Taken off the list so that synthesize does not add a lost result for an answered call.
        if (pending)
            dropPending(pending->key);
    }

    // Accepts the list itself or a string that holds it as JSON, such as "[{\"toolCallId\":
    // \"c1\"}]". Anything else gives an empty list, and the message then adds nothing.
    static Json resultsList(const Json &value)
    {
        if (value.is_array())
            return value;
        if (value.is_string()) {
            const auto parsed = base::tryParseJson(base::fromStd(value.get<std::string>()));
            if (parsed && parsed->is_array())
                return *parsed;
        }
        return Json::array();
    }

    // Text is taken as it is and other values as their JSON text, so 42 reads "42". A missing or
    // null entry gives no value, which is not the same as an empty string.
    static std::optional<QString> textOf(const Json &entry, const char *key)
    {
        if (!entry.is_object() || !entry.contains(key) || entry[key].is_null())
            return std::nullopt;
        const Json &v = entry[key];
        return v.is_string() ? base::fromStd(v.get<std::string>()) : base::jsonToString(v);
    }

    void groupedResult(const agent::AgentMessage &m)
    {
        const Json meta = metadataCopy(m);
        if (meta.contains("toolResults")) {
            for (const Json &entry : resultsList(meta["toolResults"])) {
                const std::optional<QString> callId = base::stringMember(entry, "toolCallId");
                const bool isError = entry.is_object() && entry.contains("isError") && entry["isError"] == true;
                // Looked up again for each entry, because the entry before may have taken its call
                // off the list.
                const std::optional<PendingCall> pending = callId ? pendingCall(*callId) : std::nullopt;
                if (callId)
                    settleStatus(*callId, pending, isError);
                QString name = pending && !pending->name.isEmpty()
                    ? pending->name
                    : base::stringMember(entry, "name").value_or(QStringLiteral("unknown"));
                // One stored message gives several results, so the call id is added to keep them
                // apart: t1 answering c1 and c2 gives t1_c1 and t1_c2. An entry without a call id
                // ends in "_null".
                ChatMessage out = resultMessage(m.id + QStringLiteral("_") + callId.value_or(QStringLiteral("null")),
                                                name, isError, textOf(entry, "content"), timeOf(m));
                Json outMeta{{"isError", isError}};
                if (callId)
                    outMeta["toolCallId"] = base::toStd(*callId);
                out.metadata = std::move(outMeta);
                _out.append(std::move(out));
                ++_stats.toolMessages;
                if (pending)
                    dropPending(pending->key);
            }
            return;
        }
        // Without listed results the text needs a waiting call to belong to; with none it is
        // skipped.
        if (_pending.empty()) {
            ++_stats.skippedMessages;
            return;
        }
        // Each waiting call gets the same text as its result and counts as completed, since this
        // form carries no error flag per call.
        for (const PendingCall &p : _pending) {
            ChatMessage out = resultMessage(m.id + QStringLiteral("_") + p.id,
                                            p.name.isEmpty() ? QStringLiteral("unknown") : p.name, false,
                                            m.content.value_or(QString()), timeOf(m));
            out.metadata = Json{{"toolCallId", base::toStd(p.id)}};
            _status.insert(p.key, MessageProcessingStatus::completed);
            _out.append(std::move(out));
            ++_stats.toolMessages;
        }
        // Cleared after the loop, as removing entries inside it would break the iteration.
        _pending.clear();
    }

    void file(const agent::AgentMessage &m)
    {
        chatPerfLine(QStringLiteral("[AgentMessageConverter] 文件消息: ") + m.id + QStringLiteral(" role=") + m.role);
        if (!markSeen(m.id))
            return;
        const Json meta = metadataCopy(m);
        // The file name falls back to the message's content, and to empty text without either.
        const QString name = base::stringMember(meta, "fileName").value_or(m.content.value_or(QString()));
        ChatMessage out(m.id, m.role == u"assistant" ? ChatMessageRole::assistant : ChatMessageRole::user,
                        ChatMessageType::file, QStringLiteral("[文件] ") + name, timeOf(m));
        out.metadata = meta;
        _out.append(std::move(out));
        // Files are counted here for either role, also when the assistant sent them.
        ++_stats.userMessages;
    }

    void synthesize()
    {
        if (_pending.empty())
            return;
        // Only the latest call of a running id is the one running.
        std::erase_if(_pending,
                      [&](const PendingCall &p) { return _calling.contains(p.id) && isLatestCall(p.id, p.key); });
        if (_pending.empty())
            return;
        // A made-up result takes the time of its call, so converting the same history again gives
        // the same time and not that of the conversion.
        QHash<QString, QDateTime> callTimes;
        for (const ChatMessage &m : std::as_const(_out))
            if (m.type == ChatMessageType::functionCall)
                callTimes.insert(m.id, m.createdAt);
        QSet<QString> made;
        for (const PendingCall &p : _pending) {
            // Ids stay unique when calls of one id lost their results in several rounds.
            QString id = QStringLiteral("synthetic_result_") + p.id;
            // With "c1" lost in both a1 and a5, the ids are synthetic_result_c1 and
            // synthetic_result_a5_call_c1.
            if (made.contains(id))
                id = QStringLiteral("synthetic_result_") + p.key;
            made.insert(id);
            ChatMessage out = resultMessage(id, p.name.isEmpty() ? QStringLiteral("unknown") : p.name, false,
                                            AgentMessageConverter::kLostResultText,
                                            callTimes.value(p.key, base::Clock::current().nowLocal()));
            // "resultLost" tells this result apart from one a tool really gave, as its status is
            // completed like theirs.
            out.metadata = Json{{"toolCallId", base::toStd(p.id)}, {"resultLost", true}};
            _status.insert(p.key, MessageProcessingStatus::completed);
            _out.append(std::move(out));
            ++_stats.toolMessages;
        }
        _pending.clear();
    }

    void settleCalls()
    {
        for (ChatMessage &m : _out) {
            if (m.type != ChatMessageType::functionCall || !m.metadata)
                continue;
            const auto id = base::stringMember(*m.metadata, "toolCallId");
            if (!id)
                continue;
            // A running id wins over a recorded status, but just for its latest call; earlier
            // calls with that id keep their own outcome. A call with no record counts as
            // interrupted.
            if (_calling.contains(*id) && isLatestCall(*id, m.id))
                m.processingStatus = MessageProcessingStatus::processing;
            else
                m.processingStatus = _status.value(m.id, MessageProcessingStatus::interrupted);
        }
    }

    // A reference to the caller's set, which must outlive the conversion.
    const QSet<QString> &_calling;
    QList<ChatMessage> _out;
    ConvertStats _stats;
    QSet<QString> _seen;
    std::vector<PendingCall> _pending; // insertion order
    QHash<QString, MessageProcessingStatus> _status; // by the call's own message id
    QHash<QString, QStringList> _occurrences;       // call id -> its calls' message ids, in order
};

} // namespace

// Several stored words share a status: "pending" reads as queued, "streaming" as processing,
// "sendFailed" as failed. A missing or unknown word counts as completed, so such a message does
// not seem to be in progress.
MessageProcessingStatus AgentMessageConverter::statusFromStored(const std::optional<QString> &status)
{
    static const QHash<QString, MessageProcessingStatus> table{
        {QStringLiteral("queued"), MessageProcessingStatus::queued},
        {QStringLiteral("pending"), MessageProcessingStatus::queued},
        {QStringLiteral("processing"), MessageProcessingStatus::processing},
        {QStringLiteral("streaming"), MessageProcessingStatus::processing},
        {QStringLiteral("retrying"), MessageProcessingStatus::retrying},
        {QStringLiteral("completed"), MessageProcessingStatus::completed},
        {QStringLiteral("failed"), MessageProcessingStatus::failed},
        {QStringLiteral("sendFailed"), MessageProcessingStatus::failed},
        {QStringLiteral("interrupted"), MessageProcessingStatus::interrupted},
        {QStringLiteral("revoked"), MessageProcessingStatus::revoked}};
    return status ? table.value(*status, MessageProcessingStatus::completed) : MessageProcessingStatus::completed;
}

// Each call starts from a fresh Conversion, so ids seen and calls pending do not carry over; pass
// the whole history, or a result may miss its call. callingToolIds holds the call ids running now,
// which keeps them from being given a lost result.
ConvertResult AgentMessageConverter::convert(const QList<agent::AgentMessage> &messages,
                                             const QSet<QString> &callingToolIds)
{
    chatPerfLine(QStringLiteral("[AgentMessageConverter] 开始转换 %1 条消息").arg(messages.size()));
    ConvertResult result = Conversion(callingToolIds).run(messages);
    const ConvertStats &s = result.stats;
    chatPerfLine(QStringLiteral("[AgentMessageConverter] 转换完成 %1 -> %2 (user=%3 assistant=%4 tool=%5 skipped=%6 "
                                   "duplicate=%7)")
                        .arg(messages.size())
                        .arg(result.messages.size())
                        .arg(s.userMessages)
                        .arg(s.assistantMessages)
                        .arg(s.toolMessages)
                        .arg(s.skippedMessages)
                        .arg(s.duplicateMessages));
    return result;
}

} // namespace tavrio
