#pragma once

#include "base/json_util.h"

#include <QList>
#include <QMap>
#include <QString>

namespace agent {

// One tool call as providers carry it; arguments are JSON text.
struct LlmToolCall
{
    QString id;
    QString type = QStringLiteral("function");
    QString name;
    QString arguments;

    friend bool operator==(const LlmToolCall &, const LlmToolCall &) = default;
};

// A message of the provider request.
struct LlmMessage
{
    enum class Kind { userText, system, assistantText, toolUse, toolResult };

    Kind kind = Kind::userText;
    QString text;
    QList<LlmToolCall> toolCalls;
    // Per-provider extras: "anthropic" content blocks, "deepseek" reasoning_content.
    QMap<QString, base::Json> extensions;

    QString role() const;
    // Keeps the turn's thinking for the kinds that want it back: DeepSeek's
    // reasoning_content and Anthropic's thinking block (sent only when signed).
    LlmMessage &withThinking(const QString &thinking, const QString &signature = {});

    static LlmMessage user(QString text) { return {Kind::userText, std::move(text), {}, {}}; }
    static LlmMessage system(QString text) { return {Kind::system, std::move(text), {}, {}}; }
    static LlmMessage assistant(QString text) { return {Kind::assistantText, std::move(text), {}, {}}; }
    static LlmMessage toolUse(QString text, QList<LlmToolCall> calls) { return {Kind::toolUse, std::move(text), std::move(calls), {}}; }
    static LlmMessage toolResult(QString text, QList<LlmToolCall> calls)
    {
        return {Kind::toolResult, std::move(text), std::move(calls), {}};
    }
};

// A call id for providers that send none: unique across the rounds of a turn.
QString newLlmCallId();

// The kind's name as diagnostic log lines print it.
QString llmMessageKindName(LlmMessage::Kind kind);

} // namespace agent
