// A scheduled task of an employee without a model of its own, its chat never
// opened: the run answers with the model the employee's chip shows (the one
// configuration made in 设置 → AI, never chosen as current), whether it was
// made before the employee's agent was built or after a run of that agent;
// with none at all the run does not start, and the task says why.
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/employee_chat/chat_selectors.h"
#include "app/service/employee_chat/chat_window_status.h"
#include "app/service/sync/lan_auto_starter.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/selectors/chat_selector_installer.h"
#include "app/widgets/ai/selectors/model_selector_view.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/scheduled_task_store.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/scheduled_task_manager.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "base/clock.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;
using base::test::wait;

const QString kRunAnswer = QStringLiteral("先列出本周");
const QString kRunConfigName = QStringLiteral("书房的模型");
const QString kRunWithoutModel = QStringLiteral("任务未执行: AI未配置，请先在 设置 → AI 中添加模型");

struct RunCase
{
    const char *name;
    // A run before any configuration exists builds the agent first.
    bool aRunWithoutOneFirst;
};

const RunCase kRunCases[] = {
    {"MadeBeforeTheAgentWasBuilt", false},
    {"MadeAfterARunWithoutOne", true},
};

class ScheduledRunModel : public ConfigTwoDevicesTest, public ::testing::WithParamInterface<RunCase>
{
protected:
    void SetUp() override
    {
        ConfigTwoDevicesTest::SetUp();
        installChatSelectors();
        // As the app's LAN starter tells this device its model configurations.
        agent::DeviceClient::getInstance(a).setLocalModelConfigProvider(
            [] { return LanAutoStarter::localModelConfigs(QStringLiteral("dev-a")); });
        agent::AiEmployeeEntity record = employee(a);
        // 使用默认模型: no model of its own.
        record.provider.reset();
        record.model.reset();
        record.apiKey.reset();
        record.apiBaseUrl.reset();
        record.modelConfig.reset();
        record.permissionConfig.reset();
        for (const QString &on : {a, b})
            storeEmployee(on, record);
    }
    void TearDown() override
    {
        ChatSelectorFactory::install({}, {});
        ConfigTwoDevicesTest::TearDown();
    }

    // Saved as 设置 → AI saves a new configuration: not chosen as current.
    void makeConfiguration()
    {
        AIConfigInfo config;
        config.uuid = QStringLiteral("cfg");
        config.name = kRunConfigName;
        config.type = AIProviderType::openai;
        config.apiKey = QStringLiteral("sk-chip");
        config.baseUrl = model.baseUrl();
        config.model = QStringLiteral("chip-model");
        config.isSelected = false;
        saveConfig(config);
    }

    // A task due now, run by the next tick; its stored row once it has run.
    agent::AiScheduledTaskEntity run(const QString &id)
    {
        agent::AiScheduledTaskEntity task;
        task.uuid = id;
        task.employeeId = QStringLiteral("emp-1");
        task.name = QStringLiteral("周报");
        task.scheduleType = QStringLiteral("cron");
        task.scheduleExpression = QStringLiteral("0 3 * * *");
        task.repeatType = QStringLiteral("once");
        task.taskType = QStringLiteral("task");
        task.taskConfig = QStringLiteral(R"({"action":"sendMessage","message":"周报怎么写"})");
        task.nextExecutionAt = base::Clock::current().nowMs() - 1000;
        wait(agent::DeviceClient::getInstance(a).context().agentManager().scheduledTasks().createTask(task));
        std::optional<agent::AiScheduledTaskEntity> stored;
        const bool ran = waitUntil(
            [&] {
            stored = wait(agent::ScheduledTaskStore(agent::DatabaseManager::getInstance(a)).find(id));
            return stored && stored->lastExecutionResult;
            },
            20000);
        EXPECT_TRUE(ran) << id.toStdString();
        return stored.value_or(task);
    }

    // The chat's stored rows that are a scheduled run's record.
    int scheduledRecords()
    {
        int count = 0;
        for (const agent::ChatMessage &m :
             wait(agent::MessageStoreServiceImpl::getInstance(a).getMessagesWithDeviceId(a, QStringLiteral("emp-1"))))
            count += m.isScheduledTaskRecord() ? 1 : 0;
        return count;
    }

    FakeLlmServer model{[](const FakeLlmServer::Request &) {
        return FakeLlmServer::Reply{
            200,
            FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"先列出本周"},"finish_reason":null}]})",
                                R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
    }};
};

TEST_P(ScheduledRunModel, TheRunAnswersWithTheModelTheChipShows)
{
    if (GetParam().aRunWithoutOneFirst) {
        // Nothing to answer with: the run does not start, says why, and
        // leaves no record of a run in the chat.
        const agent::AiScheduledTaskEntity failed = run(QStringLiteral("task-0"));
        EXPECT_EQ(failed.lastExecutionResult, QStringLiteral("failed"));
        EXPECT_EQ(failed.lastExecutionError, kRunWithoutModel);
        EXPECT_TRUE(model.requests.isEmpty());
        EXPECT_EQ(scheduledRecords(), 0);
        ASSERT_NE(agent::DeviceClient::getInstance(a).context().agentManager().getLocalAgent(QStringLiteral("emp-1")),
                  nullptr);
    }
    makeConfiguration();
    const agent::AiScheduledTaskEntity done = run(QStringLiteral("task-1"));
    EXPECT_EQ(done.lastExecutionResult, QStringLiteral("success"))
        << done.lastExecutionError.value_or(QString()).toStdString();
    ASSERT_EQ(model.requests.size(), 1);
    EXPECT_EQ(model.requests.front().headers.value("authorization"), "Bearer sk-chip");
    EXPECT_EQ(base::Json::parse(model.requests.front().body.toStdString())["model"], "chip-model");
    EXPECT_EQ(scheduledRecords(), 1);

    // The chat opened afterwards shows that model on its chip, and the run's answer.
    ChatWindow open = openChat();
    const auto chip = [&]() -> QString {
        if (!open.chat || !open.chat->agentProxy)
            return QStringLiteral("(none)");
        auto *view = open.stack->inputSection()->editor()->findChild<ModelSelectorView *>(
            QStringLiteral("modelSelectorView"));
        return !view ? QStringLiteral("(none)") : view->shownText();
    };
    QStringList replies;
    ASSERT_TRUE(waitUntil(
        [&] {
        replies.clear();
        for (ChatMessageBubble *bubble : open.window->findChildren<ChatMessageBubble *>())
            if (bubble->isVisible() && bubble->message().role == ChatMessageRole::assistant)
                replies << bubble->message().content;
        return chip() == kRunConfigName && replies.contains(kRunAnswer);
        },
        20000))
        << chip().toStdString() << " / " << replies.join(u'|').toStdString();
    EXPECT_EQ(model.requests.size(), 1);
    EXPECT_TRUE(open.window->grab().save(
        ui_kit::test::galleryPath(QStringLiteral("scheduled_run_model_") + QString::fromLatin1(GetParam().name))));
}

INSTANTIATE_TEST_SUITE_P(Runs, ScheduledRunModel, ::testing::ValuesIn(kRunCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrio::test
