#pragma once

#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/skill/mcp/mcp_types.h"
#include "agent/src/skill/skill.h"

#include <functional>
#include <memory>
#include <optional>

namespace agent {

struct AiEmployeeSkillEntity;
class McpClientImpl;
struct SharedRun;

// One MCP server as two model tools (list and call); connects on first use.
class McpSkill final : public Skill, public std::enable_shared_from_this<McpSkill>
{
public:
    using ClientFactory = std::function<std::shared_ptr<McpClientImpl>(const McpServerConfig &config)>;

    // The server `deviceId` runs for the record; throws InvalidArgumentError
    // when the record holds no readable server.
    static std::shared_ptr<McpSkill> fromEntity(const AiEmployeeSkillEntity &entity, const QString &deviceId);

    // Shared by every MCP skill; tests put in their own. An empty factory
    // makes every use fail.
    static ClientFactory &clientFactory();
    static ClientFactory defaultClientFactory();

    McpSkill(QString id, QString name, QString description, McpServerConfig config);
    ~McpSkill() override;

    QString id() const override { return _id; }
    QString name() const override { return _name; }
    QString description() const override { return _description; }
    SkillType type() const override { return SkillType::mcp; }
    QString className() const override { return QStringLiteral("McpSkill"); }
    QList<std::shared_ptr<AgentTool>> tools() const override { return _tools; }

    QCoro::Task<void> initialize() override;
    QCoro::Task<void> deactivate() override;
    QCoro::Task<void> dispose() override;

    const McpServerConfig &config() const { return _config; }
    bool isConnected() const { return _isConnected; }

private:
    std::shared_ptr<McpClientImpl> _ensureClient();
    QCoro::Task<void> _ensureConnected();
    QCoro::Task<QList<McpToolDefinition>> _ensureRemoteToolsLoaded();
    QCoro::Task<McpToolCallResult> _callRemoteTool(QString toolName, base::Json arguments);
    QCoro::Task<void> _runConnect(std::shared_ptr<SharedRun> run);
    QCoro::Task<void> _runLoadTools(std::shared_ptr<SharedRun> run);
    QCoro::Task<void> _dropClient();

    QString _id;
    // The device running it and the employee whose record this server came
    // from; they key its start approval.
    QString _deviceId;
    QString _employeeId;
    QString _name;
    QString _description;
    McpServerConfig _config;
    QList<std::shared_ptr<AgentTool>> _tools;
    std::shared_ptr<McpClientImpl> _mcpClient;
    bool _isConnected = false;
    std::shared_ptr<SharedRun> _connectFuture;
    std::shared_ptr<SharedRun> _loadToolsFuture;
    std::optional<QList<McpToolDefinition>> _remoteTools;
    // Bumped by deactivate and dispose, so a connect that was running then
    // closes what it opened instead of keeping it.
    quint64 _generation = 0;
};

} // namespace agent
