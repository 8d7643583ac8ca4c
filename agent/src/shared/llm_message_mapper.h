#pragma once

#include "agent/src/agent/client/llm_message.h"
#include "agent/src/agent/client/llm_provider.h"
#include "agent/src/shared/chat_message.h"

#include <QList>
#include <QSet>

#include <optional>

namespace agent {

// Where an assistant message's metadata keeps the provider's signature of its thinking.
inline constexpr const char *kThinkingSignatureKey = "thinkingSignature";

// Stored conversation -> provider messages. Repairs the call/result sequence
// first: every call sent has its results right after it, every result sent
// answers an earlier call; nothing is invented, removed calls are named in a note.

struct LlmMessageMapper final
{
    static QList<ChatMessage> mergeConsecutiveToolResults(const QList<ChatMessage> &messages);
    static QList<ChatMessage> sanitizeForLlm(const QList<ChatMessage> &messages, bool strictMode,
                                             const std::optional<QSet<QString>> &knownToolCallIds = std::nullopt);
    static QList<LlmMessage> toLlmMessageList(const QList<ChatMessage> &messages, std::optional<LLMProvider> provider);
    static LlmMessage toLlmMessage(const ChatMessage &message, std::optional<LLMProvider> provider);
    // The metadata of an assistant message that keeps a thinking signature, none without one.
    static std::optional<base::Json> thinkingMetadata(const QString &signature);

    // One result per call: a history may hold several for one (a waiting turn
    // settled by more than one run); a real result wins over a cancelled one.
    static QList<ChatMessage> _keepOneResultPerCall(const QList<ChatMessage> &messages);
    static QList<ChatMessage> _validateStrictSequence(const QList<ChatMessage> &messages);
    static QString _strippedNote(const QList<ToolCall> &calls);
    static void _stripLastAssistantToolCalls(QList<ChatMessage> &messages);
    static void _stripAssistantToolCallsAt(QList<ChatMessage> &messages, qsizetype index);
    static void _stripUnmatchedToolCallsAt(QList<ChatMessage> &messages, qsizetype index,
                                           const QSet<QString> &unmatched);
};

} // namespace agent
