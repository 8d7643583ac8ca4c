/*
 * Holds the state that compression needs between requests: settings, token estimates, the running
 * marks and the last built list. A caller runs prepareCompression or forceCompress first, which
 * may move the prune point in the SessionHistory, and then buildCompressedMessages with that same
 * history to get the messages to send.
 */
#pragma once

#include "agent/src/agent/adapter/context_compression_config.h"
#include "agent/src/agent/adapter/session_history.h"
#include "agent/src/agent/adapter/token_estimator.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace agent {

// Messages from one user message up to the next; the first turn may lack a user message.
struct MessageTurn
{
    QList<ChatMessage> messages;
};

// Keeps the request inside the token budget by moving a prune point through the
// conversation; never calls a model and never changes stored messages.
class ContextCompressor final
{
public:
    explicit ContextCompressor(ContextCompressionConfig config);

    // Fixed for the object's life, so new settings need a new compressor, which is how
    // setChatCapability applies them.
    const ContextCompressionConfig config;

    void prepareCompression(const QList<ChatMessage> &messages, const QString &employeeId, SessionHistory &history,
                            const QString &systemPrompt);
    // Returns true only if the prune point moved.
    bool forceCompress(const QList<ChatMessage> &messages, const QString &employeeId, SessionHistory &history,
                       const QString &systemPrompt);
    QList<ChatMessage> buildCompressedMessages(const QList<ChatMessage> &messages, const QString &employeeId,
                                               const SessionHistory &history, const QString &systemPrompt);
    bool shouldCompress(const SessionHistory &history, int total) const;
    static QList<MessageTurn> groupIntoTurns(const QList<ChatMessage> &messages);
    // Empties the caches and running marks; the settings stay.
    void dispose();

    static QString _buildLocalSummary(const QList<ChatMessage> &pruned);
    static void _ensureToolCallResultPairs(QList<ChatMessage> &list);
    ChatMessage _truncateToolResult(const ChatMessage &message, qint64 threshold) const;
    static void _truncateLargeToolResults(QList<ChatMessage> &list, qint64 threshold);

private:
    // Everything here must match before a built list is reused; an input left out could bring back
    // a list made for other data.
    struct BuildKey
    {
        // Holds -1 when there is no prune point.
        qint64 pruneIndex = -1;
        qint64 count = 0;
        quint64 revision = 0;
        size_t promptHash = 0;
        friend bool operator==(const BuildKey &, const BuildKey &) = default;
    };

    bool _doCompression(const QList<ChatMessage> &messages, const QString &employeeId, SessionHistory &history,
                        const QString &systemPrompt, bool forceAdvance);
    int _estimateMessageTokensCached(const ChatMessage &message);
    int _estimateMessagesTotalCached(const QList<ChatMessage> &messages);
    void _invalidateBuildCache();
    QList<ChatMessage> _buildFullMessages(const QList<ChatMessage> &messages, const QString &employeeId,
                                          const QString &systemPrompt) const;
    qint64 _computeRecentSeqThresholdById(const QList<ChatMessage> &messages, qsizetype pruneIndex) const;

    AdaptiveTokenEstimator _estimator;
    QSet<QString> _sessionLocks; // employees whose compression is running
    QHash<QString, int> _tokenCache;
    // Insertion order of the ids in _tokenCache, oldest first, used for eviction.
    QStringList _tokenCacheOrder;
    std::optional<QList<ChatMessage>> _builtMessages;
    // Set and reset together with _builtMessages.
    std::optional<BuildKey> _builtKey;
};

} // namespace agent
