/*
 * Drives the team page's chat pane with real key and mouse events while a streamed answer is held
 * open, and checks that moving between tabs neither replaces the pane's chat page nor disturbs its
 * turn. The fixture saves a model configuration pointing at its own server, whose chat replies
 * send one chunk and then stall until the test releases them. The helpers look up the page, frame,
 * pane and editor afresh at each call, because navigation swaps the frame under them. Nearly every
 * step therefore waits on a condition before it asserts, and one saved pointer shows whether the
 * chat page stayed the same.
 */
#include "app/route/app_router.h"
#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/chat_functions.h"
#include "app/service/ai/chat_service.h"
#include "app/service/ai/retry_helper.h"
#include "app/tests/view/desktop/ai/employee/page/ai_team_page_fixture.h"
#include "app/view/desktop/ai/chat/chat_pane_host.h"
#include "app/view/desktop/ai/chat/chat_session_controller.h"
#include "app/view/desktop/ai/chat/chat_session_view.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_view.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/employee_list/employee_card.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_panel.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_content_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_with_tabs.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_controller.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_page.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/typing_indicator/typing_indicator.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/layout/lazy_chat_panel.h"
#include "base/testing/wait.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include "agent/tests/fakes/fake_llm_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;
using agent::test::waitUntil;

const QString kWeekly = QStringLiteral("e-weekly");

// Sends one press and release per UTF-16 unit, with the character carried as the event's text and
// no real key code. The events go straight to the target and are handled before the call returns,
// so the text can be checked right after.
void typeInto(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// Carries both the Return key code and its "\r" text, as a real key press does, so a handler that
// looks at either one sees Enter.
void pressEnter(QWidget *target)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(target, &event);
    }
}

// Builds one streamed delta. The text is spliced into the JSON without escaping, so it must hold
// no quotes, backslashes or control characters.
QByteArray contentChunk(const QString &text)
{
    return R"({"choices":[{"index":0,"delta":{"content":")" + text.toUtf8() + R"("}}]})";
}

// The AI team page with its frame's AI 助手 pane, whose chat service streams
// from a loopback model server.
class AiTeamChatPane : public AiTeamPageTest
{
protected:
    // The base goes first because it resets the routes and shows the router's view in the window.
    // The server is a fixture member, built before this runs, so its base URL can go into the
    // configuration.
    void SetUp() override
    {
        AiTeamPageTest::SetUp();
        // Any wait between retries ends at once, so a failed request does not slow the test by its
        // back-off time.
        RetryHelper::setSleepForTesting([](int) -> QCoro::Task<void> { co_return; });
        ChatFunctions::clearForTesting();
        ChatFunctions::install();
        AIConfigInfo config;
        config.uuid = QStringLiteral("cfg");
        config.name = QStringLiteral("测试");
        config.type = AIProviderType::openai;
        config.apiKey = QStringLiteral("sk-test");
        config.baseUrl = server.baseUrl();
        config.model = QStringLiteral("m1");
        config.isSelected = true;
        // "sp" is the space the base fixture's provider reports, so the configuration has to be
        // saved under that same name. The wait makes sure it is stored before a test opens the
        // page.
        base::test::wait(AIConfigService::instance(QStringLiteral("sp")).saveConfig(config));
    }
    void TearDown() override
    {
        // The view is taken out of the window before the routes are reset, and the routes are
        // reset before the chat service. The base TearDown detaches and resets once more, so
        // webRouter() must still be callable after a reset.
        Routes::webRouter().view()->setParent(nullptr);
        Routes::resetForTesting();
        ChatService::resetForTesting();
        ChatFunctions::clearForTesting();
        // An empty function replaces the instant sleep, so that override does not stay set for
        // later tests.
        RetryHelper::setSleepForTesting({});
        AiTeamPageTest::TearDown();
    }

    // Null when the router shows no page or a page of another type.
    DesktopAiEmployeePage *team() const
    {
        return qobject_cast<DesktopAiEmployeePage *>(Routes::webRouter().currentPage());
    }
    // The chat page the team page's current frame shows in its pane.
    DesktopAIChatView *pane() const
    {
        // Null as soon as one link is missing: no team page, no frame, no panel, or a panel whose
        // page is not a ChatPaneHost. This makes it usable as a wait condition while a frame is
        // being built.
        DesktopPageWrapper *frame = team() ? team()->frame() : nullptr;
        auto *host = frame && frame->chatPanel() ? qobject_cast<ChatPaneHost *>(frame->chatPanel()->page()) : nullptr;
        return host ? host->page() : nullptr;
    }
    // Does not check for null, so call it only once pane() has been seen to return a page.
    ChatSessionController *turn() const { return pane()->controller()->getCurrentSessionController(); }
    ChatInputEditor *input() const
    {
        return pane() && pane()->sessionView() ? pane()->sessionView()->editor() : nullptr;
    }
    // A missing editor and an empty one both give an empty string, so a match with some text also
    // proves that the editor exists.
    QString draft() const
    {
        ChatInputEditor *editor = input();
        return editor && editor->editController() ? editor->editController()->getMarkdown().trimmed() : QString();
    }
    // Title requests reach the same server and are left out by the marker in their body. One
    // question plus its title request makes two entries in server.requests but counts as 1 here.
    int chatRequests() const
    {
        int n = 0;
        for (const FakeLlmServer::Request &r : server.requests)
            if (!r.body.contains(QStringLiteral("标题生成器").toUtf8()))
                ++n;
        return n;
    }

    // A title request gets a complete reply ending in [DONE]. Other requests get the first chunk
    // and then stall, which keeps the turn open for as long as the test needs.
    FakeLlmServer server{[](const FakeLlmServer::Request &request) {
        if (request.body.contains(QStringLiteral("标题生成器").toUtf8()))
            return FakeLlmServer::Reply{200, FakeLlmServer::sse({contentChunk(QStringLiteral("周报提纲")),
                                                                 R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})",
                                                                 "[DONE]"})};
        FakeLlmServer::Reply slow{200, FakeLlmServer::sse({contentChunk(QStringLiteral("先列出"))})};
        slow.stallAfter = true;
        return slow;
    }};
};

// A reply that runs while the person moves inside AI 团队 (an employee, then
// 发送消息, each building the page's frame anew) goes on in the pane: its stop
// button and indicator stay, the text typed but not sent stays, Enter does not
// cut it, and the whole reply is stored once it ends.
TEST_F(AiTeamChatPane, AReplyUnderWaySurvivesMovingToAnEmployeeAndBackToItsChat)
{
    storeConversation(kWeekly, QStringLiteral("周报助手"), 0, QDateTime::currentMSecsSinceEpoch() - 5000);
    DesktopAiEmployeePage *page = open();
    ASSERT_NE(page, nullptr);
    page->frame()->toggleChatPanel();
    ASSERT_TRUE(waitUntil([&] { return pane() && pane()->controller()->loaded() && input() && input()->isReady(); },
                          15000));
    // Kept to compare with pane() after each move: an equal pointer means the page was carried
    // over and not built again.
    DesktopAIChatView *chat = pane();
    input()->surface()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return input()->surface()->hasFocus(); }, 5000));
    typeInto(input()->surface(), QStringLiteral("周报怎么写"));
    pressEnter(input()->surface());
    // Both sides must agree before moving on: the server is holding a started reply and the
    // session counts itself as sending. Otherwise the navigation could happen before the turn had
    // begun.
    ASSERT_TRUE(waitUntil([&] { return server.stalledCount() == 1 && turn()->isSending; }, 15000));
    const QString sessionId = turn()->sessionId;
    typeInto(input()->surface(), QStringLiteral("还有一件事"));
    // Equality with the second text alone also shows that sending had emptied the editor of the
    // question.
    ASSERT_EQ(draft(), QStringLiteral("还有一件事"));

    // An employee, then 发送消息.
    DesktopPageWrapper *firstFrame = page->frame();
    EmployeeCard *row = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        for (EmployeeCard *r : page->listPanel()->rows())
            if (r->employee().uuid == kWeekly && r->isVisible())
                row = r;
        return row != nullptr;
        },
        10000));
    QTest::mouseClick(row, Qt::LeftButton);
    // The employee's page has its own trail, so its frame is built anew: the pane there holds the same page.
    QWidget *send = nullptr;
    // The frame must differ from the earlier one, or the old page could satisfy the wait before
    // the move took effect. showsFrame() is tested before the frame's child is reached.
    ASSERT_TRUE(waitUntil(
        [&] {
        send = page->infoView() && page->infoView()->showsFrame() ? page->infoView()->frame()->child()->sendButton()
                                                                   : nullptr;
        return send && send->isVisible() && send->isEnabled() && page->frame() != firstFrame && pane();
        },
        15000));
    EXPECT_EQ(pane(), chat);
    EXPECT_TRUE(turn()->isSending);
    DesktopPageWrapper *employeeFrame = page->frame();
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    ASSERT_TRUE(waitUntil([&] { return page->chatStack() && page->frame() != employeeFrame && pane(); }, 15000))
        << "chat " << bool(page->chatStack()) << " tab " << page->controller()->currentTab;

    EXPECT_EQ(pane(), chat) << "the pane keeps its chat page";
    // The editor has to be visible in the new frame first, since a child of a hidden widget
    // reports itself as not visible.
    ASSERT_TRUE(waitUntil([&] { return input() && input()->isVisible(); }, 5000));
    EXPECT_TRUE(turn()->isSending);
    EXPECT_EQ(turn()->sessionId, sessionId);
    EXPECT_TRUE(input()->isSending());
    EXPECT_TRUE(input()->stopButton()->isVisible());
    EXPECT_FALSE(input()->sendButton()->isVisible());
    ASSERT_NE(pane()->sessionView()->typingIndicator(), nullptr);
    EXPECT_TRUE(pane()->sessionView()->typingIndicator()->isVisible());
    EXPECT_EQ(draft(), QStringLiteral("还有一件事"));
    pictures(QStringLiteral("chat-pane-reply-after-navigation"));

    // Enter while the reply runs neither sends nor cuts it.
    input()->surface()->setFocus(Qt::MouseFocusReason);
    pressEnter(input()->surface());
    QCoreApplication::processEvents();
    // One chat request and one stalled reply mean that Enter started no second turn and left the
    // first stream open.
    EXPECT_EQ(chatRequests(), 1);
    EXPECT_EQ(server.stalledCount(), 1);
    EXPECT_EQ(draft(), QStringLiteral("还有一件事"));

    // Closed, moved past twice while no pane shows it, and opened again: still the same reply.
    page->frame()->toggleChatPanel();
    ASSERT_TRUE(waitUntil([&] { return !page->frame()->isChatPanelOpen(); }, 5000));
    // Each switch waits for a new frame before the next one, so both moves really happen while the
    // pane is closed. The last tab is the messages tab, where the chat was before.
    for (const int tab : {DesktopAiEmployeeController::employee, DesktopAiEmployeeController::messages}) {
        DesktopPageWrapper *before = page->frame();
        page->controller()->switchTab(tab);
        ASSERT_TRUE(waitUntil([&] { return page->frame() != before; }, 10000));
    }
    EXPECT_EQ(page->frame()->chatPanel()->page(), nullptr) << "a closed pane builds nothing";
    page->frame()->toggleChatPanel();
    ASSERT_TRUE(waitUntil([&] { return pane() && input() && input()->isVisible(); }, 10000));
    EXPECT_EQ(pane(), chat);
    EXPECT_TRUE(input()->stopButton()->isVisible());
    EXPECT_EQ(draft(), QStringLiteral("还有一件事"));

    // The rest joins the chunk already sent: "先列出" and "本周完成的事。" must end up as the single message
    // "先列出本周完成的事。".
    server.finishStalled(FakeLlmServer::sse({contentChunk(QStringLiteral("本周完成的事。")),
                                             R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})",
                                             "[DONE]"}));
    const auto shows = [&](const QString &text) {
        for (ChatMessageBubble *b : pane()->sessionView()->bubbles())
            if (b->message().content == text)
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return !turn()->isSending && shows(QStringLiteral("先列出本周完成的事。")); }, 20000));
    EXPECT_FALSE(input()->isSending());
    // Reads the session back from the service, so the check covers what was saved and not just
    // what the bubbles show.
    const auto stored = base::test::wait(ChatService::instance().getSession(sessionId));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->isStreaming);
    EXPECT_TRUE(std::any_of(stored->messages.begin(), stored->messages.end(),
                            [](const ChatMessage &m) { return m.content == QStringLiteral("先列出本周完成的事。"); }));
    // Still one request after all the moves, so the full reply came from the original stream and
    // not from asking again.
    EXPECT_EQ(chatRequests(), 1);
}

} // namespace
} // namespace tavrio::test
