#pragma once

#include "app/service/ai/employee_mcp_entry.h"
#include "app/service/mcp/mcp_test_service.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/persistence/entities/skill_entity.h"
#include "base/async_mutex.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

namespace tavrio {

// The MCP tab of one employee: its MCP servers, kept by its agent when the
// agent's proxy is there, else as the employee's "mcp" skill records here.
class EmployeeMcpController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeeMcpController)

public:
    static inline const QString kAdded = QStringLiteral("MCP 服务已添加");
    static inline const QString kAddFailed = QStringLiteral("添加 MCP 服务失败: ");
    static inline const QString kUpdated = QStringLiteral("MCP 服务已更新");
    static inline const QString kUpdateFailed = QStringLiteral("更新 MCP 服务失败: ");
    static inline const QString kDeleted = QStringLiteral("MCP 服务已删除");
    static inline const QString kDeleteFailed = QStringLiteral("删除 MCP 服务失败: ");
    static inline const QString kToggleFailed = QStringLiteral("切换 MCP 服务状态失败: ");
    static inline const QString kUnreadableConfig = QStringLiteral("无法解析 MCP 配置");
    static inline const QString kTestFailed = QStringLiteral("测试失败: ");

    explicit EmployeeMcpController(const agent::AiEmployeeEntity &employee, QObject *parent = nullptr);
    ~EmployeeMcpController() override;

    QString employeeId;
    QList<agent::AiEmployeeSkillEntity> entries;
    QSet<QString> testingIds;
    QHash<QString, McpTestResult> testResults;
    QSet<QString> expandedToolIds;

    // The frame hands in the employee's agent proxy once it has one.
    void setAgentProxy(agent::CachedAgentProxy *proxy);
    agent::CachedAgentProxy *agentProxy() const { return _agentProxy.data(); }
    // Whether the shown list is the agent's, read through the proxy it has now.
    bool listIsTheAgents() const { return _agentProxy && _listProxy == _agentProxy; }
    void setEmployee(const agent::AiEmployeeEntity &employee);
    // The MCP tab stores no employee record; kept for the frame's common wiring.
    void setOnEmployeeInfoUpdate(std::function<void(const agent::AiEmployeeEntity &)> callback);
    QCoro::Task<void> refreshData() { return loadMcpServers(); }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> loadMcpServers();
    QCoro::Task<void> testMcpServer(QString id);
    void toggleToolsExpanded(const QString &id);
    QCoro::Task<void> addMcpServer(EmployeeMcpForm form);
    QCoro::Task<void> updateMcpServer(QString id, EmployeeMcpForm form);
    QCoro::Task<void> deleteMcpServer(QString id);
    QCoro::Task<void> toggleMcpServer(QString id, bool enabled);

    std::optional<agent::AiEmployeeSkillEntity> entry(const QString &id) const;

private:
    QList<agent::AiEmployeeSkillEntity> buildMcpEntities(const QList<base::Json> &maps) const;
    QList<base::Json> extractMcpConfigMaps() const;
    QCoro::Task<void> saveMcpConfigsViaProxy();
    QCoro::Task<void> _findAgentProxy();
    void showToast(const QString &text);

    QPointer<agent::CachedAgentProxy> _agentProxy;
    // The proxy the shown list was read through; none when read from this device's records.
    QPointer<agent::CachedAgentProxy> _listProxy;
    std::shared_ptr<base::AsyncMutex> _changes = std::make_shared<base::AsyncMutex>();
    // The newest load begun; an older one that ends later is dropped.
    quint64 _loadSerial = 0;
    std::function<void(const agent::AiEmployeeEntity &)> _onEmployeeInfoUpdate;
};

} // namespace tavrio
