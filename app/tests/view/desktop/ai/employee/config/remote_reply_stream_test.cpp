// An employee whose agent runs on the other device, chatted with from this
// one: its reply shows here as it streams there, before the round is stored.
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"

#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;

// The text is pasted into the JSON as it is, so it must hold no quotes, backslashes or line
// breaks. A null finish_reason tells the client that more pieces follow.
QByteArray content(const QByteArray &text)
{
    return R"({"choices":[{"index":0,"delta":{"content":")" + text + R"("},"finish_reason":null}]})";
}

// Holds a reply half streamed for as long as a test needs: the model sends one piece, then stalls
// until finishStalled supplies the rest.
class RemoteReplyStream : public ConfigTwoDevicesTest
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
        // Both stores get the same record, so this device's chat and the agent's device agree on
        // the employee and its model address.
        for (const QString &on : {a, b})
            storeEmployee(on, record);
    }

    FakeLlmServer model{[](const FakeLlmServer::Request &) {
        FakeLlmServer::Reply slow{200, FakeLlmServer::sse({content("先列出")})};
        // Keeps the response open after the first piece; without it the stream would end there and
        // no running reply could be looked at. Every request gets this same answer.
        slow.stallAfter = true;
        return slow;
    }};
};

TEST_F(RemoteReplyStream, TheReplyShowsAsItStreamsOnTheOtherDeviceAndThenAsStored)
{
    ChatWindow open = openChat();
    QPointer<ChatViewController> chat = open.chat;
    DesktopEmployeeChatStack *stack = open.stack;
    QWidget &window = *open.window;
    ASSERT_TRUE(waitUntil([&] { return chat->agentProxy && stack->chatView()->pageName() == "empty"; }, 20000));
    ASSERT_EQ(chat->agentProxy->deviceId(), b) << "the agent runs on the other device";
    send(stack->inputSection()->editor(), QStringLiteral("周报怎么写"));
    // Scrolls down first so the newest bubbles are the ones in view. The texts come in
    // findChildren order, not screen order, which is enough while one reply is expected.
    const auto shownReplies = [&] {
        stack->chatView()->scrollToEnd();
        QStringList out;
        for (ChatMessageBubble *bubble : stack->findChildren<ChatMessageBubble *>())
            if (bubble->isVisible() && bubble->message().role == ChatMessageRole::assistant && bubble->textContent())
                out << bubble->textContent()->shownText();
        return out;
    };
    // The question's status, "" while it does not show.
    const auto questionStatus = [&] {
        for (ChatMessageBubble *bubble : stack->findChildren<ChatMessageBubble *>())
            if (bubble->isVisible() && bubble->message().role == ChatMessageRole::user
                && bubble->message().content == QStringLiteral("周报怎么写"))
                return messageProcessingStatusName(bubble->message().processingStatus);
        return QString();
    };
    // Since the server is still holding the response, a bubble reading 先列出 can only come from
    // streaming, not from a finished reply.
    ASSERT_TRUE(waitUntil(
        [&] {
        return model.stalledCount() == 1 && shownReplies().contains(QStringLiteral("先列出"))
               && !questionStatus().isEmpty();
        },
        20000))
        << shownReplies().join(u'|').toStdString();
    // These need no wait of their own: the turn cannot end until the model is released below.
    EXPECT_TRUE(chat->isSending());
    EXPECT_NE(chat->chatWindowStatus(), ChatWindowStatus::idle);
    EXPECT_TRUE(chat->streamedReply());
    EXPECT_TRUE(window.grab().save(ui_kit::test::galleryPath(QStringLiteral("chat_remote_streaming_reply_light"))));

    model.finishStalled(FakeLlmServer::sse(
        {content("本周完成的事。"), R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"}));
    // Comparing with a one-item list also catches a streamed bubble left beside the stored one,
    // which contains() would let pass. The text is the two pieces joined: 先列出 and 本周完成的事。
    ASSERT_TRUE(waitUntil(
        [&] {
        return chat->chatWindowStatus() == ChatWindowStatus::idle && !chat->streamedReply()
               && shownReplies() == QStringList{QStringLiteral("先列出本周完成的事。")};
        },
        20000))
        << shownReplies().join(u'|').toStdString();
    EXPECT_EQ(model.requests.size(), 1);
    // The question's status is polled separately, as it may change later than the reply's text.
    EXPECT_TRUE(waitUntil([&] { return questionStatus() == QStringLiteral("completed"); }, 10000))
        << questionStatus().toStdString();
    EXPECT_TRUE(
        window.grab().save(ui_kit::test::galleryPath(QStringLiteral("chat_remote_streamed_reply_stored_light"))));
}

} // namespace
} // namespace tavrio::test
