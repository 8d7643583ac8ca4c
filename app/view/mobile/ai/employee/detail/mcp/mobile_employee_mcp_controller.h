#pragma once

#include "app/service/ai/employee_mcp_entry.h"

#include "agent/src/persistence/entities/skill_entity.h"
#include "app/view/mobile/ai/employee/detail/mobile_desk_tab_controller.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

namespace agent {
class CachedAgentProxy;
}

namespace tavrio {

class EmployeeMcpController;
class MobileEmployeeInfoController;

namespace mobile {

// The "MCP" tab of the mobile detail page. The desktop tab's controller does
// the work (one reading and writing of MCP entries for both layouts); this one
// hands it the parent's employee and proxy and keeps them once the detail page
// is gone, so the edit page it was handed to can still save.
class EmployeeMcpController final : public MobileDeskTabController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeeMcpController)

public:
    static inline const QString kEditRoute = QStringLiteral("/mobile/ai/employee/detail/mcp-edit");

    explicit EmployeeMcpController(MobileEmployeeInfoController *parent);
    ~EmployeeMcpController() override;

    const QString &employeeId() const;
    agent::CachedAgentProxy *agentProxy() const;
    const QList<agent::AiEmployeeSkillEntity> &mcpEntries() const;

    QCoro::Task<void> loadMcpServers();
    QCoro::Task<void> addMcpServer(EmployeeMcpForm form);
    QCoro::Task<void> updateMcpServer(QString uuid, EmployeeMcpForm form);
    QCoro::Task<void> deleteMcpServer(QString uuid);
    QCoro::Task<void> toggleMcpServer(QString uuid, bool enabled);
    static std::optional<base::Json> parseMcpConfig(const std::optional<QString> &text)
    {
        return EmployeeMcpEntry::parseMcpConfig(text);
    }

private:
    void refreshDesk() override;
    // Before a change: the agent's proxy and its list; false once this went.
    QCoro::Task<bool> readyForChange();
    tavrio::EmployeeMcpController &desk();

    tavrio::EmployeeMcpController *_desk;
};

} // namespace mobile
} // namespace tavrio
