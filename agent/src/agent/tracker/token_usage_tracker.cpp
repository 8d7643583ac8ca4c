/*
 * Adds up token counts per session and per message in two separate hash maps. One accumulate call
 * updates both, while seeding touches only the session. Reports that are entirely zero are dropped
 * before they create an entry.
 */
#include "agent/src/agent/tracker/token_usage_tracker.h"

namespace agent {
namespace {

// A missing key or a value that isn't a number counts as 0, so an incomplete stored map still
// loads.
qint64 count(const base::Json &map, const char *key)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_number() ? it->get<qint64>() : 0;
}

} // namespace

TokenUsageRecord TokenUsageRecord::operator+(const TokenUsageRecord &o) const
{
    return {promptTokens + o.promptTokens, completionTokens + o.completionTokens, totalTokens + o.totalTokens,
            reasoningTokens + o.reasoningTokens};
}

base::Json TokenUsageRecord::toMap() const
{
    return base::Json{{"promptTokens", promptTokens},
                      {"completionTokens", completionTokens},
                      {"totalTokens", totalTokens},
                      {"reasoningTokens", reasoningTokens}};
}

TokenUsageRecord TokenUsageRecord::fromMap(const base::Json &map)
{
    if (!map.is_object())
        return {};
    return {count(map, "promptTokens"), count(map, "completionTokens"), count(map, "totalTokens"),
            count(map, "reasoningTokens")};
}

// The total is taken as reported and not worked out from the other counts.
TokenUsageRecord TokenUsageRecord::fromUsageInfo(std::optional<qint64> prompt, std::optional<qint64> completion,
                                                 std::optional<qint64> total, std::optional<qint64> reasoning)
{
    return {prompt.value_or(0), completion.value_or(0), total.value_or(0), reasoning.value_or(0)};
}

QString TokenUsageRecord::toString() const
{
    return QStringLiteral("TokenUsageRecord(prompt: %1, completion: %2, total: %3, reasoning: %4)")
        .arg(promptTokens)
        .arg(completionTokens)
        .arg(totalTokens)
        .arg(reasoningTokens);
}

void TokenUsageTracker::accumulate(const QString &sessionKey, const QString &messageId, const TokenUsageRecord &usage)
{
    if (usage.isEmpty())
        return;
    // value() gives a zero record for an unknown key, so the first report needs no special case.
    _sessionUsage[sessionKey] = _sessionUsage.value(sessionKey) + usage;
    _messageUsage[messageId] = _messageUsage.value(messageId) + usage;
}

void TokenUsageTracker::seedSession(const QString &sessionKey, const TokenUsageRecord &usage)
{
    if (usage.isEmpty())
        return;
    // Adds instead of overwriting, so usage counted before the seed arrives survives: 50 already
    // counted and a seed of 1000 give 1050. Seeding a session twice would count the stored total
    // twice.
    _sessionUsage[sessionKey] = usage + _sessionUsage.value(sessionKey);
}

TokenUsageRecord TokenUsageTracker::getSessionUsage(const QString &sessionKey) const
{
    return _sessionUsage.value(sessionKey);
}

// Unlike the session getter, which returns zeros for an unknown key, this tells a message without
// recorded usage apart.
std::optional<TokenUsageRecord> TokenUsageTracker::getMessageUsage(const QString &messageId) const
{
    const auto it = _messageUsage.constFind(messageId);
    if (it == _messageUsage.constEnd())
        return std::nullopt;
    return *it;
}

void TokenUsageTracker::clearAll()
{
    _sessionUsage.clear();
    _messageUsage.clear();
}

} // namespace agent
