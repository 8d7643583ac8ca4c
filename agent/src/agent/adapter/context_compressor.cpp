/*
 * Decides when a conversation has outgrown its token limit, chooses the message from which history
 * is still sent, and builds the list for the request. prepareCompression and forceCompress both go
 * through _doCompression, which records its choice in the SessionHistory as pruneStartId.
 * buildCompressedMessages later looks that id up, puts a local summary in place of what lies
 * before it, shortens tool results and then checks that tool calls and results match. Token counts
 * are cached by message id and the last built list by a key; a new prune point drops the built
 * list, and dispose clears both caches.
 */
#include "agent/src/agent/adapter/context_compressor.h"

#include "agent/src/shared/llm_message_mapper.h"
#include "agent/src/utils/logger.h"

#include <QDateTime>

#include <algorithm>
#include <functional>

namespace agent {
namespace {

constexpr int kTokenCacheSize = 500;
constexpr int kLargeToolResultChars = 2000;

const Logger &log()
{
    static const Logger logger(QStringLiteral("ContextCompressor"));
    return logger;
}

qsizetype indexOfId(const QList<ChatMessage> &messages, const QString &id)
{
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (messages[i].id == id)
            return i;
    }
    return -1;
}

// A 250 character text with max 200 becomes its first 200 characters and a note giving the total
// of 250, so the result is somewhat longer than max.
QString cutWithNote(const QString &text, int max)
{
    return text.left(max) + QStringLiteral("...(truncated, total %1 chars)").arg(text.size());
}

QString cutLarge(const QString &text)
{
    return text.left(kLargeToolResultChars)
           + QStringLiteral("\n...[截断: 共%1字符，使用 query_conversation_history 查看完整内容]").arg(text.size());
}

// A threshold of 0 means that no boundary to the recent turns was found, and then every message
// counts as old. _truncateToolResult reads 0 the other way and leaves the message alone.
bool isOld(const ChatMessage &message, qint64 threshold)
{
    return threshold <= 0 || message.seq < threshold;
}

// Strings are taken raw, because serialising them as JSON would add quotes and escapes to the
// note.
QString plainText(const base::Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : base::jsonToString(value);
}

// Turns calls that got no result into plain text, so the model still learns that they were made. A
// call f with arguments a=1, b=2, c=3, d=4 is written as f(a=1, b=2, c=3, ...(共4个参数)).
void stripAssistantToolCalls(ChatMessage &message)
{
    QStringList calls;
    for (const auto &call : message.toolCalls.value_or(QList<ToolCall>())) {
        QStringList args;
        int n = 0;
        const int total = call.arguments.is_object() ? static_cast<int>(call.arguments.size()) : 0;
        if (call.arguments.is_object()) {
            for (const auto &[key, value] : call.arguments.items()) {
                // Stops before the fourth argument; total still holds the full count for the note.
                if (n++ == 3)
                    break;
                args << QString::fromStdString(key) + u'=' + plainText(value);
            }
        }
        QString written = args.join(QStringLiteral(", "));
        if (total > 3)
            written += QStringLiteral(", ...(共%1个参数)").arg(total);
        calls << call.name + u'(' + written + u')';
    }
    const QString note =
        QStringLiteral("[已调用工具: ") + calls.join(QStringLiteral("; ")) + QStringLiteral("，但结果因上下文压缩被移除，请勿重复调用]");
    const QString own = message.content.value_or(QString());
    // Text the assistant wrote itself stays in front of the note; blank text is replaced by it.
    message.content = own.trimmed().isEmpty() ? note : own + u'\n' + note;
    message.toolCalls.reset();
    message.type = QStringLiteral("text");
}

} // namespace

ContextCompressor::ContextCompressor(ContextCompressionConfig config_) : config(config_) {}

void ContextCompressor::dispose()
{
    _sessionLocks.clear();
    _tokenCache.clear();
    _tokenCacheOrder.clear();
    _invalidateBuildCache();
}

int ContextCompressor::_estimateMessageTokensCached(const ChatMessage &message)
{
    // Without an id there is no cache key, so such a message is estimated anew on each call.
    if (message.id.isEmpty())
        return _estimator.estimateMessageTokens(message);
    const auto hit = _tokenCache.constFind(message.id);
    if (hit != _tokenCache.constEnd())
        return *hit;
    const int tokens = _estimator.estimateMessageTokens(message);
    _tokenCache.insert(message.id, tokens);
    _tokenCacheOrder << message.id;
    // Evicts in order of insertion, and a hit does not renew an entry. The order list and the hash
    // must change together, or the hash would grow past the limit.
    while (_tokenCacheOrder.size() > kTokenCacheSize)
        _tokenCache.remove(_tokenCacheOrder.takeFirst());
    return tokens;
}

int ContextCompressor::_estimateMessagesTotalCached(const QList<ChatMessage> &messages)
{
    int total = 3;
    for (const auto &m : messages)
        total += _estimateMessageTokensCached(m);
    return total;
}

void ContextCompressor::_invalidateBuildCache()
{
    _builtMessages.reset();
    _builtKey.reset();
}

// A user message opens a new turn, and whatever precedes the first user message forms a turn of
// its own. The roles assistant, user, assistant, tool, user give three turns of 1, 3 and 1
// messages. No turn comes out empty, which lets callers use first() on its messages.
QList<MessageTurn> ContextCompressor::groupIntoTurns(const QList<ChatMessage> &messages)
{
    QList<MessageTurn> turns;
    QList<ChatMessage> current;
    for (const auto &m : messages) {
        if (m.role == MessageRole::user && !current.isEmpty()) {
            turns << MessageTurn{current};
            current.clear();
        }
        current << m;
    }
    if (!current.isEmpty())
        turns << MessageTurn{current};
    return turns;
}

// Being over the limit is not enough: enough messages must have come since the last compression,
// or 30 minutes must have passed. With a cooldown of 10, nine new messages after five minutes give
// false. A lastCompressionTime of 0 means there was no earlier compression, so then the message
// count alone decides.
bool ContextCompressor::shouldCompress(const SessionHistory &history, int total) const
{
    if (config.maxContextTokens <= 0 || total <= config.maxContextTokens)
        return false;
    if (history.messagesSinceCompression >= config.cooldownMessageCount)
        return true;
    return history.lastCompressionTime > 0
           && QDateTime::currentMSecsSinceEpoch() - history.lastCompressionTime >= 1'800'000;
}

void ContextCompressor::prepareCompression(const QList<ChatMessage> &messages, const QString &employeeId,
                                           SessionHistory &history, const QString &systemPrompt)
{
    if (config.maxContextTokens <= 0 || messages.isEmpty())
        return;
    if (!shouldCompress(history, _estimateMessagesTotalCached(messages)))
        return;
    if (_sessionLocks.contains(employeeId)) {
        log().debug(QStringLiteral("prepareCompression: 会话 %1 正在压缩中，跳过").arg(employeeId));
        return;
    }
    // The mark has to go on the normal path and on a throw alike; left behind, it would make later
    // compressions for this employee return early until dispose.
    _sessionLocks.insert(employeeId);
    try {
        _doCompression(messages, employeeId, history, systemPrompt, false);
    } catch (...) {
        _sessionLocks.remove(employeeId);
        throw;
    }
    _sessionLocks.remove(employeeId);
}

// Skips the size and cooldown test of shouldCompress and lets the prune point advance by a turn
// when the computed one has not changed. The result tells whether it moved, so false means that a
// retry would send the same history.
bool ContextCompressor::forceCompress(const QList<ChatMessage> &messages, const QString &employeeId,
                                      SessionHistory &history, const QString &systemPrompt)
{
    if (config.maxContextTokens <= 0 || messages.isEmpty())
        return false;
    if (_sessionLocks.contains(employeeId)) {
        log().debug(QStringLiteral("forceCompress: 会话 %1 正在压缩中，跳过").arg(employeeId));
        return false;
    }
    _sessionLocks.insert(employeeId);
    bool moved = false;
    try {
        moved = _doCompression(messages, employeeId, history, systemPrompt, true);
    } catch (...) {
        _sessionLocks.remove(employeeId);
        throw;
    }
    _sessionLocks.remove(employeeId);
    return moved;
}

// Keeps the recent turns and adds older ones, newest first, while they fit. Take 10 turns, a limit
// of 10000 with ratio 0.7, 3 turns to keep, 500 system tokens and 2500 recent ones: room is 7000 -
// 500 - 2500 = 4000. With old turns of 1000 each, turns 6, 5, 4 and 3 fill it exactly and turn 2
// exceeds it, so cut is 3 and the prune point is the first message of turn 3.
bool ContextCompressor::_doCompression(const QList<ChatMessage> &messages, const QString &employeeId,
                                       SessionHistory &history, const QString &systemPrompt, bool forceAdvance)
{
    const int budget = config.maxContextTokens - config.reservedOutputTokens;
    if (budget <= 0)
        return false;
    const int systemTokens = systemPrompt.isEmpty() ? 0 : _estimator.estimateTokens(systemPrompt) + 4;
    const QList<MessageTurn> turns = groupIntoTurns(messages);
    if (turns.size() < 2)
        return false;
    // At least the latest turn is kept, even with a setting of 0. The check for two turns above
    // keeps the clamp's upper bound from falling below its lower one.
    const int keep = std::clamp(config.recentTurnsKeep, 1, static_cast<int>(turns.size()));
    QList<ChatMessage> recent;
    for (qsizetype i = turns.size() - keep; i < turns.size(); ++i)
        recent << turns[i].messages;
    const int recentTokens = _estimateMessagesTotalCached(recent);
    // If the parts that must stay already fill the budget, dropping old turns cannot make the
    // request fit.
    if (budget - systemTokens - recentTokens <= 0) {
        log().warn(QStringLiteral("最近 %1 轮 (%2 tokens) + 系统 (%3 tokens) 已超出预算 (%4 tokens)，无法压缩")
                       .arg(keep)
                       .arg(recentTokens)
                       .arg(systemTokens)
                       .arg(budget));
        return false;
    }
    const qsizetype oldCount = turns.size() - keep;
    if (oldCount <= 0)
        return false;
    const int room = config.targetThreshold() - systemTokens - recentTokens;
    if (room <= 0)
        return false;
    // Stays 0 when all old turns fit. The prune point is then the first message: nothing is
    // summarised, but a boundary for shortening old tool results can now be computed.
    qsizetype cut = 0;
    int sum = 0;
    for (qsizetype i = oldCount - 1; i >= 0; --i) {
        int turnTokens = 3;
        for (const auto &m : turns[i].messages)
            turnTokens += _estimateMessageTokensCached(m);
        sum += turnTokens;
        // A sum equal to room still fits; the turn that goes over is left out whole, since turns
        // are not split.
        if (sum > room) {
            cut = i + 1;
            break;
        }
    }
    // Here the newest old turn alone is larger than room, and the prune point stays where it was.
    if (cut == oldCount)
        return false;
    QString candidate = turns[cut].messages.isEmpty() ? QString() : turns[cut].messages.first().id;
    if (candidate.isEmpty()) {
        log().warn(QStringLiteral("压缩计算结果 pruneStartId 为空，跳过"));
        return false;
    }
    if (candidate == history.pruneStartId) {
        if (!forceAdvance)
            return false;
        qsizetype found = -1;
        for (qsizetype t = 0; t < turns.size() && found < 0; ++t) {
            if (indexOfId(turns[t].messages, history.pruneStartId) >= 0)
                found = t;
        }
        // The next turn must still be an old one. With 10 turns and 3 kept, a prune point in turn
        // 5 may move to turn 6, but one in turn 6 stays, because turn 7 is already recent.
        if (found < 0 || found >= turns.size() - keep - 1)
            return false;
        if (turns[found + 1].messages.isEmpty())
            return false;
        candidate = turns[found + 1].messages.first().id;
    }
    const int beforeTokens = _estimateMessagesTotalCached(messages);
    const qsizetype pruned = std::max<qsizetype>(indexOfId(messages, candidate), 0);
    history.pruneStartId = candidate;
    // Resetting the count and the time together starts the cooldown that shouldCompress checks.
    history.messagesSinceCompression = 0;
    history.lastCompressionTime = QDateTime::currentMSecsSinceEpoch();
    _invalidateBuildCache();
    log().info(QStringLiteral("压缩完成: employeeId=%1, pruneStartId=%2, cutIndex=%3/%4, beforeTokens=%5, recentTurns=%6, turnsRetained=%7, prunedMessages=%8")
                   .arg(employeeId, candidate)
                   .arg(cut)
                   .arg(oldCount)
                   .arg(beforeTokens)
                   .arg(keep)
                   .arg(oldCount - cut + keep)
                   .arg(pruned));
    return true;
}

QList<ChatMessage> ContextCompressor::_buildFullMessages(const QList<ChatMessage> &messages, const QString &employeeId,
                                                         const QString &systemPrompt) const
{
    QList<ChatMessage> out;
    if (!systemPrompt.isEmpty())
        out << ChatMessage::system(QString(), QString(), systemPrompt);
    Q_UNUSED(employeeId);
    out << messages;
    return out;
}

QList<ChatMessage> ContextCompressor::buildCompressedMessages(const QList<ChatMessage> &messages,
                                                              const QString &employeeId, const SessionHistory &history,
                                                              const QString &systemPrompt)
{
    // With compression off, or the output reserve taking up the whole limit, the history goes out
    // uncut behind the system prompt.
    if (config.maxContextTokens <= 0 || messages.isEmpty()
        || config.maxContextTokens - config.reservedOutputTokens <= 0)
        return _buildFullMessages(messages, employeeId, systemPrompt);
    // An id that is not in messages gives -1 as well, and then the list is sent from its start
    // without a summary.
    const qsizetype pruneIndex = history.pruneStartId.isEmpty() ? -1 : indexOfId(messages, history.pruneStartId);
    // Index and count alone would hand back a stale list after a message was
    // replaced (same id re-sent) or when the prompt changed.
    const BuildKey key{pruneIndex, messages.size(), history.revision(), std::hash<QString>{}(systemPrompt)};
    if (_builtMessages && _builtKey == key)
        return *_builtMessages;

    QList<ChatMessage> list;
    if (!systemPrompt.isEmpty())
        list << ChatMessage::system(QString(), employeeId, systemPrompt);
    // At index 0 nothing lies before the prune point, so there is nothing to summarise.
    if (pruneIndex >= 1)
        list << ChatMessage::system(QString(), employeeId, _buildLocalSummary(messages.mid(0, pruneIndex)));
    const qint64 threshold = _computeRecentSeqThresholdById(messages, pruneIndex);
    for (qsizetype i = std::max<qsizetype>(pruneIndex, 0); i < messages.size(); ++i) {
        const ChatMessage &m = messages[i];
        // First of two cuts: tool messages older than the recent turns shrink to
        // toolResultMaxChars. The second, below, caps what is still above 2000 characters, and
        // with a threshold of 0 it covers the tool messages of recent turns too.
        list << (m.role == MessageRole::tool && threshold > 0 ? _truncateToolResult(m, threshold) : m);
    }
    _truncateLargeToolResults(list, threshold);
    list = LlmMessageMapper::mergeConsecutiveToolResults(list);
    // Runs last because it removes list entries and rewrites messages, and so must see the list as
    // it will be sent.
    _ensureToolCallResultPairs(list);
    _builtMessages = list;
    _builtKey = key;
    return list;
}

// Returns the seq of the first message in the recent turns, counted from the prune point. If 5
// turns remain and 3 are kept, that is the first message of turn 2, counting from 0. The result is
// 0 when there is no prune point or when all remaining turns are recent.
qint64 ContextCompressor::_computeRecentSeqThresholdById(const QList<ChatMessage> &messages, qsizetype pruneIndex) const
{
    if (pruneIndex < 0 || pruneIndex >= messages.size())
        return 0;
    const QList<MessageTurn> turns = groupIntoTurns(messages.mid(pruneIndex));
    if (config.recentTurnsKeep >= turns.size())
        return 0;
    // A setting of 0 would otherwise index one past the last turn.
    const int keep = std::max(config.recentTurnsKeep, 1);
    return turns[turns.size() - keep].messages.first().seq;
}

ChatMessage ContextCompressor::_truncateToolResult(const ChatMessage &message, qint64 threshold) const
{
    if (threshold <= 0 || message.seq >= threshold)
        return message;
    // Edits a copy, so the caller's history keeps the full result.
    ChatMessage copy = message;
    const int max = config.toolResultMaxChars;
    if (copy.toolResults) {
        for (auto &r : *copy.toolResults) {
            if (r.content.size() > max)
                r.content = cutWithNote(r.content, max);
        }
    } else if (copy.content && copy.content->size() > max) {
        copy.content = cutWithNote(*copy.content, max);
    }
    return copy;
}

void ContextCompressor::_truncateLargeToolResults(QList<ChatMessage> &list, qint64 threshold)
{
    for (auto &m : list) {
        if (m.role != MessageRole::tool || !isOld(m, threshold))
            continue;
        if (!m.toolResults || m.toolResults->isEmpty()) {
            const QString content = m.content.value_or(QString());
            if (content.size() > kLargeToolResultChars)
                m.content = cutLarge(content);
            continue;
        }
        for (auto &r : *m.toolResults) {
            if (r.content.size() > kLargeToolResultChars)
                r.content = cutLarge(r.content);
        }
    }
}

// Lists every pruned user message, cut to 100 characters, and the first five assistant replies,
// cut to 80. Assistant messages that carry tool calls are left out, as are tool messages. With
// eight replies, five are listed and a line gives the total of eight.
QString ContextCompressor::_buildLocalSummary(const QList<ChatMessage> &pruned)
{
    QStringList lines{QStringLiteral("## 早期对话摘要"), QStringLiteral("共省略 %1 条消息。").arg(pruned.size())};
    QStringList users;
    QStringList replies;
    for (const auto &m : pruned) {
        if (m.role == MessageRole::user) {
            const QString c = m.content.value_or(QString());
            users << (c.size() > 100 ? c.left(100) + QStringLiteral("...") : c);
        } else if (m.role == MessageRole::assistant && !m.toolCalls) {
            const QString c = m.content.value_or(QString()).trimmed();
            if (!c.isEmpty())
                replies << (c.size() > 80 ? c.left(80) + QStringLiteral("...") : c);
        }
    }
    if (!users.isEmpty()) {
        lines << QStringLiteral("### 用户历史意图：");
        for (int i = 0; i < users.size(); ++i)
            lines << QStringLiteral("%1. %2").arg(i + 1).arg(users[i]);
    }
    if (!replies.isEmpty()) {
        lines << QStringLiteral("### AI 历史回复要点：");
        for (int i = 0; i < std::min<qsizetype>(replies.size(), 5); ++i)
            lines << QStringLiteral("%1. %2").arg(i + 1).arg(replies[i]);
        if (replies.size() > 5)
            lines << QStringLiteral("...（共 %1 条，仅显示前 5 条）").arg(replies.size());
    }
    lines << QStringLiteral("如需查看完整历史，可使用 query_conversation_history 工具。");
    return lines.join(u'\n') + u'\n';
}

// Walks the list with one open assistant message at a time and the ids of its calls still
// unanswered. An assistant that calls a and is followed directly by a user message loses its calls
// and gains the note; a tool message answering an id that is not open is removed. Changes are
// collected first and applied after the walk.
void ContextCompressor::_ensureToolCallResultPairs(QList<ChatMessage> &list)
{
    if (list.size() < 2)
        return;
    qsizetype open = -1;
    QSet<QString> unanswered;
    QList<qsizetype> orphaned;
    QSet<qsizetype> unansweredAssistants;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const ChatMessage &m = list[i];
        const bool hasCalls = m.role == MessageRole::assistant && m.toolCalls && !m.toolCalls->isEmpty();
        if (hasCalls) {
            if (open >= 0 && !unanswered.isEmpty())
                unansweredAssistants.insert(open);
            open = i;
            unanswered.clear();
            for (const auto &c : *m.toolCalls)
                unanswered.insert(c.id);
        } else if (m.role != MessageRole::tool) {
            if (open >= 0 && !unanswered.isEmpty())
                unansweredAssistants.insert(open);
            open = -1;
            unanswered.clear();
        } else if (open < 0 || unanswered.isEmpty()) {
            // No call is waiting at this point, so a second answer to a finished call ends up here
            // too.
            orphaned << i;
        } else {
            QStringList answered;
            if (!m.toolResults) {
                const QString id = m.toolCallId.value_or(QString());
                if (unanswered.contains(id))
                    answered << id;
            } else {
                for (const auto &r : *m.toolResults) {
                    if (unanswered.contains(r.toolCallId))
                        answered << r.toolCallId;
                }
            }
            // One matching result is enough to keep the whole tool message.
            if (answered.isEmpty())
                orphaned << i;
            for (const auto &id : answered)
                unanswered.remove(id);
        }
    }
    // The last assistant with calls may have no later message to close it, so it is checked once
    // more after the loop.
    if (open >= 0 && !unanswered.isEmpty())
        unansweredAssistants.insert(open);
    // Rewriting comes before removal, because removing entries would shift the indices collected
    // here.
    for (const qsizetype i : unansweredAssistants)
        stripAssistantToolCalls(list[i]);
    // Goes from the back so that the remaining, smaller indices stay valid.
    for (qsizetype k = orphaned.size() - 1; k >= 0; --k)
        list.removeAt(orphaned[k]);
}

} // namespace agent
