/*
 * Drives whole chat turns through the phone chat page, from keys typed into the composer to the
 * bubbles in the list, against a model server that answers from a script. Each test sets up in the
 * same order: temporary home, console sink, theme, configuration stored in that home, then a
 * LocalAgentTurn whose device feeds a PhoneChatWindow. Page and agent work asynchronously, so the
 * tests poll with waitUntil for a state rather than expect it right after an action. Windows live
 * in inner scopes and are gone before the turn is torn down; then the shared configuration service
 * and console sink are reset for the next test.
 */
#include "app/view/mobile/ai/chat/mobile_ai_chat_page.h"
#include "app/view/mobile/ai/chat/mobile_chat_list_items.h"
#include "app/view/mobile/ai/chat/mobile_chat_list_view.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"

#include "app/service/ai/permission_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/service/employee_chat/local_agent_turn.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/permission/permission_decision_menu.h"
#include "app/widgets/ai/permission/permission_request_card.h"
#include "app/widgets/ai/tool_calls_panel/tool_calls_panel.h"
#include "ui_kit/tests/gallery.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrio;
using namespace tavrio::test;
using agent::test::FakeLlmServer;
using base::Json;

namespace {

// Sends the text as one press and release per character. The events carry the character as their
// text with Qt::Key_unknown, because Chinese characters have no key code of their own. sendEvent
// delivers synchronously, so the widget has handled the whole text on return. The loop goes by
// UTF-16 unit, so use characters that fit in one.
void typeInto(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// The phone chat page of emp-1 over `device`, in a phone-sized window of its
// own, shown and active.
struct PhoneChatWindow
{
    // The controller is built first because the page takes it. Adding the page to the layout makes
    // it a child of `window`, so it is destroyed together with the window.
    explicit PhoneChatWindow(FakeChatDevice &device)
    {
        window.resize(390, 844);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        chat = new mobile::ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"), &device);
        page = new mobile::MobileAiChatPage(chat);
        layout->addWidget(page);
        window.show();
        // A widget only gets keyboard focus in an active window, and the tests wait for the
        // composer's hasFocus() before typing.
        QApplication::setActiveWindow(&window);
    }
    // Held by value, so leaving the scope closes the chat. `page` is valid no longer than this.
    QWidget window;
    mobile::ChatViewController *chat = nullptr;
    mobile::MobileAiChatPage *page = nullptr;
};

// One turn as a user takes it on a phone-sized window: employee emp-1 runs
// here on a real agent whose model is the loopback fake provider. The
// message is typed into the composer and sent with the keyboard's send key;
// the tool call waits on the permission card in the list, which is answered
// there; the reply streams in and the stored turn reads back.
TEST(MobileChatTurnTest, TypeSendApproveAndReadTheStoredTurnBack)
{
    // Declared first and so destroyed last, after the turn that is given it.
    base::test::TempHome home;
    base::setConsoleSinkForTesting([](const QString &) {});
    useTheme(false);
    base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
    // The two strings are the pieces of the final reply, which is why the finished text checked
    // below is 检查通过. The last argument is the name the page shows as its title.
    LocalAgentTurn turn(home, {"检查", "通过"}, QStringLiteral("小检"));
    FakeChatDevice &device = turn.device;
    // A reference, so it follows the commands as they run: empty while the card waits, then the
    // one command after the answer.
    const QStringList &ran = turn.ran;

    const QString draftKey = mobile::ChatViewController::draftKey(QStringLiteral("emp-1"));
    {
        PhoneChatWindow phone(device);
        QWidget &window = phone.window;
        auto *chat = phone.chat;
        auto *page = phone.page;
        // Waits for the agent connection as well as the empty body, since the message is to go to
        // an agent that is there.
        ASSERT_TRUE(waitUntil([&] { return chat->agentProxy && page->bodyPage() == "empty"; }, 10000));
        EXPECT_EQ(page->titleText(), QStringLiteral("小检"));
        EXPECT_TRUE(page->subtitleText().startsWith(QStringLiteral("本机")));

        QPlainTextEdit *input = page->input();
        input->setFocus();
        // Focus can arrive only after the event loop has run, so it is waited for rather than
        // assumed.
        ASSERT_TRUE(waitUntil([&] { return input->hasFocus(); }, 3000));
        typeInto(input, QStringLiteral("跑一下检查"));
        EXPECT_TRUE(page->sendEnabled());
        // Read without a wait: the draft must be stored by the time the last key event has been
        // handled.
        EXPECT_EQ(ConfigServiceImpl::instance().readValue(draftKey).toString(), QStringLiteral("跑一下检查"));
        QTest::keyClick(input, Qt::Key_Return);

        // The tool call waits for the answer: the card is in the list.
        ASSERT_TRUE(waitUntil([&] { return chat->groupedMessages.pendingPermissionMessage.has_value(); }, 20000));
        // Sending empties both the composer and the stored draft, so the sent text does not come
        // back as a draft.
        EXPECT_TRUE(input->toPlainText().isEmpty());
        EXPECT_TRUE(ConfigServiceImpl::instance().readValue(draftKey).isNull());
        // Rows are rebuilt as the turn's state changes: look the card up afresh each time.
        QPointer<PermissionRequestCard> card;
        // Scrolls to the newest row, then leaves the last visible, undecided card in `card`, or
        // null if there is none. Resetting first keeps an earlier find from passing as a new one,
        // and the QPointer turns null by itself when a rebuilt row deletes its card.
        const auto findCard = [&] {
            page->list()->scrollToNewest();
            card = nullptr;
            for (PermissionRequestCard *c : page->list()->findChildren<PermissionRequestCard *>())
                if (c->isVisible() && !c->isDecided())
                    card = c;
            return !card.isNull();
        };
        ASSERT_TRUE(waitUntil(findCard, 5000));
        // Nothing may run before the user has answered.
        EXPECT_TRUE(ran.isEmpty());
        // The agent waits on the card, and the status line says so.
        EXPECT_EQ(chat->chatWindowStatus(), ChatWindowStatus::waitingPermission);
        // The status row is polled because the list can follow the controller's status a little
        // later. The isEmpty() test has to come first, as last() needs an item.
        EXPECT_TRUE(waitUntil(
            [&] {
            const auto items = page->list()->items();
            return !items.isEmpty() && items.last().kind == mobile::MobileChatListItem::Kind::tailStatus
                   && items.last().tailText == QStringLiteral("等待权限确认...");
            },
            5000));
        QTest::qWait(100);
        EXPECT_TRUE(ui_kit::test::saveGallery(&window, QStringLiteral("mobile_chat_turn_permission_light")));
        // The wait above ran the event loop, so the row may have been rebuilt and the card is
        // looked up again before use.
        ASSERT_TRUE(waitUntil(findCard, 5000));
        // The card shows the command the call runs, read out of the agent's request.
        EXPECT_NE(card->findChild<QWidget *>(QStringLiteral("commandInfo")), nullptr);
        card->openMenu();
        PermissionDecisionMenu *menu = card->menu();
        ASSERT_NE(menu, nullptr);
        bool clicked = false;
        // Finds the entry by its label and clicks the button named after its index; an entry at
        // index 2, for example, is the button menuItem_2. `clicked` is set only when both label
        // and button were found, so the assertion below covers either one failing.
        for (int i = 0; i < menu->entries().size() && !clicked; ++i) {
            if (menu->entries()[i].label == QStringLiteral("仅一次")) {
                if (auto *item = menu->findChild<QAbstractButton *>(QStringLiteral("menuItem_") + QString::number(i))) {
                    item->click();
                    clicked = true;
                }
            }
        }
        ASSERT_TRUE(clicked);

        // The answer went through the controller: the tool ran and the reply streamed in.
        const auto done = [&] {
            // Idle alone would not do, since the chat is idle before a turn as well. The last
            // group must also hold the full reply, and no permission may be pending.
            const GroupedMessages &g = chat->groupedMessages;
            return chat->chatWindowStatus() == ChatWindowStatus::idle && !g.pendingPermissionMessage
                   && !g.groups.isEmpty() && g.groups.last().message.content == QStringLiteral("检查通过");
        };
        ASSERT_TRUE(waitUntil(done, 20000));
        EXPECT_EQ(ran, QStringList({"make check"}));
        // The reply being in the controller's data does not mean its row has been built. This
        // looks through the rows the list has built for the bubble named after the reply's message
        // id.
        ASSERT_TRUE(waitUntil(
            [&] {
            page->list()->scrollToNewest();
            const QStringList keys = page->list()->builtKeys();
            bool reply = false;
            for (const QString &key : keys)
                if (QWidget *w = page->list()->hostedWidget(key))
                    reply = reply
                            || w->findChild<QWidget *>(QStringLiteral("bubble_")
                                                       + chat->groupedMessages.groups.last().message.id);
            return reply;
            },
            5000));
        // With the turn over, the button is back to sending instead of stopping.
        EXPECT_FALSE(page->sendIsStop());
        QTest::qWait(100);
        EXPECT_TRUE(ui_kit::test::saveGallery(&window, QStringLiteral("mobile_chat_turn_done_light")));
    }

    // What was stored reads back through the cached proxy.
    const QList<agent::AgentMessage> stored = base::test::wait(turn.cached->getMessages());
    // A message's content is optional; one without it adds an empty string here instead of
    // breaking the read.
    QStringList contents;
    for (const agent::AgentMessage &m : stored)
        contents << m.content.value_or(QString());
    EXPECT_TRUE(contents.contains(QStringLiteral("跑一下检查"))) << contents.join("|").toStdString();
    EXPECT_TRUE(contents.contains(QStringLiteral("检查通过"))) << contents.join("|").toStdString();

    turn.tearDown();
    ConfigServiceImpl::resetForTesting();
    base::setConsoleSinkForTesting({});
}

// On the phone too the reply's text shows as it streams, then the stored reply
// in its place; the chat's steps write no timing lines unless asked for.
TEST(MobileChatTurnTest, AReplyShowsItsTextAsItStreams)
{
    base::test::TempHome home;
    QStringList printed;
    // The sink writes into `printed` by reference, so it has to be replaced before `printed` goes
    // out of scope; the reset near the end does that.
    base::setConsoleSinkForTesting([&printed](const QString &line) { printed << line; });
    useTheme(false);
    base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
    LocalAgentTurn turn(home, {}, QStringLiteral("小检"));
    // Any request gets the same unfinished answer: one text event with neither a finish reason nor
    // [DONE], after which the server holds the response open. That keeps the reply in mid-stream
    // for as long as the test needs.
    turn.script = [](int, const FakeLlmServer::Request &) {
        FakeLlmServer::Reply slow{200,
                                  FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"先列出"}}]})"})};
        slow.stallAfter = true;
        return slow;
    };
    {
        PhoneChatWindow phone(turn.device);
        QWidget &window = phone.window;
        auto *chat = phone.chat;
        auto *page = phone.page;
        ASSERT_TRUE(waitUntil([&] { return chat->agentProxy && page->bodyPage() == "empty"; }, 10000));
        QPlainTextEdit *input = page->input();
        input->setFocus();
        ASSERT_TRUE(waitUntil([&] { return input->hasFocus(); }, 3000));
        typeInto(input, QStringLiteral("周报怎么写"));
        QTest::keyClick(input, Qt::Key_Return);
        // Collects the text on screen, not the message's content, from visible assistant bubbles.
        // The question is left out by its role.
        const auto shownReplies = [&] {
            page->list()->scrollToNewest();
            QStringList out;
            for (ChatMessageBubble *b : page->list()->findChildren<ChatMessageBubble *>())
                if (b->isVisible() && b->message().role == ChatMessageRole::assistant && b->textContent())
                    out << b->textContent()->shownText();
            return out;
        };
        // The stall count shows that the server has sent its part and is holding, so the text seen
        // is that of a running reply.
        ASSERT_TRUE(waitUntil(
            [&] { return turn.server.stalledCount() == 1 && shownReplies().contains(QStringLiteral("先列出")); },
            20000))
            << shownReplies().join(u'|').toStdString();
        EXPECT_TRUE(ui_kit::test::saveGallery(&window, QStringLiteral("mobile_chat_streaming_reply_light")));

        // Sends the rest of the text, the stop reason and the end marker, which completes the
        // reply as 先列出 + 本周完成的事。
        turn.server.finishStalled(
            FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"本周完成的事。"}}]})",
                                R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"}));
        EXPECT_TRUE(waitUntil(
            [&] {
            // Comparing with a one-item list shows that the stored reply replaced the streamed
            // one; both bubbles side by side would give two items.
            return chat->chatWindowStatus() == ChatWindowStatus::idle && !chat->streamedReply()
                   && shownReplies() == QStringList{QStringLiteral("先列出本周完成的事。")};
            },
            20000))
            << shownReplies().join(u'|').toStdString();
    }
    turn.tearDown();
    ConfigServiceImpl::resetForTesting();
    base::setConsoleSinkForTesting({});
    // Checked after the teardown, so lines printed while closing count too. The pattern matches
    // ChatPerf anywhere, or the converter's tag followed by one of the two step messages.
    const QStringList timings = printed.filter(
        QRegularExpression(QStringLiteral("ChatPerf|AgentMessageConverter\\] (开始|转换完成)")));
    EXPECT_TRUE(timings.isEmpty()) << timings.size() << " lines, first: " << timings.value(0).toStdString();
    // Nor any line with the person's words or the reply's.
    for (const QString &line : printed) {
        EXPECT_FALSE(line.contains(QStringLiteral("周报怎么写"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("本周完成的事"))) << line.toStdString();
    }
}

// The phone's chat left while its reply streams and opened again shows all
// the reply has streamed so far, and the pieces after that join on.
TEST(MobileChatTurnTest, AChatOpenedOnARunningReplyShowsAllThatStreamedSoFar)
{
    base::test::TempHome home;
    base::setConsoleSinkForTesting([](const QString &) {});
    useTheme(false);
    base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
    LocalAgentTurn turn(home, {}, QStringLiteral("小检"));
    // Wraps a text in one stream event. It is pasted into the JSON as it is, so it must not
    // contain quotes, backslashes or anything else that needs escaping.
    const auto piece = [](const char *text) {
        return FakeLlmServer::sse({QByteArray(R"({"choices":[{"index":0,"delta":{"content":")") + text + R"("}}]})"});
    };
    turn.script = [&](int, const FakeLlmServer::Request &) {
        // Two events go out before the stall, so the reply stands at 先列出本周 when the window is
        // left.
        FakeLlmServer::Reply slow{200, piece("先列出") + piece("本周")};
        slow.stallAfter = true;
        return slow;
    };
    // Takes the page as a parameter because two windows are checked in turn.
    const auto shownReplies = [](mobile::MobileAiChatPage *page) {
        page->list()->scrollToNewest();
        QStringList out;
        for (ChatMessageBubble *b : page->list()->findChildren<ChatMessageBubble *>())
            if (b->isVisible() && b->message().role == ChatMessageRole::assistant && b->textContent())
                out << b->textContent()->shownText();
        return out;
    };
    {
        PhoneChatWindow left(turn.device);
        ASSERT_TRUE(waitUntil([&] { return left.chat->agentProxy && left.page->bodyPage() == "empty"; }, 10000));
        QPlainTextEdit *input = left.page->input();
        input->setFocus();
        ASSERT_TRUE(waitUntil([&] { return input->hasFocus(); }, 3000));
        typeInto(input, QStringLiteral("周报怎么写"));
        QTest::keyClick(input, Qt::Key_Return);
        ASSERT_TRUE(waitUntil(
            [&] {
            // The scope ends right after this state is reached, so the window is destroyed while
            // the server still holds the reply open.
            return turn.server.stalledCount() == 1
                   && shownReplies(left.page) == QStringList{QStringLiteral("先列出本周")};
            },
            20000))
            << shownReplies(left.page).join(u'|').toStdString();
    }
    {
        // A new controller and page on the same device. Nothing is typed here, so whatever appears
        // was not kept by the first window.
        PhoneChatWindow back(turn.device);
        ASSERT_TRUE(waitUntil(
            [&] {
            // Laid out, the question read back: the composer sits at the foot of the window.
            const int composerTop = back.page->input()->mapTo(&back.window, QPoint()).y();
            // At least two bubbles means the question is there beside the reply, which
            // shownReplies() alone would not tell. At the window height of 844 the composer's top
            // must lie below 633.
            return back.chat->agentProxy && shownReplies(back.page) == QStringList{QStringLiteral("先列出本周")}
                   && back.page->list()->findChildren<ChatMessageBubble *>().size() >= 2
                   && composerTop > back.window.height() * 3 / 4;
            },
            20000))
            << shownReplies(back.page).join(u'|').toStdString();
        EXPECT_TRUE(ui_kit::test::saveGallery(&back.window, QStringLiteral("mobile_chat_reopened_on_running_reply")));
        // Adds a piece but leaves the response open, so joining on is checked apart from
        // finishing: 先列出本周 becomes 先列出本周完成的.
        turn.server.streamStalled(piece("完成的"));
        ASSERT_TRUE(waitUntil(
            [&] { return shownReplies(back.page) == QStringList{QStringLiteral("先列出本周完成的")}; }, 20000))
            << shownReplies(back.page).join(u'|').toStdString();
        turn.server.finishStalled(
            piece("事。")
            + FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"}));
        ASSERT_TRUE(waitUntil(
            [&] {
            // The end state is one bubble with the whole text: what streamed before the window was
            // left, and both later pieces, each exactly once.
            return back.chat->chatWindowStatus() == ChatWindowStatus::idle && !back.chat->streamedReply()
                   && shownReplies(back.page) == QStringList{QStringLiteral("先列出本周完成的事。")};
            },
            20000))
            << shownReplies(back.page).join(u'|').toStdString();
    }
    turn.tearDown();
    ConfigServiceImpl::resetForTesting();
    base::setConsoleSinkForTesting({});
}

// The model server's connection is cut after part of the reply: the phone's
// chat keeps the part as the reply with the error entry under it, also when
// the chat is opened again from the stored rows.
TEST(MobileChatTurnTest, AReplyCutMidStreamKeepsItsTextAndSaysItFailed)
{
    base::test::TempHome home;
    base::setConsoleSinkForTesting([](const QString &) {});
    useTheme(false);
    base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
    LocalAgentTurn turn(home, {}, QStringLiteral("小检"));
    turn.script = [](int, const FakeLlmServer::Request &) {
        // The pieces are sent normally, then the connection is dropped before the response ends,
        // so the agent sees a failure after it already has text.
        FakeLlmServer::Reply cut = twoPiecesOfAReply();
        cut.dropBeforeEnd = true;
        return cut;
    };
    // The reply texts and the panel entries under them, as the list shows them.
    const auto shownIn = [](mobile::MobileAiChatPage *page) {
        // Unlike the reply collectors above, this does not filter by role, so the question comes
        // out too. A panel's entry text follows the text of the bubble that holds it, which is how
        // the error is shown to belong under the reply.
        page->list()->scrollToNewest();
        QStringList out;
        for (ChatMessageBubble *b : page->list()->findChildren<ChatMessageBubble *>()) {
            if (!b->isVisible() || !b->textContent())
                continue;
            out << b->textContent()->shownText();
            for (ToolCallsPanel *panel : b->findChildren<ToolCallsPanel *>())
                if (auto *entry = panel->findChild<ElidedTextLabel *>(QStringLiteral("mobileEntryText")))
                    out << entry->text();
        }
        return out;
    };
    // Compared as a whole, so a lost part, a second error entry or a wrong order fails.
    const QStringList expected{QStringLiteral("周报怎么写"), QStringLiteral("第一步，打开周报"),
                               QStringLiteral("执行错误")};
    // The order matters: the first pass sends the message and leaves the stored turn that the
    // second pass only opens. Each pass has its own window, destroyed before the next one begins.
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened again" : "as it happens");
        PhoneChatWindow phone(turn.device);
        QWidget &window = phone.window;
        auto *chat = phone.chat;
        auto *page = phone.page;
        if (!reopened) {
            ASSERT_TRUE(waitUntil([&] { return chat->agentProxy && page->bodyPage() == "empty"; }, 10000));
            QPlainTextEdit *input = page->input();
            input->setFocus();
            ASSERT_TRUE(waitUntil([&] { return input->hasFocus(); }, 3000));
            typeInto(input, QStringLiteral("周报怎么写"));
            QTest::keyClick(input, Qt::Key_Return);
        }
        // Kept outside the lambda so that a timeout prints the list as it was last polled.
        QStringList shown;
        ASSERT_TRUE(waitUntil(
            [&] {
            shown = shownIn(page);
            // Laid out: the composer sits at the foot of the window.
            const int composerTop = page->input()->mapTo(&window, QPoint()).y();
            // Both passes must reach the same state, so the stored rows have to give the same view
            // as the live turn.
            return chat->agentProxy && chat->chatWindowStatus() == ChatWindowStatus::idle && shown == expected
                   && composerTop > window.height() * 3 / 4;
            },
            20000))
            << shown.join(u'|').toStdString();
        if (reopened)
            EXPECT_TRUE(ui_kit::test::saveGallery(&window, QStringLiteral("mobile_chat_reply_cut_mid_stream")));
    }
    // Both windows are gone by now; the agent goes next, then the configuration.
    turn.tearDown();
    ConfigServiceImpl::resetForTesting();
    base::setConsoleSinkForTesting({});
}

} // namespace
