/*
 * Builds chat messages and call entries for the tool call tests. call() turns a CallSpec into a
 * function-call message and, if asked, attaches a result made by resultMessage(); running(),
 * succeeded() and failed() are short forms that fill the spec by position. The order of the fields
 * in CallSpec is therefore part of their contract.
 */
#pragma once

#include "app/service/employee_chat/message_group.h"

#include <QString>

#include <optional>

namespace tavrio::test {

// A call of `name` with its arguments; a result when the call has one.
struct CallSpec
{
    // Empty means that the message gets no function name at all, not an empty one.
    QString name;
    std::optional<QString> arguments;
    std::optional<QString> result; // the result message's text
    // True with `result` absent gives a result message that has no text, which differs from having
    // no result.
    bool hasResult = true;
    bool isError = false;
    std::optional<QString> errorMessage;
    // Independent of `hasResult`: a call may be marked as processing and still carry a result.
    bool processing = false;
};

inline ChatMessage resultMessage(const QString &name, const std::optional<QString> &text, bool isError = false,
                                 const std::optional<QString> &errorMessage = std::nullopt, const QString &id = "r1")
{
    ChatMessage m(id, ChatMessageRole::assistant, ChatMessageType::functionResult, QString());
    if (!name.isEmpty())
        m.functionName = name;
    m.functionResult = text;
    base::Json meta = base::Json::object();
    // The same id is written for each result, so it cannot be used to tell calls apart.
    meta["toolCallId"] = "c1";
    meta["isError"] = isError;
    // The key is left out when there is no message, so a reader meets a missing key and not an
    // empty text.
    if (errorMessage)
        meta["errorMessage"] = errorMessage->toStdString();
    m.metadata = meta;
    return m;
}

inline ToolCallEntry call(const CallSpec &spec)
{
    // The id is derived from the tool name, so two calls of one tool share it.
    ChatMessage m(QStringLiteral("m_call_") + spec.name, ChatMessageRole::assistant, ChatMessageType::functionCall,
                  QString());
    if (!spec.name.isEmpty())
        m.functionName = spec.name;
    m.functionArguments = spec.arguments;
    if (spec.processing)
        m.processingStatus = MessageProcessingStatus::processing;
    ToolCallEntry entry{m, std::nullopt};
    if (spec.hasResult)
        entry.result = resultMessage(spec.name, spec.result, spec.isError, spec.errorMessage);
    return entry;
}

inline ToolCallEntry running(const QString &name, std::optional<QString> arguments = std::nullopt)
{
    // The fourth value switches off `hasResult`; without it the default of true would attach a
    // result.
    return call({name, std::move(arguments), std::nullopt, false});
}

inline ToolCallEntry succeeded(const QString &name, std::optional<QString> result = QStringLiteral("{}"),
                               std::optional<QString> arguments = std::nullopt)
{
    return call({name, std::move(arguments), std::move(result)});
}

inline ToolCallEntry failed(const QString &name, std::optional<QString> errorMessage = std::nullopt,
                            std::optional<QString> result = std::nullopt)
{
    // A failure has no result text unless one is given, so its error message is the only text it
    // offers.
    return call({name, std::nullopt, std::move(result), true, true, std::move(errorMessage)});
}

inline ChatMessage errorMessage(const QString &content)
{
    return ChatMessage(QStringLiteral("e_") + content, ChatMessageRole::assistant, ChatMessageType::error, content);
}

} // namespace tavrio::test
