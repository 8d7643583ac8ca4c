#include "app/service/ai/context_service.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/ai/llm_transcripts.h"
#include "app/tests/support/reset_agents.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace tavrio;
using agent::test::FakeLlmServer;
using base::test::wait;
using tavrio::test::resetAgents;

namespace {

bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The system text of a chat-completions request, empty when it has none.
QString systemText(const FakeLlmServer::Request &request)
{
    const base::Json body = base::Json::parse(request.body.toStdString(), nullptr, false);
    QString text;
    if (body.is_object() && body.contains("messages"))
        for (const auto &m : body["messages"])
            if (m.value("role", "") == "system" && m["content"].is_string())
                text += QString::fromStdString(m["content"].get<std::string>());
    return text;
}

// The app's own wiring: the device client of the current space, installed as
// main() does, runs employee emp-1 as a local agent whose model is the loopback
// fake; the chat context goes in where the task page and the chat views put it.
class ContextAgentHandoffTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([this](const QString &line) { console.append(line); });
        ConfigServiceImpl::resetForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        resetAgents();
        ContextService::resetForTesting();

        SpaceConfig space;
        space.uuid = "sp-ctx";
        space.storagePath = home.file("space");
        wait(SpaceConfigService::instance().addConfig(space));
        wait(SpaceConfigService::instance().updateCurrentSpace("sp-ctx"));
        DeviceClientAdapter::install();
        client = AIDeviceClient::forCurrentSpace();
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(waitFor([&] { return client->isInitialized(); }));

        agent::AiEmployeeEntity employee;
        employee.uuid = "emp-1";
        employee.name = "助手";
        employee.provider = "openai";
        employee.model = "m";
        employee.apiKey = "k";
        employee.apiBaseUrl = model.baseUrl();
        wait(client->createEmployee(employee));
        proxy = wait(client->getOrCreateAgentProxy("emp-1", std::nullopt, std::nullopt));
        ASSERT_NE(proxy, nullptr);
    }
    void TearDown() override
    {
        agent::DeviceClient &device = agent::DeviceClient::getInstance("sp-ctx");
        if (device.isInitialized())
            wait(device.context().agentManager().disposeAll());
        ContextService::resetForTesting();
        resetAgents();
        ConfigServiceImpl::resetForTesting();
        base::setConsoleSinkForTesting({});
    }

    agent::AgentImpl *agentOf(const QString &id)
    {
        return agent::DeviceClient::getInstance("sp-ctx").context().agentManager().getLocalAgent(id);
    }

    // Sends one message and returns the request the agent made of it.
    FakeLlmServer::Request ask(const QString &text)
    {
        const qsizetype before = model.requests.size();
        agent::MessageInput input;
        input.content = text;
        const QString id = wait(proxy->sendMessage(input));
        EXPECT_TRUE(waitFor([&] { return model.requests.size() > before; })) << text.toStdString();
        // The turn is over once the stored message says so.
        EXPECT_TRUE(waitFor([&] {
            const auto stored = wait(agent::MessageStoreServiceImpl::getInstance("sp-ctx").getMessage(id));
            return stored && stored->status == agent::MessageStatus::completed;
        }));
        return model.requests.size() > before ? model.requests[before] : FakeLlmServer::Request{};
    }

    base::test::TempHome home;
    QStringList console;
    FakeLlmServer model{[](const FakeLlmServer::Request &) { return test::oaText("好的"); }};
    AIDeviceClient *client = nullptr;
    agent::CachedAgentProxy *proxy = nullptr;
};

TEST_F(ContextAgentHandoffTest, TheTaskContextOfTheOpenSessionReachesItsAgentAndItsNextRequest)
{
    // An employee without a prompt of its own: its agent has no context, so no system text.
    EXPECT_FALSE(systemText(ask("第一句")).contains("运行时系统信息"));

    // The employee chat is open (its session id is the employee's), then a task page opens.
    ContextService::instance().setCurrentSessionId(QStringLiteral("emp-1"));
    ContextService::instance().setTaskContext("t-42", "发布清单", QStringLiteral("核对上线步骤"));
    ASSERT_TRUE(waitFor([&] { return agentOf("emp-1")->getCurrentContext().has_value(); }));
    const base::Json handed = *agentOf("emp-1")->getCurrentContext();
    EXPECT_EQ(handed["type"], "task");
    EXPECT_EQ(handed["entityId"], "t-42");
    EXPECT_EQ(handed["entityTitle"], "发布清单");
    EXPECT_EQ(handed["summary"], "当前正在查看任务: 发布清单");
    EXPECT_EQ(handed["data"], (base::Json{{"description", "核对上线步骤"}}));

    // The agent's next request carries the prompt it builds from its context.
    EXPECT_TRUE(systemText(ask("第二句")).contains("运行时系统信息"));

    // Another session's context goes to that session's agent only; an id with no agent is
    // kept here and reaches nobody.
    ContextService::instance().setContextForSession("emp-none", ChatContext::task("t-9", "别的"));
    EXPECT_EQ(ContextService::instance().getContextForSession(QStringLiteral("emp-none"))->entityId, "t-9");
    QCoreApplication::processEvents();
    EXPECT_EQ((*agentOf("emp-1")->getCurrentContext())["entityId"], "t-42");
    for (const QString &line : console)
        EXPECT_FALSE(line.startsWith(ContextService::kAgentSyncFailed)) << line.toStdString();
}

TEST_F(ContextAgentHandoffTest, NothingIsHandedWhileTheCurrentSpacesDeviceIsNotUp)
{
    // A space whose device client was never started: the context stays here, no client is made.
    SpaceConfig other;
    other.uuid = "sp-off";
    wait(SpaceConfigService::instance().addConfig(other));
    wait(SpaceConfigService::instance().updateCurrentSpace("sp-off"));
    ContextService::instance().setContextForSession("emp-1", ChatContext::task("t-1", "离线"));
    EXPECT_EQ(ContextService::instance().getContextForSession(QStringLiteral("emp-1"))->entityId, "t-1");
    EXPECT_EQ(base::InstanceMap<agent::DeviceClient>::find("sp-off"), nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(agentOf("emp-1")->getCurrentContext().has_value());
}

} // namespace
