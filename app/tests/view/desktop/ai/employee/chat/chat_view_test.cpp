/*
 * Builds the desktop chat's widgets on a fixture-backed controller and checks what they show, how
 * they are laid out and how much they rebuild or repaint. Most tests change the controller's
 * public state directly, call rebuild() where a view has to notice it, and pump events until
 * layout and painting have settled; two fill the message store and let the chat load itself. Looks
 * are checked by comparing grabbed images with a freshly built widget or a full paint, and
 * pictures are saved along the way for a person to look at. The theme is shared by the whole
 * process, so tests that switch it go back to light at their end.
 */
#include "app/tests/widgets/painted_area.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/drag_position_target.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_header.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_header_parts.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/view/desktop/ai/employee/chat/message_status_indicator.h"
#include "app/view/desktop/ai/employee/chat/pending_files_panel.h"
#include "app/view/desktop/ai/employee/chat/pending_files_popup.h"
#include "app/view/desktop/ai/employee/chat/thread_entry.h"
#include "app/view/desktop/ai/employee/chat/thread_item.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"

#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/service/employee_chat/chat_test_support.h"
#include "app/tests/view/desktop/ai/employee/employee_pictures.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/ai/chat_input/composer_action_chip.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/file_message/file_message_card.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"
#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdio>
#include <optional>
#include <vector>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;
using base::test::wait;

namespace {

// The time is the same for all messages built here, so wherever a row shows it, two views built at
// different moments still draw the same pixels. Order in a thread therefore comes from the
// position in the group list and not from the time.
ChatMessage msg(const QString &id, ChatMessageRole role, ChatMessageType type, const QString &content)
{
    return ChatMessage(id, role, type, content, QDateTime(QDate(2026, 12, 18), QTime(9, 30)));
}

// A call without a result is one still running; done adds a result whose id is the call's id plus
// "_r". The arguments are the same for any function name, as the tests only need something to
// show.
ToolCallEntry toolCall(const QString &id, const QString &name, bool done)
{
    ToolCallEntry entry{msg(id, ChatMessageRole::assistant, ChatMessageType::functionCall, QString()), std::nullopt};
    entry.toolCall.functionName = name;
    entry.toolCall.functionArguments = QStringLiteral("{\"path\":\"README.md\"}");
    if (done)
        entry.result = ChatMessage::makeFunctionResult(name, QStringLiteral("读取完成：42 行"), std::nullopt, id + "_r",
                                                       false);
    return entry;
}

// The message id doubles as the file id, so a card can be looked up as "fileCard_" plus that id.
// The path is only text: nothing is written to it. Pass the device the file came from, "dev-a" for
// this one, since isLocalFile is true for both and does not tell them apart.
ChatMessage fileMessage(const QString &id, ChatMessageRole role, const QString &name, const QString &from)
{
    ChatMessage m = msg(id, role, ChatMessageType::file, name);
    m.metadata = Json{{"fileId", id.toStdString()},
                      {"fileName", name.toStdString()},
                      {"filePath", QString(QStringLiteral("/tmp/") + name).toStdString()},
                      {"fileSize", 153600},
                      {"fromDeviceId", from.toStdString()},
                      {"isLocalFile", true}};
    return m;
}

// A mixed thread: texts, a tool panel running and one done, file cards from
// here and from another device, a todo summary and a pending permission card.
GroupedMessages mixedThread()
{
    GroupedMessages g;
    ChatMessage ask = msg("u1", ChatMessageRole::user, ChatMessageType::text,
                          QStringLiteral("帮我看看 README 里写了什么"));
    ask.processingStatus = MessageProcessingStatus::completed;
    // This file belongs to the user's own group and is drawn with the question, whereas f2 below
    // is a group of its own. The two take different ways through the row building, so the thread
    // needs both.
    MessageGroup user(
        ask, MessageGroupType::user, {}, {},
        {fileMessage("f1", ChatMessageRole::user, QStringLiteral("需求说明.pdf"), QStringLiteral("dev-a"))});
    g.groups << user;
    g.groups << MessageGroup::assistant(
        msg("a1", ChatMessageRole::assistant, ChatMessageType::text, QStringLiteral("我先读取 README，再整理要点。")),
        {toolCall("t1", QStringLiteral("read_file"), true)});
    g.groups << MessageGroup(
        msg("c1", ChatMessageRole::assistant, ChatMessageType::text, QString()), MessageGroupType::completedAction,
        {toolCall("t2", QStringLiteral("list_files"), true), toolCall("t3", QStringLiteral("grep"), true)});
    g.groups << MessageGroup(
        fileMessage("f2", ChatMessageRole::assistant, QStringLiteral("summary.md"), QStringLiteral("dev-b")),
        MessageGroupType::file);
    ChatMessage todo = msg("s1", ChatMessageRole::assistant, ChatMessageType::todoSummary, QString());
    todo.metadata = Json{
        {"items", Json::array({Json{{"id", "td1"}, {"title", "整理 README 要点"}, {"status", "in_progress"}},
                               Json{{"id", "td2"}, {"title", "补充安装步骤"}, {"status", "not_started"}}})}};
    g.groups << MessageGroup(todo, MessageGroupType::assistant);
    // The error text is 27 characters long, more than the 20 a status chip shows, so this message
    // also covers the cut.
    ChatMessage failed = msg("u2", ChatMessageRole::user, ChatMessageType::text, QStringLiteral("再运行一下测试"));
    failed.processingStatus = MessageProcessingStatus::failed;
    failed.processingError = QStringLiteral("模型服务暂时不可用，请稍后再试一次吧，或者检查网络设置");
    g.groups << MessageGroup(failed, MessageGroupType::user);
    // The open group and the pending permission live beside the group list and not in it. Tests
    // that compare pixels reset these two, which leaves only finished rows.
    g.activeGroup = MessageGroup::assistant(
        msg("a2", ChatMessageRole::assistant, ChatMessageType::text, QStringLiteral("需要运行测试命令，请确认权限。")),
        {toolCall("t4", QStringLiteral("run_command"), false)});
    g.pendingPermissionMessage = ChatMessage::permissionRequest(
        QStringLiteral("req-1"), QStringLiteral("run_command"), QStringLiteral("make test"),
        QStringLiteral("AI伙伴请求执行命令：make test"), QStringLiteral("command_execute"),
        Json{{"command", "make test"}});
    return g;
}

// Adds the light theme, an event pump and a chat with its employee filled in to the controller
// fixture. Widgets are created inside the tests and point at the chat and at the fixture's timers,
// so in a test the chat is declared before its view.
class DesktopChatViewTest : public ChatControllerTest
{
protected:
    void SetUp() override
    {
        ChatControllerTest::SetUp();
        useTheme(false);
    }
    void TearDown() override
    {
        // The picker is static and would outlive the test that set it, together with the
        // references to that test's local variables it holds. Clearing it here covers a test that
        // ends early on a failed assertion as well.
        ChatInputSection::setFilePickerForTesting({});
        ChatControllerTest::TearDown();
    }
    std::unique_ptr<ChatViewController> makeChat(bool withProxy = true)
    {
        auto c = std::make_unique<ChatViewController>(QStringLiteral("emp-1"), QStringLiteral("s1"), &device,
                                                      timers.get());
        c->deviceClient = &device;
        if (withProxy)
            c->agentProxy = cached.get();
        // The employee is taken straight from the fixture's device, so a chat has one without a
        // session load.
        c->employee = device.employees[QStringLiteral("emp-1")];
        return c;
    }
    // Returns the keys of the entries, not what the rows read. A key is "g:" followed by the id of
    // the group's message, which makes the list easy to compare with the expected order.
    static QStringList rowTexts(EmployeeChatView &view)
    {
        QStringList keys;
        for (const ThreadEntry &e : view.entries())
            keys << e.key;
        return keys;
    }
    // Layout requests are delivered first and the remaining events after them, several rounds
    // over, because laying out one widget can post a request for another and measured rows can
    // move the scroll range. It does not wait for time to pass: what depends on the fixture's
    // timers needs advanceMs(), and what depends on real time needs a wait.
    static void pump(int rounds = 6)
    {
        for (int i = 0; i < rounds; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    base::test::TempHome home;
};

TEST_F(DesktopChatViewTest, ThreadPagesAndRowsFollowTheController)
{
    auto c = makeChat(false);
    EmployeeChatView view(c.get(), {}, timers.get());
    view.resize(900, 700);
    EXPECT_EQ(view.pageName(), QStringLiteral("loading"));

    // Setting the field tells the view nothing; the page changes only when rebuild() reads the
    // controller again. A chat with a proxy and no messages is empty, one without a proxy is still
    // loading.
    c->agentProxy = cached.get();
    view.rebuild();
    EXPECT_EQ(view.pageName(), QStringLiteral("empty"));

    // Thinking with no messages: only the tail line, not the empty state.
    agent::AgentStateSnapshot thinking;
    thinking.status = agent::AgentStatus::processing;
    c->agentStateSnapshot = thinking;
    view.rebuild();
    EXPECT_EQ(view.pageName(), QStringLiteral("list"));
    ASSERT_EQ(view.entries().size(), 1);
    EXPECT_EQ(view.entries()[0].tailText, QStringLiteral("正在思考..."));

    // A pending confirm wins the tail line while replying.
    c->agentStateSnapshot->isStreaming = true;
    // From here the text is asked of tailStatusText() directly, without a rebuild. The state stays
    // processing and streaming throughout: the confirm comes first, then replying, which in turn
    // wins over thinking, and without a snapshot there is no tail line.
    c->groupedMessages.pendingConfirmMessage = ChatMessage::confirmRequest(
        QStringLiteral("cf"), QStringLiteral("r"), QStringLiteral("确认"), QStringLiteral("继续吗"), Json::array());
    EXPECT_EQ(tailStatusText(*c), QStringLiteral("等待确认..."));
    c->groupedMessages.pendingConfirmMessage.reset();
    EXPECT_EQ(tailStatusText(*c), QStringLiteral("正在回复..."));
    c->agentStateSnapshot.reset();
    EXPECT_EQ(tailStatusText(*c), QString());
}

TEST_F(DesktopChatViewTest, RebuildKeepsUnchangedRowsAndBuildsOnlyTheChangedOne)
{
    auto c = makeChat();
    for (int i = 0; i < 30; ++i)
        c->groupedMessages.groups << MessageGroup::assistant(msg(QStringLiteral("m%1").arg(i),
                                                                 ChatMessageRole::assistant, ChatMessageType::text,
                                                                 QStringLiteral("第 %1 条回复").arg(i)));
    EmployeeChatView view(c.get(), {}, timers.get());
    view.resize(900, 700);
    view.show();
    pump();
    view.rebuild();
    pump();
    // builtRows() counts the rows built by the latest rebuild() and not a running total: one
    // changed row gives 1, and the appended row after it gives 1 again, not 2.
    EXPECT_EQ(view.builtRows(), 0) << "nothing changed";
    // Only the content changes. The id, and with it the row's key, stays, so the view has to
    // compare what a row shows and not just its key.
    c->groupedMessages.groups.last().message.content = QStringLiteral("第 29 条回复（已更新）");
    view.rebuild();
    pump();
    EXPECT_EQ(view.builtRows(), 1);
    c->groupedMessages.groups << MessageGroup::assistant(
        msg("m30", ChatMessageRole::assistant, ChatMessageType::text, QStringLiteral("新的一条")));
    view.rebuild();
    pump();
    EXPECT_EQ(view.builtRows(), 1) << "only the appended row";
    EXPECT_EQ(view.entries().last().key, QStringLiteral("g:m30"));
}

// A streamed answer in the open group grows inside its own bubble: no row is
// built, the row measures taller and the end stays in view; anything else
// changing in the group builds the row again.
TEST_F(DesktopChatViewTest, AStreamedTextGrowsInItsBubbleAndOtherChangesRebuildTheRow)
{
    auto c = makeChat();
    for (int i = 0; i < 30; ++i)
        c->groupedMessages.groups << MessageGroup::assistant(msg(QStringLiteral("m%1").arg(i),
                                                                 ChatMessageRole::assistant, ChatMessageType::text,
                                                                 QStringLiteral("第 %1 条回复").arg(i)));
    ChatMessage open = msg("live", ChatMessageRole::assistant, ChatMessageType::text, QStringLiteral("开始"));
    open.isStreaming = true;
    open.streamingContent = open.content;
    c->groupedMessages.activeGroup = MessageGroup::assistant(open);
    EmployeeChatView view(c.get(), {}, timers.get());
    view.resize(900, 700);
    view.show();
    pump(12);
    // Looks the bubble up anew on each call, so a replaced one shows as a different pointer
    // instead of a stale one.
    const auto bubble = [&] { return view.findChild<ChatMessageBubble *>(QStringLiteral("bubble_live")); };
    const auto row = [&]() -> ThreadItem * {
        for (auto *item : view.list()->viewport()->findChildren<ThreadItem *>())
            if (item->key() == QStringLiteral("g:live"))
                return item;
        return nullptr;
    };
    // A QPointer turns null when its object is deleted, which is how the end of the test can tell
    // that the old bubble is gone.
    QPointer<ChatMessageBubble> first = bubble();
    ASSERT_TRUE(first);
    ASSERT_TRUE(row());
    const int before = row()->height();
    QScrollBar *bar = view.list()->verticalScrollBar();
    for (int step = 0; step < 4; ++step) {
        // Both fields grow together, as they start out equal too. The added text is 80 characters
        // a step, 320 after four steps, which has to wrap onto further lines and so make the row
        // at least 21 pixels taller.
        ChatMessage &m = c->groupedMessages.activeGroup->message;
        m.streamingContent += QString(QStringLiteral("继续输出的内容，")).repeated(10);
        m.content = m.streamingContent;
        view.rebuild();
        // Checked before pump(), because rebuild() does its counting at once; layout and scrolling
        // only follow with the events.
        EXPECT_EQ(view.builtRows(), 0) << "step " << step;
        pump();
        EXPECT_EQ(bubble(), first.data()) << "step " << step;
        EXPECT_EQ(bar->value(), bar->maximum()) << "step " << step;
    }
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->textContent());
    EXPECT_EQ(first->textContent()->shownText(), c->groupedMessages.activeGroup->message.streamingContent);
    EXPECT_GT(row()->height(), before + 20) << "the row measured its longer text";

    // A tool call joining the group is more than text: the row is built again.
    c->groupedMessages.activeGroup->toolCalls << ToolCallEntry{
        msg("call", ChatMessageRole::assistant, ChatMessageType::functionCall, QString()), std::nullopt};
    view.rebuild();
    EXPECT_EQ(view.builtRows(), 1);
    pump();
    // Without a running event loop, processEvents() leaves objects given to deleteLater() alive.
    // Their deletion has to be sent by hand before the pointer can be seen to turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the old bubble was let go";
    EXPECT_TRUE(bubble());
}

// Streamed deltas leave the header's row as it is (rebuilding it per delta
// cost a frame's worth of widgets and moved the keyboard focus on); a change it
// shows builds it again. Its buttons light up for keyboard focus only.
TEST_F(DesktopChatViewTest, TheHeaderKeepsItsRowThroughStreamedDeltasAndLightsUpForKeyboardFocusOnly)
{
    auto c = makeChat();
    ChatMessage open = msg("live", ChatMessageRole::assistant, ChatMessageType::text, QStringLiteral("开始"));
    open.isStreaming = true;
    open.streamingContent = open.content;
    c->groupedMessages.activeGroup = MessageGroup::assistant(open);
    EmployeeChatView view(c.get(), {}, timers.get());
    view.resize(900, 600);
    view.show();
    pump(12);
    EmployeeChatHeader *header = view.header();
    // Held by QPointer, since a rebuilt header row may delete its buttons; the comparison must not
    // rest on a dangling pointer.
    QPointer<QWidget> menu = header->menuButton();
    QPointer<QWidget> panel = header->panelButton();
    ASSERT_TRUE(menu && panel);
    // The focus is put on the button before the deltas, so a row that was quietly rebuilt would
    // show as lost focus even if the new button looked the same.
    panel->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 3; ++step) {
        ChatMessage &m = c->groupedMessages.activeGroup->message;
        m.streamingContent += QStringLiteral("继续输出的内容，");
        m.content = m.streamingContent;
        view.rebuild();
        pump();
        EXPECT_EQ(header->menuButton(), menu.data()) << "step " << step;
    }
    EXPECT_TRUE(panel && panel->hasFocus()) << "the focused button kept the focus";
    EXPECT_FALSE(header->findChild<QWidget *>(QStringLiteral("headerTokenBadge")));
    // With no agent state to show, the header has room for the token badge, so usage is a change
    // that the row displays. The three numbers agree: 120 + 30 = 150.
    c->sessionUsage.promptTokens = 120;
    c->sessionUsage.completionTokens = 30;
    c->sessionUsage.totalTokens = 150;
    view.rebuild();
    pump();
    EXPECT_NE(header->menuButton(), menu.data()) << "the usage shows: the row is built again";
    EXPECT_TRUE(header->findChild<QWidget *>(QStringLiteral("headerTokenBadge")));

    // Fetched again, because the rebuild above replaced the row and the earlier pointer no longer
    // names the button on screen.
    QWidget *button = header->panelButton();
    ASSERT_TRUE(button);
    // Moves the focus to the view first, so each grab starts from an unfocused button, and then
    // gives it to the button with the reason under test. Without a reason the grab is the plain
    // look the others are compared with. A focus with the same widget but another reason must look
    // different only for Tab.
    const auto look = [&](std::optional<Qt::FocusReason> reason) {
        view.setFocus(Qt::OtherFocusReason);
        if (reason)
            button->setFocus(*reason);
        pump();
        return button->grab().toImage();
    };
    const QImage plain = look(std::nullopt);
    EXPECT_EQ(look(Qt::ActiveWindowFocusReason), plain) << "focus from the window opening shows nothing";
    const QImage keyed = look(Qt::TabFocusReason);
    EXPECT_NE(keyed, plain) << "focus from Tab lights the button";
    saveEmployeePicture(*header, QStringLiteral("chat-header-tab-focus"));
}

// The newest row ends where the composer's room begins, also when the rows
// measure again after the first frame; a growing answer keeps the end in view
// until the reader scrolls up.
TEST_F(DesktopChatViewTest, AChatOpensAtItsEndAndFollowsAGrowingAnswerUntilTheReaderScrollsUp)
{
    auto c = makeChat();
    // The texts repeat their phrase one to seven times, so rows differ in height and the end can
    // only be found once they are measured. Row 39, the last, has 39 % 7 = 4 and so five
    // repetitions.
    for (int i = 0; i < 40; ++i)
        c->groupedMessages.groups << MessageGroup::assistant(
            msg(QStringLiteral("m%1").arg(i), ChatMessageRole::assistant, ChatMessageType::text,
                QStringLiteral("第 %1 条回复：").arg(i)
                    + QString(QStringLiteral("很长的一段说明文字，")).repeated(1 + i % 7)));
    EmployeeChatView view(c.get(), {}, timers.get());
    // Built before it has its size, as the page builds it.
    view.resize(300, 200);
    view.rebuild();
    view.resize(900, 700);
    view.show();
    pump(12);
    QScrollBar *bar = view.list()->verticalScrollBar();
    // Asks for a visible item, since an item that is hidden may still be a child of the viewport
    // with old geometry.
    const auto lastRow = [&]() -> QWidget * {
        for (auto *item : view.list()->viewport()->findChildren<ThreadItem *>())
            if (item->isVisible() && item->key() == view.entries().last().key)
                return item;
        return nullptr;
    };
    // Distance from the newest row's lower edge to the line where the composer's room starts;
    // positive means a gap and negative means the row reaches under the composer. QRect::bottom()
    // is the last pixel inside the row, hence the extra 1: with a viewport of 700, a padding of
    // 188 and a bottom() of 511 the gap is 700 - 188 - 511 - 1 = 0. If the newest row is not built
    // at all, 10000 makes the checks fail.
    const auto endGap = [&] {
        QWidget *row = lastRow();
        return row ? view.list()->viewport()->height() - view.fields().bottomPadding - row->geometry().bottom() - 1
                   : 10000;
    };
    // Without a scroll range, value and maximum would both be 0 and the next check would pass
    // without proving anything.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_LE(std::abs(endGap()), 1) << "the newest row sits right above the composer's room";
    EXPECT_TRUE(view.followsEnd());

    // A streamed answer grows: the end stays in view.
    for (int step = 0; step < 5; ++step) {
        // The text grows in an ordinary group through content alone, so following the end is not
        // tied to a row being marked as streaming.
        c->groupedMessages.groups.last().message.content += QString(QStringLiteral("继续补充的内容，")).repeated(12);
        view.rebuild();
        pump();
        EXPECT_EQ(bar->value(), bar->maximum()) << "step " << step;
        EXPECT_LE(std::abs(endGap()), 1) << "step " << step;
    }

    // Scrolled up by the wheel, the reader stays where they are.
    QWheelEvent up(QPointF(100, 100), view.list()->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 480),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.list()->viewport(), &up);
    pump();
    // Taken after pump(), when the scroll has settled. Text added to the last row lengthens the
    // thread below the reader, so the maximum may rise but this value must not move.
    const int readAt = bar->value();
    ASSERT_LT(readAt, bar->maximum());
    EXPECT_FALSE(view.followsEnd());
    c->groupedMessages.groups.last().message.content += QString(QStringLiteral("更多的内容，")).repeated(20);
    view.rebuild();
    pump();
    EXPECT_EQ(bar->value(), readAt);
    EXPECT_LT(bar->value(), bar->maximum());
}

// The older part of a session read in after its newest page: a reader at the
// end stays there, a reader scrolled up keeps the row they read where it was.
TEST_F(DesktopChatViewTest, OlderRowsReadInAboveKeepTheReadersPlace)
{
    // Text lengths vary with the number, so the height of the rows added above cannot be worked
    // out from one row height. Keeping the reader's place needs the real measurements.
    const auto reply = [](int i) {
        return MessageGroup::assistant(msg(QStringLiteral("m%1").arg(i), ChatMessageRole::assistant,
                                           ChatMessageType::text,
                                           QStringLiteral("第 %1 条回复：").arg(i)
                                               + QString(QStringLiteral("很长的一段说明文字，")).repeated(1 + i % 5)));
    };
    for (const bool scrolledUp : {false, true}) {
        SCOPED_TRACE(scrolledUp ? "scrolled up" : "at the end");
        // Each of the two runs gets its own chat and view, since the older rows have been added by
        // the end of a run.
        auto c = makeChat();
        for (int i = 60; i < 100; ++i)
            c->groupedMessages.groups << reply(i);
        EmployeeChatView view(c.get(), {}, timers.get());
        view.resize(900, 700);
        view.show();
        view.rebuild();
        pump(12);
        QScrollBar *bar = view.list()->verticalScrollBar();
        ASSERT_EQ(bar->value(), bar->maximum());
        if (scrolledUp) {
            QWheelEvent up(QPointF(100, 100), view.list()->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                           QPoint(0, 480), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view.list()->viewport(), &up);
            pump();
            ASSERT_LT(bar->value(), bar->maximum());
        }
        // The row nearest the viewport's middle, and where it shows.
        const auto readRow = [&]() -> std::pair<QString, int> {
            const int middle = view.list()->viewport()->height() / 2;
            // Keeps the visible item whose centre is closest to the middle and returns its key
            // with its top edge in the viewport. With nothing built the key is empty, which the
            // assertion on the first reading catches.
            ThreadItem *best = nullptr;
            for (auto *item : view.list()->viewport()->findChildren<ThreadItem *>())
                if (item->isVisible()
                    && (!best
                        || std::abs(item->geometry().center().y() - middle)
                               < std::abs(best->geometry().center().y() - middle)))
                    best = item;
            return best ? std::pair{best->key(), best->geometry().top()} : std::pair{QString(), 0};
        };
        const auto before = readRow();
        ASSERT_FALSE(before.first.isEmpty());
        QList<MessageGroup> older;
        for (int i = 0; i < 60; ++i)
            older << reply(i);
        // Rows 0 to 59 go in front of 60 to 99 in one step. For the reader scrolled up the scroll
        // value has to grow by the height of the new rows, so the check is on the row and its
        // place on screen, not on the value.
        c->groupedMessages.groups = older + c->groupedMessages.groups;
        view.rebuild();
        pump(12);
        if (scrolledUp) {
            EXPECT_LT(bar->value(), bar->maximum());
            const auto after = readRow();
            EXPECT_EQ(after.first, before.first);
            // Two pixels of play are allowed for the place of the row; the key must match exactly.
            EXPECT_LE(std::abs(after.second - before.second), 2);
            const QString shot = QDir::tempPath() + QStringLiteral("/tavrio-chat-older-rows-above.png");
            view.grab().save(shot);
            std::printf("[ picture ] %s\n", qPrintable(shot));
        } else {
            EXPECT_EQ(bar->value(), bar->maximum());
        }
    }
}

TEST_F(DesktopChatViewTest, ScrollingUpReadsOlderMessagesPageByPageUntilTheFirstInOrder)
{
    constexpr int kStored = 400;
    QList<agent::AgentMessage> rows;
    QStringList keys;
    for (int i = 0; i < kStored; ++i) {
        // The number is padded to four digits, "m0007" for 7, so the ids sort as text in the same
        // order as the messages do by number.
        const QString id = QStringLiteral("m%1").arg(i, 4, 10, QLatin1Char('0'));
        // The sequence number is i + 1, so the 400 messages have 1 to 400. User and assistant
        // messages take turns, which keeps each message a row of its own.
        rows << stored(id, i % 2 ? "assistant" : "user", QStringLiteral("第 %1 条消息").arg(i), i + 1);
        keys << QStringLiteral("g:") + id;
    }
    storeMessages(rows);
    // The device holds what is stored here: its catch-up brings nothing.
    remote.answers[QStringLiteral("agentGetMaxSeq")] = [](const Json &) { return Json{{"maxSeq", kStored * 10}}; };
    auto c = makeChat(false);
    EmployeeChatView view(c.get(), {}, timers.get());
    view.resize(900, 700);
    view.show();
    wait(c->loadSession());
    pump(12);
    ASSERT_TRUE(c->hasOlderMessages());
    const qsizetype firstRows = view.entries().size();
    // The first load must bring only a part of the 400. If it read the whole session, the
    // scrolling below would have no page left to ask for.
    EXPECT_LT(firstRows, 120);
    QScrollBar *bar = view.list()->verticalScrollBar();
    ASSERT_EQ(bar->value(), bar->maximum());

    // The reader scrolls up with the wheel; every row that shows is noted.
    QSet<QString> seen;
    // Counts a row only when it overlaps the viewport, because a list may keep items built beyond
    // its edges. Being a set, it ignores rows that are seen on several steps.
    const auto noteShown = [&] {
        for (auto *item : view.list()->viewport()->findChildren<ThreadItem *>(Qt::FindDirectChildrenOnly))
            if (item->isVisible() && item->geometry().intersects(view.list()->viewport()->rect()))
                seen.insert(item->key());
    };
    noteShown();
    double worstMs = 0;
    int wheels = 0;
    std::vector<double> pageMs;
    qsizetype shownMessages = c->messages.size();
    QElapsedTimer limit;
    limit.start();
    // Reaching the top is not enough to stop: a page may still be loading or remain to be asked
    // for, and its rows would appear above. The loop ends when nothing older is left, nothing is
    // loading and the bar is at 0, or after 60 seconds, in which case the checks below report what
    // is missing.
    while ((c->hasOlderMessages() || c->isLoadingOlderMessages() || bar->value() > 0) && limit.elapsed() < 60000) {
        // Two notches a step. The step has to stay shorter than the viewport, or rows could pass
        // by between two looks and be missing from the set.
        QWheelEvent up(QPointF(100, 100), view.list()->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                       QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QElapsedTimer step;
        step.start();
        QApplication::sendEvent(view.list()->viewport(), &up);
        pump(2);
        worstMs = std::max(worstMs, double(step.nsecsElapsed()) / 1e6);
        // A changed message count means that a page arrived during this step. Its time is kept
        // apart for the printout; no timing is asserted, so a slow machine does not fail the test.
        if (c->messages.size() != shownMessages) {
            pageMs.push_back(double(step.nsecsElapsed()) / 1e6);
            shownMessages = c->messages.size();
        }
        ++wheels;
        noteShown();
    }
    pump(6);
    EXPECT_FALSE(c->hasOlderMessages());
    // Every stored message is in the thread once, in the stored order, and each was shown on the way up.
    EXPECT_EQ(rowTexts(view), keys);
    // The size check catches rows that are not among the stored messages, and the loop after it
    // names the ones that never came into view.
    EXPECT_EQ(seen.size(), kStored);
    for (const QString &key : keys)
        EXPECT_TRUE(seen.contains(key)) << key.toStdString();
    QStringList pages;
    for (const double ms : pageMs)
        pages << QString::number(ms, 'f', 1);
    std::printf("[ paging ] first rows %lld, %d wheel steps to the first message, longest step %.1f ms; the "
                "steps that read a page: %s ms\n",
                static_cast<long long>(firstRows), wheels, worstMs, qPrintable(pages.join(QStringLiteral(", "))));
    const QString shot = QDir::tempPath() + QStringLiteral("/tavrio-chat-older-pages-read.png");
    view.grab().save(shot);
    std::printf("[ picture ] %s\n", qPrintable(shot));
}

TEST_F(DesktopChatViewTest, GroupRenderingRules)
{
    auto c = makeChat();
    c->groupedMessages = mixedThread();
    ChatMessage answered = ChatMessage::permissionRequest(QStringLiteral("req-0"), QStringLiteral("read_file"),
                                                          QStringLiteral("*"), QStringLiteral("读取文件"));
    // The recorded decision is what makes this request an answered one; the same request without
    // it would still be waiting for the user.
    answered.metadata = Json{{"permissionDecision", "allowOnce"}};
    c->groupedMessages.groups.prepend(MessageGroup::permission(answered));
    ChatMessage emptyTodo = msg("s0", ChatMessageRole::assistant, ChatMessageType::todoSummary, QString());
    c->groupedMessages.groups.prepend(MessageGroup(emptyTodo, MessageGroupType::assistant));
    EmployeeChatView view(c.get(), {}, timers.get());
    // Only rows that are built can be found as children. The unusual height and the jump to row 0
    // bring the whole thread into view, since a chat otherwise opens at its end.
    view.resize(900, 2400);
    view.show();
    pump();
    view.list()->controller()->jumpTo(0);
    pump();

    const auto item = [&](const QString &key) -> ThreadItem * {
        for (ThreadItem *i : view.findChildren<ThreadItem *>())
            if (i->key() == key)
                return i;
        return nullptr;
    };
    ASSERT_NE(item("g:" + answered.id), nullptr);
    ASSERT_NE(item("g:s0"), nullptr);
    // The rows exist but have no height. They keep their place in the entry list, so positions in
    // the list and groups still correspond.
    EXPECT_EQ(item("g:" + answered.id)->heightForWidth(860), 0) << "an answered request takes no room";
    EXPECT_EQ(item("g:s0")->heightForWidth(860), 0) << "a todo summary without items shows nothing";

    const auto card = [&](const QString &id) { return view.findChild<FileMessageCard *>("fileCard_" + id); };
    ASSERT_NE(card("f1"), nullptr);
    ASSERT_NE(card("f2"), nullptr);
    EXPECT_LE(card("f1")->width(), 320);
    // The user's file sits at the right of its row, the other device's at the left.
    const QPoint f1 = card("f1")->mapTo(&view, QPoint(0, 0));
    const QPoint f2 = card("f2")->mapTo(&view, QPoint(0, 0));
    EXPECT_GT(f1.x(), 400);
    EXPECT_LT(f2.x(), 200);

    for (const bool dark : {false, true}) {
        useTheme(dark);
        // The picture is taken of a view built after the theme switch, leaving the one under test
        // untouched by its size.
        EmployeeChatView shot(c.get(), {}, timers.get());
        shot.resize(960, 1500);
        saveEmployeePicture(shot, QStringLiteral("chat-mixed-thread-%1").arg(dark ? u"dark" : u"light"));
    }
    useTheme(false);

    // The failed message's chip retries its text; the chip reads the cut error.
    auto *chip = item("g:u2")->findChild<MessageStatusIndicator *>();
    ASSERT_NE(chip, nullptr);
    // The chip shows the first 20 characters of the error and then three dots. The full text has
    // 27, so the last seven are dropped.
    EXPECT_EQ(chip->label(), QStringLiteral("失败 - ")
                                 + QStringLiteral("模型服务暂时不可用，请稍后再试一次吧，或者检查网络设置").left(20)
                                 + QStringLiteral("..."));
    EXPECT_EQ(item("g:u1")->findChild<MessageStatusIndicator *>(), nullptr) << "completed carries no chip";
    QTest::mouseClick(chip, Qt::LeftButton);
    // The click only starts the send, so the test waits for the request to reach the remote. It
    // must be the text of the failed message, not its error.
    ASSERT_TRUE(waitFor([&] { return remote.count("agentSendMessage") == 1; }, 5000));
    EXPECT_EQ(remote.lastParams("agentSendMessage")["messageData"]["content"], "再运行一下测试");
}

TEST_F(DesktopChatViewTest, StatusIndicatorTableAndPulse)
{
    struct Row
    {
        MessageProcessingStatus status;
        std::optional<QString> error;
        QString label;
        bool pulses;
    };
    // 22 characters, two more than the chip shows, so the label has to end after the second ten.
    // The short error in the last row has three and is shown without dots.
    const QString longError = QStringLiteral("一二三四五六七八九十一二三四五六七八九十超出");
    const QList<Row> rows{
        {MessageProcessingStatus::queued, {}, QStringLiteral("排队中"), false},
        {MessageProcessingStatus::processing, {}, QStringLiteral("处理中..."), true},
        {MessageProcessingStatus::completed, {}, QStringLiteral("已完成"), false},
        {MessageProcessingStatus::failed, {}, QStringLiteral("失败"), false},
        {MessageProcessingStatus::failed, longError, QStringLiteral("失败 - ") + longError.left(20) + "...", false},
        {MessageProcessingStatus::interrupted, {}, QStringLiteral("已打断"), false},
        {MessageProcessingStatus::revoked, {}, QStringLiteral("已撤回"), false},
        {MessageProcessingStatus::retrying, {}, QStringLiteral("正在重试 1/3..."), true},
        {MessageProcessingStatus::exhausted, QStringLiteral("短错误"), QStringLiteral("重试耗尽 - 短错误"), false},
    };
    for (const Row &row : rows) {
        MessageStatusIndicator::Fields f;
        f.status = row.status;
        f.errorText = row.error;
        // The retry text is handed to the chip in all rows, and only the retrying one may show it.
        f.retryStatusText = QStringLiteral("正在重试 1/3...");
        MessageStatusIndicator chip(f);
        EXPECT_EQ(chip.label(), row.label) << int(row.status);
        EXPECT_EQ(chip.isPulsing(), row.pulses) << int(row.status);
    }
    MessageStatusIndicator::Fields f;
    f.status = MessageProcessingStatus::processing;
    int taps = 0;
    f.onTap = [&taps] { ++taps; };
    MessageStatusIndicator chip(f);
    // The chip still says processing here, and the handler is set, so it is the status alone that
    // blocks the click.
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(taps, 0) << "the pulsing chip takes no taps";
    f.status = MessageProcessingStatus::completed;
    chip.setFields(f);
    EXPECT_FALSE(chip.isPulsing());
    f.status = MessageProcessingStatus::failed;
    f.errorText = QStringLiteral("错");
    f.retryDetailText = QStringLiteral("最后一次错误: 错");
    // The tooltip carries the full retry detail, while the label holds only the short form.
    chip.setFields(f);
    EXPECT_EQ(chip.toolTip(), QStringLiteral("最后一次错误: 错"));
    // The chip is in no layout and was never shown, so it gets the size its new label needs before
    // it is clicked in its middle.
    chip.resize(chip.sizeHint());
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(DesktopChatViewTest, HeaderStatusPrecedenceAndConnectionChips)
{
    auto c = makeChat();
    // Starts with every reason for a status present at once and takes them away one by one, so
    // each check shows which comes next: pending confirm, pending permission, the agent waiting
    // for permission, thinking, and last the number of queued messages. The three queued ids are
    // there from the beginning and only show once the agent is idle.
    agent::AgentStateSnapshot s;
    s.status = agent::AgentStatus::processing;
    s.queuedMessageIds = {QStringLiteral("q1"), QStringLiteral("q2"), QStringLiteral("q3")};
    c->agentStateSnapshot = s;
    c->groupedMessages.pendingConfirmMessage = ChatMessage::confirmRequest(
        QStringLiteral("cf"), QStringLiteral("r"), QStringLiteral("确认"), QStringLiteral("继续吗"), Json::array());
    c->groupedMessages.pendingPermissionMessage = ChatMessage::permissionRequest(
        QStringLiteral("p"), QStringLiteral("f"), QStringLiteral("*"), QStringLiteral("权限"));
    EXPECT_EQ(EmployeeChatHeader::statusText(*c), QStringLiteral("等待确认..."));
    c->groupedMessages.pendingConfirmMessage.reset();
    EXPECT_EQ(EmployeeChatHeader::statusText(*c), QStringLiteral("等待权限确认..."));
    c->groupedMessages.pendingPermissionMessage.reset();
    c->agentStateSnapshot->status = agent::AgentStatus::waitingPermission;
    EXPECT_EQ(EmployeeChatHeader::statusText(*c), QStringLiteral("等待权限确认..."));
    c->agentStateSnapshot->status = agent::AgentStatus::processing;
    EXPECT_EQ(EmployeeChatHeader::statusText(*c), QStringLiteral("正在思考..."));
    c->agentStateSnapshot->status = agent::AgentStatus::idle;
    EXPECT_EQ(EmployeeChatHeader::statusText(*c), QStringLiteral("3条消息排队中"));
    c->agentStateSnapshot->queuedMessageIds.clear();
    EXPECT_EQ(EmployeeChatHeader::statusText(*c), QString());

    // The token total: a tooltip on the status, the badge without one, nothing without usage.
    {
        // Each header is built after the state it should show, since nothing here tells an
        // existing one to refresh.
        EmployeeChatHeader bare(c.get(), {}, timers.get());
        EXPECT_EQ(bare.findChild<QWidget *>("headerStatus"), nullptr);
        EXPECT_EQ(bare.findChild<QWidget *>("headerTokenBadge"), nullptr);
        c->sessionUsage.promptTokens = 1200;
        c->sessionUsage.completionTokens = 34;
        c->sessionUsage.totalTokens = 1234;
        EmployeeChatHeader badge(c.get(), {}, timers.get());
        EXPECT_NE(badge.findChild<QWidget *>("headerTokenBadge"), nullptr);
        // With a status on show the total moves into its tooltip and the badge goes away, so the
        // usage is never displayed twice. The numbers add up: 1200 + 34 = 1234.
        c->agentStateSnapshot->status = agent::AgentStatus::processing;
        EmployeeChatHeader status(c.get(), {}, timers.get());
        auto *shown = status.findChild<QWidget *>("headerStatus");
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->toolTip(), QStringLiteral("输入: 1200 · 输出: 34 · 总计: 1234 tokens"));
        EXPECT_EQ(status.findChild<QWidget *>("headerTokenBadge"), nullptr);
    }

    using C = AIDeviceClient::ConnectionState;
    // Connecting and reconnecting share one label. No value at all means that the state has not
    // been found out yet, which is not the same as being offline.
    const QList<std::pair<std::optional<C>, QString>> chips{{C::connected, "已连接"},
                                                            {C::connecting, "连接中"},
                                                            {C::reconnecting, "连接中"},
                                                            {C::disconnected, "离线"},
                                                            {std::nullopt, "检测中"}};
    for (const auto &[state, label] : chips)
        EXPECT_EQ(EmployeeChatHeader::connectionLook(state).label, label);
}

TEST_F(DesktopChatViewTest, HeaderRechecksTheConnection200msAfterItsFirstFrame)
{
    auto c = makeChat();
    c->employeeConnectionState = AIDeviceClient::ConnectionState::connected;
    EmployeeChatHeader header(c.get(), {}, timers.get());
    header.resize(900, 52);
    header.show();
    pump();
    EXPECT_EQ(header.connectionLabel(), QStringLiteral("已连接"));
    EXPECT_EQ(header.nameText(), QStringLiteral("小助"));
    // The state changes without a view update: only the timed look finds it.
    c->employeeConnectionState = AIDeviceClient::ConnectionState::disconnected;
    // Finds the indicator again on each call, as the look at 200 ms may put a new widget in its
    // place.
    const auto shown = [&] { return header.findChild<QWidget *>("connectionIndicator")->accessibleName(); };
    // The fixture's timers move only when told to, so the limit can be tested to the millisecond:
    // after 199 the old label still stands, and one more makes 200.
    timers->advanceMs(199);
    pump();
    EXPECT_EQ(shown(), QStringLiteral("已连接"));
    timers->advanceMs(1);
    pump();
    EXPECT_EQ(shown(), QStringLiteral("离线"));
}

TEST_F(DesktopChatViewTest, HeaderDeviceChipAndClearConfirmation)
{
    auto c = makeChat();
    struct Row
    {
        std::optional<QString> device;
        QString label;
    };
    for (const Row &row : QList<Row>{
             {std::nullopt, "未绑定"}, {QStringLiteral("dev-a"), "本机使用"}, {QStringLiteral("dev-b"), "远程设备"}}) {
        // Set before the header is built, because the header fetches the employee itself. That
        // takes a moment, hence the wait before the label is read.
        device.employees[QStringLiteral("emp-1")].currentDeviceId = row.device;
        EmployeeChatHeader header(c.get(), {}, timers.get());
        ASSERT_TRUE(waitFor([&] { return header.employee().has_value(); }, 3000));
        EXPECT_EQ(header.deviceChipLabel(), row.label);
    }

    int cleared = 0;
    // Holds the clear callback, which must run only after the user agreed.
    EmployeeChatHeader header(c.get(), {[&cleared] { ++cleared; }, false, {}}, timers.get());
    bool answer = false;
    // Stands in for the confirmation dialog. It reads answer by reference, so the same header can
    // be told no first and yes afterwards.
    header.setConfirmClear([&answer](QWidget *) -> QCoro::Task<bool> { co_return answer; });
    // A refusal leaves the session alone and says nothing; only the clear that went through shows
    // a toast.
    wait(header.handleMenuValue(QStringLiteral("clear")));
    EXPECT_EQ(cleared, 0);
    EXPECT_TRUE(notifier.toasts.isEmpty());
    answer = true;
    wait(header.handleMenuValue(QStringLiteral("clear")));
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(notifier.toasts, QStringList{QStringLiteral("会话已清空")});
    EXPECT_EQ(EmployeeChatHeader::menuValues(),
              QStringList({"employeeDetail", "switchDevice", "export", "interrupt", "clear"}));
}

// The chip of a device named "vm" reads "vm": its hint was the label's width in
// whole pixels, rounded down, so the label's own cut made it "v…".
TEST_F(DesktopChatViewTest, TheDeviceChipShowsAShortNameWholeAndCutsOnlyWhenSqueezed)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    QList<HeaderDeviceChip *> chips;
    for (const QString &name : {QStringLiteral("vm"), QStringLiteral("ab"), QStringLiteral("lab-pc"),
                                QStringLiteral("MacBook-Pro"), QStringLiteral("本机使用")}) {
        auto *chip = new HeaderDeviceChip(QStringLiteral("computer"), name, &window);
        // Aligned left, a chip keeps the width of its hint. Without the alignment the column would
        // stretch it to the window and any label would fit, whatever the hint says.
        column->addWidget(chip, 0, Qt::AlignLeft);
        chips << chip;
    }
    window.resize(320, 240);
    window.show();
    pump();
    for (HeaderDeviceChip *chip : chips) {
        EXPECT_EQ(chip->width(), chip->sizeHint().width());
        EXPECT_EQ(chip->shownText(), chip->text());
    }
    HeaderDeviceChip squeezed(QStringLiteral("computer"), QStringLiteral("MacBook-Pro"));
    // 20 pixels less than the chip asks for, which cannot hold the whole name, so the label has to
    // end in an ellipsis character.
    squeezed.resize(squeezed.sizeHint().width() - 20, 32);
    EXPECT_TRUE(squeezed.shownText().endsWith(QChar(0x2026))) << squeezed.shownText().toStdString();
    saveEmployeePicture(window, QStringLiteral("chat-header-device-chips"));
}

TEST_F(DesktopChatViewTest, HeaderAndMenuPictures)
{
    auto c = makeChat();
    device.employees[QStringLiteral("emp-1")].currentDeviceId = QStringLiteral("dev-a");
    c->employeeConnectionState = AIDeviceClient::ConnectionState::connected;
    agent::AgentStateSnapshot s;
    s.status = agent::AgentStatus::processing;
    c->agentStateSnapshot = s;
    for (const bool dark : {false, true}) {
        useTheme(dark);
        QWidget window;
        window.resize(900, 360);
        auto *header = new EmployeeChatHeader(c.get(), {{}, true, {}}, timers.get(), &window);
        header->setGeometry(0, 0, 900, 52);
        window.show();
        ASSERT_TRUE(waitFor([&] { return header->employee().has_value(); }, 3000));
        pump();
        // The second field of the header's settings is true here, so its panel button is the one
        // for an open panel.
        EXPECT_NE(window.findChild<QWidget *>("detail-panel-button-true"), nullptr);
        header->showActionsMenu();
        pump(12);
        // The picture needs real time to pass after the menu opens, which pump() does not provide.
        QTest::qWait(300);
        saveEmployeePicture(window, QStringLiteral("chat-header-menu-%1").arg(dark ? u"dark" : u"light"));
    }
    useTheme(false);
}

TEST_F(DesktopChatViewTest, StackEditorDragAndInsetRules)
{
    // The two values fit an inset of the composer's height plus 24 with a floor of 188: 150 + 24 =
    // 174 is raised to 188, while 200 + 24 = 224 stands.
    EXPECT_EQ(DesktopEmployeeChatStack::insetFor(150), 188);
    EXPECT_EQ(DesktopEmployeeChatStack::insetFor(200), 224);
    auto *c = makeChat().release();
    bool panelOpen = false;
    ChatStackActions actions;
    // The page owns the panel state and the stack only asks for it and toggles it, so the test
    // plays the page with one flag.
    actions.isPanelOpen = [&panelOpen] { return panelOpen; };
    actions.togglePanel = [&panelOpen] { panelOpen = !panelOpen; };
    DesktopEmployeeChatStack stack(c, actions);
    stack.resize(900, 700);
    stack.show();
    pump();
    EXPECT_EQ(stack.editorHeight(), 52);
    // The detail-panel button follows the page's panel state.
    auto *panelButton = stack.findChild<QAbstractButton *>("detail-panel-button-false");
    ASSERT_NE(panelButton, nullptr);
    EXPECT_EQ(panelButton->toolTip(), QStringLiteral("展开详情面板"));
    // The object name of the button ends in the state it stands for. After the click the button is
    // therefore looked up under the other name and the first pointer is not used again.
    panelButton->click();
    pump();
    EXPECT_TRUE(panelOpen);
    auto *openButton = stack.findChild<QAbstractButton *>("detail-panel-button-true");
    ASSERT_NE(openButton, nullptr);
    EXPECT_EQ(openButton->toolTip(), QStringLiteral("折叠详情面板"));
    // Heights are kept between 48 and 220. From 52, a drag of 100 gives 152; another would give
    // 252 and stops at 220; a third of a pixel changes nothing there; and dragging down by 500
    // ends at 48.
    stack.handleEditorHeightDragDelta(100);
    EXPECT_EQ(stack.editorHeight(), 152);
    stack.handleEditorHeightDragDelta(100);
    EXPECT_EQ(stack.editorHeight(), 220);
    stack.handleEditorHeightDragDelta(0.3);
    EXPECT_EQ(stack.editorHeight(), 220);
    stack.handleEditorHeightDragDelta(-500);
    EXPECT_EQ(stack.editorHeight(), 48);
    // Many size changes in one frame: one measurement.
    const int before = stack.measureCount();
    // The height goes 58, 48, 58, 48, 58, so five real changes are made before any event runs.
    // Measuring is put off to the event loop, which is why the count stands still until
    // processEvents() and then rises by exactly one.
    for (int i = 0; i < 5; ++i)
        stack.handleEditorHeightDragDelta(i % 2 ? -10 : 10);
    EXPECT_EQ(stack.measureCount(), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(stack.measureCount(), before + 1);
    pump();
    EXPECT_GE(stack.messageBottomInset(), 188);
    // Compares the inset with the height the input section really has, which includes more than
    // the editor whose height was dragged.
    EXPECT_EQ(stack.messageBottomInset(), DesktopEmployeeChatStack::insetFor(stack.inputSection()->height()));
}

// The composer floats over the thread and keeps a picture of its card between
// frames: rows wheel-scrolled under it leave it as it was, and a theme switch
// draws it in the new colours, as a composer made in that theme draws it.
TEST_F(DesktopChatViewTest, TheComposerCardLooksTheSameWhileRowsScrollUnderItAndAfterAThemeSwitch)
{
    // The rows come through the chat's own load: rows put into the controller
    // by hand would be replaced by whatever part of that load ends after them.
    QList<agent::AgentMessage> rows;
    // Question i has sequence 2i and its reply 2i + 1, so the 40 messages run from 0 to 39 without
    // gaps and alternate. The 40 is also the number of entries waited for below.
    for (int i = 0; i < 20; ++i) {
        rows << stored(QStringLiteral("q%1").arg(i), "user", QStringLiteral("第 %1 个问题").arg(i), 2 * i);
        rows << stored(QStringLiteral("m%1").arg(i), "assistant",
                       QStringLiteral("第 %1 条回复：同步模块把变更日志按小时写入块文件。").arg(i), 2 * i + 1);
    }
    storeMessages(rows);
    // The device holds what is stored here: its catch-up brings nothing.
    remote.answers[QStringLiteral("agentGetMaxSeq")] = [](const Json &) { return Json{{"maxSeq", 400}}; };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "to dark" : "to light");
        // Starts in the opposite theme, so the switch further down really changes the colours and
        // a card kept from before would be noticed.
        useTheme(!dark);
        QPointer<ChatViewController> c = makeChat(false).release();
        DesktopEmployeeChatStack stack(c, ChatStackActions{});
        stack.resize(900, 700);
        stack.show();
        pump();
        QElapsedTimer loading;
        loading.start();
        // The load finishes in its own time, so events are pumped until the list page shows 40
        // entries, for at most 20 seconds. The assertions after the loop tell a timeout from a
        // finished load.
        while ((stack.chatView()->pageName() != QStringLiteral("list") || stack.chatView()->entries().size() < 40)
               && loading.elapsed() < 20000)
            pump(1);
        ASSERT_EQ(stack.chatView()->pageName(), QStringLiteral("list"));
        ASSERT_GE(stack.chatView()->entries().size(), 40);
        QWidget *viewport = stack.chatView()->list()->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        // Six single notches with a few events between them, so the rows move under the composer
        // over several frames and not in one jump.
        for (int notch = 0; notch < 6; ++notch) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
            pump(2);
        }
        ASSERT_FALSE(stack.chatView()->followsEnd()) << "the wheel did not scroll the thread";
        useTheme(dark);
        pump();
        // The card and its controls; the text field's caret blinks on its own clock.
        const auto grabComposer = [](DesktopEmployeeChatStack &s) {
            // Grabbing the input section draws only it and its children, so the rows behind it are
            // not in the image. That is also why the second stack below may be compared without
            // being scrolled.
            QImage image = s.inputSection()->grab().toImage();
            QWidget *field = s.inputSection()->editor();
            QPainter(&image).fillRect(QRect(field->mapTo(s.inputSection(), QPoint(0, 0)), field->size()), Qt::black);
            return image;
        };
        const QImage switched = grabComposer(stack);

        DesktopEmployeeChatStack other(makeChat(false).release(), ChatStackActions{});
        other.resize(900, 700);
        other.show();
        pump();
        const QImage made = grabComposer(other);
        // Images of different size would compare unequal for a reason that has nothing to do with
        // the theme, so the size is asserted first.
        ASSERT_EQ(switched.size(), made.size());
        EXPECT_TRUE(switched == made) << "the composer kept the card drawn in the other theme";
        saveEmployeePicture(stack, QStringLiteral("chat-composer-over-rows-%1").arg(dark ? u"dark" : u"light"));
    }
    useTheme(false);
}

TEST_F(DesktopChatViewTest, PendingFilesPanelRulesAndPopup)
{
    // The width is what is left to the right of the chip less 16, held between 280 and 400. 800 -
    // 400 - 16 = 384 is used as it is, 1400 - 300 - 16 = 1084 is cut to 400, and 900 - 700 - 16 =
    // 184 is raised to 280.
    EXPECT_EQ(PendingFilesPanel::popupWidth(400, 800), 384);
    EXPECT_EQ(PendingFilesPanel::popupWidth(300, 1400), 400);
    EXPECT_EQ(PendingFilesPanel::popupWidth(700, 900), 280);
    // Units step by 1024 and are shown with one decimal, except for plain bytes: 1536 / 1024 = 1.5
    // KB, and 3345728 / 1048576 = 3.19 becomes 3.2 MB.
    EXPECT_EQ(PendingFilesPanel::sizeText(1536), QStringLiteral("1.5 KB"));
    EXPECT_EQ(PendingFilesPanel::sizeText(0), QStringLiteral("0 B"));
    EXPECT_EQ(PendingFilesPanel::sizeText(3 * 1048576 + 200000), QStringLiteral("3.2 MB"));
    EXPECT_EQ(PendingFilesPanel::sizeText(2LL * 1073741824), QStringLiteral("2.0 GB"));

    QStringList paths;
    for (const auto &[name, size] :
         QList<std::pair<QString, int>>{{"季度报告.pdf", 1536}, {"截图.png", 250000}, {"notes.txt", 512}}) {
        // The file object ends with each round of the loop, which closes the file and writes its
        // bytes out before a chat reads them.
        QFile f(home.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        paths << f.fileName();
    }
    for (const bool dark : {false, true}) {
        useTheme(dark);
        auto *c = makeChat().release();
        // A fresh copy for each theme, because the picker empties it. The picker hands the paths
        // out once and would return nothing on a second call, while dialogs counts how often it
        // was asked.
        QStringList picks = paths;
        int dialogs = 0;
        ChatInputSection::setFilePickerForTesting([&](QWidget *) -> QCoro::Task<QStringList> {
            ++dialogs;
            co_return std::exchange(picks, {});
        });
        QWidget window;
        window.resize(1000, 760);
        auto *stack = new DesktopEmployeeChatStack(c, {}, timers.get(), &window);
        stack->setGeometry(window.rect());
        window.show();
        pump();
        ComposerActionChip *chip = stack->inputSection()->sendFileChip();
        EXPECT_EQ(chip->toolTip(), QStringLiteral("发送文件"));
        // No file yet: the chip opens the file dialog directly.
        chip->click();
        // Adding a file includes hashing it, so the three arrive after the click and have to be
        // waited for.
        ASSERT_TRUE(waitFor([&] { return c->pendingFileCount() == 3; }, 5000));
        pump();
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(chip->badge(), QStringLiteral("3"));
        EXPECT_EQ(chip->toolTip(), QStringLiteral("已选择 3 个文件，点击查看"));
        chip->click();
        pump();
        PendingFilesPopup *popup = stack->inputSection()->popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(dialogs, 1) << "with files the popup opens instead";
        const QPoint chipAt = chip->mapTo(&window, QPoint(0, 0));
        // The panel opens above the chip with equal left edges and a gap of 4 pixels. bottom() is
        // the last pixel inside the panel, so one is added to get its lower edge.
        EXPECT_EQ(popup->panelGeometry().left(), chipAt.x());
        EXPECT_EQ(popup->panelGeometry().bottom() + 1, chipAt.y() - 4);
        EXPECT_EQ(popup->panelGeometry().width(), PendingFilesPanel::popupWidth(chipAt.x(), window.width()));
        saveEmployeePicture(window, QStringLiteral("chat-pending-files-%1").arg(dark ? u"dark" : u"light"));

        if (!dark) {
            // Removing down to none closes it; clear-all empties and closes.
            for (int i = 0; i < 3; ++i) {
                // Looked up again each time: a removal changes the list, and the button that was
                // clicked belongs to the entry that has gone.
                auto *remove = popup->findChild<QAbstractButton *>("pendingRemove");
                ASSERT_NE(remove, nullptr);
                remove->click();
                pump();
            }
            EXPECT_EQ(c->pendingFileCount(), 0);
            EXPECT_TRUE(waitFor([&] { return stack->inputSection()->popup() == nullptr; }, 2000));
        } else {
            // The list is empty right after the click, without pumping; only the popup's closing
            // takes further events.
            popup->findChild<QAbstractButton *>("pendingClear")->click();
            EXPECT_EQ(c->pendingFileCount(), 0);
            EXPECT_TRUE(waitFor([&] { return stack->inputSection()->popup() == nullptr; }, 2000));
        }
    }
    useTheme(false);
}

} // namespace

namespace {

// Sends the drag events straight to the target, without a real drag, and collects what its
// callbacks report as one list. Their order and offsets can then be compared in a single step.
TEST(DragPositionTargetTest, PassesDataAndOffsetsAndAlwaysAccepts)
{
    QStringList seen;
    DragPositionTarget<QString>::Fields f;
    // Data without text decodes to nothing, which is how a target can turn down a drag that is not
    // meant for it.
    f.decode = [](const QMimeData *mime) -> std::optional<QString> {
        if (!mime->hasText())
            return std::nullopt;
        return mime->text();
    };
    f.builder = [](const std::optional<QString> &candidate) {
        auto *label = new QWidget;
        label->setAccessibleName(candidate.value_or(QStringLiteral("空")));
        return label;
    };
    // Makes a callback that writes its own label, the data and the vertical offset, such as
    // "will:行3@20" for the enter event at y 20. The three events use 20, 40 and 60, so a stale
    // position would show.
    const auto note = [&seen](const char *what) {
        return [&seen, what](const DragTargetDetails<QString> &d) {
            seen << QStringLiteral("%1:%2@%3").arg(what, d.data).arg(d.offset.y());
        };
    };
    f.onWillAccept = note("will");
    f.onMove = note("move");
    f.onAccept = note("accept");
    f.onLeave = [&seen](const QString &data) { seen << QStringLiteral("leave:") + data; };
    DragPositionTarget<QString> target(f);
    target.resize(200, 100);
    QMimeData mime;
    mime.setText(QStringLiteral("行3"));
    QDragEnterEvent enter(QPoint(10, 20), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(target.candidate(), QStringLiteral("行3"));
    QDragMoveEvent move(QPoint(10, 40), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &move);
    QDropEvent drop(QPointF(10, 60), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&target, &drop);
    EXPECT_EQ(seen, QStringList({"will:行3@20", "move:行3@40", "accept:行3@60"}));
    // A second drag over the same target, this time without a drop. The enter adds another "will"
    // line, so only the last entry is compared.
    QApplication::sendEvent(&target, &enter);
    // Qt's leave event carries no mime data. The target must therefore have kept the decoded value
    // from the enter event to pass it to onLeave, and must forget it afterwards.
    QDragLeaveEvent leave;
    QApplication::sendEvent(&target, &leave);
    EXPECT_EQ(seen.last(), QStringLiteral("leave:行3"));
    EXPECT_FALSE(target.candidate().has_value());
}

} // namespace

// A chat built in one theme and switched to the other draws as one built in
// the other: bubbles, Markdown text, tool panels, cards and the header.
TEST_F(DesktopChatViewTest, AThemeSwitchRecoloursEveryBuiltRowAsARowBuiltInThatTheme)
{
    // The running call and the pending permission are taken out, so that only finished rows have
    // to match pixel for pixel. The Markdown reply covers a heading, bold text, inline code, a
    // link, a quote, a table and a code block, since each has colours of its own.
    const auto thread = [] {
        GroupedMessages g = mixedThread();
        g.activeGroup.reset();
        g.pendingPermissionMessage.reset();
        g.groups << MessageGroup::assistant(
            msg("md1", ChatMessageRole::assistant, ChatMessageType::text,
                QStringLiteral("## 结果\n\n正文 **粗体** 与 `代码`，见 "
                               "[链接](https://example.com)。\n\n> 引用的一句\n\n"
                               "| 列 | 值 |\n|---|---|\n| 甲 | 1 |\n\n```\nmake test\n```")));
        return g;
    };
    // Both views go through the same steps before the grab, ending at the end of the thread. A
    // different scroll position would make nearly all pixels differ.
    const auto settledGrab = [](EmployeeChatView &view) {
        pump();
        view.scrollToEnd();
        pump();
        return view.grab().toImage();
    };
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "to dark" : "to light");
        // The first view is built in the opposite theme and switched once its rows exist; the
        // second is built only after the switch and serves as the expected picture.
        useTheme(!dark);
        auto c = makeChat();
        c->groupedMessages = thread();
        EmployeeChatView switched(c.get(), {}, timers.get());
        switched.resize(900, 800);
        switched.show();
        pump();
        useTheme(dark);
        const QImage after = settledGrab(switched);

        auto other = makeChat();
        other->groupedMessages = thread();
        EmployeeChatView made(other.get(), {}, timers.get());
        made.resize(900, 800);
        made.show();
        const QImage fresh = settledGrab(made);
        ASSERT_EQ(after.size(), fresh.size());
        int differing = 0;
        // Compares exactly, with no tolerance: both images are whole paints, so a single differing
        // pixel counts.
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                differing += after.pixel(x, y) != fresh.pixel(x, y);
        EXPECT_EQ(differing, 0) << "pixels still drawn in the other theme";
        saveEmployeePicture(switched, QStringLiteral("chat-theme-switched-%1").arg(dark ? u"dark" : u"light"));
        // The expected picture is saved only when the two differ, to be held against the switched
        // one.
        if (differing)
            saveEmployeePicture(made, QStringLiteral("chat-theme-made-%1").arg(dark ? u"dark" : u"light"));
    }
    useTheme(false);
}

// The thread scrolls by moving what it drew and painting only the strip that
// comes into view: after wheel and bar steps both ways, what the window shows
// (its backing store) is what a full paint of it draws, and only part of the
// viewport was painted on a step.
TEST_F(DesktopChatViewTest, AScrolledThreadShowsWhatAFullPaintDraws)
{
    auto c = makeChat();
    GroupedMessages g = mixedThread();
    g.activeGroup.reset();
    g.pendingPermissionMessage.reset();
    for (int i = 0; i < 30; ++i)
        g.groups << MessageGroup::assistant(
            msg(QStringLiteral("r%1").arg(i), ChatMessageRole::assistant, ChatMessageType::text,
                QStringLiteral("第 %1 条回复：**同步**模块把变更日志按小时写入块文件。").arg(i)),
            {toolCall(QStringLiteral("rt%1").arg(i), QStringLiteral("read_file"), true)});
    c->groupedMessages = g;
    EmployeeChatView view(c.get(), {}, timers.get());
    view.resize(900, 700);
    view.show();
    pump();
    view.scrollToEnd();
    pump();
    QWidget *viewport = view.list()->viewport();
    // Records which parts of the viewport get painted. It is set up after the thread has settled
    // at its end, and cleared before each step, so the first full paint is not counted.
    test::PaintedArea painted(viewport);
    const auto shown = [&] { return test::shownPixels(view); };
    QScrollBar *bar = view.list()->verticalScrollBar();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    int partial = 0;
    // Steps 0 to 5 turn the wheel up by 240 and 120 in turn; steps 6 to 11 move the bar down by 90
    // and 170, 780 pixels together. Strips of different height therefore come in at the top as
    // well as at the bottom.
    for (int step = 0; step < 12; ++step) {
        painted.region = QRegion();
        if (step < 6) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, step % 2 ? 120 : 240), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
        } else {
            bar->setValue(bar->value() + (step % 2 ? 170 : 90));
        }
        pump(3);
        // The comparison adds 1 when the painted region is lower than the viewport. It is read
        // before grab(), which paints the view once more and could add to the region.
        partial += painted.region.boundingRect().height() < viewport->height();
        const QImage onScreen = shown();
        ASSERT_FALSE(onScreen.isNull()) << "no raster backing store";
        // Brought to the format of the backing store, so that differences come from the drawing
        // and not from how pixels are stored.
        const QImage full = view.grab().toImage().convertToFormat(onScreen.format());
        // Anti-aliased edges painted in a strip may round one level apart from
        // a whole paint; a stale or misplaced pixel is far off.
        int stale = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                const QColor a = onScreen.pixelColor(x, y), b = full.pixelColor(x, y);
                // A pixel is stale when its red, green or blue is more than 8 levels off: a
                // difference of 1 from rounding passes, old text on a new background does not.
                stale += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                   std::abs(a.blue() - b.blue())})
                         > 8;
            }
        ASSERT_EQ(stale, 0) << "step " << step << ": the window shows stale pixels";
    }
    // At least seven of the twelve steps must have painted less than the full height, so a few
    // whole paints are tolerated.
    EXPECT_GT(partial, 6) << "each step painted the whole viewport again";
    saveEmployeePicture(view, QStringLiteral("chat-thread-scrolled"));
}

// A streamed reply grows in place and repaints only what changed: after each
// delta what the window shows (its backing store) is what a full paint of the
// view draws, both while the thread follows the end and once the reader has
// scrolled up with the reply still in view; hardly any delta paints most
// of the viewport.
TEST_F(DesktopChatViewTest, AStreamedReplyPaintsOnlyWhatChangedAndShowsWhatAFullPaintDraws)
{
    QString paragraph;
    for (int i = 0; i < 6; ++i)
        paragraph += QStringLiteral("同步模块把变更日志按小时写入块文件，设备之间按修改时间合并；each device merges "
                                    "rows in one transaction. ");
    QString code = QStringLiteral("实现如下：\n\n```cpp\n");
    // The fence closes only after the last line, so while it streams the reply is mostly an
    // unfinished code block that the bubble has to draw anyway.
    for (int i = 0; i < 24; ++i)
        code += QStringLiteral("    co_await store.upsert(rows[%1]); // 第 %1 行\n").arg(i);
    code += QStringLiteral("```\n\n以上。");
    // A longer cell part way down widens its column: every row moves then.
    QString table = QStringLiteral("| 步骤 | 耗时 |\n|---|---:|\n");
    // Row 12 carries the long cell and reads 84 ms, 12 times 7. By then twelve shorter rows stand
    // in the bubble and must all be drawn again for the wider column.
    for (int i = 0; i < 20; ++i)
        table += QStringLiteral("| 第 %1 步%2 | %3 ms |\n")
                     .arg(i)
                     .arg(i == 12 ? QStringLiteral("：按索引拉取并合并到本地库") : QString())
                     .arg(i * 7);
    const QString listAndQuote = QStringLiteral(
        "要点：\n\n- 读取新块文件并校验\n- 按修改时间合并行\n  - 较新的一方胜出\n  - 冲突记入日志\n"
        "- 发布数据变更事件\n\n> 注意：合并在一个事务里完成，\n> 中途失败不会留下半个结果。\n\n1. 上传\n2. 下载\n"
        "3. 合并\n");
    // The delta is the number of characters added per step. It ignores the structure of the reply,
    // so a step can end in the middle of a word, a table row or a Markdown mark.
    struct Case
    {
        const char *name;
        QString reply;
        int delta;
        bool readerScrollsUp;
    };
    const Case cases[] = {
        {"paragraph", paragraph, 13, false},
        {"code block", code, 17, false},
        {"table", table, 11, false},
        {"list and quote", listAndQuote, 7, false},
        {"paragraph, read above", paragraph, 13, true},
        {"table, read above", table, 11, true},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        auto c = makeChat();
        for (int i = 0; i < 12; ++i)
            c->groupedMessages.groups << MessageGroup::assistant(
                msg(QStringLiteral("m%1").arg(i), ChatMessageRole::assistant, ChatMessageType::text,
                    QStringLiteral("第 %1 条回复：先看一下目录里的文件。").arg(i)));
        ChatMessage open = msg("live", ChatMessageRole::assistant, ChatMessageType::text, QString());
        open.isStreaming = true;
        // The first piece is in place before the view is built, so the row exists and later pieces
        // can only grow it.
        open.streamingContent = tc.reply.left(tc.delta);
        open.content = open.streamingContent;
        c->groupedMessages.activeGroup = MessageGroup::assistant(open);
        EmployeeChatView view(c.get(), {}, timers.get());
        view.resize(900, 640);
        view.show();
        pump(12);
        view.scrollToEnd();
        pump();
        QWidget *viewport = view.list()->viewport();
        test::PaintedArea painted(viewport);
        const auto shown = [&] { return test::shownPixels(view); };
        QScrollBar *bar = view.list()->verticalScrollBar();
        int deltas = 0, wholeView = 0;
        bool scrolledUp = false;
        // The view already shows the first delta, and each round shows the text up to at + delta.
        // left() stops at the end of the text: with 30 characters and a delta of 13, the rounds
        // show 26 and then all 30.
        for (int at = tc.delta; at < tc.reply.size(); at += tc.delta) {
            // Happens once per case, after a third of the reply. Before that the thread follows
            // the end, so these cases cover the change from following to standing still.
            if (tc.readerScrollsUp && !scrolledUp && at > tc.reply.size() / 3) {
                // Up by a little, so the reply's last lines stay in view.
                bar->setValue(bar->value() - 180);
                pump();
                ASSERT_FALSE(view.followsEnd());
                scrolledUp = true;
            }
            // Cleared after the scroll above has been pumped, so the area measured below belongs
            // to the delta alone.
            painted.region = QRegion();
            ChatMessage &m = c->groupedMessages.activeGroup->message;
            m.streamingContent = tc.reply.left(at + tc.delta);
            m.content = m.streamingContent;
            view.rebuild();
            pump(3);
            ++deltas;
            double area = 0;
            // Adds up the region's rectangles, which do not overlap, instead of taking the
            // bounding box. Two small changes far apart then count as small, although the box
            // around them would span the viewport.
            for (const QRect &r : painted.region)
                area += double(r.width()) * r.height();
            // A delta paints its changed lines, the room it grew by and what
            // moved under it; only a table whose columns widen paints more.
            wholeView += area > 0.7 * viewport->width() * viewport->height();
            const QImage onScreen = shown();
            ASSERT_FALSE(onScreen.isNull()) << "no raster backing store";
            const QImage full = view.grab().toImage().convertToFormat(onScreen.format());
            // Anti-aliased edges painted in a part may round one level apart
            // from a whole paint; a stale or misplaced pixel is far off.
            int stale = 0;
            for (int y = 0; y < full.height(); ++y)
                for (int x = 0; x < full.width(); ++x) {
                    const QColor a = onScreen.pixelColor(x, y), b = full.pixelColor(x, y);
                    stale += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                       std::abs(a.blue() - b.blue())})
                             > 8;
                }
            // Saved before the assertion, which ends the test on the first stale pixel and would
            // leave nothing to look at.
            if (stale) {
                onScreen.save(employeePictureFolder() + QStringLiteral("/chat-stream-stale-shown.png"));
                full.save(employeePictureFolder() + QStringLiteral("/chat-stream-stale-full.png"));
            }
            ASSERT_EQ(stale, 0) << "at " << at << ": the window shows stale pixels";
            if (scrolledUp)
                EXPECT_LT(bar->value(), bar->maximum()) << "at " << at;
        }
        // The rounds may pass the picture checks on a text that is cut short, so the bubble must
        // in the end hold the whole reply.
        EXPECT_EQ(view.findChild<ChatMessageBubble *>(QStringLiteral("bubble_live"))->textContent()->shownText(),
                  tc.reply);
        // At most one delta in ten may paint most of the view: 40 deltas allow four. Multiplying
        // instead of dividing keeps the check exact in whole numbers.
        EXPECT_LE(wholeView * 10, deltas) << wholeView << " of " << deltas << " deltas painted most of the view";
        // Runs of blanks and commas become one hyphen, so "paragraph, read above" is saved as
        // "paragraph-read-above".
        saveEmployeePicture(view, QStringLiteral("chat-streamed-%1")
                                      .arg(QString::fromLatin1(tc.name).replace(
                                          QRegularExpression(QStringLiteral("[ ,]+")), QStringLiteral("-"))));
    }
}
