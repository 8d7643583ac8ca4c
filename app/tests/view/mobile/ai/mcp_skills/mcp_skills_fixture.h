#pragma once

#include "app/tests/view/mobile/ai/employee/mobile_employee_fixture.h"

#include "agent/src/persistence/entities/skill_entity.h"

namespace tavrio {
class MobileEmployeeDetailPage;
namespace mobile {
class EmployeeMcpView;
class EmployeeSkillView;
} // namespace mobile
} // namespace tavrio

namespace agent {
class AgentImpl;
}

namespace tavrio::test {

// One employee whose agent runs on this device (a) or on the other one (b),
// its detail page opened on a with the MCP or skills tab shown.
class McpSkillsTest : public MobileEmployeeTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores the employee on both devices, running on `runsOn`.
    void placeEmployee(const QString &runsOn);
    const QString &agentDevice() const { return _runsOn; }
    bool remote() const { return _runsOn != a; }

    MobileEmployeeDetailPage *detail() const;
    void openTab(int tab);
    mobile::EmployeeMcpView *mcpView() const;
    mobile::EmployeeSkillView *skillView() const;
    // The employee's skill records on the device that runs its agent.
    QList<agent::AiEmployeeSkillEntity> records(const QString &type) const;
    agent::AgentImpl *runningAgent() const;

    const QString kId = QStringLiteral("e-1");

private:
    QString _runsOn;
};

// The command that starts server-everything, or empty when npm ci has not run.
QStringList everythingCommand();

} // namespace tavrio::test
