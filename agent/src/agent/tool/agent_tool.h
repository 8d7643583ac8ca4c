#pragma once

#include "agent/src/agent/client/llm_chat_client.h"
#include "agent/src/agent/tool/tool_result.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <optional>

namespace agent {

// The base of every tool the model can call.
class AgentTool
{
public:
    virtual ~AgentTool();

    virtual QString name() const = 0;
    virtual QString description() const = 0;
    virtual base::Json inputJsonSchema() const = 0;
    virtual bool requiresPermission() const { return false; }
    virtual QString permissionType() const { return name(); }
    virtual std::optional<QString> permissionArgKey() const { return std::nullopt; }
    // Throws only for arguments of the wrong JSON type; expected failures are error results.
    virtual QCoro::Task<tool::ToolResult> execute(base::Json arguments) = 0;
    virtual void cancel() {}
    // Paths the call reads besides its permission argument (a copy's source, a
    // search's folder); the permission manager checks them as reads.
    virtual QStringList readPaths(const base::Json &arguments) const;

    base::Json toMap() const;
    // The non-empty text values under the given keys.
    static QStringList textArguments(const base::Json &arguments, std::initializer_list<const char *> keys);
    LlmToolDefinition toLlmTool() const;
};

} // namespace agent
