#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/service/project_manager.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/ai/work_popups/work_popups_fixture.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"
#include "app/widgets/ai/selectors/project_selector_prompts.h"
#include "app/widgets/ai/selectors/space_project_selector_peers.h"

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;

namespace {

class CountingPrompts final : public ProjectSelectorPrompts
{
public:
    int loading = 0;
    QStringList asked;

    void showLoading() override { ++loading; }
    void hideLoading() override {}
    QCoro::Task<std::optional<QString>> askWorkPath(WorkPathRequest request) override
    {
        asked << request.title;
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> pickFolder(QString, std::vector<std::shared_ptr<FileSystemAdapter>>) override
    {
        co_return std::nullopt;
    }
};

agent::ProjectEntity project(const QString &uuid, const QString &title, const QString &path = {})
{
    agent::ProjectEntity p;
    p.uuid = uuid;
    p.title = title;
    if (!path.isEmpty())
        p.workPath = path;
    return p;
}

class SpaceProjectSelector : public WorkPopupsTest
{
protected:
    void SetUp() override
    {
        WorkPopupsTest::SetUp();
        agent::ProjectManagerImpl::resetForTesting();
    }
    void TearDown() override
    {
        agent::ProjectManagerImpl::resetForTesting();
        WorkPopupsTest::TearDown();
    }
};

} // namespace

// The app's peers: the device's project service on a real agent database and
// employee emp-1's agent on another device, reached over its RPC.
TEST_F(SpaceProjectSelector, ReadsTheDevicesProjectsAndBindsOnTheRemoteAgent)
{
    auto &projects = agent::ProjectManagerImpl::getInstance(QStringLiteral("dev-a"));
    finishWithin(
        projects.createProject(project(QStringLiteral("p1"), QStringLiteral("同步"), QStringLiteral("/srv/sync"))),
        3000);
    finishWithin(projects.createProject(project(QStringLiteral("p2"), QStringLiteral("编辑器"))), 3000);
    agent.answers[agent::agent_rpc_method::getProjectUuid] = [](const Json &) { return Json{{"projectUuid", "p1"}}; };
    agent.answers[agent::agent_rpc_method::checkPathExists] = [](const Json &params) {
        return Json{{"exists", params.value("path", "") == "/srv/sync"}, {"isDirectory", true}};
    };
    // The device hands out proxies that already follow their agent's events.
    finishWithin(cached->initialize(), 3000);
    auto owned = std::make_unique<CountingPrompts>();
    CountingPrompts *prompts = owned.get();
    ProjectSelectorController selector(std::make_unique<SpaceProjectSelectorPeers>(), std::move(owned),
                                       QStringLiteral("emp-1"));
    QStringList told;
    selector.setOnChanged([&](const std::optional<agent::ProjectEntity> &p) { told << (p ? p->uuid : QString()); });
    finishWithin(selector.ensureLoaded(), 5000);
    EXPECT_FALSE(selector.isLoading());
    EXPECT_EQ(selector.projects().size(), 2);
    EXPECT_EQ(selector.selectedProjectUuid(), QStringLiteral("p1"));
    EXPECT_EQ(selector.workPaths().value(QStringLiteral("p1")), QStringLiteral("/srv/sync"));
    ASSERT_TRUE(waitUntil([&] { return told == QStringList{QStringLiteral("p1")}; }, 2000));

    // A project made elsewhere in the space shows up.
    finishWithin(projects.createProject(project(QStringLiteral("p3"), QStringLiteral("草稿"))), 3000);
    ASSERT_TRUE(waitUntil([&] { return selector.projects().size() == 3 && !selector.isLoading(); }, 3000));

    // The agent's project changed on its device; its model did not concern us.
    agent::AgentEvent event;
    event.type = agent::AgentEventType::configChanged;
    event.employeeId = QStringLiteral("emp-1");
    event.data = Json{{"configType", "context"}, {"action", "cleared"}};
    Q_EMIT events.onAgentEvent(event);
    EXPECT_FALSE(selector.isLoading());
    event.data = Json{{"configType", "project"},
                      {"action", "updated"},
                      {"projectData", Json{{"projectUuid", "p2"}, {"projectName", "编辑器"}}}};
    Q_EMIT events.onAgentEvent(event);
    // The reload may already be under way from the project created above; either way p2 arrives.
    ASSERT_TRUE(waitUntil([&] { return selector.selectedProjectUuid() == QStringLiteral("p2"); }, 3000));

    // A pick with a known path that exists there: the agent gets it, nobody is asked.
    finishWithin(selector.onProjectSelected(selector.projects()[0]), 3000);
    ASSERT_TRUE(waitUntil([&] { return agent.count(agent::agent_rpc_method::checkPathExists) == 1; }, 3000));
    EXPECT_EQ(agent.count(agent::agent_rpc_method::setProject), 1);
    EXPECT_EQ(prompts->loading, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts->asked.isEmpty());
    EXPECT_EQ(selector.selectedProjectUuid(), QStringLiteral("p1"));
}
