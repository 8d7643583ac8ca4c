// This device quits while an employee on the other device replies, and starts
// again while the reply still runs there: pieces streamed while it was away
// reach it neither as events nor in the store until the reply ends.
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"

#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/device_client.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;
using base::test::wait;

QByteArray piece(const QString &text)
{
    return R"({"choices":[{"index":0,"delta":{"content":")" + text.toUtf8() + R"("},"finish_reason":null}]})";
}

class RejoinDuringReply : public ConfigTwoDevicesTest
{
protected:
    void SetUp() override
    {
        ConfigTwoDevicesTest::SetUp();
        agent::AiEmployeeEntity record = employee(b);
        record.apiBaseUrl = model.baseUrl();
        record.model = QStringLiteral("m1");
        record.apiKey = QStringLiteral("sk-b");
        record.permissionConfig.reset();
        for (const QString &on : {a, b})
            storeEmployee(on, record);
    }

    // The reply bubbles the chat shows, in their order, as their text reads.
    static QStringList replies(DesktopEmployeeChatStack *stack)
    {
        stack->chatView()->scrollToEnd();
        QList<ChatMessageBubble *> bubbles;
        for (ChatMessageBubble *bubble : stack->findChildren<ChatMessageBubble *>())
            if (bubble->isVisible() && bubble->message().role == ChatMessageRole::assistant)
                bubbles << bubble;
        std::sort(bubbles.begin(), bubbles.end(), [stack](ChatMessageBubble *l, ChatMessageBubble *r) {
            return l->mapTo(stack, QPoint()).y() < r->mapTo(stack, QPoint()).y();
        });
        QStringList out;
        for (ChatMessageBubble *bubble : bubbles)
            out << (bubble->textContent() ? bubble->textContent()->shownText() : bubble->message().content);
        return out;
    }

    FakeLlmServer model{[](const FakeLlmServer::Request &) {
        FakeLlmServer::Reply slow{200,
                                  FakeLlmServer::sse({piece(QStringLiteral("先列出")), piece(QStringLiteral("本周"))})};
        slow.stallAfter = true;
        return slow;
    }};
};

// What streamed while this device was away shows in the live reply once it is
// back, after the part it kept when it quit, and the pieces after join on.
TEST_F(RejoinDuringReply, TheLiveReplyShowsThePiecesStreamedWhileThisDeviceWasAway)
{
    {
        ChatWindow open = openChat();
        ASSERT_TRUE(waitUntil([&] { return open.chat && open.chat->agentProxy; }, 20000));
        send(open.stack->inputSection()->editor(), QStringLiteral("周报怎么写"));
        ASSERT_TRUE(waitUntil(
            [&] { return model.stalledCount() == 1 && replies(open.stack).contains(QStringLiteral("先列出本周")); },
            20000))
            << replies(open.stack).join(u'|').toStdString();
        // The quit: its page goes, the turn followed here ends as the exit ends
        // it (what streamed is kept), and the device leaves the LAN.
        QPointer<agent::CachedAgentProxy> proxy = open.chat->agentProxy;
        open.window.reset();
        wait(proxy->endTurnHere(agent::AgentMessageStatus::interrupted, std::nullopt, true));
    }
    adapter.reset();
    agent::DeviceClient &here = agent::DeviceClient::getInstance(a);
    wait(here.disconnect());
    ASSERT_TRUE(waitUntil([&] { return !registered(a); }));
    model.streamStalled(FakeLlmServer::sse({piece(QStringLiteral("，再写")), piece(QStringLiteral("进展"))}));

    // Back: the app's client of the device starts, the link comes up, the reply goes on.
    adapter = std::make_unique<DeviceClientAdapter>(a);
    wait(here.connect());
    ASSERT_TRUE(waitUntil([&] { return registered(a); }));
    model.streamStalled(FakeLlmServer::sse({piece(QStringLiteral("与计划"))}));
    const QString missed = QStringLiteral("，再写进展与计划");
    ASSERT_TRUE(waitUntil([&] { return adapter->streamedReplyOf(QStringLiteral("emp-1")) == missed; }, 20000))
        << adapter->streamedReplyOf(QStringLiteral("emp-1")).toStdString();

    ChatWindow again = openChat();
    QStringList shown;
    ASSERT_TRUE(waitUntil(
        [&] {
        shown = replies(again.stack);
        return shown == QStringList{QStringLiteral("先列出本周"), missed};
        },
        20000))
        << shown.join(u'|').toStdString();
    model.streamStalled(FakeLlmServer::sse({piece(QStringLiteral("。"))}));
    EXPECT_TRUE(waitUntil([&] { return replies(again.stack).value(1) == missed + u'。'; }, 20000))
        << replies(again.stack).join(u'|').toStdString();
    EXPECT_TRUE(
        again.window->grab().save(ui_kit::test::galleryPath(QStringLiteral("chat_rejoined_during_reply_light"))));
}

} // namespace
} // namespace tavrio::test
