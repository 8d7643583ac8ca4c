/*
 * Builds message groups and works out what a tool call shows: running, succeeded or failed, and
 * the text for each. The state is derived from the call and its result on every request, so
 * nothing needs updating when a result is filled in.
 */
#include "app/service/employee_chat/message_group.h"

#include "app/service/employee_chat/tool_call_labels.h"

namespace tavrio {

MessageGroup::MessageGroup(ChatMessage message_, MessageGroupType type_, QList<ToolCallEntry> toolCalls_,
                           QList<ChatMessage> errors_, QList<ChatMessage> attachments_)
    : type(type_), message(std::move(message_)), toolCalls(std::move(toolCalls_)), errors(std::move(errors_)),
      attachments(std::move(attachments_))
{
}

MessageGroup MessageGroup::assistant(ChatMessage message, QList<ToolCallEntry> toolCalls, QList<ChatMessage> errors)
{
    return MessageGroup(std::move(message), MessageGroupType::assistant, std::move(toolCalls), std::move(errors));
}

MessageGroup MessageGroup::confirm(ChatMessage message)
{
    return MessageGroup(std::move(message), MessageGroupType::confirm);
}

MessageGroup MessageGroup::permission(ChatMessage message)
{
    return MessageGroup(std::move(message), MessageGroupType::permission);
}

bool ToolCallEntry::isRunning() const
{
    // A result alone does not end the call; it still counts as running while its own status is
    // processing.
    return !result || toolCall.processingStatus == MessageProcessingStatus::processing;
}

QString ToolCallEntry::displayName() const
{
    return ToolCallLabels::chineseName(toolCall.functionName.value_or(QString()));
}

// A result without metadata, or without isError, is a success. Only the JSON boolean true marks a
// failure, not the text "true".
bool ToolCallEntry::isSuccess() const
{
    if (isRunning())
        return false;
    const auto &meta = result->metadata;
    // contains() must come before the lookup, because [] on a const JSON object needs the key to
    // be present.
    return !(meta && meta->is_object() && meta->contains("isError") && (*meta)["isError"] == true);
}

std::optional<QString> ToolCallEntry::errorMessage() const
{
    // isSuccess() is also false for a call with no result, so the second test keeps the next line
    // from reading an empty optional.
    if (isSuccess() || !result)
        return std::nullopt;
    const auto &meta = result->metadata;
    if (meta && meta->is_object())
        return base::stringMember(*meta, "errorMessage");
    return std::nullopt;
}

QString ToolCallEntry::resultSummary() const
{
    // Running is tested first, since isSuccess() is false for a running call and it would
    // otherwise be shown as failed.
    if (isRunning())
        return QStringLiteral("正在") + displayName() + QStringLiteral("...");
    if (isSuccess())
        return ToolCallLabels::resultSummary(toolCall.functionName.value_or(QString()),
                                             result->functionResult.value_or(QString()));
    return errorMessage().value_or(displayName() + QStringLiteral("失败"));
}

} // namespace tavrio
