/*
 * Plays whole turns of an employee's chat through the real page: text is typed into the composer,
 * a real agent asks a loopback fake model, and the tests compare what the page shows with what the
 * store keeps and what the model was sent. LocalAgentTurn holds the agent, device and fake server;
 * its `script` picks the reply for each request. StackWindow shows the chat stack over a
 * controller and takes both down at the end of its scope. Tests leave that scope before they read
 * the store or open the chat again, and call tearDown() last.
 */
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/view/desktop/ai/employee/chat/message_status_indicator.h"
#include "app/view/desktop/ai/employee/chat/thread_entry.h"

#include "app/service/ai/permission_service.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/service/employee_chat/local_agent_turn.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "app/widgets/ai/permission/permission_decision_menu.h"
#include "app/widgets/ai/permission/permission_detail_sheet.h"
#include "app/widgets/ai/permission/permission_request_card.h"
#include "app/widgets/ai/tool_calls_panel/tool_calls_panel.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/utils/logger.h"

#include "editor/widget/edit_surface.h"

#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

#include <functional>

using namespace tavrio;
using namespace tavrio::test;
using agent::test::FakeLlmServer;
using base::Json;

namespace {

// Sends a press and a release for each character straight to the widget. The character is carried
// as the event's text with Key_unknown, so Chinese needs neither a key code nor an input method.
void typeInto(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// Enter goes out as a press and a release, both with the text "\r". Sent without modifiers it
// submits the composer; with Control it breaks the paragraph, as the test of the typed text does
// by hand.
void pressEnter(QWidget *target)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(target, &event);
    }
}

// One model answer calling `name` under the model's own call id.
FakeLlmServer::Reply toolCall(const char *id, const char *name, const Json &arguments)
{
    // The arguments go in as a string of JSON, not as a nested object, as the chat completions
    // format has it: Json::object() becomes the text "{}". The whole call is put into a single
    // delta, so nothing has to be joined from pieces.
    const Json delta{{"tool_calls",
                      {{{"index", 0},
                        {"id", id},
                        {"type", "function"},
                        {"function", {{"name", name}, {"arguments", arguments.dump()}}}}}}};
    const Json first{{"choices", {{{"index", 0}, {"delta", delta}}}}};
    // Three events make the stream complete: the call itself, an empty delta whose finish_reason
    // is "tool_calls", and the closing [DONE].
    return {200,
            FakeLlmServer::sse({QByteArray::fromStdString(first.dump()),
                                R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"})};
}

// A complete answer in one piece, ended by finish_reason "stop" and [DONE]. The text passes
// through Json and dump(), so quotes or line breaks in it are escaped properly.
FakeLlmServer::Reply textAnswer(const QString &text)
{
    const Json first{{"choices", {{{"index", 0}, {"delta", {{"content", text.toStdString()}}}}}}};
    return {200, FakeLlmServer::sse({QByteArray::fromStdString(first.dump()),
                                     R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
}

// The chat stack of `chat` in a window of its own, shown and active.
struct StackWindow
{
    // The stack is created with the window as its parent, so Qt deletes it when `window` is
    // destroyed. That is why `stack` is a plain pointer with no delete of its own.
    explicit StackWindow(ChatViewController *chat) : chat(chat)
    {
        window.resize(1000, 760);
        stack = new DesktopEmployeeChatStack(chat, {}, &window);
        stack->setGeometry(window.rect());
        window.show();
        // The composer can take the keyboard focus only in an active window, and send() waits for
        // that focus.
        QApplication::setActiveWindow(&window);
    }
    // The chat's agent answers and the page shows the empty chat.
    bool opensEmpty() const
    {
        // Only for a chat that has no messages yet. Tests that open a conversation with history
        // wait for its content instead, since the page would not be "empty" there.
        return waitUntil([&] { return chat && chat->agentProxy && stack->chatView()->pageName() == "empty"; }, 10000);
    }
    // Turns null by itself once the controller is deleted, so a wait that outlives it sees false
    // instead of a stale pointer.
    QPointer<ChatViewController> chat;
    QWidget window;
    DesktopEmployeeChatStack *stack = nullptr;
};

// Types `text` into the stack's composer and sends it with Enter.
void send(DesktopEmployeeChatStack *stack, const QString &text)
{
    // The ASSERTs need a function that returns void, and a failing one leaves only this helper:
    // the calling test goes on to its own next check.
    ChatInputEditor *editor = stack->inputSection()->editor();
    // The composer takes Enter once it shows the last turn ended.
    ASSERT_TRUE(waitUntil([&] { return editor->isReady() && !editor->isSending(); }, 5000));
    // Focus goes to the editor's inner surface, the widget that takes the key events, and is
    // waited for because Qt may grant it later.
    editor->surface()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return editor->surface()->hasFocus(); }, 3000));
    typeInto(editor->surface(), text);
    pressEnter(editor->surface());
}

// The thread's tool calls of `name`, in order.
QList<ToolCallEntry> shownCalls(DesktopEmployeeChatStack *stack, const QString &name)
{
    // Returns copies, so the list is a snapshot and must be fetched again to see a later state.
    // Calls are matched by function name and not by id, so two calls under one id both appear, the
    // older first.
    QList<ToolCallEntry> calls;
    for (const ThreadEntry &e : stack->chatView()->entries())
        if (e.group)
            for (const ToolCallEntry &call : e.group->toolCalls)
                if (call.toolCall.functionName == name)
                    calls << call;
    return calls;
}

// The header names the employee: what a picture of the page waits for.
bool headerNames(DesktopEmployeeChatStack *stack, const QString &name)
{
    for (QLabel *label : stack->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == name)
            return true;
    return false;
}

// Idle status alone is not enough: the reply must also stand as the last finished group and
// sending must be over. A reply still held in `activeGroup` does not count here, so tests where
// that can happen look at both places.
bool repliedLast(const ChatViewController *chat, const QString &text)
{
    const GroupedMessages &g = chat->groupedMessages;
    return chat->chatWindowStatus() == ChatWindowStatus::idle && !chat->isSending() && !g.groups.isEmpty()
           && g.groups.last().message.content == text;
}

// What a stack over a chat shows of its last turn: the replies' text, the
// error entries under them, the user message's chip, and the errors grouped
// with the reply.
struct ShownTurn
{
    QStringList replies;
    QStringList entries;
    QStringList chips;
    QStringList errors;
    // Joins all four lists for the message of a failed wait; no check compares this text.
    QString text() const { return (replies + entries + chips + errors).join(u'|'); }
};

// Mixes two sources: replies, entries and chips are read from widgets that are visible now, while
// errors come from the controller's grouped messages. A check on the result therefore covers both
// the page and the model behind it.
ShownTurn shownTurn(DesktopEmployeeChatStack *stack, const ChatViewController *chat)
{
    // Only visible bubbles and chips are counted, so the thread is first brought to its end, where
    // the last turn stands.
    stack->chatView()->scrollToEnd();
    ShownTurn out;
    for (ChatMessageBubble *b : stack->findChildren<ChatMessageBubble *>()) {
        if (!b->isVisible() || b->message().role != ChatMessageRole::assistant || !b->textContent())
            continue;
        out.replies << b->textContent()->shownText();
        for (ToolCallsPanel *panel : b->findChildren<ToolCallsPanel *>())
            if (auto *entry = panel->findChild<ElidedTextLabel *>(QStringLiteral("mobileEntryText")))
                out.entries << entry->text();
    }
    for (MessageStatusIndicator *chip : stack->findChildren<MessageStatusIndicator *>())
        if (chip->isVisible())
            out.chips << chip->label();
    const GroupedMessages &g = chat->groupedMessages;
    // The open group wins over the finished ones, as it is the newer; with neither there is no
    // last turn and `errors` stays empty.
    const MessageGroup *last = g.activeGroup ? &*g.activeGroup : g.groups.isEmpty() ? nullptr : &g.groups.last();
    if (last)
        for (const ChatMessage &e : last->errors)
            out.errors << e.content;
    return out;
}

// The chat opened again over `turn`'s store shows what `shows` expects; its
// picture goes to the gallery as `picture`.
void reopenedShows(LocalAgentTurn &turn, const std::function<bool(const ShownTurn &)> &shows, const QString &picture)
{
    // A new controller on the same device starts without anything the earlier page knew, so
    // whatever it shows was read back through the agent. Callers let their first window go before
    // they call this.
    QPointer<ChatViewController> again = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                                &turn.device);
    StackWindow stackWindow(again);
    DesktopEmployeeChatStack *stack = stackWindow.stack;
    ShownTurn shown;
    ASSERT_TRUE(waitUntil(
        [&] {
        // Kept outside the lambda so that, when the wait times out, the failure message prints the
        // last state that was seen.
        shown = shownTurn(stack, again);
        return again->agentProxy && shows(shown);
        },
        20000))
        << shown.text().toStdString();
    // The name is fixed here, so `turn` must have been built with the same employee name.
    EXPECT_TRUE(waitUntil([&] { return headerNames(stack, QStringLiteral("小检")); }, 10000));
    stackWindow.window.grab().save(ui_kit::test::galleryPath(picture));
}

// Each test has a home of its own, the light theme and a quiet console.
class DesktopChatStackTurnTest : public ::testing::Test
{
protected:
    // The sink and the theme are global to the process, so they are set before every test and do
    // not depend on what ran earlier.
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        useTheme(false);
    }
    // An empty function removes the sink, so no later test writes through the one set here.
    void TearDown() override { base::setConsoleSinkForTesting({}); }

    // A fixture member outlives the test's locals, so the directory is still there while a
    // LocalAgentTurn over it is destroyed. The restart test depends on this: two agents use the
    // same home one after the other.
    base::test::TempHome home;
};

// One turn as a user takes it: employee emp-1 runs here on a real agent whose
// model is the loopback fake provider. The message is typed into the composer
// and sent with Enter; the tool call shows running until the permission card
// is answered, then done; the reply streams in and the stored turn reads back.
TEST_F(DesktopChatStackTurnTest, TypeSendApproveAndReadTheStoredTurnBack)
{
    // The two strings are pieces of the streamed reply: joined they give 检查通过, the text waited for
    // below.
    LocalAgentTurn turn(home, {"检查", "通过"}, QStringLiteral("小检"));
    FakeChatDevice &device = turn.device;
    const QStringList &ran = turn.ran;

    // Created without an owner in the test: the stack takes it over, and the end of the test
    // checks that it went with the window. The QPointer is what makes that check possible.
    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &device);
    {
        StackWindow stackWindow(chat);
        QWidget &window = stackWindow.window;
        DesktopEmployeeChatStack *stack = stackWindow.stack;
        ASSERT_TRUE(stackWindow.opensEmpty());

        ChatInputEditor *editor = stack->inputSection()->editor();
        ASSERT_TRUE(waitUntil([&] { return editor->isReady(); }, 5000));
        editor->surface()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return editor->surface()->hasFocus(); }, 3000));
        typeInto(editor->surface(), QStringLiteral("跑一下检查"));
        pressEnter(editor->surface());

        // The tool call waits for the answer: shown running, the card in the thread.
        ASSERT_TRUE(waitUntil([&] { return chat->groupedMessages.pendingPermissionMessage.has_value(); }, 20000));
        // Looks at the thread's entries and not at widgets, so the call is found whether or not
        // its row is scrolled into view.
        const auto runningShown = [&] {
            for (const ThreadEntry &e : stack->chatView()->entries())
                if (e.group)
                    for (const ToolCallEntry &call : e.group->toolCalls)
                        if (call.isRunning() && call.toolCall.functionName == QStringLiteral("run_check"))
                            return true;
            return false;
        };
        EXPECT_TRUE(waitUntil(runningShown, 5000));
        PermissionRequestCard *card = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
            // Scrolls on every try, because entries that arrive in between can push the card out
            // of view again. Cards already decided are passed over.
            stack->chatView()->scrollToEnd();
            for (PermissionRequestCard *c : stack->findChildren<PermissionRequestCard *>())
                if (c->isVisible() && !c->isDecided())
                    card = c;
            return card != nullptr;
            },
            5000));
        // The command must not have run before the person answers; `ran` lists the commands that
        // were really executed.
        EXPECT_TRUE(ran.isEmpty());
        // The agent waits on the card, and the tail line says so.
        EXPECT_EQ(chat->chatWindowStatus(), ChatWindowStatus::waitingPermission);
        QString tailText;
        EXPECT_TRUE(waitUntil(
            [&] {
            // The tail line is looked up anew on each try and counts as empty while it is missing
            // or hidden, so the message of a failed wait shows what it last said.
            stack->chatView()->scrollToEnd();
            auto *tail = stack->findChild<QWidget *>(QStringLiteral("tailStatus"));
            tailText = tail && tail->isVisible() ? tail->accessibleName() : QString();
            return tailText == QStringLiteral("等待权限确认...");
            },
            5000))
            << tailText.toStdString();
        window.grab().save(ui_kit::test::galleryPath(QStringLiteral("employee_chat_waiting_permission")));
        // Its details name the command out of the agent's request, as the card does.
        card->findChild<QAbstractButton *>(QStringLiteral("permissionDetails"))->click();
        PermissionDetailSheet *sheet = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
            // The sheet is not searched under the stack but under all top level windows, since it
            // may open in a window of its own.
            for (QWidget *top : QApplication::topLevelWidgets())
                if ((sheet = top->findChild<PermissionDetailSheet *>()) && sheet->isVisible())
                    return true;
            return false;
            },
            5000));
        auto *commandText = sheet->findChild<QLabel *>(QStringLiteral("commandText"));
        ASSERT_NE(commandText, nullptr);
        EXPECT_EQ(commandText->text(), QStringLiteral("make check"));
        sheet->window()->grab().save(ui_kit::test::galleryPath(QStringLiteral("employee_chat_permission_details")));
        sheet->findChild<QAbstractButton *>(QStringLiteral("detailClose"))->click();
        ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }, 5000));
        // The card shows the command the call runs, read out of the agent's request.
        EXPECT_NE(card->findChild<QWidget *>(QStringLiteral("commandInfo")), nullptr);
        card->openMenu();
        PermissionDecisionMenu *menu = card->menu();
        ASSERT_NE(menu, nullptr);
        bool clicked = false;
        // The entry is found by its label, and its index then gives the button's object name: the
        // label at index 1 leads to "menuItem_1". Other entries may thus be added or moved without
        // breaking the test.
        for (int i = 0; i < menu->entries().size() && !clicked; ++i) {
            if (menu->entries()[i].label == QStringLiteral("仅一次")) {
                if (auto *item = menu->findChild<QAbstractButton *>(QStringLiteral("menuItem_") + QString::number(i))) {
                    item->click();
                    clicked = true;
                }
            }
        }
        // Collected only so that a failure tells which choices the menu did offer.
        QStringList labels;
        for (const auto &e : menu->entries())
            labels << e.label;
        ASSERT_TRUE(clicked) << labels.join("|").toStdString();

        // All four conditions are needed. Idle alone could be seen before the reply is grouped,
        // and a reply alone while the permission is still pending.
        const auto done = [&] {
            const GroupedMessages &g = chat->groupedMessages;
            return chat->chatWindowStatus() == ChatWindowStatus::idle && !g.pendingPermissionMessage
                   && !g.groups.isEmpty() && g.groups.last().message.content == QStringLiteral("检查通过");
        };
        ASSERT_TRUE(waitUntil(done, 20000));
        // Comparing the whole list also proves that approving once ran the command exactly once.
        EXPECT_EQ(ran, QStringList({"make check"}));
        // The thread shows the finished tool call and the reply.
        bool toolDone = false;
        bool reply = false;
        ASSERT_TRUE(waitUntil(
            [&] {
            // The flags keep their value from one try to the next, so the finished call and the
            // reply may be found in different entries and at different tries.
            for (const ThreadEntry &e : stack->chatView()->entries()) {
                if (!e.group)
                    continue;
                for (const ToolCallEntry &call : e.group->toolCalls)
                    toolDone = toolDone || (!call.isRunning() && call.isSuccess());
                reply = reply || e.group->message.content == QStringLiteral("检查通过");
            }
            return toolDone && reply;
            },
            5000));
        // Sending must have emptied the composer, or the same text could be sent a second time.
        EXPECT_TRUE(editor->documentEmpty());
        stack->chatView()->scrollToEnd();
        QStringList spoken;
        // Checks the accessible name, that is, what a screen reader would say for the user's
        // bubble. The list is rebuilt on each try so that it holds no bubbles from an earlier one.
        const auto userBubbleNamed = [&] {
            spoken.clear();
            for (ChatMessageBubble *b : stack->findChildren<ChatMessageBubble *>())
                if (b->message().role == ChatMessageRole::user)
                    spoken << b->accessibleName();
            return spoken.contains(QStringLiteral("跑一下检查"));
        };
        EXPECT_TRUE(waitUntil(userBubbleNamed, 5000)) << spoken.join("|").toStdString();
        // This picture goes to the temporary directory and not to the gallery, so its path is
        // printed for whoever runs the test.
        const QString shot = QDir::tempPath() + QStringLiteral("/tavrio-chat-typed-turn.png");
        window.grab().save(shot);
        std::printf("[ picture ] %s\n", qPrintable(shot));
    }
    // The stack released its controller with the window.
    EXPECT_TRUE(waitUntil(
        [&] {
        // Qt deletes an object given to deleteLater() only when its DeferredDelete event is
        // delivered, and the test has no outer event loop that would do so. Sending these events
        // by hand lets the controller really go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return chat.isNull();
        },
        3000));

    // What was stored reads back through the cached proxy.
    const QList<agent::AgentMessage> stored = base::test::wait(turn.cached->getMessages());
    QStringList contents;
    for (const agent::AgentMessage &m : stored)
        contents << m.content.value_or(QString());
    // The question is searched for as part of the joined text, while the reply on the next line
    // must match a stored content as a whole.
    EXPECT_TRUE(contents.join("|").contains(QStringLiteral("跑一下检查"))) << contents.join("|").toStdString();
    EXPECT_TRUE(contents.contains(QStringLiteral("检查通过"))) << contents.join("|").toStdString();

    // Comes last, after the window has gone and the store has been read, because both still need
    // the running agent.
    turn.tearDown();
}

// What the person types in the composer is the stored message and the text
// the model is asked with, character for character: no blank lines before it
// and no Markdown escapes.
TEST_F(DesktopChatStackTurnTest, TheModelGetsAndTheStoreKeepsWhatThePersonTyped)
{
    LocalAgentTurn turn(home, {}, QStringLiteral("小检"));
    // The script gets the number of requests served before this one and the request itself; here
    // every request has the same answer.
    turn.script = [](int, const FakeLlmServer::Request &) { return textAnswer(QStringLiteral("收到")); };
    // Chosen to hold what a Markdown writer tends to escape: brackets, asterisks, an underscore
    // and backslashes. In the C++ literal `\\t` is a backslash and a letter, so the path reads
    // C:\temp\a_b.md and holds no tab.
    const QString typed = QStringLiteral("看 [[周报]] 的 *要点* 和 C:\\temp\\a_b.md\n\n第二段");

    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &turn.device);
    {
        StackWindow stackWindow(chat);
        DesktopEmployeeChatStack *stack = stackWindow.stack;
        ASSERT_TRUE(stackWindow.opensEmpty());
        ChatInputEditor *editor = stack->inputSection()->editor();
        ASSERT_TRUE(waitUntil([&] { return editor->isReady() && !editor->isSending(); }, 5000));
        editor->surface()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return editor->surface()->hasFocus(); }, 3000));
        // The blank line cannot be typed as text, so the two paragraphs are typed apart with a key
        // press between them.
        const QStringList paragraphs = typed.split(QStringLiteral("\n\n"));
        typeInto(editor->surface(), paragraphs[0]);
        // Control with Enter must start a new paragraph and not send. If it sent, the first
        // request would hold only the first paragraph and the comparison with `typed` would fail.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
            QApplication::sendEvent(editor->surface(), &event);
        }
        typeInto(editor->surface(), paragraphs[1]);
        pressEnter(editor->surface());
        // The reply is the last group, or the one still open after it.
        ASSERT_TRUE(waitUntil(
            [&] {
            const GroupedMessages &g = chat->groupedMessages;
            const MessageGroup *last = g.activeGroup        ? &*g.activeGroup
                                       : g.groups.isEmpty() ? nullptr
                                                            : &g.groups.last();
            return chat->chatWindowStatus() == ChatWindowStatus::idle && !chat->isSending() && last
                   && last->message.content == QStringLiteral("收到");
            },
            20000));
    }
    ASSERT_FALSE(turn.server.requests.isEmpty());
    const Json body = Json::parse(turn.server.requests.first().body.toStdString());
    QString asked;
    // Messages whose content is not a plain string are skipped, and the last user message wins,
    // which is the one typed here.
    for (const Json &m : body["messages"])
        if (m.value("role", std::string()) == "user" && m["content"].is_string())
            asked = QString::fromStdString(m["content"].get<std::string>());
    EXPECT_EQ(asked, typed);
    QString stored;
    // The row is found by a word that only the typed message contains, the reply being 收到. If no
    // row has it, `stored` stays empty and the comparison fails.
    for (const agent::AgentMessage &m : base::test::wait(turn.cached->getMessages()))
        if (m.content && m.content->contains(QStringLiteral("周报")))
            stored = *m.content;
    EXPECT_EQ(stored, typed);
    turn.tearDown();
}

// The streamed text of a reply shows in its bubble as it comes, before the
// agent stores it; once stored, the stored reply stands alone in its place.
TEST_F(DesktopChatStackTurnTest, AReplyShowsItsTextAsItStreamsAndThenAsStored)
{
    LocalAgentTurn turn(home, {}, QStringLiteral("小检"));
    turn.script = [](int, const FakeLlmServer::Request &) {
        // One piece with neither finish_reason nor [DONE]: with `stallAfter` the server holds the
        // connection there, which gives the test a fixed moment in the middle of the reply.
        FakeLlmServer::Reply slow{200,
                                  FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"先列出"}}]})"})};
        slow.stallAfter = true;
        return slow;
    };

    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &turn.device);
    {
        StackWindow stackWindow(chat);
        QWidget &window = stackWindow.window;
        DesktopEmployeeChatStack *stack = stackWindow.stack;
        ASSERT_TRUE(stackWindow.opensEmpty());
        send(stack, QStringLiteral("周报怎么写"));
        // Returns the text the bubble really displays, not the content of its message, so it shows
        // whether a streamed piece has reached the page.
        const auto shownReplies = [&] {
            stack->chatView()->scrollToEnd();
            QStringList out;
            for (ChatMessageBubble *b : stack->findChildren<ChatMessageBubble *>())
                if (b->isVisible() && b->message().role == ChatMessageRole::assistant && b->textContent())
                    out << b->textContent()->shownText();
            return out;
        };
        // The stalled server proves that the reply is still under way, the bubble that its first
        // piece is already shown. Only both together mean that text appears before the reply is
        // complete.
        ASSERT_TRUE(waitUntil(
            [&] { return turn.server.stalledCount() == 1 && shownReplies().contains(QStringLiteral("先列出")); },
            20000))
            << shownReplies().join(u'|').toStdString();
        EXPECT_TRUE(chat->isSending());
        EXPECT_EQ(chat->chatWindowStatus(), ChatWindowStatus::replying);
        window.grab().save(ui_kit::test::galleryPath(QStringLiteral("employee_chat_streaming_reply")));

        // The remaining piece joins the first: 先列出 and 本周完成的事。 make the one sentence expected
        // below.
        turn.server.finishStalled(
            FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"本周完成的事。"}}]})",
                                R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"}));
        // The comparison is with a list of exactly one text. If the streamed bubble stayed beside
        // the stored one, there would be two and the wait would fail.
        ASSERT_TRUE(waitUntil(
            [&] {
            return chat->chatWindowStatus() == ChatWindowStatus::idle && !chat->isSending() && !chat->streamedReply()
                   && shownReplies() == QStringList{QStringLiteral("先列出本周完成的事。")};
            },
            20000))
            << shownReplies().join(u'|').toStdString();
        // The one shown is the stored reply; the streamed copy is gone.
        EXPECT_EQ(chat->streamedReply(), nullptr);
        const GroupedMessages &g = chat->groupedMessages;
        // The stored reply may still be the open group when the chat is idle, so that one is
        // looked at first. The wait above has already shown a reply, so there is a group to take.
        const MessageGroup *last = g.activeGroup ? &*g.activeGroup : &g.groups.last();
        EXPECT_EQ(last->message.content, QStringLiteral("先列出本周完成的事。"));
        EXPECT_FALSE(last->message.isStreaming);
    }
    turn.tearDown();
}

// The person leaves the chat while its reply streams (a click on another
// employee's row drops the chat) and comes back: the page shows all the reply
// has streamed so far, and the pieces after that join on.
TEST_F(DesktopChatStackTurnTest, AChatOpenedOnARunningReplyShowsAllThatStreamedSoFar)
{
    LocalAgentTurn turn(home, {}, QStringLiteral("小检"));
    // The text is pasted between two halves of the JSON without escaping, so it must hold no
    // quotes or backslashes. Each result is a complete event, and several may be put one after
    // another in one body.
    const auto piece = [](const char *text) {
        return FakeLlmServer::sse({QByteArray(R"({"choices":[{"index":0,"delta":{"content":")") + text + R"("}}]})"});
    };
    turn.script = [&](int, const FakeLlmServer::Request &) {
        FakeLlmServer::Reply slow{200, piece("先列出") + piece("本周")};
        slow.stallAfter = true;
        return slow;
    };
    // Takes the stack as an argument because the test has two windows one after the other and
    // reads both the same way.
    const auto shownReplies = [](DesktopEmployeeChatStack *stack) {
        stack->chatView()->scrollToEnd();
        QStringList out;
        for (ChatMessageBubble *b : stack->findChildren<ChatMessageBubble *>())
            if (b->isVisible() && b->message().role == ChatMessageRole::assistant && b->textContent())
                out << b->textContent()->shownText();
        return out;
    };
    {
        // The controller is kept only by this window's stack, so the end of the block drops page
        // and controller together while the server is still holding the reply.
        StackWindow left(new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"), &turn.device));
        ASSERT_TRUE(left.opensEmpty());
        send(left.stack, QStringLiteral("周报怎么写"));
        ASSERT_TRUE(waitUntil(
            [&] {
            // Waits until both pieces are on the page, so that leaving happens at a known point of
            // the reply: 先列出 and 本周 have come, nothing more.
            return turn.server.stalledCount() == 1
                   && shownReplies(left.stack) == QStringList{QStringLiteral("先列出本周")};
            },
            20000))
            << shownReplies(left.stack).join(u'|').toStdString();
    }

    {
        // The same `turn` goes on running, so this new controller must get the text so far from
        // the agent. The server sends nothing new before it is shown.
        QPointer<ChatViewController> back = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                                   &turn.device);
        StackWindow again(back);
        ASSERT_TRUE(waitUntil(
            [&] { return back->agentProxy && shownReplies(again.stack) == QStringList{QStringLiteral("先列出本周")}; },
            20000))
            << shownReplies(again.stack).join(u'|').toStdString();
        // This page has sent nothing itself; that a reply is running can only have come from the
        // agent.
        EXPECT_EQ(back->chatWindowStatus(), ChatWindowStatus::replying);
        again.window.grab().save(ui_kit::test::galleryPath(QStringLiteral("employee_chat_reopened_on_running_reply")));

        // streamStalled() sends another piece and leaves the reply open, while finishStalled()
        // below ends it. The text grows from 先列出本周 to 先列出本周完成的 and then to the full sentence, so a
        // lost or doubled piece would show at once.
        turn.server.streamStalled(piece("完成的"));
        ASSERT_TRUE(waitUntil(
            [&] { return shownReplies(again.stack) == QStringList{QStringLiteral("先列出本周完成的")}; }, 20000))
            << shownReplies(again.stack).join(u'|').toStdString();
        turn.server.finishStalled(
            piece("事。")
            + FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"}));
        ASSERT_TRUE(waitUntil(
            [&] {
            return back->chatWindowStatus() == ChatWindowStatus::idle && !back->streamedReply()
                   && shownReplies(again.stack) == QStringList{QStringLiteral("先列出本周完成的事。")};
            },
            20000))
            << shownReplies(again.stack).join(u'|').toStdString();
    }
    turn.tearDown();
}

// The model server's connection is cut after two pieces of the reply: what
// streamed stays as the reply and the failure is told beside it, in the rows
// the store keeps and on the page opened again from them.
TEST_F(DesktopChatStackTurnTest, AReplyCutMidStreamKeepsItsTextAndSaysItFailed)
{
    LocalAgentTurn turn(home, {}, QStringLiteral("小检"));
    turn.script = [](int, const FakeLlmServer::Request &) {
        // The two pieces join to 第一步，打开周报, the text in `streamed`; `dropBeforeEnd` then closes the
        // connection before the reply has properly ended.
        FakeLlmServer::Reply cut = twoPiecesOfAReply();
        cut.dropBeforeEnd = true;
        return cut;
    };
    const QString streamed = QStringLiteral("第一步，打开周报");
    // Only the beginning is compared, since what follows is the wording of the network error,
    // which the test does not fix.
    const QString failurePrefix = QStringLiteral("处理失败: LLM 最后一次错误: ");

    // Used twice, on the live page and on the one opened again, so both must show the same: one
    // reply, one error entry, one chip and one error in the group.
    const auto showsBoth = [&](const ShownTurn &s) {
        return s.replies == QStringList{streamed} && s.entries == QStringList{QStringLiteral("执行错误")}
               && s.chips.size() == 1 && s.chips[0].startsWith(QStringLiteral("失败 - LLM 最后一次错误"))
               && s.errors.size() == 1 && s.errors[0].startsWith(failurePrefix);
    };

    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &turn.device);
    {
        StackWindow stackWindow(chat);
        DesktopEmployeeChatStack *stack = stackWindow.stack;
        ASSERT_TRUE(stackWindow.opensEmpty());
        send(stack, QStringLiteral("周报怎么写"));
        ShownTurn shown;
        ASSERT_TRUE(waitUntil(
            [&] {
            shown = shownTurn(stack, chat);
            return chat->chatWindowStatus() == ChatWindowStatus::idle && !chat->isSending() && showsBoth(shown);
            },
            30000))
            << shown.text().toStdString();
    }
    // A cut after the first delta is not tried again.
    EXPECT_EQ(turn.served, 1);

    const QList<agent::AgentMessage> stored = base::test::wait(turn.cached->getMessages());
    QStringList rows;
    // Each row is cut to the length of the prefix, 18 characters, which removes the changing end
    // of the error. The question has 5 and the reply 8 characters, so these two stay whole.
    for (const agent::AgentMessage &m : stored)
        rows << m.role + u':' + m.type + u':' + m.content.value_or(QString()).left(failurePrefix.size());
    // The order counts as well: the question, the part of the reply that came, then the error.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("user:text:周报怎么写"), QStringLiteral("assistant:text:") + streamed,
                                 QStringLiteral("assistant:error:") + failurePrefix}))
        << rows.join(u'|').toStdString();
    ASSERT_FALSE(stored.isEmpty());
    // The first row is the user's message, as the comparison above has shown; the failure is also
    // kept as its status, apart from the error row.
    EXPECT_EQ(stored.first().status.value_or(QString()), QStringLiteral("failed"));

    // Opened again, the page reads both back from the store.
    reopenedShows(turn, showsBoth, QStringLiteral("employee_chat_reply_cut_mid_stream"));
    turn.tearDown();
}

// 停止 after two pieces of the reply: what streamed stays as the reply and the
// message reads 已打断, in the stored rows and on the page opened again.
TEST_F(DesktopChatStackTurnTest, AStoppedReplyKeepsItsTextAndReadsInterrupted)
{
    LocalAgentTurn turn(home, {}, QStringLiteral("小检"));
    turn.script = [](int, const FakeLlmServer::Request &) {
        // The same two pieces as in the cut reply, but the connection is held open, so the turn
        // ends only by the stop button.
        FakeLlmServer::Reply slow = twoPiecesOfAReply();
        slow.stallAfter = true;
        return slow;
    };
    const QString streamed = QStringLiteral("第一步，打开周报");

    // The chips must be exactly this one, so a stopped turn that also read as failed would not
    // pass.
    const auto showsStopped = [&](const ShownTurn &s) {
        return s.replies == QStringList{streamed} && s.chips == QStringList{QStringLiteral("已打断")};
    };

    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &turn.device);
    {
        StackWindow stackWindow(chat);
        DesktopEmployeeChatStack *stack = stackWindow.stack;
        ASSERT_TRUE(stackWindow.opensEmpty());
        send(stack, QStringLiteral("周报怎么写"));
        ShownTurn shown;
        ASSERT_TRUE(waitUntil(
            [&] {
            shown = shownTurn(stack, chat);
            // Stops only after both pieces are shown; an earlier click would leave a shorter reply
            // than `streamed`.
            return turn.server.stalledCount() == 1 && shown.replies.contains(streamed);
            },
            20000))
            << shown.text().toStdString();
        // Found by its object name, and it must be visible, because the composer offers it while a
        // reply is running.
        auto *stop = stack->findChild<QAbstractButton *>(QStringLiteral("composerStop"));
        ASSERT_TRUE(stop && stop->isVisible());
        EXPECT_EQ(stop->accessibleName(), QStringLiteral("停止生成"));
        QTest::mouseClick(stop, Qt::LeftButton);
        ASSERT_TRUE(waitUntil(
            [&] {
            shown = shownTurn(stack, chat);
            return chat->chatWindowStatus() == ChatWindowStatus::idle && !chat->isSending() && showsStopped(shown);
            },
            30000))
            << shown.text().toStdString();
    }
    // Stopping must not lead to a second request for the same question.
    EXPECT_EQ(turn.served, 1);

    QStringList rows;
    // The store is asked again until it has two rows, since the last write may come after the page
    // turns idle. What the rows say is compared after the wait, so that a difference is printed in
    // full.
    ASSERT_TRUE(waitUntil(
        [&] {
        rows.clear();
        // The status is added to user rows only, because that is where the interruption is
        // recorded: user:text:周报怎么写:interrupted.
        for (const agent::AgentMessage &m : base::test::wait(turn.cached->getMessages()))
            rows << m.role + u':' + m.type + u':' + m.content.value_or(QString())
                        + (m.role == QStringLiteral("user") ? u':' + m.status.value_or(QString()) : QString());
        return rows.size() == 2;
        },
        10000))
        << rows.join(u'|').toStdString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("user:text:周报怎么写:interrupted"),
                                 QStringLiteral("assistant:text:") + streamed}))
        << rows.join(u'|').toStdString();

    reopenedShows(turn, showsStopped, QStringLiteral("employee_chat_reply_stopped"));
    turn.tearDown();
}

// The app quits while a permission card waits, then starts again over the same
// home: the turn reads as interrupted (已打断), its tool call as cancelled, no
// card or tail line is left, and the next message goes to the model with the
// cancelled call answered.
TEST_F(DesktopChatStackTurnTest, AQuitWhileACardWaitsLeavesTheTurnInterruptedAfterARestart)
{
    {
        // This block is the first run of the app. Locals are destroyed in reverse order, so the
        // window goes first and the agent after it, with the permission request still unanswered.
        LocalAgentTurn first(home, {"检查", "通过"}, QStringLiteral("小检"));
        QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                                   &first.device);
        StackWindow stackWindow(chat);
        DesktopEmployeeChatStack *stack = stackWindow.stack;
        ASSERT_TRUE(stackWindow.opensEmpty());
        send(stack, QStringLiteral("跑一下检查"));
        ASSERT_TRUE(waitUntil([&] { return chat->groupedMessages.pendingPermissionMessage.has_value(); }, 20000));
        // Quit: the page goes with the window, then the agent and its stores.
    }

    // The second run gets the same `home` and so finds what the first one stored, but it has its
    // own agent, server and list of commands run.
    LocalAgentTurn second(home, {}, QStringLiteral("小检"));
    second.script = [](int, const FakeLlmServer::Request &) { return textAnswer(QStringLiteral("好的，再来")); };
    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &second.device);
    {
        StackWindow stackWindow(chat);
        QWidget &window = stackWindow.window;
        DesktopEmployeeChatStack *stack = stackWindow.stack;
        QStringList chips;
        // The cancelled call is told by what it is not: neither running nor successful. Asking for
        // exactly one chip and one call also rules out that the restart doubled the turn.
        const auto settled = [&] {
            stack->chatView()->scrollToEnd();
            chips.clear();
            for (MessageStatusIndicator *chip : stack->findChildren<MessageStatusIndicator *>())
                if (chip->isVisible())
                    chips << chip->label();
            const QList<ToolCallEntry> calls = shownCalls(stack, QStringLiteral("run_check"));
            return chat->agentProxy && chips == QStringList{QStringLiteral("已打断")} && calls.size() == 1
                   && !calls[0].isRunning() && !calls[0].isSuccess();
        };
        ASSERT_TRUE(waitUntil(settled, 20000)) << chips.join(u'|').toStdString();
        // The question stays above the call it led to, also once its status moved its row.
        QStringList order;
        // A group with tool calls is written as <calls> and another by its text, which makes the
        // order of the thread easy to compare.
        for (const ThreadEntry &e : stack->chatView()->entries())
            if (e.group)
                order << (e.group->toolCalls.isEmpty() ? e.group->message.content : QStringLiteral("<calls>"));
        EXPECT_EQ(order, (QStringList{QStringLiteral("跑一下检查"), QStringLiteral("<calls>")}))
            << order.join(u'|').toStdString();
        EXPECT_FALSE(chat->groupedMessages.pendingPermissionMessage);
        EXPECT_EQ(chat->chatWindowStatus(), ChatWindowStatus::idle);
        auto *tail = stack->findChild<QWidget *>(QStringLiteral("tailStatus"));
        // The line may be missing or merely hidden; both are right for a chat that waits for
        // nothing.
        EXPECT_FALSE(tail && tail->isVisible());
        EXPECT_TRUE(stack->findChildren<PermissionRequestCard *>().isEmpty()
                    || !stack->findChildren<PermissionRequestCard *>().first()->isVisible());
        EXPECT_TRUE(waitUntil([&] { return headerNames(stack, QStringLiteral("小检")); }, 10000));
        window.grab().save(ui_kit::test::galleryPath(QStringLiteral("employee_chat_interrupted_after_restart")));

        // The conversation must still be usable: the fake model answers this message only if the
        // agent can send the history again.
        send(stack, QStringLiteral("再试一次"));
        ASSERT_TRUE(waitUntil(
            [&] {
            const GroupedMessages &g = chat->groupedMessages;
            const MessageGroup *last = g.activeGroup        ? &*g.activeGroup
                                       : g.groups.isEmpty() ? nullptr
                                                            : &g.groups.last();
            return chat->chatWindowStatus() == ChatWindowStatus::idle && !chat->isSending() && last
                   && last->message.content == QStringLiteral("好的，再来");
            },
            20000))
            << second.server.requests.size();
    }
    // The command that waited for permission before the restart must not run afterwards, as nobody
    // has approved it.
    EXPECT_TRUE(second.ran.isEmpty());
    // The model got the cancelled call answered right after it was asked for.
    ASSERT_EQ(second.server.requests.size(), 1);
    // The size was asserted just before, so first() is valid; a single request also shows that the
    // restart itself did not call the model.
    const Json body = Json::parse(second.server.requests.first().body.toStdString());
    QStringList roles;
    // System messages are left out, as their text is of no interest here, and for tool messages
    // the content is added to show how the call was answered.
    for (const Json &m : body["messages"])
        if (m.value("role", std::string()) != "system")
            roles << QString::fromStdString(m.value("role", std::string()))
                         + (m.value("role", std::string()) == "tool"
                                ? u':' + QString::fromStdString(m.value("content", std::string()))
                                : QString());
    // The tool message has to stand directly after the assistant message that holds the call: the
    // chat completions format expects an answer to every call before the next user message.
    EXPECT_EQ(roles, (QStringList{"user", "assistant", QStringLiteral("tool:工具调用已取消: run_check"), "user"}))
        << roles.join(u'|').toStdString();
    second.tearDown();
}

// A server that numbers its calls per response names the next turn's call
// "call_0" again: while that one runs, the finished group still reads done.
TEST_F(DesktopChatStackTurnTest, AFinishedToolGroupStaysDoneWhileALaterTurnRunsACallOfTheSameId)
{
    LocalAgentTurn turn(home, {}, QStringLiteral("小检"));
    // Both are shared with the tool's handler by reference: `started` counts how often it was
    // entered, `release` lets the held call finish.
    int started = 0;
    bool release = false;
    agent::ToolSpec spec;
    spec.name = QStringLiteral("wait_step");
    spec.description = QStringLiteral("一步");
    // An object without properties: the tool takes no arguments, which fits the empty object the
    // script sends.
    spec.inputJsonSchema = Json{{"type", "object"}, {"properties", Json::object()}};
    // A coroutine, so waiting does not block the thread: each co_await returns to the event loop,
    // and the page goes on updating while the second call is held.
    spec.handler = [&started, &release](Json) -> QCoro::Task<agent::tool::ToolResult> {
        // The second turn's call runs until the test lets it end.
        if (++started >= 2)
            while (!release)
                co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        co_return agent::tool::ToolResult::success(QStringLiteral("完成"));
    };
    // Registered before the first message is sent, so the agent knows the tool when the model
    // names it.
    turn.agentImpl->toolRegistry().registerTool(std::make_shared<agent::TableTool>(std::move(spec)));
    // Each turn takes two requests: 0 and 2 are answered with a call, 1 and 3 with the closing
    // text. Both calls carry the id "call_0", which is the case under test.
    turn.script = [](int served, const FakeLlmServer::Request &) {
        if (served == 0 || served == 2)
            return toolCall("call_0", "wait_step", Json::object());
        return textAnswer(served == 1 ? QStringLiteral("第一轮完成") : QStringLiteral("第二轮完成"));
    };

    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &turn.device);
    {
        StackWindow stackWindow(chat);
        QWidget &window = stackWindow.window;
        DesktopEmployeeChatStack *stack = stackWindow.stack;
        ASSERT_TRUE(stackWindow.opensEmpty());
        send(stack, QStringLiteral("第一轮"));
        // The first turn must be completely over before the next begins, otherwise the calls would
        // not belong to two finished and separate groups.
        ASSERT_TRUE(waitUntil([&] { return repliedLast(chat, QStringLiteral("第一轮完成")); }, 20000));

        send(stack, QStringLiteral("第二轮"));
        // `started == 2` shows that the second handler has really been entered, and `calls[1]`
        // that the page shows it running.
        const auto bothShown = [&] {
            stack->chatView()->scrollToEnd();
            const QList<ToolCallEntry> calls = shownCalls(stack, QStringLiteral("wait_step"));
            return started == 2 && calls.size() == 2 && calls[1].isRunning();
        };
        // The lambda is called on the spot, but only when the assertion fails, since gtest
        // evaluates the streamed message only then. It lists the counters, the state of each call
        // and the groups.
        ASSERT_TRUE(waitUntil(bothShown, 20000)) << [&] {
            QStringList out{QString::number(started), QString::number(turn.served)};
            for (const ToolCallEntry &c : shownCalls(stack, QStringLiteral("wait_step")))
                out << (c.isRunning() ? QStringLiteral("running") : QStringLiteral("done"));
            for (const MessageGroup &g : chat->groupedMessages.groups)
                out << g.message.content + QStringLiteral(":") + QString::number(g.toolCalls.size());
            return out.join(u'|').toStdString();
        }();
        // Index 0 is the first turn's call. Had the page matched results by id alone, the running
        // second call would have made this one read as running too.
        const QList<ToolCallEntry> calls = shownCalls(stack, QStringLiteral("wait_step"));
        EXPECT_FALSE(calls[0].isRunning());
        EXPECT_TRUE(calls[0].isSuccess());
        window.grab().save(ui_kit::test::galleryPath(QStringLiteral("employee_chat_call_id_again")));

        // The handler looks at the flag every 20 ms, so the held call ends soon after this and the
        // model is asked for the closing text.
        release = true;
        ASSERT_TRUE(waitUntil([&] { return repliedLast(chat, QStringLiteral("第二轮完成")); }, 20000));
        EXPECT_TRUE(waitUntil(
            [&] {
            const QList<ToolCallEntry> after = shownCalls(stack, QStringLiteral("wait_step"));
            return after.size() == 2 && !after[0].isRunning() && !after[1].isRunning();
            },
            5000));
    }
    turn.tearDown();
}

// The employee's MCP server is server-everything from npm: the card of its
// call names the server's tool and arguments, and 允许一次 runs that tool.
TEST_F(DesktopChatStackTurnTest, AnMcpCallsCardNamesTheServersToolAndAllowingOnceRunsIt)
{
    // If the variable is not set, the path starts at /node_modules; where no program is found
    // there, the test is skipped and does not fail.
    const QString program = qEnvironmentVariable("TAVRIO_SOURCE_DIR")
                            + QStringLiteral("/node_modules/.bin/mcp-server-everything");
    // Both are needed: the program is a script that runs on node, so finding the file alone would
    // not let the server start.
    if (!QFileInfo::exists(program) || QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        GTEST_SKIP() << "npm @modelcontextprotocol/server-everything is not installed (run npm ci)";
    LocalAgentTurn turn(home, {}, QStringLiteral("小检"));
    // The name given here returns in two places below: in the tool's name,
    // mcp_everything_call_tool, and in the server line of the card.
    const agent::McpServerConfig everything = agent::McpServerConfig::stdio(QStringLiteral("everything"), program,
                                                                            QStringList{QStringLiteral("stdio")});
    base::test::wait(turn.agentImpl->warmup());
    base::test::wait(turn.agentImpl->setMcpConfigs({everything.toMap()}));
    // The script calls this tool by name, so its absence is reported here, before the test would
    // wait for a card that cannot come.
    ASSERT_TRUE(turn.agentImpl->toolRegistry().getTool(QStringLiteral("mcp_everything_call_tool")));
    // The agent's tool is a general one: which of the server's tools to run is given as
    // `toolName`, and that tool's own arguments are nested one level deeper. The card has to
    // unpack both.
    turn.script = [](int served, const FakeLlmServer::Request &) {
        if (served == 0)
            return toolCall("call_m", "mcp_everything_call_tool",
                            Json{{"toolName", "echo"}, {"arguments", {{"message", "你好"}}}});
        return textAnswer(QStringLiteral("回声已收到"));
    };

    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &turn.device);
    {
        StackWindow stackWindow(chat);
        QWidget &window = stackWindow.window;
        DesktopEmployeeChatStack *stack = stackWindow.stack;
        ASSERT_TRUE(stackWindow.opensEmpty());
        send(stack, QStringLiteral("回声一下"));
        PermissionRequestCard *card = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
            // The search is repeated because the card appears only after the model has answered
            // with the call, and scrolling keeps it within the visible part of the thread.
            stack->chatView()->scrollToEnd();
            for (PermissionRequestCard *c : stack->findChildren<PermissionRequestCard *>())
                if (c->isVisible() && !c->isDecided())
                    card = c;
            return card != nullptr;
            },
            20000));
        // The card must name echo, the tool that would run on the server, and not the agent's
        // general calling tool.
        auto *tool = card->findChild<ElidedTextLabel *>(QStringLiteral("mcpToolName"));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->text(), QStringLiteral("echo"));
        auto *message = card->findChild<QLabel *>(QStringLiteral("mcpArg_message"));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), QStringLiteral("你好"));
        EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("mcpServer"))->text(), QStringLiteral("服务器 everything"));
        window.grab().save(ui_kit::test::galleryPath(QStringLiteral("employee_chat_mcp_permission")));

        card->openMenu();
        PermissionDecisionMenu *menu = card->menu();
        ASSERT_NE(menu, nullptr);
        // The label is checked before the button is clicked by its index, so a changed menu order
        // cannot grant something else. On an empty list value(0) gives a default entry and the
        // comparison fails cleanly.
        ASSERT_EQ(menu->entries().value(0).label, QStringLiteral("允许一次"));
        auto *once = menu->findChild<QAbstractButton *>(QStringLiteral("menuItem_0"));
        ASSERT_NE(once, nullptr);
        once->click();
        ASSERT_TRUE(waitUntil([&] { return repliedLast(chat, QStringLiteral("回声已收到")); }, 30000));
        // The server's own answer is the call's result.
        QString result;
        EXPECT_TRUE(waitUntil(
            [&] {
            const QList<ToolCallEntry> calls = shownCalls(stack, QStringLiteral("mcp_everything_call_tool"));
            // With no call, or one that has no result yet, the text is empty and the wait goes on;
            // so `result` is read only when it is there.
            result = calls.size() == 1 && calls[0].result ? calls[0].result->functionResult.value_or(QString())
                                                          : QString();
            // The server may put words of its own around the echoed message, so it is searched for
            // and not compared as a whole.
            return result.contains(QStringLiteral("你好"));
            },
            5000))
            << result.toStdString();
    }
    turn.tearDown();
}

// A scheduled task fires on the employee's agent as the schedule manager runs
// it: the chat shows the task as the schedule's text on the employee's side,
// then the reply, and no bubble of it as written by the user.
TEST_F(DesktopChatStackTurnTest, AScheduledTaskShowsAsTheSchedulesNotTheUsers)
{
    LocalAgentTurn turn(home, {}, QStringLiteral("小检"));
    turn.script = [](int, const FakeLlmServer::Request &) { return textAnswer(QStringLiteral("日报已整理")); };

    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &turn.device);
    {
        StackWindow stackWindow(chat);
        QWidget &window = stackWindow.window;
        DesktopEmployeeChatStack *stack = stackWindow.stack;
        ASSERT_TRUE(stackWindow.opensEmpty());
        // The task text opens with a heading of its own, 【定时任务执行：日报】. The page puts another,
        // 【定时任务：日报】, above it, and that one is looked for as the bubble's first line.
        const QString task = QStringLiteral(
            "【定时任务执行：日报】\n\n以下是需要执行的定时任务，请根据任务资料和要求开始执行：\n\n整理今天的日报");
        // Goes directly to the agent and not through the composer, so the page learns of the task
        // only from the agent.
        ASSERT_TRUE(base::test::wait(turn.agentImpl->triggerSystemTask(task, QStringLiteral("日报"))));
        QStringList shown;
        ASSERT_TRUE(waitUntil(
            [&] {
            stack->chatView()->scrollToEnd();
            shown.clear();
            // Each bubble is noted by side and first line only, such as other:日报已整理, which keeps
            // the long task text out of the comparison.
            for (ChatMessageBubble *b : stack->findChildren<ChatMessageBubble *>())
                shown << QStringLiteral("%1:%2").arg(b->message().role == ChatMessageRole::user ? "user" : "other",
                                                     b->message().content.section(u'\n', 0, 0));
            return chat->chatWindowStatus() == ChatWindowStatus::idle
                   && shown.contains(QStringLiteral("other:【定时任务：日报】"))
                   && shown.contains(QStringLiteral("other:日报已整理"));
            },
            30000))
            << shown.join("|").toStdString();
        // Runs after the wait, on the list that already holds task and reply, so an empty page
        // cannot pass this check.
        for (const QString &bubble : shown)
            EXPECT_FALSE(bubble.startsWith(QStringLiteral("user:"))) << shown.join("|").toStdString();
        // The schedule's two heading lines show as two lines, not joined into one.
        QString heading;
        for (CardMarkdownView *view : stack->findChildren<CardMarkdownView *>())
            if (view->document().begin().text().startsWith(QStringLiteral("【定时任务：日报】")))
                heading = view->document().begin().text();
        // Qt's text documents keep a line break inside a paragraph as QChar::LineSeparator. Two
        // headings joined by a space would give one part here, and two paragraphs would leave only
        // the first heading in begin().
        EXPECT_EQ(heading.split(QChar::LineSeparator),
                  QStringList({QStringLiteral("【定时任务：日报】"), QStringLiteral("【定时任务执行：日报】")}));
        window.grab().save(ui_kit::test::galleryPath(QStringLiteral("employee_chat_scheduled_task")));
    }
    turn.tearDown();
}

// A schedule fires while a reply streams: the reply, begun first, stays
// before the task's cards, on the page and in the stored conversation, and the
// task's turn runs after it.
TEST_F(DesktopChatStackTurnTest, AReplyUnderWayWhenAScheduleFiresStaysBeforeTheTasksCards)
{
    LocalAgentTurn turn(home, {}, QStringLiteral("小检"));
    // The first request is the typed question and stalls after one piece; any later one is the
    // task's turn and is answered at once.
    turn.script = [](int served, const FakeLlmServer::Request &) {
        if (served > 0)
            return textAnswer(QStringLiteral("日报已整理"));
        FakeLlmServer::Reply slow{200,
                                  FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"先列出"}}]})"})};
        slow.stallAfter = true;
        return slow;
    };
    // The same list serves for the page and for the agent's stored conversation, so the two cannot
    // differ in order.
    const QStringList expected{QStringLiteral("user:周报怎么写"), QStringLiteral("other:先列出本周完成的事。"),
                               QStringLiteral("other:【定时任务：日报】"), QStringLiteral("other:日报已整理")};
    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &turn.device);
    {
        StackWindow stackWindow(chat);
        DesktopEmployeeChatStack *stack = stackWindow.stack;
        ASSERT_TRUE(stackWindow.opensEmpty());
        send(stack, QStringLiteral("周报怎么写"));
        // The schedule may fire only when the reply has begun; if it fired earlier, the order
        // under test would not be settled.
        ASSERT_TRUE(waitUntil([&] { return turn.server.stalledCount() == 1; }, 20000));
        // The trigger returns while the reply is still held, so it does not wait for the task's
        // own turn; the reply is finished only afterwards.
        ASSERT_TRUE(base::test::wait(
            turn.agentImpl->triggerSystemTask(QStringLiteral("整理今天的日报"), QStringLiteral("日报"))));
        turn.server.finishStalled(
            FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"本周完成的事。"}}]})",
                                R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"}));
        QStringList shown;
        ASSERT_TRUE(waitUntil(
            [&] {
            stack->chatView()->scrollToEnd();
            shown.clear();
            for (ChatMessageBubble *b : stack->findChildren<ChatMessageBubble *>())
                if (b->isVisible())
                    shown << QStringLiteral("%1:%2").arg(b->message().role == ChatMessageRole::user ? "user" : "other",
                                                         b->message().content.section(u'\n', 0, 0));
            // Two requests must have been served, or an idle moment between the reply and the
            // task's turn could be taken for the end.
            return turn.served == 2 && chat->chatWindowStatus() == ChatWindowStatus::idle && shown == expected;
            },
            30000))
            << shown.join("|").toStdString();
        stackWindow.window.grab().save(
            ui_kit::test::galleryPath(QStringLiteral("employee_chat_reply_before_schedule")));
    }
    // The conversation as the agent keeps it, and as the model reads it.
    QStringList stored;
    // Read from the agent itself and written in the same form as the page's list, so that
    // `expected` fits here too.
    for (const agent::AgentMessage &m : base::test::wait(turn.agentImpl->getSessionMessages()))
        stored << (m.role == QStringLiteral("user") ? QStringLiteral("user:") : QStringLiteral("other:"))
                      + m.content.value_or(QString()).section(u'\n', 0, 0);
    EXPECT_EQ(stored, expected) << stored.join("|").toStdString();
    // The task's turn reads the reply before its own request.
    ASSERT_EQ(turn.server.requests.size(), 2);
    // Read from the second request, the task's own turn; the first holds only the typed question.
    QStringList sent;
    const Json request = Json::parse(turn.server.requests[1].body.toStdString());
    for (const Json &m : request["messages"])
        if (m.value("role", "") != "system")
            sent << QString::fromStdString(m.value("role", "")) + u':'
                        + QString::fromStdString(m.value("content", "")).section(u'\n', 0, 0);
    // Three entries and not four: when this request was sent, its answer 日报已整理 did not exist yet.
    // The finished reply comes before the task, though the task was fired while it was still
    // streaming.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("user:周报怎么写"), QStringLiteral("assistant:先列出本周完成的事。"),
                                 QStringLiteral("user:【定时任务：日报】")}))
        << sent.join("|").toStdString();
    turn.tearDown();
}

// A turn typed into the page, with the agent's log at its most talkative,
// prints none of the person's words nor the reply's.
TEST_F(DesktopChatStackTurnTest, ATurnLeavesNoWordOfTheChatInTheLog)
{
    // Declared before everything that may log, because the sink writes into it by reference until
    // it is replaced.
    QStringList printed;
    // Both go back however the test ends: the next tests print into neither.
    struct Talkative
    {
        // Sink first, level second, so the first debug line already goes into the list and not to
        // the real console.
        explicit Talkative(QStringList &into)
        {
            base::setConsoleSinkForTesting([&into](const QString &line) { into << line; });
            agent::Logger::setMinimumLevel(agent::LogLevel::debug);
        }
        // Puts back the quiet sink that SetUp() had set, not an empty one, since the rest of the
        // test still runs under the fixture.
        ~Talkative()
        {
            agent::Logger::setMinimumLevel(agent::LogLevel::info);
            base::setConsoleSinkForTesting([](const QString &) {});
        }
    };
    // An optional, so that recording can be ended by hand before the checks. If the test returns
    // early, it is destroyed after `turn`, which was declared later, and so also covers that
    // agent's end.
    std::optional<Talkative> talkative(std::in_place, printed);
    // Joined, the pieces give 体检报告在抽屉里, so the reply repeats the words of the question.
    LocalAgentTurn turn(home, {"体检报告", "在抽屉里"}, QStringLiteral("小检"));
    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &turn.device);
    {
        StackWindow stackWindow(chat);
        ASSERT_TRUE(stackWindow.opensEmpty());
        send(stackWindow.stack, QStringLiteral("我的体检报告呢"));
        ASSERT_TRUE(waitUntil([&] { return chat->groupedMessages.pendingPermissionMessage.has_value(); }, 20000));
        ASSERT_TRUE(turn.agentImpl->getPendingPermissionRequest());
        // The decision is given to the controller without the card, as only the log matters here;
        // the id comes from the agent's own pending request.
        base::test::wait(chat->handlePermissionDecision(turn.agentImpl->getPendingPermissionRequest()->requestId,
                                                        PermissionDecision::allowOnce));
        ASSERT_TRUE(waitUntil([&] { return repliedLast(chat, QStringLiteral("体检报告在抽屉里")); }, 20000));
    }
    turn.tearDown();
    // Comes after tearDown(), so what the agent logs while it shuts down is examined as well.
    talkative.reset();
    // Without this check the loop below would pass on an empty list, for instance if the sink had
    // never been reached.
    ASSERT_FALSE(printed.isEmpty());
    // One search covers both sides: 体检报告 stands in the typed 我的体检报告呢 as well as in the reply
    // 体检报告在抽屉里.
    for (const QString &line : printed)
        EXPECT_FALSE(line.contains(QStringLiteral("体检报告"))) << line.toStdString();
}

} // namespace
