/*
 * Plays a user in the standalone chat page, from list texts to whole conversations that are
 * stopped, deleted, left or cut off by a quit. The first two tests call the page controller
 * directly; the others build the view in a window, type into the composer and click buttons. Model
 * replies are queued before the key that sends the message, and results are polled with waitUntil
 * because turns run on the event loop. Where storage matters, the page goes first, then restart()
 * brings up a fresh service and the sessions are read back.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/desktop/ai/chat/standalone_chat_fixture.h"
#include "app/tests/view/desktop/ai/employee/employee_pictures.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/chat/chat_session_menu.h"
#include "app/view/desktop/ai/chat/chat_session_selector.h"
#include "app/view/desktop/ai/chat/chat_session_view.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_controller.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_view.h"
#include "app/view/desktop/ai/employee/chat/message_status_indicator.h"
#include "app/view/desktop/ai/employee/team_style/team_avatar.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/permission/permission_decision_menu.h"
#include "app/widgets/ai/permission/permission_request_card.h"
#include "app/widgets/ai/typing_indicator/typing_indicator.h"
#include "base/pending_work.h"
#include "editor/widget/edit_surface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace tavrio;
using namespace tavrio::test;
using base::test::wait;

namespace {

// Sends a press and a release for each character straight to the widget. The character travels as
// the event's text with an unknown key code, so Chinese needs no input method. A character outside
// the basic plane would arrive as two halves, since QChar is one UTF-16 unit.
void typeInto(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// Return is what sends the typed message, so replies for the turn must be queued before this call.
void pressEnter(QWidget *target)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(target, &event);
    }
}

class DesktopAIChatPageTest : public StandaloneChatFixture
{
protected:
    // Counts back from the fixed `now` below, not from the clock.
    QDateTime ago(qint64 seconds) { return now.addSecs(-seconds); }
    // The chat page over the service, filling `window`, shown and active.
    DesktopAIChatView *showPage(QWidget &window)
    {
        window.resize(900, 680);
        // The page is a child of the window and is deleted with it, unless a test deletes it
        // earlier. No layout is involved, so its geometry is set by hand.
        auto *page = new DesktopAIChatView(new DesktopAIChatController(service.get()), &window);
        page->setGeometry(window.rect());
        window.show();
        // A widget has focus only while its window is active, and composerTakesKeys() waits for
        // that focus.
        QApplication::setActiveWindow(&window);
        return page;
    }
    // The composer is ready and has the keyboard.
    static bool composerTakesKeys(ChatInputEditor *editor)
    {
        // Focus is asked for once the editor reports ready. Either wait can time out and give
        // false, which callers assert on before they type.
        if (!waitUntil([&] { return editor->isReady(); }, 5000))
            return false;
        editor->surface()->setFocus();
        return waitUntil([&] { return editor->surface()->hasFocus(); }, 3000);
    }
    // A fixed noon keeps the age texts the same on whatever day the test runs.
    QDateTime now = QDateTime(QDate(2026, 3, 20), QTime(12, 0));
};

// Compares the whole content, not a part of it: a bubble with 第二件事：风险。 does not count as showing
// 第二件事. That lets tests tell a partial reply from a finished one.
bool shows(ChatSessionView *view, const QString &text)
{
    for (ChatMessageBubble *b : view->bubbles())
        if (b->message().content == text)
            return true;
    return false;
}

} // namespace

TEST_F(DesktopAIChatPageTest, PreviewsTitlesAndAges)
{
    ChatSession s(QStringLiteral("s1"), QStringLiteral("sp"), QStringLiteral("新对话"));
    EXPECT_EQ(DesktopAIChatController::getSessionPreview(s), QStringLiteral("暂无消息"));
    // While the title is still 新对话, the list title is taken from the messages, and with no
    // messages both texts are 暂无消息.
    EXPECT_EQ(DesktopAIChatController::formatSessionTitle(s), QStringLiteral("暂无消息"));
    const QString forty = QString(40, u'字');
    s.messages.append(ChatMessage::user(forty));
    // Forty characters are cut to 30 for the preview and to 20 for the title, each followed by
    // three dots.
    EXPECT_EQ(DesktopAIChatController::getSessionPreview(s), QString(30, u'字') + QStringLiteral("..."));
    EXPECT_EQ(DesktopAIChatController::formatSessionTitle(s), QString(20, u'字') + QStringLiteral("..."));
    // The last message counts, not the first. Two characters are under the limit, so no dots are
    // added.
    s.messages.append(ChatMessage::user(QStringLiteral("短句")));
    EXPECT_EQ(DesktopAIChatController::formatSessionTitle(s), QStringLiteral("短句"));
    // A title other than 新对话 wins over the message text.
    s.title = QStringLiteral("周报");
    EXPECT_EQ(DesktopAIChatController::formatSessionTitle(s), QStringLiteral("周报"));

    struct Case
    {
        qint64 seconds;
        QString text;
    };
    // The cases sit on the edges, and units are rounded down: 59 s is still 刚刚, 60 s is one
    // minute, 3599 s is 59 minutes, 86399 s is 23 hours. Six days is still an age, while ten days
    // before 20 March becomes the date 3/10.
    for (const Case &c :
         {Case{0, "刚刚"}, Case{59, "刚刚"}, Case{60, "1分钟前"}, Case{3599, "59分钟前"}, Case{2 * 3600, "2小时前"},
          Case{86399, "23小时前"}, Case{6 * 86400, "6天前"}, Case{10 * 86400, "3/10"}}) {
        s.updatedAt = ago(c.seconds);
        EXPECT_EQ(DesktopAIChatController::getSessionTime(s, now), c.text) << c.seconds;
    }
}

TEST_F(DesktopAIChatPageTest, SessionsAreCreatedSwitchedAndDeleted)
{
    // There is no view here, so the test makes the init and dispose calls itself. The list loads
    // after onInit() returns, hence the wait on loaded() before sessions are read.
    DesktopAIChatController page(service.get());
    page.onInit(nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page.loaded(); }, 5000));
    // First start: one new session, current, listed as "暂无消息" "刚刚".
    ASSERT_EQ(page.sessions.size(), 1);
    ASSERT_TRUE(page.currentSession());
    const QString first = page.currentSession()->id;
    EXPECT_EQ(DesktopAIChatController::formatSessionTitle(*page.sessions[0]), QStringLiteral("暂无消息"));
    EXPECT_EQ(DesktopAIChatController::getSessionTime(*page.sessions[0]), QStringLiteral("刚刚"));
    // Session controllers are kept per session: a second call gives the same one, and so does
    // coming back after a switch. A turn running in a chat left behind thus keeps its controller.
    ChatSessionController *firstController = page.getCurrentSessionController();
    EXPECT_EQ(page.getCurrentSessionController(), firstController);

    wait(page.createNewSession());
    ASSERT_EQ(page.sessions.size(), 2);
    const QString second = page.currentSession()->id;
    EXPECT_NE(second, first);
    wait(page.switchSession(first));
    EXPECT_EQ(page.currentSession()->id, first);
    EXPECT_EQ(page.getCurrentSessionController(), firstController);

    // The switch above made `first` current again, so this deletes a chat that is not the current
    // one.
    wait(page.deleteSession(second));
    ASSERT_EQ(page.sessions.size(), 1);
    EXPECT_EQ(page.sessions[0]->id, first);

    // Deleting the current session while it streams stops it first.
    service->currentSession()->updateStreaming(true);
    // Holding the session here lets its streaming flag be read after the delete. No reply is
    // running; the flag alone marks it as streaming.
    const auto deleted = service->currentSession();
    wait(page.deleteSession(first));
    EXPECT_FALSE(deleted->isStreaming);
    // Deleting the last chat does not open a new one: there is no current session, no list entry
    // and no session controller.
    EXPECT_FALSE(page.currentSession());
    EXPECT_TRUE(page.sessions.isEmpty());
    EXPECT_FALSE(page.getCurrentSessionController());
    page.onDispose();

    // A stored current session comes back after a restart; a missing one gives the newest.
    restart();
    // The older of the two is made current, so getting `a` back cannot come from a fallback to the
    // newest.
    const auto a = wait(service->createSession());
    const auto b = wait(service->createSession());
    wait(service->setCurrentSession(a->id));
    restart();
    DesktopAIChatController again(service.get());
    again.onInit(nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return again.loaded(); }, 5000));
    ASSERT_TRUE(again.currentSession());
    EXPECT_EQ(again.currentSession()->id, a->id);
    again.onDispose();
}

TEST_F(DesktopAIChatPageTest, AUserChatsSwitchesSessionsAndFindsThemAgain)
{
    // Filled across both passes with two ids each, light first. The passes share one service, so
    // the dark one finds the chats of the light one.
    QStringList sessionIds;
    for (const bool dark : {false, true}) {
        useTheme(dark);
        const QString tone = dark ? QStringLiteral("dark") : QStringLiteral("light");
        QWidget window;
        auto *page = showPage(window);
        ASSERT_TRUE(waitUntil([&] { return page->controller()->loaded() && page->sessionView(); }, 8000));
        // Each pass ends by switching back to its first chat, which is why the dark pass opens on
        // the first id in the list.
        if (dark) {
            // The light pass's session is restored; this pass starts its own.
            EXPECT_EQ(page->controller()->currentSession()->id, sessionIds.first());
            wait(page->controller()->createNewSession());
        }
        ChatSessionView *view = page->sessionView();
        // The view is read again on each poll, because the page may replace it when the current
        // session changes and the pointer taken above would then belong to the earlier chat.
        ASSERT_TRUE(waitUntil([&] { return view = page->sessionView(), view && view->emptyState(); }, 5000));
        saveEmployeePicture(window, QStringLiteral("standalone_chat_session_") + tone);

        ChatInputEditor *editor = view->editor();
        ASSERT_TRUE(composerTakesKeys(editor));
        // The answer is queued before the title, in the order the two requests are made.
        replies.push_back(oaText("周报可以按本周完成、下周计划和风险三部分来写。"));
        replies.push_back(oaText("周报写法"));
        typeInto(editor->surface(), QStringLiteral("周报怎么写"));
        pressEnter(editor->surface());
        ASSERT_TRUE(waitUntil(
            [&] { return shows(view, QStringLiteral("周报可以按本周完成、下周计划和风险三部分来写。")); }, 10000));
        // The text can be on the page before the turn has ended, so the end is waited for
        // separately. The typing indicator is checked after that.
        ASSERT_TRUE(waitUntil([&] { return !page->controller()->getCurrentSessionController()->isSending; }, 5000));
        EXPECT_TRUE(shows(view, QStringLiteral("周报怎么写")));
        EXPECT_TRUE(waitUntil([&] { return page->selector()->titleText() == QStringLiteral("周报写法"); }, 5000));
        EXPECT_FALSE(view->typingIndicator());
        saveEmployeePicture(window, QStringLiteral("standalone_chat_reply_") + tone);

        // A permission question of this session shows as a card; answering it removes it.
        const QString firstId = page->controller()->currentSession()->id;
        const auto request = wait(PermissionService::instance().checkPermission(base::Json{{"noteId", "n1"}},
                                                                                "update_note", std::nullopt, firstId));
        ASSERT_TRUE(request);
        // The thread may rebuild its rows meanwhile: the card is looked up again before each use.
        const auto undecidedCard = [&]() -> QPointer<PermissionRequestCard> {
            for (PermissionRequestCard *c : view->findChildren<PermissionRequestCard *>())
                if (c->isVisible() && !c->isDecided())
                    return c;
            return nullptr;
        };
        ASSERT_TRUE(waitUntil([&] { return undecidedCard() != nullptr; }, 10000));
        saveEmployeePicture(window, QStringLiteral("standalone_chat_permission_") + tone);
        QPointer<PermissionRequestCard> card;
        ASSERT_TRUE(waitUntil([&] { return (card = undecidedCard()) != nullptr; }, 10000));
        card->openMenu();
        ASSERT_TRUE(card->menu());
        bool clicked = false;
        // Menu buttons are named by position, menuItem_0 and so on, so the label is looked up
        // among the entries first and its index then gives the button.
        for (int i = 0; i < card->menu()->entries().size() && !clicked; ++i)
            if (card->menu()->entries()[i].label == QStringLiteral("允许一次"))
                if (auto *item = card->menu()->findChild<QAbstractButton *>(QStringLiteral("menuItem_")
                                                                            + QString::number(i))) {
                    item->click();
                    clicked = true;
                }
        ASSERT_TRUE(clicked);
        // The click only starts the answer. The request's status and the removal of the card
        // follow on the event loop, and each gets its own wait.
        EXPECT_TRUE(waitUntil([&] { return request->status == PermissionRequestStatus::approved; }, 5000));
        EXPECT_TRUE(waitUntil([&] { return view->findChildren<PermissionRequestCard *>().isEmpty(); }, 5000));

        // A second session, then back to the first through the menu.
        page->findChild<QAbstractButton *>(QStringLiteral("newChat"))->click();
        ASSERT_TRUE(waitUntil([&] { return page->controller()->currentSession()->id != firstId; }, 5000));
        const QString secondId = page->controller()->currentSession()->id;
        // The current session can change before the page has swapped its view, so the empty state
        // is waited for as well.
        ASSERT_TRUE(waitUntil([&] { return page->sessionView() && page->sessionView()->emptyState(); }, 5000));
        EXPECT_EQ(page->selector()->titleText(), QStringLiteral("新对话"));
        page->selector()->click();
        QWidget *menu = page->selector()->menu();
        ASSERT_TRUE(menu);
        saveEmployeePicture(*menu, QStringLiteral("standalone_chat_menu_") + tone);
        QPushButton *back = nullptr;
        // The entry is picked by session id, not by title: in the dark pass two chats are called
        // 周报写法.
        for (QPushButton *b : menu->findChildren<QPushButton *>())
            if (b->objectName() == QStringLiteral("session_") + firstId)
                back = b;
        ASSERT_TRUE(back);
        EXPECT_EQ(back->accessibleName(), QStringLiteral("周报写法"));
        ASSERT_TRUE(back);
        // The current session's entry has no delete button; the other one has.
        EXPECT_EQ(menu->findChildren<QAbstractButton *>(QStringLiteral("deleteSession")).size(),
                  page->controller()->sessions.size() - 1);
        back->click();
        ASSERT_TRUE(waitUntil([&] { return page->controller()->currentSession()->id == firstId; }, 5000));
        // Waits for the old question to be on the page, as a changed session id does not yet mean
        // that its messages are shown.
        ASSERT_TRUE(waitUntil(
            [&] { return page->sessionView() && shows(page->sessionView(), QStringLiteral("周报怎么写")); }, 5000));
        sessionIds << firstId << secondId;
    }

    // The stored sessions read back from a fresh service.
    restart();
    const auto stored = wait(service->getSessions());
    QStringList storedIds;
    for (const auto &s : stored)
        storedIds << s->id;
    // Looks for each id separately, so the order in which the service lists the sessions does not
    // matter.
    for (const QString &id : sessionIds)
        EXPECT_TRUE(storedIds.contains(id)) << id.toStdString();
    // Two passes with two chats each give four ids. Index 0 is the first chat of the light pass,
    // whose title and question are checked below.
    ASSERT_EQ(sessionIds.size(), 4);
    const auto first = wait(service->getSession(sessionIds[0]));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, QStringLiteral("周报写法"));
    ASSERT_GE(first->messages.size(), 2);
    EXPECT_EQ(first->messages[0].content, QStringLiteral("周报怎么写"));
}

// The title is asked for after the first answer, in a model call of its own.
// A chat deleted from the menu before that answer comes stays deleted.
TEST_F(DesktopAIChatPageTest, AChatDeletedWhileItsTitleIsAskedForStaysDeleted)
{
    QWidget window;
    auto *page = showPage(window);
    ASSERT_TRUE(waitUntil([&] { return page->controller()->loaded() && page->sessionView(); }, 8000));
    ChatSessionView *view = page->sessionView();
    ChatInputEditor *editor = view->editor();
    ASSERT_TRUE(composerTakesKeys(editor));
    replies.push_back(oaText("按完成、计划、风险来写。"));
    // A reply without text that the server holds open, so the title request hangs until the test
    // finishes it. It goes into the title queue, which keeps it apart from the answers.
    Reply slowTitle;
    slowTitle.stallAfter = true;
    titleReplies.push_back(slowTitle);
    typeInto(editor->surface(), QStringLiteral("周报怎么写"));
    pressEnter(editor->surface());
    ASSERT_TRUE(waitUntil([&] { return shows(view, QStringLiteral("按完成、计划、风险来写。")); }, 10000));
    // One held response means the title request has reached the server. Deleting earlier could
    // miss the case this test is for.
    ASSERT_TRUE(waitUntil([&] { return server.stalledCount() == 1; }, 10000)) << "the title is being asked for";
    // Taken now, because the new chat below becomes the current one.
    const QString asked = page->controller()->currentSession()->id;

    // A new chat, then the first one deleted from the session menu.
    page->findChild<QAbstractButton *>(QStringLiteral("newChat"))->click();
    ASSERT_TRUE(waitUntil([&] { return page->controller()->currentSession()->id != asked; }, 5000));
    const QString kept = page->controller()->currentSession()->id;
    page->selector()->click();
    QWidget *menu = page->selector()->menu();
    ASSERT_TRUE(menu);
    // The chat to delete is no longer current, so its entry has a delete button. The button is
    // searched for inside that entry because other entries use the same object name.
    QWidget *entry = menu->findChild<QWidget *>(QStringLiteral("session_") + asked);
    ASSERT_TRUE(entry);
    auto *remove = entry->findChild<QAbstractButton *>(QStringLiteral("deleteSession"));
    ASSERT_TRUE(remove);
    remove->click();
    // Of the two chats, the asked one and the new one, one is left.
    ASSERT_TRUE(waitUntil([&] { return page->controller()->sessions.size() == 1; }, 5000));

    // The title comes after the delete.
    server.finishStalled(
        agent::test::FakeLlmServer::sse({oaChunk(R"({"content":"周报写法"})"), oaChunk("{}", "stop"), "[DONE]"}));
    // The log line shows that the late title was taken in. Without this wait the test could read
    // the store before a late save had a chance to bring the chat back.
    ASSERT_TRUE(waitUntil([&] { return console.join(u'\n').contains(QStringLiteral("AI生成标题成功")); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return !page->controller()->getCurrentSessionController()->isSending; }, 5000));
    // The page and its controllers work on the service that restart() replaces, so they go first.
    delete page;

    restart();
    QStringList stored;
    for (const auto &s : wait(service->getSessions()))
        stored << s->id;
    // The whole list is compared: the kept chat is there and nothing else.
    EXPECT_EQ(stored, QStringList{kept});
}

// A reply shows as its text streams; stopped, it keeps what showed, and a
// chat opened with 新建对话 while the next reply streams leaves that reply to
// end in its own chat: both stay stored as shown.
TEST_F(DesktopAIChatPageTest, AReplyShowsAsItStreamsAndKeepsWhatStreamedWhenCut)
{
    QWidget window;
    auto *page = showPage(window);
    ASSERT_TRUE(waitUntil([&] { return page->controller()->loaded() && page->sessionView(); }, 8000));
    ChatSessionView *view = page->sessionView();
    ChatInputEditor *editor = view->editor();
    ASSERT_TRUE(composerTakesKeys(editor));
    // Builds a stream with one piece of text and no stop chunk or [DONE], which the server then
    // holds open. The reply is visible but unfinished for as long as the test needs. The text is
    // pasted into JSON as it is, so it must not contain quotes or backslashes.
    const auto streaming = [](const QByteArray &text) {
        Reply slow{200, agent::test::FakeLlmServer::sse({oaChunk(R"({"content":")" + text + "\"}")})};
        slow.stallAfter = true;
        return slow;
    };
    const QString first = page->controller()->currentSession()->id;
    // Titles get their own queue here, so a title request cannot use up an answer meant for a
    // message.
    for (int i = 0; i < 3; ++i)
        titleReplies.push_back(oaText("周报写法"));

    replies.push_back(streaming("先列出本周"));
    typeInto(editor->surface(), QStringLiteral("周报怎么写"));
    pressEnter(editor->surface());
    ASSERT_TRUE(waitUntil([&] { return shows(view, QStringLiteral("先列出本周")); }, 10000));
    // Kept in a variable because the page later moves to another chat while this controller's turn
    // goes on.
    ChatSessionController *turn = page->controller()->getCurrentSessionController();
    EXPECT_TRUE(turn->isSending);
    EXPECT_TRUE(view->typingIndicator());
    // The session holds just the question while the page already shows two bubbles' worth of text,
    // so the partial reply comes from the running turn and not from the session's messages.
    EXPECT_TRUE(wait(service->getSession(first))->messages.size() == 1) << "only the question is stored yet";
    saveEmployeePicture(window, QStringLiteral("standalone_chat_streaming"));

    QTest::mouseClick(editor->stopButton(), Qt::LeftButton);
    // The controller and the composer each have a sending flag, and both must clear before the
    // next message is typed.
    ASSERT_TRUE(waitUntil([&] { return !turn->isSending && !editor->isSending(); }, 5000));
    ASSERT_TRUE(waitUntil([&] { return !view->typingIndicator() && shows(view, QStringLiteral("先列出本周")); }, 5000));
    // Two messages are the question and the cut reply. A streamed copy left beside the stored one
    // would make three.
    EXPECT_EQ(turn->messages().size(), 2) << "shown once, as the stored reply";
    saveEmployeePicture(window, QStringLiteral("standalone_chat_stopped"));

    // The next reply streams; 新建对话 opens another chat, which gets its own answer.
    replies.push_back(streaming("第二件事"));
    typeInto(editor->surface(), QStringLiteral("还有呢"));
    pressEnter(editor->surface());
    // The new chat is opened after this text shows, so the first chat certainly has a reply under
    // way when it is left.
    ASSERT_TRUE(waitUntil([&] { return shows(view, QStringLiteral("第二件事")); }, 10000));
    page->findChild<QAbstractButton *>(QStringLiteral("newChat"))->click();
    ASSERT_TRUE(waitUntil([&] { return page->controller()->currentSession()->id != first; }, 5000));
    const QString second = page->controller()->currentSession()->id;
    ASSERT_TRUE(waitUntil([&] { return page->sessionView() && page->sessionView()->emptyState(); }, 5000));
    // The new chat has its own view and composer. The earlier pointers belong to the first chat
    // and must not be typed into any more.
    view = page->sessionView();
    editor = view->editor();
    ASSERT_TRUE(composerTakesKeys(editor));
    // This answer arrives while the first chat's response is still held open, so two turns run
    // side by side in two sessions.
    replies.push_back(oaText("好的"));
    typeInto(editor->surface(), QStringLiteral("换个话题"));
    pressEnter(editor->surface());
    ASSERT_TRUE(waitUntil([&] { return shows(view, QStringLiteral("好的")); }, 10000));
    // Its turn ends once its chat is saved.
    ChatSessionController *secondTurn = page->controller()->getCurrentSessionController();
    ASSERT_TRUE(waitUntil([&] { return !secondTurn->isSending; }, 10000));
    // Sends the rest of the held stream with its proper end. The first chat's reply becomes 第二件事
    // plus ：风险。, joined in one message.
    server.finishStalled(
        agent::test::FakeLlmServer::sse({oaChunk(R"({"content":"：风险。"})"), oaChunk("{}", "stop"), "[DONE]"}));
    // The turn ends although its chat is not the one on the page.
    ASSERT_TRUE(waitUntil([&] { return !turn->isSending; }, 10000));
    // The view still belongs to the second chat, where the other chat's reply must not appear.
    EXPECT_FALSE(shows(view, QStringLiteral("第二件事：风险。")));

    // Back in the first chat: its reply is there whole.
    wait(page->controller()->switchSession(first));
    ASSERT_TRUE(waitUntil(
        [&] { return page->sessionView() && shows(page->sessionView(), QStringLiteral("第二件事：风险。")); }, 5000));
    saveEmployeePicture(window, QStringLiteral("standalone_chat_cut_reply"));
    delete page;

    restart();
    // Reads a chat's texts in stored order and leaves out messages without content.
    const auto texts = [&](const QString &id) {
        QStringList out;
        for (const ChatMessage &m : wait(service->getSession(id))->messages)
            if (!m.content.isEmpty())
                out << m.content;
        return out;
    };
    // Four texts in the order they were said: the stopped reply stays cut at 先列出本周, and the reply
    // that was merely left behind is complete.
    EXPECT_EQ(texts(first), QStringList({"周报怎么写", "先列出本周", "还有呢", "第二件事：风险。"}));
    EXPECT_EQ(texts(second), QStringList({"换个话题", "好的"}));
}

// The app quits while a reply streams: the exit's drain ends the turn at once,
// keeping what had streamed as the reply, marked 已打断 as a stop marks it, in
// the stored rows and on the page opened again after the restart.
TEST_F(DesktopAIChatPageTest, AQuitDuringAReplyKeepsWhatStreamedAsInterrupted)
{
    // Declared outside the block because the id is needed after the window is gone.
    QString session;
    {
        QWidget window;
        auto *page = showPage(window);
        ASSERT_TRUE(waitUntil([&] { return page->controller()->loaded() && page->sessionView(); }, 8000));
        ChatInputEditor *editor = page->sessionView()->editor();
        ASSERT_TRUE(composerTakesKeys(editor));
        // One piece of text and then a held stream, so the turn cannot finish by itself before the
        // window closes.
        Reply slow{200, agent::test::FakeLlmServer::sse({oaChunk(R"({"content":"先列出本周"})")})};
        slow.stallAfter = true;
        replies.push_back(slow);
        typeInto(editor->surface(), QStringLiteral("周报怎么写"));
        pressEnter(editor->surface());
        // Both are needed: the server is holding the response, and the page has received the text
        // that must survive.
        ASSERT_TRUE(waitUntil(
            [&] { return server.stalledCount() == 1 && shows(page->sessionView(), QStringLiteral("先列出本周")); },
            10000));
        session = page->controller()->currentSession()->id;
    }
    // The exit as it runs: the window and its pages go, pending work drains, the services end.
    EXPECT_EQ(base::PendingWork::drain(std::chrono::seconds(5)), QStringList()) << "the exit waited out its bound";
    restart();

    const auto stored = wait(service->getSession(session));
    ASSERT_TRUE(stored);
    // Each row reads role:content:status. The full comparison also shows that the cut added no
    // error message and left the question's status at none.
    QStringList rows;
    for (const ChatMessage &m : stored->messages)
        rows << chatMessageRoleName(m.role) + u':' + m.content + u':' + messageProcessingStatusName(m.processingStatus);
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("user:周报怎么写:none"), QStringLiteral("assistant:先列出本周:interrupted")}))
        << rows.join(u'|').toStdString();

    QWidget window;
    auto *page = showPage(window);
    ASSERT_TRUE(waitUntil([&] { return page->controller()->loaded() && page->sessionView(); }, 8000));
    // Opens the chat by id, so the test does not depend on which session the new page picks at
    // start.
    wait(page->controller()->switchSession(session));
    QStringList chips;
    ASSERT_TRUE(waitUntil(
        [&] {
        // The condition runs many times, so the list starts empty on each poll. Otherwise labels
        // from earlier polls would pile up and the single 已打断 expected below would not match.
        chips.clear();
        if (!page->sessionView() || !shows(page->sessionView(), QStringLiteral("先列出本周")))
            return false;
        for (MessageStatusIndicator *chip : page->sessionView()->findChildren<MessageStatusIndicator *>())
            if (chip->isVisible())
                chips << chip->label();
        return !chips.isEmpty();
        },
        8000));
    EXPECT_EQ(chips, QStringList{QStringLiteral("已打断")});
    saveEmployeePicture(window, QStringLiteral("standalone_chat_reply_cut_by_quit"));
}

// The AI 助手's avatar stands beside its reply and beside the error of a
// failed reply: neither the card nor the line under it lies under the avatar.
TEST_F(DesktopAIChatPageTest, TheAvatarStandsBesideTheReplyAndItsError)
{
    QWidget window;
    auto *page = showPage(window);
    ASSERT_TRUE(waitUntil([&] { return page->controller()->loaded() && page->sessionView(); }, 8000));
    ChatInputEditor *editor = page->sessionView()->editor();
    ASSERT_TRUE(composerTakesKeys(editor));
    // The title has its own queue, so the greeting uses up the one entry in `replies` and leaves
    // none for the second message.
    titleReplies.push_back(oaText("问候"));
    replies.push_back(oaText("你好，有什么可以帮你？"));
    typeInto(editor->surface(), QStringLiteral("你好"));
    pressEnter(editor->surface());
    ChatSessionController *turn = page->controller()->getCurrentSessionController();
    ASSERT_TRUE(waitUntil(
        [&] { return !turn->isSending && shows(page->sessionView(), QStringLiteral("你好，有什么可以帮你？")); },
        10000));
    // No reply left to give: the next request fails.
    ASSERT_TRUE(composerTakesKeys(editor));
    typeInto(editor->surface(), QStringLiteral("再说一遍"));
    pressEnter(editor->surface());
    // Visible bubbles that are not the user's. They are collected anew on each call, so no bubble
    // pointer is kept while the page goes on changing.
    const auto spoken = [&] {
        QList<ChatMessageBubble *> out;
        for (ChatMessageBubble *b : page->sessionView()->bubbles())
            if (b->isVisible() && b->message().role != ChatMessageRole::user)
                out << b;
        return out;
    };
    // Two bubbles are the good reply and the error. The last one must have type error, and the
    // turn must be over before positions are measured.
    ASSERT_TRUE(waitUntil(
        [&] {
        const auto bubbles = spoken();
        return !turn->isSending && bubbles.size() == 2 && bubbles.last()->message().type == ChatMessageType::error;
        },
        15000));
    saveEmployeePicture(window, QStringLiteral("standalone_chat_avatar_beside_reply_and_error"));
    for (ChatMessageBubble *bubble : spoken()) {
        SCOPED_TRACE(bubble->message().content.toStdString());
        auto *avatar = bubble->findChild<TeamAvatar *>();
        // geometry() is relative to the parent widget, so the card and the widgets below it are
        // taken from the bubble's direct children, where their rectangles share one coordinate
        // system.
        auto *card = bubble->findChild<QWidget *>(QStringLiteral("bubbleCard"), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(avatar && card);
        // The size check also gives the next ones their meaning: an empty rectangle intersects
        // nothing, so an avatar of size zero would pass them.
        EXPECT_EQ(avatar->geometry().size(), QSize(32, 32));
        EXPECT_FALSE(avatar->geometry().intersects(card->geometry()));
        // Covers the bubble's other visible direct children, such as the line under the card.
        // Hidden ones are skipped, as they may keep a geometry that is not on screen.
        for (QWidget *below : bubble->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (below != avatar && below != card && below->isVisible())
                EXPECT_FALSE(avatar->geometry().intersects(below->geometry())) << below->metaObject()->className();
    }
}
