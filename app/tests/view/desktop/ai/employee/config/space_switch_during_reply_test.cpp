// The space is switched while an employee's reply streams, then deleted,
// then its services end with a second reply still under way: the first
// reply ends in its own space's store, none of it reaches the space switched
// to, and nothing of the second resumes on the store that went.
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"

#include "app/entity/space_config.h"
#include "app/service/employee_chat/chat_window_status.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/space/space_engines.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/device_client.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;
using base::test::wait;

const QString kOther = QStringLiteral("sp-other");

QByteArray content(const char *text)
{
    return QByteArrayLiteral(R"({"choices":[{"index":0,"delta":{"content":")") + text
           + QByteArrayLiteral(R"("},"finish_reason":null}]})");
}

class SpaceSwitchDuringReply : public ConfigTwoDevicesTest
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

    QStringList rowsOf(const QString &device)
    {
        QStringList rows;
        for (const agent::ChatMessage &m :
             wait(agent::MessageStoreServiceImpl::getInstance(device).getMessagesWithDeviceId(device,
                                                                                              QStringLiteral("emp-1"))))
            rows << agent::messageRoleName(m.role) + u':' + m.content.value_or(QString());
        return rows;
    }
    bool shows(DesktopEmployeeChatStack *stack, const QString &text)
    {
        for (ChatMessageBubble *b : stack->findChildren<ChatMessageBubble *>())
            if (b->message().role == ChatMessageRole::assistant && b->message().content.contains(text))
                return true;
        return false;
    }

    FakeLlmServer model{[](const FakeLlmServer::Request &) {
        FakeLlmServer::Reply slow{200, FakeLlmServer::sse({content("先列出"), content("本周")})};
        slow.stallAfter = true;
        return slow;
    }};
};

TEST_F(SpaceSwitchDuringReply, TheReplyEndsInItsOwnSpaceAndNothingResumesOnAStoreThatWent)
{
    ChatWindow open = openChat();
    DesktopEmployeeChatStack *stack = open.stack;
    ChatInputEditor *editor = stack->inputSection()->editor();
    ASSERT_TRUE(waitUntil([&] { return open.chat->agentProxy && editor->isReady(); }, 20000));
    send(editor, QStringLiteral("周报怎么写"));
    ASSERT_TRUE(
        waitUntil([&] { return model.stalledCount() == 1 && shows(stack, QStringLiteral("先列出本周")); }, 20000));

    // Another space becomes current, its own agents up, as a switch brings them.
    SpaceConfig other;
    other.uuid = kOther;
    other.storagePath = _home->file(QStringLiteral("space-other"));
    wait(SpaceConfigService::instance().addConfig(other));
    wait(SpaceConfigService::instance().updateCurrentSpace(kOther));
    agent::DeviceClientConfig config;
    config.storagePath = *other.storagePath;
    wait(agent::DeviceClient::getInstance(kOther).initialize(config));

    // The reply goes on and ends in the store of the space it began in.
    model.finishStalled(FakeLlmServer::sse(
        {content("的重点"), R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"}));
    ASSERT_TRUE(waitUntil([&] { return shows(stack, QStringLiteral("先列出本周的重点")); }, 20000));
    wait(agent::MessageStoreServiceImpl::getInstance(a).getMaxSeq(a, QStringLiteral("emp-1")));
    EXPECT_TRUE(waitUntil([&] {
        return rowsOf(a)
               == QStringList{QStringLiteral("user:周报怎么写"), QStringLiteral("assistant:先列出本周的重点")};
    })) << rowsOf(a).join(u'|').toStdString();
    EXPECT_EQ(rowsOf(kOther), QStringList());

    // Back in the first space a second reply is under way when, from the
    // other one, the first space is deleted: its engines stopped, its agents'
    // database removed, and then its services end at once, as a closed
    // space's do.
    wait(SpaceConfigService::instance().updateCurrentSpace(a));
    ASSERT_TRUE(waitUntil([&] { return open.chat->chatWindowStatus() == ChatWindowStatus::idle; }, 20000));
    agent::MessageInput input;
    input.content = QStringLiteral("再详细些");
    wait(open.chat->agentProxy->sendMessage(input));
    ASSERT_TRUE(waitUntil([&] { return model.stalledCount() == 1; }, 20000))
        << model.requests.size() << " / " << rowsOf(a).join(u'|').toStdString();
    wait(SpaceConfigService::instance().updateCurrentSpace(kOther));
    wait(SpaceEngines::stop(a));
    // What the deletion removes of the space's agents: their database.
    ASSERT_TRUE(QDir(_home->file(a) + QStringLiteral("/db")).removeRecursively());
    wait(SpaceConfigService::instance().deleteConfig(a));
    open.window.reset();
    restartDevices();
    // The model goes on and the link to it closes; what was pending of the
    // turn finds its store gone and ends there.
    model.finishStalled(FakeLlmServer::sse({content("补充"), "[DONE]"}));
    agent::test::settle(200);
    wait(agent::DatabaseManager::getInstance(kOther).initialize(*other.storagePath + QStringLiteral("/db")));
    EXPECT_EQ(rowsOf(kOther), QStringList());
    EXPECT_EQ(model.requests.size(), 2);
}

} // namespace
} // namespace tavrio::test
