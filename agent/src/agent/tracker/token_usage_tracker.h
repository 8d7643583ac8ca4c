/*
 * Defines a record of four token counts and a tracker that sums such records under session and
 * message keys. Records are plain values that are added field by field, so totals can be copied
 * out freely without tying the caller to the tracker.
 */
#pragma once

#include "base/json_util.h"

#include <QHash>
#include <QString>

#include <optional>

namespace agent {

// The implementation fills this aggregate by position, so reordering the fields would silently
// swap counts.
struct TokenUsageRecord
{
    qint64 promptTokens = 0;
    qint64 completionTokens = 0;
    qint64 totalTokens = 0;
    qint64 reasoningTokens = 0;

    TokenUsageRecord operator+(const TokenUsageRecord &other) const;
    // Empty means that all four are zero; a record with only reasoning tokens still counts.
    bool isEmpty() const { return !promptTokens && !completionTokens && !totalTokens && !reasoningTokens; }
    bool isNotEmpty() const { return !isEmpty(); }
    base::Json toMap() const;
    static TokenUsageRecord fromMap(const base::Json &map);
    // The provider's report; absent counts are 0.
    static TokenUsageRecord fromUsageInfo(std::optional<qint64> prompt, std::optional<qint64> completion,
                                          std::optional<qint64> total, std::optional<qint64> reasoning);
    QString toString() const;
    friend bool operator==(const TokenUsageRecord &, const TokenUsageRecord &) = default;
};

// Running token totals per session and per message.
class TokenUsageTracker final
{
public:
    void accumulate(const QString &sessionKey, const QString &messageId, const TokenUsageRecord &usage);
    // Starts a session's total from what earlier runs left in the store.
    void seedSession(const QString &sessionKey, const TokenUsageRecord &usage);
    TokenUsageRecord getSessionUsage(const QString &sessionKey) const;
    std::optional<TokenUsageRecord> getMessageUsage(const QString &messageId) const;
    void clearAll();

private:
    // Keyed independently of the message map, so a session's total can exceed the sum of its
    // messages after seeding.
    QHash<QString, TokenUsageRecord> _sessionUsage;
    QHash<QString, TokenUsageRecord> _messageUsage;
};

} // namespace agent
