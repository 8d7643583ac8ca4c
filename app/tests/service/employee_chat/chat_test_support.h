/*
 * Declares the shared builders for stored agent messages and for chat messages, which both take
 * their time as a number of seconds after the same instant. A test pairs a call with its result by
 * passing the same callId to both builders.
 */
#pragma once

#include "app/service/ai/chat_message.h"

#include "agent/src/agent/entity/agent_message.h"

#include <QDateTime>
#include <QString>

#include <ostream>

namespace tavrio::test {

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

// A stored message of an agent, at second n after a fixed instant.
agent::AgentMessage stored(const QString &id, const QString &role, std::optional<QString> content, int second,
                           base::Json extra = base::Json::object());
// Each pair is call id, then tool name. Without content the message carries only its calls.
agent::AgentMessage storedCall(const QString &id, int second, QList<std::pair<QString, QString>> calls,
                               std::optional<QString> content = std::nullopt);
agent::AgentMessage storedResult(const QString &id, const QString &callId, const QString &content, int second,
                                 base::Json metadata = base::Json::object());

// A chat message at second n.
ChatMessage chat(const QString &id, ChatMessageRole role, ChatMessageType type, const QString &content, int second);
// The arguments are JSON text, not a parsed value; the default is an empty object.
ChatMessage chatCall(const QString &id, const QString &callId, const QString &name, int second,
                     const QString &arguments = QStringLiteral("{}"));
ChatMessage chatResult(const QString &id, const QString &callId, const QString &name, const QString &result, int second,
                       bool isError = false);

} // namespace tavrio::test
