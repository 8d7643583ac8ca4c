/*
 * Drives one approval-gated tool call through a chat controller and checks both the waiting state
 * and the finished transcript. The controller and the agent share the fake device owned by the
 * turn helper, so a message sent on one side surfaces on the other as grouped messages. Since
 * replies arrive asynchronously, the test polls controller state at two points: when the
 * permission request appears and when the final answer is in place.
 */
#include "app/service/employee_chat/chat_controller_base.h"
#include "app/service/ai/permission_service.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/service/employee_chat/local_agent_turn.h"
#include "app/tests/support/timed_wait.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;
using agent::test::FakeLlmServer;

namespace {

// One chat turn of employee emp-1, whose agent runs on this device (dev-a) with
// the loopback fake provider as its model: the controller sends, the agent asks
// to run a tool, the chat approves, the agent answers.
TEST(ChatOneTurnTest, SendAskApproveAndEndAsOneGroupedReply)
{
    base::test::TempHome home;
    base::setConsoleSinkForTesting([](const QString &) {});
    LocalAgentTurn turn(home, {"检查通过"}, std::nullopt);
    FakeChatDevice &device = turn.device;
    // A reference, not a copy, so the same name shows an empty list before approval and the
    // executed command after it.
    const QStringList &ran = turn.ran;

    TestChatController controller(QStringLiteral("emp-1"), QStringLiteral("s1"), &device);
    base::test::wait(controller.loadSession());
    EXPECT_EQ(controller.employeeConnectionState, AIDeviceClient::ConnectionState::connected);
    base::test::wait(controller.sendMessage(QStringLiteral("跑一下检查")));

    // The fatal assertion matters here: the next statement dereferences the optional.
    ASSERT_TRUE(waitUntil([&] { return controller.groupedMessages.pendingPermissionMessage.has_value(); }, 20000));
    // Copied by value, so the request id stays readable whatever happens to the pending slot
    // later.
    const ChatMessage ask = *controller.groupedMessages.pendingPermissionMessage;
    EXPECT_EQ((*ask.metadata)["functionName"], "run_check");
    EXPECT_EQ((*ask.metadata)["args"]["arguments"]["command"], "make check");
    EXPECT_EQ(controller.chatWindowStatus(), ChatWindowStatus::waitingPermission);
    // Nothing may have run yet; this proves the tool waits for the decision.
    EXPECT_TRUE(ran.isEmpty());

    base::test::wait(controller.handlePermissionDecision(base::fromStd((*ask.metadata)["requestId"].get<std::string>()),
                                                         PermissionDecision::allowOnce));
    // Idle status alone would not show that the answer arrived, so the last group must also be the
    // assistant's text with no request pending.
    const auto done = [&] {
        const GroupedMessages &g = controller.groupedMessages;
        return controller.chatWindowStatus() == ChatWindowStatus::idle && !g.pendingPermissionMessage
            && !g.groups.isEmpty() && g.groups.last().type == MessageGroupType::assistant
            && g.groups.last().message.content == QStringLiteral("检查通过");
    };
    // On timeout, dump every message and the state before FAIL ends the test.
    if (!waitUntil(done, 20000)) {
        for (const ChatMessage &m : controller.messages)
            ADD_FAILURE() << m.id.toStdString() << " " << int(m.type) << " " << m.content.toStdString() << " "
                          << int(m.processingStatus);
        ADD_FAILURE() << "status " << int(controller.chatWindowStatus()) << " pending "
                      << controller.groupedMessages.pendingPermissionMessage.has_value();
        FAIL();
    }
    // Exact list equality also catches a command run twice.
    EXPECT_EQ(ran, QStringList({"make check"}));
    const QList<MessageGroup> &groups = controller.groupedMessages.groups;
    // User message, completed action, assistant answer; the third was already matched by done.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].type, MessageGroupType::user);
    EXPECT_EQ(groups[0].message.content, QStringLiteral("跑一下检查"));
    EXPECT_EQ(groups[1].type, MessageGroupType::completedAction);
    ASSERT_EQ(groups[1].toolCalls.size(), 1);
    const ToolCallEntry &entry = groups[1].toolCalls[0];
    EXPECT_FALSE(entry.isRunning());
    EXPECT_TRUE(entry.isSuccess());
    EXPECT_EQ(entry.result->functionResult, QStringLiteral("全部通过"));
    EXPECT_EQ(controller.permissionDecisions.size(), 1);
    EXPECT_FALSE(controller.groupedMessages.activeGroup.has_value());

    // The controller was given a pointer to the turn's device, so it is disposed before the turn
    // is torn down.
    controller.onDispose();
    turn.tearDown();
    base::setConsoleSinkForTesting({});
}

} // namespace
