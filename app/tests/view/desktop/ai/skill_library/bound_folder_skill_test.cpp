/*
 * Follows a folder skill from the global library to an employee, into the running agent and on to
 * the request sent to the model. The fixture stores the employee and the skill on device a and
 * answers the agent from a fake model server that keeps every request. The test takes the skill
 * through the real picker dialog and then checks three places: the agent's loaded skills, the rows
 * of the tab and the tools in the last request. It then disposes the agent and checks them again
 * with a new one.
 */
#include "app/tests/view/desktop/ai/skill_library/skill_library_fixture.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_view.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/global_skill_picker_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_push_progress_dialog.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/skill_tile.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_list_row.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include <QCheckBox>
#include <QDir>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;
using agent::test::waitUntil;
using base::test::wait;

// Employee emp-1 runs on this device (a) on the loopback model; the library
// holds a folder skill whose folder lies in this device's skills folder, as an
// imported archive's does.
class BoundFolderSkillTest : public SkillLibraryLanTest
{
protected:
    void SetUp() override
    {
        SkillLibraryLanTest::SetUp();
        employee = storeEmployee(a, QStringLiteral("emp-1"), QStringLiteral("小助"));
        employee.provider = QStringLiteral("openai");
        employee.model = QStringLiteral("gpt-4o");
        employee.apiKey = QStringLiteral("sk-test");
        employee.apiBaseUrl = model.baseUrl();
        // The record is saved a second time, now with the model settings. Its base URL is that of
        // the fake server, so no question leaves the machine.
        wait(agent::EmployeeManagerImpl::getInstance(a).saveEmployee(employee));

        const QString folder = QDir(skillsDir(a)).filePath(QStringLiteral("writer"));
        // The folder has to hold its SKILL.md before an agent loads the skill from it.
        writeFile(folder + QStringLiteral("/SKILL.md"), "# 长文写作\n按提纲写成长文。\n");
        agent::GlobalSkillEntity skill;
        skill.uuid = QStringLiteral("g-writer");
        skill.name = QStringLiteral("writer");
        skill.skillType = QStringLiteral("folder");
        skill.description = QStringLiteral("长文写作");
        // The config is kept as JSON text inside the record; here it is an object whose only key,
        // folder_path, names the folder written above.
        base::Json config = base::Json::object();
        config["folder_path"] = base::toStd(folder);
        skill.config = base::fromStd(config.dump());
        wait(agent::GlobalSkillManagerImpl::getInstance(a).createSkill(skill));
    }
    void TearDown() override
    {
        // The agent's skill lines tell why a load was missed.
        if (HasFailure())
            for (const QString &line : console)
                if (line.contains(QStringLiteral("技能")) || line.contains(QStringLiteral("Skill")))
                    std::printf("LOG %s\n", qPrintable(line));
        // The tab uses the agent proxy and the device, so it is closed before the base fixture
        // takes them down.
        closeTab();
        SkillLibraryLanTest::TearDown();
    }

    // The employee's agent as the app makes it, through the device client.
    agent::CachedAgentProxy *proxy()
    {
        return wait(adapter->getOrCreateAgentProxy(employee.uuid, a, std::nullopt));
    }
    // Only looks the agent up and never makes one, so it gives null before the first proxy and
    // after a dispose.
    agent::AgentImpl *runningAgent() const
    {
        return agent::DeviceClient::getInstance(a).context().agentManager().getLocalAgent(employee.uuid);
    }
    // Asks the agent itself and not the store, so a skill that is saved but not loaded is missing
    // here. Without an agent the list is empty.
    QStringList loadedSkills() const
    {
        QStringList names;
        if (agent::AgentImpl *agent = runningAgent())
            for (const base::Json &skill : agent->getSkillsConfig())
                names << QString::fromStdString(skill.value("name", std::string()));
        return names;
    }
    void openTab(agent::CachedAgentProxy *agentProxy)
    {
        controller = new EmployeeSkillController(employee);
        // The proxy is set before the view exists, so the first load already has the agent to ask.
        controller->setAgentProxy(agentProxy);
        view = std::make_unique<EmployeeSkillView>(controller);
        view->resize(640, 480);
        view->show();
        // Not loading is also true before the first load begins, so the count has to show that one
        // has run.
        ASSERT_TRUE(waitUntil([&] { return controller->loadCount() > 0 && !controller->isLoading(); }));
    }
    // The controller pointer is only cleared here, so it must not be used again until openTab sets
    // a new one.
    void closeTab()
    {
        view.reset();
        controller = nullptr;
    }
    // The names on the tab's rows.
    QStringList rows() const
    {
        QStringList names;
        for (SkillTile *tile : view->findChildren<SkillTile *>())
            if (tile->isVisibleTo(view.get()))
                names << tile->row()->accessibleName();
        return names;
    }
    // The function names offered to the model by the last request.
    QStringList offeredTools() const
    {
        QStringList names;
        if (model.requests.isEmpty())
            return names;
        const base::Json body = base::parseJson(model.requests.last().body);
        for (const base::Json &tool : body["tools"])
            names << QString::fromStdString(tool["function"].value("name", std::string()));
        return names;
    }
    // Counts the requests instead of looking for a first one, because earlier questions have left
    // theirs in the list. The wait for the idle state keeps the next step from running into an
    // answer that is still being read.
    void ask(agent::CachedAgentProxy *agentProxy, const QString &text)
    {
        const qsizetype before = model.requests.size();
        agent::MessageInput input;
        input.content = text;
        wait(agentProxy->sendMessage(input));
        ASSERT_TRUE(waitUntil([&] { return model.requests.size() > before; }, 20000));
        ASSERT_TRUE(waitUntil([&] { return runningAgent()->status() == agent::AgentStatus::idle; }, 20000));
    }

    // Every request gets the same streamed answer: a short text, a stop, then the end mark. It
    // calls no tool, so the skill is offered to the model but never run.
    FakeLlmServer model{[](const FakeLlmServer::Request &) {
        return FakeLlmServer::Reply{200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"好的"}}]})",
                                                            R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})",
                                                            "[DONE]"})};
    }};
    agent::AiEmployeeEntity employee;
    EmployeeSkillController *controller = nullptr;
    std::unique_ptr<EmployeeSkillView> view;
};

// Taken from the library on the employee's 技能 tab: the agent loads it from
// this device's skills folder, the tab lists it and the next request offers
// its tool; a new agent (a restart) loads it again at its warm-up.
TEST_F(BoundFolderSkillTest, ALibraryFolderSkillTakenByTheEmployeeIsListedAndReachesTheModel)
{
    agent::CachedAgentProxy *agentProxy = proxy();
    ASSERT_TRUE(agentProxy);
    openTab(agentProxy);
    // The skill is in the library, but the employee does not have it until it is taken.
    EXPECT_TRUE(rows().isEmpty());

    QPointer<DesktopDialogHost> host = view->showGlobalSkillPickerDialog();
    GlobalSkillPicker *picker = GlobalSkillPicker::of(host);
    ASSERT_TRUE(picker);
    // The picker loads by itself; the one box is the skill stored in SetUp.
    ASSERT_TRUE(waitUntil([&] { return !picker->isLoading() && picker->checkBoxes().size() == 1; }));
    QTest::mouseClick(picker->checkBoxes()[0], Qt::LeftButton);
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    QPointer<DesktopDialogHost> push = dialogWith(SkillPushProgress::kFinish);
    ASSERT_TRUE(push);
    // The finish button is used only once the push is done, and the message then has to count one
    // added skill.
    ASSERT_TRUE(waitUntil([&] { return SkillPushProgress::of(push)->isDone(); }, 20000));
    EXPECT_EQ(Toast::lastMessage(), EmployeeSkillController::fromGlobalAdded(1));
    QTest::mouseClick(SkillPushProgress::of(push)->finishButton(), Qt::LeftButton);
    // A closed dialog may be hidden or already deleted, and either will do.
    ASSERT_TRUE(waitUntil([&] { return !push || !push->isVisible(); }));

    // The device layer may warm the agent up again after the records travel; it ends loaded.
    EXPECT_TRUE(waitUntil([&] { return loadedSkills().contains(QStringLiteral("writer")); }, 20000))
        << loadedSkills().join('|').toStdString();
    // Compared as a whole list, so a second row for the same skill would fail as well.
    ASSERT_TRUE(waitUntil([&] { return rows() == QStringList{QStringLiteral("writer")}; }))
        << rows().join('|').toStdString();
    picture(*view, QStringLiteral("employee_skill_tab_bound_folder"));
    ask(agentProxy, QStringLiteral("写一篇"));
    // The tool is offered under the skill's own name.
    EXPECT_TRUE(offeredTools().contains(QStringLiteral("writer"))) << offeredTools().join('|').toStdString();

    // A restart: the agent goes, the next one loads the stored skill at its warm-up.
    closeTab();
    wait(agent::DeviceClient::getInstance(a).context().agentManager().disposeAll());
    // Shows that the old agent is really gone, so that what is loaded below comes from a new one.
    // The proxy is fetched again for the same reason.
    ASSERT_FALSE(runningAgent());
    agentProxy = proxy();
    ASSERT_TRUE(agentProxy && runningAgent());
    // Checked before the tab is opened, so it is the warm-up that loads the skill and not the tab.
    ASSERT_TRUE(waitUntil([&] { return loadedSkills().contains(QStringLiteral("writer")); }, 20000))
        << loadedSkills().join('|').toStdString();
    openTab(agentProxy);
    EXPECT_TRUE(waitUntil([&] { return rows() == QStringList{QStringLiteral("writer")}; }))
        << rows().join('|').toStdString();
    ask(agentProxy, QStringLiteral("再写一篇"));
    // ask returns only after a new request has come in, so this reads the new agent's request and
    // not the one from before the restart.
    EXPECT_TRUE(offeredTools().contains(QStringLiteral("writer"))) << offeredTools().join('|').toStdString();
}

} // namespace
} // namespace tavrio::test
