#pragma once

#include "base/json_util.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrio {

// "{k: v, ...}" with nested maps and "[a, b]" lists, texts unquoted.
QString plainMapText(const base::Json &value);

// A tool call as the chat service is told of it.
struct FunctionCall
{
    QString name;
    QString arguments;
    std::optional<base::Json> result;
    bool isError = false;
    std::optional<QString> errorMessage;

    QString toString() const;
};

// One step of a provider's reply: text, an executed tool call, the end, or an error.
struct StreamChatResponse
{
    QString content;
    bool isDone = false;
    std::optional<FunctionCall> functionCall;
    std::optional<QString> error;

    static StreamChatResponse text(QString content) { return {std::move(content), false, std::nullopt, std::nullopt}; }
    static StreamChatResponse call(FunctionCall call) { return {QString(), false, std::move(call), std::nullopt}; }
    static StreamChatResponse done() { return {QString(), true, std::nullopt, std::nullopt}; }
    static StreamChatResponse failure(QString error) { return {QString(), true, std::nullopt, std::move(error)}; }
};

// A tool offered to the model; parameters is a JSON-schema object.
struct FunctionCallDefinition
{
    QString name;
    QString description;
    base::Json parameters = base::Json::object();

    base::Json toJson() const;
};

enum class AIActionStatus { pending, success, failed };
enum class AIActionType { createNote, updateNote, deleteNote, searchNotes, openNote, createTask, updateTask, deleteTask,
                          openTask, createDocument, openDocument, navigateTo, getCurrentNote, getCurrentDocument,
                          getCurrentTask, getContextSummary, search };

// Exact tool names; any other gives search.
AIActionType aiActionTypeForTool(const QString &toolName);
QString aiActionTypeName(AIActionType type);
QString aiActionStatusName(AIActionStatus status);

// The record of one executed tool call.
struct AIAction
{
    QString id;
    AIActionType type = AIActionType::search;
    base::Json parameters = base::Json::object();
    AIActionStatus status = AIActionStatus::pending;
    std::optional<base::Json> result;
    std::optional<QString> error;
    QDateTime createdAt;
    std::optional<QDateTime> completedAt;

    static AIAction create(AIActionType type, base::Json parameters = base::Json::object());
    void markSuccess(std::optional<base::Json> result);
    void markFailed(QString error, std::optional<base::Json> result = std::nullopt);

    // What the model is told: the result, "Success" without one, or the error.
    QString resultText() const;
    base::Json toJson() const;
    QString toString() const;
};

} // namespace tavrio
