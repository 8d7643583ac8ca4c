#include "app/tests/view/mobile/ai/mcp_skills/mcp_skills_fixture.h"

#include "app/view/mobile/ai/employee/detail/mcp/mobile_employee_mcp_view.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_detail_page.h"
#include "app/view/mobile/ai/employee/detail/skill/mobile_employee_skill_view.h"
#include "app/view/mobile/ai/employee/mobile_employee_texts.h"
#include "base/testing/wait.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/skill_manager.h"
#include "agent/src/skill/mcp/stdio_mcp_approval.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tavrio::test {

void McpSkillsTest::SetUp()
{
    MobileEmployeeTest::SetUp();
    agent::StdioMcpApproval::resetForTesting();
}

void McpSkillsTest::TearDown()
{
    // Broadcasts started without waiting (after a skill change) and the other
    // device's handlers of them end their database jobs before the databases go.
    closeAll();
    for (const QString &id : {a, b})
        disconnect(id);
    agent::test::settle(500);
    agent::StdioMcpApproval::resetForTesting();
    MobileEmployeeTest::TearDown();
}

void McpSkillsTest::placeEmployee(const QString &runsOn)
{
    _runsOn = runsOn;
    for (const QString &on : {a, b}) {
        agent::AiEmployeeEntity record;
        record.uuid = kId;
        record.name = QStringLiteral("代码助手");
        record.description = QStringLiteral("全栈开发工程师");
        record.deviceId = runsOn;
        record.currentDeviceId = runsOn;
        record.createTime = record.updateTime = 100;
        base::test::wait(agent::EmployeeManagerImpl::getInstance(on).saveEmployee(record));
    }
}

MobileEmployeeDetailPage *McpSkillsTest::detail() const
{
    return pageAs<MobileEmployeeDetailPage>();
}

void McpSkillsTest::openTab(int tab)
{
    go(mobile_employee_texts::detailRoute + kId);
    ASSERT_TRUE(detail());
    ASSERT_TRUE(waitFor([&] { return detail()->isShowingContent(); }, 15000));
    tap(detail()->tabButton(tab));
}

mobile::EmployeeMcpView *McpSkillsTest::mcpView() const
{
    return detail() ? qobject_cast<mobile::EmployeeMcpView *>(detail()->tabView(MobileEmployeeInfoController::mcpTab))
                    : nullptr;
}

mobile::EmployeeSkillView *McpSkillsTest::skillView() const
{
    return detail()
               ? qobject_cast<mobile::EmployeeSkillView *>(detail()->tabView(MobileEmployeeInfoController::skillTab))
               : nullptr;
}

QList<agent::AiEmployeeSkillEntity> McpSkillsTest::records(const QString &type) const
{
    QList<agent::AiEmployeeSkillEntity> out;
    for (const agent::AiEmployeeSkillEntity &skill :
         base::test::wait(agent::SkillManagerImpl::getInstance(_runsOn).getSkills(kId)))
        if (skill.skillType == type)
            out << skill;
    return out;
}

agent::AgentImpl *McpSkillsTest::runningAgent() const
{
    return agent::DeviceClient::getInstance(_runsOn).context().agentManager().getLocalAgent(kId);
}

QStringList everythingCommand()
{
    const QString script = qEnvironmentVariable("TAVRIO_SOURCE_DIR")
                           + QStringLiteral("/node_modules/@modelcontextprotocol/server-everything/dist/index.js");
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (!QFileInfo::exists(script) || node.isEmpty())
        return {};
    return {node, script, QStringLiteral("stdio")};
}

} // namespace tavrio::test
