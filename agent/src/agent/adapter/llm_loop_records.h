#pragma once

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "base/error.h"

#include <stdexcept>

namespace agent {

struct LlmChatAdapter::LlmStreamResult
{
    QString text;
    QString thinking;
    QList<LlmToolCall> toolCalls;
    bool cancelled = false;
    std::optional<QString> error;
    bool hasContent = false;
    QString thinkingSignature;

    // `streamed` and `streamedThinking`: what came before the stop, kept as the round's reply.
    static LlmStreamResult cancelledResult(QString streamed = {}, QString streamedThinking = {})
    {
        return {std::move(streamed), std::move(streamedThinking), {}, true, std::nullopt, true, {}};
    }
    // `streamed` and `streamedThinking`: what came before the failure, kept as the round's reply.
    static LlmStreamResult errorResult(QString text, QString streamed = {}, QString streamedThinking = {})
    {
        return {std::move(streamed), std::move(streamedThinking), {}, false, std::move(text), true, {}};
    }
};

struct LlmChatAdapter::ToolExecResult
{
    LlmToolCall toolCall;
    QString toolName;
    tool::ToolResult result;
    bool cancelled = false;
};

struct LlmChatAdapter::ToolExecSummary
{
    bool cancelled = false;
    QList<ToolResult> results;
};

struct LlmChatAdapter::DuplicateCheckResult
{
    QString signature;
    int updatedCount = 0;
    bool isLoop = false;
};

// State of one model call, shared by its attempts.
struct LlmChatAdapter::CallState
{
    QList<LlmToolDefinition> tools;
    QList<LlmMessage> requestMessages;
    int estimatedTokens = 0;
    QString text;
    QString thinking;
    QList<LlmToolCall> aggregated; // merged by id, in the order of their first delta
    bool receivedDelta = false;
    QStringList errors;
    bool contextOverflow = false;
    bool contextCompressed = false;
    bool rebuildFailed = false;
};

class RetryCancelledException final : public base::Error
{
public:
    RetryCancelledException() : base::Error(QStringLiteral("Retry cancelled by user")) {}
};

} // namespace agent
