#pragma once

#include "app/service/ai/base_ai_provider.h"
#include "app/service/ai/function_result.h"
#include "app/service/ai/permission_request.h"
#include "app/service/ai/tool_permission.h"

#include <functional>
#include <optional>

namespace tavrio {

// A tool as the model sees it.
struct FunctionDefinition
{
    QString name;
    QString description;
    base::Json parameters;
};

// The tool sets in the order their definitions are offered.
enum class ToolSet { note, task, doc, nav, fs, project };

struct ToolCallContext
{
    QString spaceId;
    std::optional<QString> projectUuid;
    std::optional<QString> sessionId;
};

using ToolHandler = std::function<QCoro::Task<FunctionResult>(base::Json arguments, ToolCallContext context)>;

// One tool of the catalogue: its schema, how its calls are checked (none for
// ungated tools) and what runs it.
struct ToolRegistration
{
    ToolSet set = ToolSet::note;
    FunctionDefinition definition;
    std::optional<ToolPermission> permission;
    ToolHandler handler;
};

// The one entry point of tool calls on the direct chat path: the joined
// definitions, and routing of a call to its set behind the permission gate.
class ChatFunctions final
{
public:
    // Within a set, tools keep the order they were registered in; a second
    // registration of a name replaces the first.
    static void registerTool(ToolRegistration tool);
    static void clearForTesting();
    // Makes this dispatcher and the permission service the defaults of the chat service.
    static void install();

    static QList<FunctionDefinition> _allDefinitions();
    // Never throws: every failure is a failed result.
    static QCoro::Task<FunctionResult> executeFunction(QString functionName, base::Json arguments,
                                                       std::optional<QString> projectUuid,
                                                       std::optional<QString> sessionId, QString spaceId);
    // The set of the tool registered under the name; nullopt for an unknown name.
    static std::optional<ToolSet> _route(const QString &functionName);
    // How calls of the name are checked: a registered tool's declaration, else
    // the agent's tool of that name; nullopt for ungated and unknown names.
    static std::optional<ToolPermission> permissionOf(const QString &functionName);
};

// The dispatcher as the chat service's providers drive it.
class ChatFunctionRunner final : public ChatToolRunner
{
public:
    QList<FunctionCallDefinition> definitions() const override;
    QCoro::Task<ChatToolResult> executeFunction(QString name, base::Json arguments, std::optional<QString> projectUuid,
                                                std::optional<QString> sessionId, QString spaceId) override;
};

} // namespace tavrio
