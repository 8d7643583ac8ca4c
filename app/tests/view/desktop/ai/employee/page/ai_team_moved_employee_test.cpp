// The AI team page of device a chats with an employee whose agent runs on
// device b, while a paired peer that answers nothing forges one record that
// moves the employee onto itself, in the middle of a reply.
#include "app/tests/view/desktop/ai/employee/page/ai_team_page_fixture.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/employee_list/employee_card.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_panel.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_content_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_with_tabs.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_page.h"
#include "app/view/desktop/ai/employee/session_list/session_list_view.h"
#include "app/view/desktop/ai/employee/session_list/session_preview_tile.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "base/clock.h"
#include "base/testing/wait.h"
#include "editor/widget/edit_surface.h"

#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/rpc/rpc_protocol.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/session_manager.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;
using agent::test::waitUntil;
using base::test::wait;

const QString kWeekly = QStringLiteral("e-weekly");

// One streamed delta with the text inserted as it is, so it must need no JSON escaping.
QByteArray piece(const QString &text)
{
    return R"({"choices":[{"index":0,"delta":{"content":")" + text.toUtf8() + R"("}}]})";
}

// The trailing Return is what submits the text. The events go directly to the target, one
// character at a time, and are handled before the call returns.
void typeAndSend(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &release);
    }
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(target, &event);
    }
}

// Adds to the page fixture a model server whose replies all stall, so that a test decides when a
// turn ends, and helpers that act on the chat currently open. Device a holds the page, b runs the
// agent, and the peer is a third client on the same network.
class AiTeamMovedEmployee : public AiTeamPageTest
{
protected:
    // Sent by the peer as the host method that pushes employee records.
    void forgeMove(agent::LanClientServiceImpl &peer, const QString &peerId)
    {
        // Starts from the record a already holds, so the employee must be stored there. Only the
        // two device ids and the update time change; everything else, the model settings included,
        // stays as it was.
        agent::AiEmployeeEntity moved = *stored(a, kWeekly);
        moved.currentDeviceId = moved.deviceId = peerId;
        moved.updateTime = base::Clock::current().nowMs();
        // Each device gets its own request, with a fresh id and its own address, so the move does
        // not depend on a and b passing it on to each other.
        for (const QString &to : {a, b}) {
            agent::RpcRequest request;
            request.requestId = agent::newUuid();
            request.method = QStringLiteral("hostSyncEmployees");
            request.params = base::Json{{"employees", base::Json::array({moved.toMap()})}};
            request.fromDeviceId = peerId;
            request.toDeviceId = to;
            // Waits for the send call, not for the record to be applied. The caller has to poll
            // the stored records to know that the move has landed.
            wait(peer.sendLanMessage(
                agent::rpc_protocol::envelope(agent::LanMessageType::rpcRequest, peerId, to, request.toJson())));
        }
    }
    // Counts only visible bubbles and ignores spaces around the content. Without an open chat it
    // is false, so it can be polled while the page changes.
    bool shows(DesktopAiEmployeePage *page, const QString &text)
    {
        if (!page->chatStack())
            return false;
        for (ChatMessageBubble *bubble : page->chatStack()->findChildren<ChatMessageBubble *>())
            if (bubble->isVisible() && bubble->message().content.trimmed() == text)
                return true;
        return false;
    }
    // Null while no chat is open. It is looked up at each call because opening a chat may bring a
    // different stack.
    ChatInputEditor *composer(DesktopAiEmployeePage *page)
    {
        return page->chatStack() ? page->chatStack()->inputSection()->editor() : nullptr;
    }
    // Needs an open chat, as the editor is used without a null check. It waits for the previous
    // turn to end before typing. A failed ASSERT here leaves only this helper, so the test itself
    // carries on with the failure recorded.
    void send(DesktopAiEmployeePage *page, const QString &text)
    {
        ChatInputEditor *editor = composer(page);
        ASSERT_TRUE(waitUntil([&] { return editor->isReady() && !editor->isSending(); }, 10000));
        editor->surface()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return editor->surface()->hasFocus(); }, 3000));
        typeAndSend(editor->surface(), text);
    }

    // The body decides the first chunk: a request containing "再写一段" starts with "第二轮", and others
    // with "正在写". The two turns can thus be told apart in the chat.
    FakeLlmServer server{[](const FakeLlmServer::Request &request) {
        FakeLlmServer::Reply slow{200,
                                  FakeLlmServer::sse({piece(request.body.contains(QStringLiteral("再写一段").toUtf8())
                                                                ? QStringLiteral("第二轮")
                                                                : QStringLiteral("正在写"))})};
        slow.stallAfter = true;
        return slow;
    }};
};

// The session list shows at once though the peer holds every pull it is
// asked for; the reply under way ends in the chat with all of it; the next
// message is answered and 停止生成 stops it; 发送消息 opens the chat.
TEST_F(AiTeamMovedEmployee, AMoveAPeerForgesMidReplyEndsTheTurnAndTheListAndSendsKeepWorking)
{
    storeConversation(kWeekly, QStringLiteral("周报助手"), 0, QDateTime::currentMSecsSinceEpoch() - 5000);
    // The stored employee is changed to use the loopback model server and to live on b. The same
    // record is saved on both devices, so they agree about its home until the peer's message
    // arrives.
    agent::AiEmployeeEntity record = *stored(a, kWeekly);
    record.provider = QStringLiteral("openai");
    record.model = QStringLiteral("m1");
    record.apiKey = QStringLiteral("sk-test");
    record.apiBaseUrl = server.baseUrl();
    record.deviceId = record.currentDeviceId = b;
    for (const QString &on : {a, b})
        wait(agent::EmployeeManagerImpl::getInstance(on).saveEmployee(record));
    // storeConversation() writes only to a, so the session is copied to b, where the agent runs.
    wait(agent::SessionManagerImpl::getInstance(b).save(
        *wait(agent::SessionManagerImpl::getInstance(a).getSession(kWeekly))));
    const QString peerId = QStringLiteral("dev-peer");
    agent::LanClientServiceImpl &peer = connectedClient(peerId);

    // Each pull the list makes waits out its call to the silent peer (30 s).
    DesktopAiEmployeePage *page = open();
    SessionListView *sessions = page->sessions();
    // The limit of 10 s is well under the 30 s a pull waits for the peer, so a list that waited
    // for those pulls would fail here.
    ASSERT_TRUE(waitUntil([&] { return sessions->tile(kWeekly) != nullptr; }, 10000));
    QTest::mouseClick(sessions->tile(kWeekly), Qt::LeftButton, {}, QPoint(60, sessions->tile(kWeekly)->height() / 2));
    // The chat stack can exist before its agent proxy does, so the wait asks for both before
    // anything is sent.
    ASSERT_TRUE(waitUntil([&] { return page->chatStack() && page->chatStack()->controller()->agentProxy; }, 10000));
    send(page, QStringLiteral("写周报"));
    // This one controller is watched through the move and both turns, so the checks below concern
    // the chat that was open when the record changed.
    ChatViewController *chat = page->chatStack()->controller();
    ASSERT_TRUE(waitUntil([&] { return server.stalledCount() == 1 && chat->isSending(); }, 15000));

    forgeMove(peer, peerId);
    // Both stores must name the peer before the reply is released. This pins the move to the
    // middle of the turn, since the server is still holding the stream.
    ASSERT_TRUE(waitUntil(
        [&] { return stored(a, kWeekly)->currentDeviceId == peerId && stored(b, kWeekly)->currentDeviceId == peerId; },
        10000));
    // The chunk already sent and this one must join into "正在写，写完了", so a turn cut short by the
    // move would not match.
    server.finishStalled(
        FakeLlmServer::sse({piece(QStringLiteral("，写完了")),
                            R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"}));
    ASSERT_TRUE(waitUntil([&] { return shows(page, QStringLiteral("正在写，写完了")) && !chat->isSending(); }, 20000))
        << "sending " << chat->isSending();

    // By now both stored records name the silent peer as the employee's device, yet the message
    // still has to reach the model server and stall there as the first one did.
    send(page, QStringLiteral("再写一段"));
    ASSERT_TRUE(waitUntil([&] { return server.stalledCount() == 1 && chat->isSending(); }, 15000));
    QAbstractButton *stop = composer(page)->stopButton();
    ASSERT_TRUE(waitUntil([&] { return stop->isVisible() && stop->isEnabled(); }, 10000));
    EXPECT_EQ(stop->accessibleName(), QStringLiteral("停止生成"));
    QTest::mouseClick(stop, Qt::LeftButton);
    // Nothing calls finishStalled() for this turn, so the stalled count can fall to 0 only if
    // stopping closes the request. The user's own message must stay in the chat after the stop.
    EXPECT_TRUE(waitUntil(
        [&] {
        return !chat->isSending() && server.stalledCount() == 0 && !stop->isVisible()
               && shows(page, QStringLiteral("再写一段"));
        },
        15000))
        << "sending " << chat->isSending() << " stalled " << server.stalledCount() << " stop " << stop->isVisible()
        << " asked " << shows(page, QStringLiteral("再写一段"));
    pictures(QStringLiteral("chat-after-forged-move"));

    // 发送消息 from the employee's page opens its chat again.
    EmployeeCard *row = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        for (EmployeeCard *r : page->listPanel()->rows())
            if (r->employee().uuid == kWeekly)
                row = r;
        return row != nullptr;
        },
        5000));
    // Leaves the chat for the employee's page, so the check at the end is about opening the chat
    // from there and not about the one used above.
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->infoView() && page->infoView()->showsFrame(); }, 10000));
    QTest::mouseClick(page->infoView()->frame()->child()->sendButton(), Qt::LeftButton);
    // Reads the stack and its controller anew at each poll. An open chat is not enough: it must
    // belong to this employee, have its agent proxy and offer a ready editor.
    EXPECT_TRUE(waitUntil(
        [&] {
        return page->chatStack() && page->chatStack()->controller()->employeeId == kWeekly
               && page->chatStack()->controller()->agentProxy && composer(page)->isReady();
        },
        10000));
}

} // namespace
} // namespace tavrio::test
