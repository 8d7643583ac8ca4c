// A space is deleted from another one while an employee's turn of it runs:
// a reply the person asked for, or a scheduled task's run with no chat open.
// Its engines stop first, and with them its agents: the turn ends, its
// scheduled tasks stop, what they still wrote lands and the database closes
// before the folder goes; the model's late answer then writes nothing, and
// the folder stays gone.
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"

#include "app/entity/space_config.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/space/space_engines.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/scheduled_task_manager.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "base/clock.h"
#include "base/pending_work.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;
using base::test::wait;

QByteArray piece(const char *text)
{
    return QByteArrayLiteral(R"({"choices":[{"index":0,"delta":{"content":")") + text
           + QByteArrayLiteral(R"("},"finish_reason":null}]})");
}

struct DeleteCase
{
    const char *name;
    bool scheduled;
};

const DeleteCase kDeleteCases[] = {{"MidReply", false}, {"MidScheduledRun", true}};

class SpaceDeleteDuringTurn : public ConfigTwoDevicesTest, public ::testing::WithParamInterface<DeleteCase>
{
protected:
    void SetUp() override
    {
        ConfigTwoDevicesTest::SetUp();
        agent::AiEmployeeEntity record = employee(a);
        record.apiBaseUrl = model.baseUrl();
        record.model = QStringLiteral("m1");
        record.apiKey = QStringLiteral("sk-a");
        record.permissionConfig.reset();
        storeEmployee(a, record);
    }

    agent::DeviceAgentManager &agents() { return agent::DeviceClient::getInstance(a).context().agentManager(); }

    void startScheduledRun()
    {
        agent::AiScheduledTaskEntity task;
        task.uuid = QStringLiteral("task-1");
        task.employeeId = QStringLiteral("emp-1");
        task.name = QStringLiteral("周报");
        task.scheduleType = QStringLiteral("cron");
        task.scheduleExpression = QStringLiteral("*/1 * * * *");
        task.repeatType = QStringLiteral("repeat");
        task.taskType = QStringLiteral("task");
        task.taskConfig = QStringLiteral(R"({"action":"sendMessage","message":"周报怎么写"})");
        task.nextExecutionAt = base::Clock::current().nowMs() - 1000;
        wait(agents().scheduledTasks().createTask(task));
    }

    FakeLlmServer model{[](const FakeLlmServer::Request &) {
        FakeLlmServer::Reply slow{200, FakeLlmServer::sse({piece("先列出"), piece("本周")})};
        slow.stallAfter = true;
        return slow;
    }};
};

TEST_P(SpaceDeleteDuringTurn, ItsAgentsStopAndCloseTheirDatabaseBeforeTheFolderGoes)
{
    const QString folder = _home->file(a);
    const QString database = folder + QStringLiteral("/db/") + QString::fromLatin1(agent::DatabaseManager::kFileName);
    ChatWindow open;
    if (GetParam().scheduled) {
        startScheduledRun();
    } else {
        open = openChat();
        ChatInputEditor *editor = open.stack->inputSection()->editor();
        ASSERT_TRUE(waitUntil([&] { return open.chat->agentProxy && editor->isReady(); }, 20000));
        send(editor, QStringLiteral("周报怎么写"));
    }
    ASSERT_TRUE(waitUntil([&] { return model.stalledCount() == 1; }, 20000)) << model.requests.size();
    ASSERT_TRUE(QFileInfo::exists(database + QStringLiteral("-wal")));

    // Deleted from another space, as 设置 → 空间 deletes it: its engines stop first.
    SpaceConfig other;
    other.uuid = QStringLiteral("sp-other");
    other.storagePath = _home->file(QStringLiteral("space-other"));
    wait(SpaceConfigService::instance().addConfig(other));
    wait(SpaceConfigService::instance().updateCurrentSpace(*other.uuid));
    wait(SpaceEngines::stop(a));

    // Before the folder goes: no agent of the space runs, no task of it is
    // watched, and its database is closed (its write-ahead log folded in).
    EXPECT_EQ(agents().getLocalAgent(QStringLiteral("emp-1")), nullptr);
    EXPECT_FALSE(agents().scheduledTasks().scheduler().isRunning());
    EXPECT_TRUE(agent::DatabaseManager::getInstance(a).isClosed());
    EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("-wal")));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    wait(SpaceConfigService::instance().deleteConfig(a));

    // The model answers late and the tick comes again: nothing of the space
    // writes, and its folder stays gone.
    model.finishStalled(FakeLlmServer::sse(
        {piece("的重点"), R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"}));
    EXPECT_TRUE(waitUntil([&] { return model.stalledCount() == 0 && base::PendingWork::isIdle(); }, 10000))
        << base::PendingWork::pending().join(u',').toStdString();
    agent::test::settle(200);
    open.window.reset();
    EXPECT_FALSE(QFileInfo::exists(folder)) << QDir(folder).entryList().join(u' ').toStdString();
    EXPECT_EQ(model.requests.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Turns, SpaceDeleteDuringTurn, ::testing::ValuesIn(kDeleteCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrio::test
