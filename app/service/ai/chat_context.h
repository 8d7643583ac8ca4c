#pragma once

#include "base/json_util.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrio {

enum class ChatContextType { none, note, task, document, searchResult, custom };
QString chatContextTypeName(ChatContextType type);

// What a chat is about: the note, task, document or other data in view.
struct ChatContext
{
    ChatContextType type = ChatContextType::none;
    std::optional<QString> entityId;
    std::optional<QString> entityTitle;
    base::Json data = base::Json::object();
    std::optional<QString> description;
    QDateTime createdAt;

    explicit ChatContext(ChatContextType type, std::optional<QString> entityId = std::nullopt,
                         std::optional<QString> entityTitle = std::nullopt, base::Json data = base::Json::object(),
                         std::optional<QString> description = std::nullopt,
                         std::optional<QDateTime> createdAt = std::nullopt);

    static ChatContext task(const QString &taskId, const QString &title,
                            const std::optional<QString> &description = std::nullopt);

    QString summary() const;
    // The context part of the direct chat's system prompt.
    QString buildSystemPrompt() const;
    base::Json toJson() const;
    // Throws for a bad time text or a field of the wrong kind.
    static ChatContext fromJson(const base::Json &json);
    QString toString() const;
};

} // namespace tavrio
