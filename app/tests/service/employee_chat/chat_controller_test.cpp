/*
 * Takes ChatControllerBase through loading, paging, throttled reloads, agent events, sending,
 * stopping, permission answers, device switches and replacement. A test usually stores messages or
 * scripts the agent's answers, calls the controller or emits a device event, then compares the
 * controller's public state with the noted remote calls. Coroutines the test starts itself are run
 * to their end with wait. Work the controller starts on its own is awaited with waitFor, and
 * settle comes before a check that nothing more happened. Where a test makes its own proxies, it
 * disposes the controllers first and the proxies after them.
 */
#include "app/service/ai/permission_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/employee_chat/device_switch_service.h"
#include "app/service/employee_chat/loose_values.h"
#include "app/service/employee_chat/message_grouper.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/service/employee_chat/chat_test_support.h"

#include "agent/src/service/message_store_service.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;
using base::test::wait;
using Access = ChatControllerTestAccess;

namespace {

// The type field is the same for all requests, while permissionType carries the kind of
// permission, such as command_execute. The arguments become the request data unchanged, so a row
// can pass them bare or already wrapped.
agent::AgentPermissionRequest permissionRequest(const QString &id, const QString &function, const QString &type,
                                                Json args)
{
    agent::AgentPermissionRequest r;
    r.requestId = id;
    r.type = QStringLiteral("permission");
    r.description = QStringLiteral("执行命令");
    r.functionName = function;
    r.permissionType = type;
    r.data = std::move(args);
    return r;
}

int messagesOfType(const ChatControllerBase &c, ChatMessageType type)
{
    return int(
        std::count_if(c.messages.begin(), c.messages.end(), [&](const ChatMessage &m) { return m.type == type; }));
}

// Neither agentStateSnapshot nor agentProxy is set here, so each getter has to come up with its
// idle answer without reading through either of them.
TEST_F(ChatControllerTest, WithoutSnapshotOrProxyEverythingIsIdle)
{
    auto c = makeController();
    EXPECT_FALSE(c->isStreaming());
    EXPECT_FALSE(c->isAgentThinking());
    EXPECT_FALSE(c->isAgentRetrying());
    EXPECT_FALSE(c->isSending());
    EXPECT_TRUE(c->queuedMessageIds().isEmpty());
    EXPECT_EQ(c->chatWindowStatus(), ChatWindowStatus::idle);
}

// The rows fix which state wins when several hold at once. Waiting for permission beats streaming
// and a filled queue, streaming beats processing, and processing beats the queue: processing with
// "q" queued and no stream shows thinking. Queued appears for an idle agent that does not stream.
TEST_F(ChatControllerTest, ChatWindowStatusTable)
{
    using A = agent::AgentStatus;
    using W = ChatWindowStatus;
    struct Row
    {
        A status;
        bool streaming;
        QStringList queued;
        W expected;
    };
    const Row rows[] = {
        {A::waitingPermission, true, {"q"}, W::waitingPermission},
        {A::retrying, true, {}, W::retrying},
        {A::streaming, false, {}, W::replying},
        {A::processing, true, {}, W::replying},
        {A::processing, false, {"q"}, W::thinking},
        {A::idle, true, {}, W::replying},
        {A::idle, false, {"q1", "q2"}, W::queued},
        {A::disposed, false, {}, W::idle},
    };
    auto c = makeController();
    for (const Row &r : rows) {
        agent::AgentStateSnapshot s;
        s.status = r.status;
        s.isStreaming = r.streaming;
        s.queuedMessageIds = r.queued;
        // No row has nine queued ids, so the length check below proves that queueLength() counts
        // queuedMessageIds and does not pass this number on.
        s.queueLength = 9;
        c->agentStateSnapshot = s;
        EXPECT_EQ(c->chatWindowStatus(), r.expected) << int(r.status) << r.streaming;
        EXPECT_EQ(c->queueLength(), r.queued.size());
    }
}

TEST_F(ChatControllerTest, LoadGroupsTheStoredSessionAndFetchesUsageOnlyWhileZero)
{
    remote.answers["agentGetTokenUsage"] = [](const Json &) {
        return Json{{"sessionUsage", {{"promptTokens", 10}, {"completionTokens", 5}, {"totalTokens", 15}}}};
    };
    storeMessages({stored("u1", "user", "查一下", 1), storedCall("a1", 2, {{"c1", "bash"}}),
                   storedResult("t1", "c1", "done", 3), stored("a2", "assistant", "好了", 4)});
    auto c = makeController();
    c->agentProxy = cached.get();
    wait(c->loadMessages());
    // Four stored rows give three groups: the question u1, the call a1 folded together with its
    // result t1, and the reply a2.
    ASSERT_EQ(c->groupedMessages.groups.size(), 3);
    EXPECT_EQ(c->groupedMessages.groups[0].type, MessageGroupType::user);
    EXPECT_EQ(c->groupedMessages.groups[1].type, MessageGroupType::completedAction);
    ASSERT_EQ(c->groupedMessages.groups[1].toolCalls.size(), 1);
    EXPECT_TRUE(c->groupedMessages.groups[1].toolCalls[0].result.has_value());
    EXPECT_EQ(c->groupedMessages.groups[2].message.id, QStringLiteral("a2"));
    for (const ChatMessage &m : c->messages)
        EXPECT_TRUE(m.metadata && m.metadata->contains("_sortIndex")) << m.id.toStdString();
    EXPECT_EQ(c->sessionUsage.totalTokens, 15);
    // The usage now stands at 15 and is no longer zero, so this second load must not ask for it
    // again and the count stays at 1.
    wait(c->loadMessages());
    EXPECT_EQ(remote.count("agentGetTokenUsage"), 1);
}

TEST_F(ChatControllerTest, AnOpenedSessionShowsItsNewestPageFirstAndReadsOlderPagesOnRequest)
{
    struct Case
    {
        const char *what;
        int stored;
        int pageSize;
        int firstShown; // messages at the first view update
    };
    for (const Case &k : {Case{"long session", 130, 50, 50}, Case{"shorter than a page", 30, 50, 30},
                          Case{"paging off", 130, 0, 130}}) {
        SCOPED_TRACE(k.what);
        QList<agent::AgentMessage> rows;
        // Three padded digits make text order equal to number order, m009 before m010. The id
        // comparison in the paging loop below relies on that.
        for (int i = 0; i < k.stored; ++i)
            rows << stored(QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0')), i % 2 ? "assistant" : "user",
                           QStringLiteral("第 %1 条").arg(i), i + 1);
        storeMessages(rows);
        // The device holds what is stored here: its catch-up brings nothing.
        remote.answers[QStringLiteral("agentGetMaxSeq")] = [n = k.stored](const Json &) {
            return Json{{"maxSeq", n * 10}};
        };
        auto c = makeController();
        c->firstPageSize = k.pageSize;
        // Collects the message count at each view update. The first entry is what the user sees
        // first, which the final count could not tell.
        QList<qsizetype> shown;
        QObject::connect(c.get(), &ChatControllerBase::viewUpdated, c.get(),
                         [&shown, raw = c.get()] { shown << raw->messages.size(); });
        wait(c->loadSession());
        ASSERT_FALSE(shown.isEmpty());
        // With 130 stored and a page size of 50 the first view holds 50 messages. With 30 stored
        // it holds all 30, and a page size of 0 switches paging off and shows all 130.
        EXPECT_EQ(shown.first(), k.firstShown);
        // The newest message is there from the first paint on.
        EXPECT_EQ(c->messages.last().id, rows.last().id);
        EXPECT_FALSE(c->groupedMessages.groups.isEmpty());
        // Nothing older is read until asked for; a reload keeps the window
        // and a message stored meanwhile joins it at the end.
        settle();
        EXPECT_EQ(c->messages.size(), k.firstShown);
        EXPECT_EQ(c->hasOlderMessages(), k.firstShown < k.stored);
        wait(c->loadMessages());
        EXPECT_EQ(c->messages.size(), k.firstShown);
        // Each request reads the page before the oldest shown, until the first.
        int pages = 0;
        // The bound of 10 ends the loop if hasOlderMessages never turns false, so such an error
        // shows as a wrong page count and not as a test that hangs.
        while (c->hasOlderMessages() && pages < 10) {
            const qsizetype before = c->messages.size();
            const QString oldest = c->messages.first().id;
            wait(c->loadOlderMessages());
            ++pages;
            // For the long session the window grows from 50 to 100 and then to 130: the last page
            // is short, hence the minimum with the stored count.
            EXPECT_EQ(c->messages.size(), std::min<qsizetype>(k.stored, before + c->historyPageSize));
            EXPECT_LT(c->messages.first().id, oldest);
        }
        // Integer division rounded up: (130 - 50 + 49) / 50 gives 2 requests for the long session,
        // and (30 - 30 + 49) / 50 gives 0 for the short one.
        EXPECT_EQ(pages, (k.stored - k.firstShown + 49) / 50);
        ASSERT_EQ(c->messages.size(), k.stored);
        for (int i = 0; i < k.stored; ++i)
            EXPECT_EQ(c->messages[i].id, rows[i].id) << i;
        // Grouped again once the older ones are in.
        EXPECT_EQ(c->groupedMessages.groups.size(), MessageGrouper::group(c->messages).groups.size());
        c->onDispose();
        settle();
        // All three cases use the same database and the same session. Without this the 30-row case
        // would still find the 130 rows stored before it.
        wait(agent::MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a"))
                 .deleteMessages(QStringLiteral("dev-b"), QStringLiteral("emp-1")));
    }
}

TEST_F(ChatControllerTest, OlderPagesJoinTheShownGroupsAsTheWholeWindowWouldGroupThem)
{
    // Turns of a question, a tool call, its result and a reply: page
    // boundaries fall inside turns and between a call and its result.
    QList<agent::AgentMessage> rows;
    // 60 turns of 4 rows make 240. The newest 50 would begin at index 190, which is turn 47's
    // result m047c, while its call m047b lies just before the boundary.
    for (int turn = 0; turn < 60; ++turn) {
        const QString n = QStringLiteral("%1").arg(turn, 3, 10, QLatin1Char('0'));
        // Turns lie 10 apart and their rows use offsets 1 to 4, so no two rows share a time and
        // the order is settled by time alone.
        const qint64 t = turn * 10;
        rows << stored(QStringLiteral("m") + n + QStringLiteral("a"), "user", QStringLiteral("问题 ") + n, t + 1);
        rows << storedCall(QStringLiteral("m") + n + QStringLiteral("b"), t + 2, {{QStringLiteral("c") + n, "bash"}});
        rows << storedResult(QStringLiteral("m") + n + QStringLiteral("c"), QStringLiteral("c") + n, "ok", t + 3);
        rows << stored(QStringLiteral("m") + n + QStringLiteral("d"), "assistant", QStringLiteral("回复 ") + n, t + 4);
    }
    storeMessages(rows);
    remote.answers[QStringLiteral("agentGetMaxSeq")] = [n = rows.size()](const Json &) {
        return Json{{"maxSeq", n * 10}};
    };
    auto c = makeController();
    c->firstPageSize = 50;
    wait(c->loadSession());
    // The catch-up after the first page reads the stored list; a page asked
    // for before that is read with the whole window instead.
    ASSERT_TRUE(waitFor([&] { return Access::hasReadStoredList(*c); }));
    settle();
    int joined = 0;
    int pages = 0;
    // Checks after each page, not just at the end, so a wrong join is caught at the page that
    // caused it. The limit of 10 keeps an endless hasOlderMessages from hanging the test.
    for (; c->hasOlderMessages() && pages < 10; ++pages) {
        wait(c->loadOlderMessages());
        if (c->olderPageJoin())
            ++joined;
        // Grouping the whole window afresh is the reference. It has to be made anew in each round
        // because c->messages has grown.
        const GroupedMessages whole = MessageGrouper::group(c->messages);
        ASSERT_EQ(c->groupedMessages.groups.size(), whole.groups.size());
        for (qsizetype g = 0; g < whole.groups.size(); ++g) {
            const MessageGroup &got = c->groupedMessages.groups[g];
            const MessageGroup &want = whole.groups[g];
            EXPECT_EQ(got.type, want.type) << g;
            // Groups with the placeholder text are compared by type and tool calls, their message
            // ids are left out.
            if (want.message.content != MessageGrouper::kPlaceholderText)
                EXPECT_EQ(got.message.id, want.message.id) << g;
            ASSERT_EQ(got.toolCalls.size(), want.toolCalls.size()) << g;
            // A call that came in with a later page than its result must have found that result
            // again. Comparing has_value on both sides shows a pair that was torn apart.
            for (qsizetype i = 0; i < want.toolCalls.size(); ++i)
                EXPECT_EQ(got.toolCalls[i].result.has_value(), want.toolCalls[i].result.has_value()) << g;
        }
    }
    ASSERT_EQ(c->messages.size(), rows.size());
    // A prefix check: the id of a shown message may be longer than the id of the row it came from.
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_TRUE(c->messages[i].id.startsWith(rows[i].id)) << i;
    // The pages went before the shown groups instead of the window being
    // grouped again, also where a page would have begun with a tool result.
    EXPECT_GT(joined, 0);
    // Equality alone would also hold if no page had been read at all, 0 == 0, which is why the
    // check above asks for at least one join.
    EXPECT_EQ(joined, pages);
    c->onDispose();
    settle();
    wait(agent::MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a"))
             .deleteMessages(QStringLiteral("dev-b"), QStringLiteral("emp-1")));
}

TEST_F(ChatControllerTest, ALongWindowReloadedAfterNewRowsGroupsThemAsAWholeReadWould)
{
    // Long enough for the window to convert and group on a worker.
    QList<agent::AgentMessage> rows;
    // 90 turns of 4 rows give 360 messages, all of them read by one loadMessages since no first
    // page is loaded before it.
    for (int turn = 0; turn < 90; ++turn) {
        const QString n = QStringLiteral("%1").arg(turn, 3, 10, QLatin1Char('0'));
        const int t = turn * 10;
        rows << stored(QStringLiteral("m") + n + QStringLiteral("a"), "user", QStringLiteral("问题 ") + n, t + 1);
        rows << storedCall(QStringLiteral("m") + n + QStringLiteral("b"), t + 2, {{QStringLiteral("c") + n, "bash"}});
        rows << storedResult(QStringLiteral("m") + n + QStringLiteral("c"), QStringLiteral("c") + n, "ok", t + 3);
        rows << stored(QStringLiteral("m") + n + QStringLiteral("d"), "assistant", QStringLiteral("回复 ") + n, t + 4);
    }
    storeMessages(rows);
    auto c = makeController();
    c->agentProxy = cached.get();
    wait(c->loadMessages());
    ASSERT_EQ(c->messages.size(), rows.size());
    // An ASSERT inside a lambda leaves the lambda and not the test. A wrong group count therefore
    // ends this one comparison before it indexes out of range, and the later stages still run.
    const auto sameAsWhole = [&](const char *when) {
        const GroupedMessages whole = MessageGrouper::group(c->messages);
        ASSERT_EQ(std::as_const(*c).groupedMessages.groups.size(), whole.groups.size()) << when;
        for (qsizetype g = 0; g < whole.groups.size(); ++g) {
            // Read as const on purpose: operator[] on a non-const QList detaches it when its data
            // is shared, which would copy the groups just by looking at them.
            const MessageGroup &got = std::as_const(*c).groupedMessages.groups[g];
            EXPECT_EQ(got.type, whole.groups[g].type) << when << " " << g;
            if (whole.groups[g].message.content != MessageGrouper::kPlaceholderText)
                EXPECT_EQ(got.message.id, whole.groups[g].message.id) << when << " " << g;
            EXPECT_EQ(got.toolCalls.size(), whole.groups[g].toolCalls.size()) << when << " " << g;
        }
    };
    sameAsWhole("first load");
    // A new question and a call whose result comes in the next reload.
    storeMessages({stored(QStringLiteral("n1"), "user", QStringLiteral("新问题"), 2000),
                   storedCall(QStringLiteral("n2"), 2001, {{QStringLiteral("cn"), "bash"}})});
    wait(c->loadMessages());
    const auto holds = [&](const QString &id) {
        return std::any_of(c->messages.cbegin(), c->messages.cend(),
                           [&](const ChatMessage &m) { return m.id.startsWith(id); });
    };
    EXPECT_TRUE(holds(QStringLiteral("n1")));
    EXPECT_TRUE(holds(QStringLiteral("n2")));
    sameAsWhole("after two new rows");
    // The result belongs to call cn, which is already on screen since the reload before. A group
    // that exists has to change here, so appending new groups alone would not be enough.
    storeMessages({storedResult(QStringLiteral("n3"), QStringLiteral("cn"), "done", 2002)});
    wait(c->loadMessages());
    sameAsWhole("after the result");
    // Nothing stored since: the groups stay as they are.
    const QList<MessageGroup> kept = std::as_const(*c).groupedMessages.groups;
    wait(c->loadMessages());
    // isSharedWith compares the data blocks and not the contents. A reload that grouped again and
    // came to equal groups would fail here, because kept still holds the old block.
    EXPECT_TRUE(std::as_const(*c).groupedMessages.groups.isSharedWith(kept));
    c->onDispose();
    settle();
    wait(agent::MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a"))
             .deleteMessages(QStringLiteral("dev-b"), QStringLiteral("emp-1")));
}

TEST_F(ChatControllerTest, LoadKeepsLocalFilesAndUnansweredRequests)
{
    storeMessages({stored("u1", "user", "hi", 1)});
    auto c = makeController();
    c->agentProxy = cached.get();
    wait(c->loadMessages());
    ChatMessage local = chat("f-local", ChatMessageRole::user, ChatMessageType::file, "[文件] a.txt", 2);
    ChatMessage perm = c->buildPermissionMessage(
        permissionRequest("r1", "bash", "command_execute", {{"command", "ls"}}));
    // Neither message is in the store, so a reload that simply replaced the list with the stored
    // rows would lose both.
    c->messages << local << perm;
    wait(c->loadMessages());
    EXPECT_EQ(messagesOfType(*c, ChatMessageType::file), 1);
    EXPECT_EQ(messagesOfType(*c, ChatMessageType::permissionRequest), 1);
    ASSERT_TRUE(c->groupedMessages.pendingPermissionMessage);
    // The message id is "perm_" followed by the request id. Tests use it to find the message of a
    // given request.
    EXPECT_EQ(c->groupedMessages.pendingPermissionMessage->id, QStringLiteral("perm_r1"));

    // Once answered, it goes unless the agent still reports it.
    c->permissionDecisions.insert(QStringLiteral("r1"), QStringLiteral("allow"));
    wait(c->loadMessages());
    EXPECT_EQ(messagesOfType(*c, ChatMessageType::permissionRequest), 0);
    EXPECT_EQ(messagesOfType(*c, ChatMessageType::file), 1);
}

TEST_F(ChatControllerTest, ThreeRequestsGiveOneReloadAfterTheThrottleAndForceSyncsFirst)
{
    auto c = makeController();
    c->agentProxy = cached.get();
    // No reload has started before, so there is nothing to throttle and this one runs without the
    // timers being advanced.
    c->loadMessagesDebounced();
    ASSERT_TRUE(waitFor([&] { return remote.count("agentGetState") == 1 && !Access::isReloading(*c); }));
    const qint64 firstStart = *Access::lastReloadStartedAt(*c);

    c->loadMessagesDebounced();
    timers->advanceMs(40);
    // The request in the middle is the forced one. Its force has to survive the plain request that
    // follows, or the joint reload would skip the sync.
    c->loadMessagesDebounced(true);
    timers->advanceMs(40);
    c->loadMessagesDebounced();
    settle();
    EXPECT_EQ(remote.count("agentGetState"), 1);
    // The first reload was a plain one and the forced one still waits, so neither of the two
    // methods used for syncing may have been called by now.
    EXPECT_EQ(remote.count("agentGetMaxSeq") + remote.count("agentGetClearSeq"), 0);

    // 40 + 40 + 70 puts the clock 150 ms after the first start. The three requests share the delay
    // counted from that start, later requests do not push it back.
    timers->advanceMs(70);
    ASSERT_TRUE(waitFor([&] { return remote.count("agentGetState") == 2 && !Access::isReloading(*c); }));
    EXPECT_EQ(*Access::lastReloadStartedAt(*c), firstStart + ChatControllerBase::kReloadThrottleMs);
    // The forced reload pulled the remote messages before it read them.
    const qsizetype sync = std::max(remote.calls.indexOf("agentGetMaxSeq"), remote.calls.indexOf("agentGetClearSeq"));
    // indexOf gives -1 for a method that was not called, so the maximum is negative only if
    // neither sync method ran.
    EXPECT_GE(sync, 0);
    EXPECT_LT(sync, remote.calls.lastIndexOf("agentGetState"));
    // Another second without a new request must bring nothing: the three requests were used up by
    // the one reload.
    timers->advanceMs(1000);
    settle();
    EXPECT_EQ(remote.count("agentGetState"), 2);
}

TEST_F(ChatControllerTest, RequestsDuringAReloadGiveExactlyOneFollowUp)
{
    auto c = makeController();
    c->agentProxy = cached.get();
    // The closed gate keeps the first reload waiting in agentGetState, so the requests below
    // surely arrive while it runs.
    remote.gate.closed = true;
    c->loadMessagesDebounced();
    ASSERT_TRUE(waitFor([&] { return remote.count("agentGetState") == 1; }));
    EXPECT_TRUE(Access::isReloading(*c));
    c->loadMessagesDebounced();
    c->loadMessagesDebounced();
    remote.gate.open();
    ASSERT_TRUE(waitFor([&] { return !Access::isReloading(*c); }));
    // The follow-up obeys the throttle too, so the end of the first reload alone does not start it
    // and the clock has to move on.
    timers->advanceMs(ChatControllerBase::kReloadThrottleMs);
    ASSERT_TRUE(waitFor([&] { return remote.count("agentGetState") == 2 && !Access::isReloading(*c); }));
    timers->advanceMs(1000);
    settle();
    EXPECT_EQ(remote.count("agentGetState"), 2);
}

TEST_F(ChatControllerTest, DisposalWithAQueuedReloadFiresNothingLater)
{
    auto c = makeController();
    c->agentProxy = cached.get();
    // Pretends a reload has just begun. The forced request below is then put on a timer, which
    // gives the disposal something to cancel.
    Access::setLastReloadStartedAt(*c, _clock.nowMs());
    c->loadMessagesDebounced(true);
    c->scheduleUpdateView();
    EXPECT_GT(timers->singleShotCount(), 0);
    const int views = c->views;
    c->onDispose();
    // Checking the timers directly shows they were cancelled. The checks after the advance would
    // also pass if a timer fired and its callback merely did nothing.
    EXPECT_EQ(timers->singleShotCount(), 0);
    timers->advanceMs(2000);
    settle();
    EXPECT_EQ(remote.count("agentGetState"), 0);
    EXPECT_EQ(c->views, views);
}

TEST_F(ChatControllerTest, DesktopDebouncesViewUpdatesMobileUpdatesAtOnce)
{
    auto c = makeController();
    c->scheduleUpdateView();
    c->scheduleUpdateView();
    EXPECT_EQ(c->views, 0);
    timers->advanceMs(ChatControllerBase::kViewDebounceMs);
    EXPECT_EQ(c->views, 1);
    // The controller reads the flag at each request, so the next update comes without any advance
    // and raises the count from 1 to 2.
    c->immediate = true;
    c->scheduleUpdateView();
    EXPECT_EQ(c->views, 2);
}

TEST(ChatLooseValuesTest, ReadsLooseTypes)
{
    EXPECT_EQ(loose::intValue(Json("3")), 3);
    // A fraction is cut and not rounded: 3.9 becomes 3.
    EXPECT_EQ(loose::intValue(Json(3.9)), 3);
    EXPECT_EQ(loose::intValue(Json("x3")), std::nullopt);
    // The reading is loose in one direction only: the number 1 counts as a true bool, but a bool
    // does not count as a number.
    EXPECT_EQ(loose::intValue(Json(true)), std::nullopt);
    EXPECT_TRUE(loose::boolValue(Json(1)));
    EXPECT_TRUE(loose::boolValue(Json("1")));
    EXPECT_TRUE(loose::boolValue(Json("true")));
    EXPECT_FALSE(loose::boolValue(Json("yes")));
    EXPECT_FALSE(loose::boolValue(Json()));
    EXPECT_EQ(loose::stringValue(Json("")), std::nullopt);
    EXPECT_EQ(loose::stringValue(Json(5)), std::nullopt);
    // Empty and null entries are dropped and the number 2 becomes the text "2", so the result can
    // be shorter than the array.
    EXPECT_EQ(loose::stringList(Json::array({"a", "", nullptr, 2})), QStringList({"a", "2"}));
    EXPECT_EQ(loose::stringList(Json("one")), QStringList({"one"}));
    EXPECT_FALSE(loose::dateTimeValue(Json("not a time")));
    EXPECT_TRUE(loose::dateTimeValue(Json("2026-03-12T12:00:00.000")));
}

TEST_F(ChatControllerTest, RetryEventWithLooseFieldsSetsAttemptAndOverflow)
{
    auto c = makeController();
    c->messages << chat("m1", ChatMessageRole::user, ChatMessageType::text, "hi", 1);
    agent::AgentEvent e;
    e.type = agent::AgentEventType::llmRetrying;
    e.employeeId = QStringLiteral("emp-1");
    // The attempt arrives as text and the overflow flag as the number 1. Both have to be
    // converted, since the texts and flags below need a number and a bool.
    e.data = Json{{"messageId", "m1"}, {"attempt", "3"}, {"maxRetries", 5}, {"contextOverflow", 1}, {"error", "429"}};
    c->handleAgentEvent(e);
    EXPECT_EQ(c->messages[0].processingStatus, MessageProcessingStatus::retrying);
    EXPECT_EQ(c->messages[0].retryCount, 3);
    EXPECT_EQ(c->messages[0].maxRetryCount, 5);
    EXPECT_EQ((*c->messages[0].metadata)["contextOverflow"], true);
    // No snapshot and no proxy were set in this test, so the retrying state can only stem from the
    // event itself.
    EXPECT_EQ(c->chatWindowStatus(), ChatWindowStatus::retrying);
    EXPECT_EQ(c->retryStatusTextForMessage(c->messages[0]), QStringLiteral("上下文过长，压缩后正在重试3/5..."));

    // Without any retry field the event is ignored.
    agent::AgentEvent bare = e;
    bare.data = Json{{"messageId", "m1"}};
    // Set to another status first: if the bare event were taken as a retry, the message would turn
    // back to retrying and the last check would fail.
    c->messages[0].processingStatus = MessageProcessingStatus::completed;
    c->handleAgentEvent(bare);
    EXPECT_EQ(c->messages[0].processingStatus, MessageProcessingStatus::completed);
}

TEST_F(ChatControllerTest, RetryTexts)
{
    auto c = makeController();
    ChatMessage m = chat("m1", ChatMessageRole::user, ChatMessageType::text, "hi", 1);
    // A count of 0 gives the text without any numbers, as "0/0" would tell the user nothing.
    m.retryCount = 0;
    EXPECT_EQ(c->retryStatusTextForMessage(m), QStringLiteral("正在重试..."));
    // The retryProgress entry supplies the numbers even though retryCount is still 0, and its
    // errors are listed in their order, numbered from 1.
    m.metadata = Json{{"retryProgress", {{"attempt", 2}, {"maxRetries", 5}, {"errors", {"超时", "429"}}}}};
    EXPECT_EQ(c->retryStatusTextForMessage(m), QStringLiteral("正在重试2/5..."));
    EXPECT_EQ(c->retryDetailTextForMessage(m), QStringLiteral("重试错误:\n1. 超时\n2. 429"));
    m.metadata = Json{{"retryProgress", {{"attempt", 1}, {"maxRetries", 3}, {"contextCompressed", true}}}};
    // This progress has no errors list, so the detail text falls back to the message's own
    // processingError and calls it the last error.
    m.processingError = QStringLiteral("太长");
    EXPECT_EQ(c->retryDetailTextForMessage(m), QStringLiteral("已触发上下文压缩\n最后一次错误: 太长"));
    EXPECT_EQ(c->retryStatusTextForMessage(m), QStringLiteral("上下文已压缩，正在重试1/3..."));
    ChatMessage plain = chat("m2", ChatMessageRole::user, ChatMessageType::text, "hi", 1);
    // Without progress, compression or an error there is no detail at all. The answer is nullopt,
    // so a caller can tell it from an empty text.
    EXPECT_EQ(c->retryDetailTextForMessage(plain), std::nullopt);
}

TEST_F(ChatControllerTest, MessageStatusTextsMapOrAreIgnored)
{
    auto c = makeController();
    c->messages << chat("m1", ChatMessageRole::user, ChatMessageType::text, "hi", 1);
    // One message goes through the rows in turn, so the expected value of an ignored text is
    // whatever the row before left behind. "paused" expects failed because sendFailed came just
    // before it; the order of the rows matters.
    const std::pair<const char *, MessageProcessingStatus> rows[] = {
        {"streaming", MessageProcessingStatus::processing},
        {"sendFailed", MessageProcessingStatus::failed},
        {"paused", MessageProcessingStatus::failed}, // not in the table: unchanged
        {"none", MessageProcessingStatus::none}};
    for (const auto &[text, expected] : rows) {
        agent::AgentEvent e;
        e.type = agent::AgentEventType::messageStatusChanged;
        e.employeeId = QStringLiteral("emp-1");
        e.data = Json{{"messageId", "m1"}, {"status", text}};
        c->handleAgentEvent(e);
        EXPECT_EQ(c->messages[0].processingStatus, expected) << text;
    }
}

TEST_F(ChatControllerTest, DispatchOfEveryEventType)
{
    enum Reload { none, plain, forced };
    struct Row
    {
        agent::AgentEventType type;
        Json data;
        Reload reload;
    };
    using E = agent::AgentEventType;
    const Row rows[] = {
        {E::agentStatusChanged, {{"status", "processing"}}, forced},
        {E::messageStatusChanged, {{"messageId", "x"}, {"status", "completed"}}, forced},
        {E::messageReadStatusChanged, Json::object(), none},
        {E::toolCallStart, Json::object(), forced},
        {E::toolCallResult, Json::object(), forced},
        {E::toolPermissionRequest, Json::object(), none},
        {E::toolPermissionResponse, {{"requestId", "r1"}, {"decision", "allow"}}, plain},
        {E::confirmRequest, Json::object(), none},
        {E::confirmResponse, {{"requestId", "q1"}, {"selectedOption", "yes"}}, plain},
        {E::messageStarted, Json::object(), none},
        {E::streamDelta, Json::object(), none},
        {E::thinkingDelta, Json::object(), none},
        {E::sessionCleared, Json::object(), none},
        {E::sessionSummaryChanged, Json::object(), forced},
        {E::todoTopicChanged, Json::object(), none},
        {E::todoTaskItemChanged, Json::object(), none},
        {E::specChanged, Json::object(), none},
        {E::configChanged, Json::object(), none},
        {E::tokenUsageUpdated,
         {{"sessionUsage", {{"totalTokens", 9}}}, {"messageId", "m"}, {"messageUsage", {{"totalTokens", 2}}}},
         none},
        {E::llmRetrying, {{"attempt", 1}}, none},
        {E::unknown, Json::object(), none},
    };
    // Unknown is taken as the last enumerator, so its value plus one is the number of event types.
    // A type added before it makes this fail until it gets a row of its own.
    ASSERT_EQ(std::size(rows), size_t(E::unknown) + 1);
    for (const Row &r : rows) {
        auto c = makeController();
        c->agentProxy = cached.get();
        c->subscribeDeviceAgentEvents(&device);
        // With a reload marked as just started, the event can only queue one. The two flags then
        // stay as the handler set them and can be read without a race.
        Access::setLastReloadStartedAt(*c, _clock.nowMs());
        agent::AgentEvent e;
        e.type = r.type;
        e.employeeId = QStringLiteral("emp-1");
        e.data = r.data;
        // The checks follow without running the event loop, so the pending flags have to be set
        // while the signal is being delivered.
        Q_EMIT device.agentEvent(e);
        const std::string name = agent::agentEventTypeName(r.type).toStdString();
        EXPECT_EQ(Access::reloadPending(*c), r.reload != none) << name;
        EXPECT_EQ(Access::pendingForce(*c), r.reload == forced) << name;
        // Events of another employee do nothing but record the two answers.
        auto other = makeController();
        other->agentProxy = cached.get();
        other->subscribeDeviceAgentEvents(&device);
        Access::setLastReloadStartedAt(*other, _clock.nowMs());
        // The first controller is still subscribed and sees this event as well. That does no harm,
        // its flags were checked before.
        e.employeeId = QStringLiteral("emp-2");
        Q_EMIT device.agentEvent(e);
        const bool answer = r.type == E::toolPermissionResponse || r.type == E::confirmResponse;
        EXPECT_EQ(Access::reloadPending(*other), answer) << name;
        // Both controllers may hold a queued reload on the shared timers. Disposal cancels it, so
        // nothing of this row reaches into the next one.
        c->onDispose();
        other->onDispose();
    }
}

TEST_F(ChatControllerTest, EventEffectsOnState)
{
    auto c = makeController();
    c->agentProxy = cached.get();
    c->subscribeDeviceAgentEvents(&device);
    const auto send = [&](agent::AgentEventType type, Json data, QString employee = QStringLiteral("emp-1")) {
        agent::AgentEvent e;
        e.type = type;
        e.employeeId = employee;
        // dev-c is neither this device nor the one the employee runs on, which makes the session
        // clearing below one that came from elsewhere.
        e.fromDeviceId = QStringLiteral("dev-c");
        e.data = std::move(data);
        Q_EMIT device.agentEvent(e);
    };
    // An answer for another employee is recorded all the same: decisions are kept by request id,
    // not by employee.
    send(agent::AgentEventType::toolPermissionResponse, {{"requestId", "r1"}, {"decision", "allow"}}, "emp-2");
    EXPECT_EQ(c->permissionDecisions.value("r1"), QStringLiteral("allow"));
    send(agent::AgentEventType::confirmResponse, {{"requestId", "q1"}, {"selectedOption", "b"}});
    EXPECT_EQ(c->confirmDecisions.value("q1"), QStringLiteral("b"));
    send(agent::AgentEventType::tokenUsageUpdated,
         {{"sessionUsage", {{"totalTokens", 9}}}, {"messageId", "m"}, {"messageUsage", {{"totalTokens", 2}}}});
    EXPECT_EQ(c->sessionUsage.totalTokens, 9);
    EXPECT_EQ(c->getMessageTokenUsage("m")->totalTokens, 2);
    // The status event mixes a number for a bool with an unreadable queue length. The bad field
    // must not spoil the rest, so processing with a stream still shows as replying.
    send(agent::AgentEventType::agentStatusChanged,
         {{"status", "processing"}, {"isStreaming", 1}, {"queueLength", "x"}});
    EXPECT_EQ(c->chatWindowStatus(), ChatWindowStatus::replying);

    // Another device cleared the session: the chat empties, reloads 500 ms later, the usage stays.
    ASSERT_TRUE(waitFor([&] { return !Access::isReloading(*c); }));
    // Reloads started by the events above have to come to rest first. One still running could drop
    // m1, which is not stored, or shift the call count taken below.
    settle();
    c->messages << chat("m1", ChatMessageRole::user, ChatMessageType::text, "hi", 1);
    c->permissionDecisions.insert("r2", "deny");
    send(agent::AgentEventType::sessionCleared, Json::object());
    EXPECT_TRUE(c->messages.isEmpty());
    EXPECT_TRUE(c->permissionDecisions.isEmpty());
    // Unlike a clearing done on this device, one reported by another device leaves the usage as it
    // was.
    EXPECT_EQ(c->sessionUsage.totalTokens, 9);
    EXPECT_EQ(notifier.toasts.last(), QStringLiteral("会话已被其他设备清空"));
    const int before = remote.count("agentGetState");
    // Stops one millisecond short of the delay to show that nothing runs early, then the last
    // millisecond brings the reload.
    timers->advanceMs(ChatControllerBase::kRemoteClearReloadMs - 1);
    settle();
    EXPECT_EQ(remote.count("agentGetState"), before);
    timers->advanceMs(1);
    EXPECT_TRUE(waitFor([&] { return remote.count("agentGetState") == before + 1; }));
}

TEST_F(ChatControllerTest, ConnectionStateFollowsTheEmployeesDevice)
{
    auto c = makeController();
    device.online = true;
    wait(c->loadSession());
    EXPECT_EQ(c->employeeConnectionState, AIDeviceClient::ConnectionState::connected);
    // Without this device's own connection the employee cannot be reached, so the state is
    // disconnected although online still says true.
    Q_EMIT device.connectionStateChanged(AIDeviceClient::ConnectionState::disconnected);
    EXPECT_EQ(c->employeeConnectionState, AIDeviceClient::ConnectionState::disconnected);
    device.online = false;
    // The reverse case: this device is connected again but the employee's device is offline. Both
    // have to be up for the state to be connected.
    Q_EMIT device.connectionStateChanged(AIDeviceClient::ConnectionState::connected);
    EXPECT_EQ(c->employeeConnectionState, AIDeviceClient::ConnectionState::disconnected);
    device.online = true;
    Q_EMIT device.connectionStateChanged(AIDeviceClient::ConnectionState::connected);
    EXPECT_EQ(c->employeeConnectionState, AIDeviceClient::ConnectionState::connected);
    // The signal names another employee, so it must leave the state alone. The same signal for
    // emp-1 below changes it.
    Q_EMIT device.employeeOnlineChanged(QStringLiteral("emp-2"), false);
    EXPECT_EQ(c->employeeConnectionState, AIDeviceClient::ConnectionState::connected);
    Q_EMIT device.employeeOnlineChanged(QStringLiteral("emp-1"), false);
    EXPECT_EQ(c->employeeConnectionState, AIDeviceClient::ConnectionState::disconnected);
    // Loading the session also marked its messages as read, and the request named the employee's
    // device and not this one.
    EXPECT_TRUE(device.calls.contains(QStringLiteral("markRead:dev-b")));
    c->onDispose();
}

// ---- sending and actions ----

TEST_F(ChatControllerTest, SendsTheTextAsTypedAndIgnoresBlanks)
{
    auto c = makeController();
    c->agentProxy = cached.get();
    c->inputText = QStringLiteral("   ");
    wait(c->sendMessage(QStringLiteral("   ")));
    // A blank text is turned away before the composer is cleared, so the typed spaces are still
    // there.
    EXPECT_EQ(c->inputText, QStringLiteral("   "));
    EXPECT_EQ(remote.count("agentSendMessage"), 0);

    c->inputText = QStringLiteral("  你好  ");
    // The text counts as filled although it is padded. Trimming serves the blank check alone: the
    // content sent below keeps its spaces on both sides.
    wait(c->streamMessage(QStringLiteral("  你好  ")));
    EXPECT_TRUE(c->inputText.isEmpty());
    ASSERT_EQ(remote.count("agentSendMessage"), 1);
    const Json params = remote.lastParams("agentSendMessage");
    const Json input = params["messageData"];
    EXPECT_EQ(input["content"], "  你好  ");
    EXPECT_EQ(input["metadata"]["sessionId"], "s1");
    EXPECT_TRUE(notifier.toasts.isEmpty());
}

// Throws from the hook that runs when the composer is cleared. That gives a failure outside the
// agent call, which the controller has to catch and word differently.
class FailingComposer final : public ChatControllerBase
{
public:
    using ChatControllerBase::ChatControllerBase;

protected:
    void onComposerCleared() override { throw std::runtime_error("草稿保存失败"); }
};

TEST_F(ChatControllerTest, SendFailuresReachTheUserAsToasts)
{
    remote.failures["agentSendMessage"] = QStringLiteral("断网");
    auto c = makeController();
    c->agentProxy = cached.get();
    wait(c->sendMessage(QStringLiteral("你好")));
    ASSERT_EQ(notifier.toasts.size(), 1);
    EXPECT_TRUE(notifier.toasts[0].startsWith(QStringLiteral("消息发送失败: "))) << notifier.toasts[0].toStdString();
    EXPECT_TRUE(notifier.toasts[0].contains(QStringLiteral("断网")));
    // The failed send still asks for a reload. Depending on timing it may be queued, running or
    // already past agentGetState, so any of the three signs will do.
    EXPECT_TRUE(Access::reloadPending(*c) || remote.count("agentGetState") > 0 || Access::isReloading(*c));

    FailingComposer other(QStringLiteral("emp-1"), QStringLiteral("s1"), &device, timers.get());
    other.agentProxy = cached.get();
    // The agent is still scripted to fail, yet one toast with the draft error appears: the throw
    // from the hook ended the send, and the exception stayed inside sendMessage.
    wait(other.sendMessage(QStringLiteral("你好")));
    ASSERT_EQ(notifier.toasts.size(), 2);
    EXPECT_EQ(notifier.toasts[1], QStringLiteral("发送失败: 草稿保存失败"));
}

TEST_F(ChatControllerTest, StopPollsRunningToolsEvery200MsAndGivesUpAfter5s)
{
    // The tool is reported as running in every answer, so nothing but the time limit can end the
    // polling.
    remote.answers["agentGetCallingToolIds"] = [](const Json &) { return Json{{"callingToolIds", {"c1"}}}; };
    auto c = makeController();
    c->agentProxy = cached.get();
    const qint64 start = _clock.nowMs();
    wait(c->stopStreaming());
    EXPECT_EQ(remote.count("agentInterrupt"), 1);
    ASSERT_TRUE(waitFor([&] { return remote.count("agentGetCallingToolIds") == 1; }));
    EXPECT_EQ(c->callingToolIds, QSet<QString>({"c1"}));
    while (_clock.nowMs() - start < 6000) {
        timers->advanceMs(ChatControllerBase::kInterruptPollMs);
        // A short pause in each round lets the answer of the poll come back before the clock moves
        // on. Without it polls could be missed and the count below would be wrong.
        settle(2);
    }
    // Polls at 0, 200, ..., 5000 ms; the round at 5200 ms gives up.
    EXPECT_EQ(remote.count("agentGetCallingToolIds"), 26);
    // Giving up also empties the list of running tools, although the agent still names c1, so the
    // chat does not show a running tool for good.
    EXPECT_TRUE(c->callingToolIds.isEmpty());
    // The poll's last act queued a reload with sync; it runs to its end before the agent goes.
    EXPECT_TRUE(Access::pendingForce(*c) || Access::isReloading(*c) || remote.count("agentGetState") > 0);
    ASSERT_TRUE(waitFor([&] { return !Access::isReloading(*c) && remote.count("agentGetState") > 0; }));
    settle();
}

TEST_F(ChatControllerTest, StopPollEndsWhenNoToolRuns)
{
    int round = 0;
    remote.answers["agentGetCallingToolIds"] = [&round](const Json &) {
        // Rounds 1 and 2 report c1 and round 3 an empty list, which is the sign for the poll to
        // stop.
        return ++round < 3 ? Json{{"callingToolIds", {"c1"}}} : Json{{"callingToolIds", Json::array()}};
    };
    auto c = makeController();
    c->agentProxy = cached.get();
    wait(c->stopStreaming());
    // Ten intervals leave room for far more polls than the two still needed after the first, so a
    // poll that did not stop would raise round above 3.
    for (int i = 0; i < 10; ++i) {
        timers->advanceMs(ChatControllerBase::kInterruptPollMs);
        settle(2);
    }
    EXPECT_EQ(round, 3);
    EXPECT_TRUE(c->callingToolIds.isEmpty());
    settle();
}

TEST_F(ChatControllerTest, ClearEmptiesTheChatAndFetchesUsageAgain)
{
    remote.answers["agentGetTokenUsage"] = [](const Json &) { return Json{{"sessionUsage", {{"totalTokens", 4}}}}; };
    storeMessages({stored("u1", "user", "hi", 1)});
    auto c = makeController();
    c->agentProxy = cached.get();
    wait(c->loadMessages());
    EXPECT_EQ(c->sessionUsage.totalTokens, 4);
    c->permissionDecisions.insert("r", "allow");
    wait(c->clearCurrentSession());
    EXPECT_EQ(remote.count("agentInterrupt"), 1);
    EXPECT_EQ(remote.count("agentClearSession"), 1);
    EXPECT_TRUE(c->permissionDecisions.isEmpty());
    // Clearing sets the usage back to zero, and a zero usage makes the next load ask the agent
    // again: once for the first load, once after clearing.
    EXPECT_EQ(remote.count("agentGetTokenUsage"), 2);
    EXPECT_TRUE(c->messages.isEmpty());
    EXPECT_TRUE(device.calls.contains(QStringLiteral("markRead:dev-b")));
}

TEST_F(ChatControllerTest, ResendRevokesThenSendsAndDeleteRevokes)
{
    auto c = makeController();
    c->agentProxy = cached.get();
    ChatMessage m = chat("m1", ChatMessageRole::user, ChatMessageType::text, "再来一次", 1);
    m.processingStatus = MessageProcessingStatus::failed;
    c->messages << m;
    wait(c->resendMessage(m));
    const qsizetype revoke = remote.calls.indexOf("agentRevokeMessage");
    ASSERT_GE(revoke, 0);
    // The old message has to be withdrawn first, otherwise the agent would for a while hold the
    // same text twice.
    EXPECT_GT(remote.calls.indexOf("agentSendMessage"), revoke);
    EXPECT_EQ(remote.lastParams("agentRevokeMessage")["messageId"], "m1");

    remote.failures["agentRevokeMessage"] = QStringLiteral("不可撤回");
    // The successful resend changed the list, so the failed message is put back for the case where
    // the agent refuses to revoke it.
    c->messages = {m};
    // Here the error goes on to the caller, unlike in sendMessage, which turns it into a toast.
    // The message is marked exhausted and keeps the reason.
    EXPECT_THROW(wait(c->resendMessage(m)), std::exception);
    EXPECT_EQ(c->messages[0].processingStatus, MessageProcessingStatus::exhausted);
    EXPECT_TRUE(c->messages[0].processingError->contains(QStringLiteral("不可撤回")));
    EXPECT_THROW(wait(c->deleteMessage(QStringLiteral("m1"))), std::exception);
}

// ---- permissions ----

class ChatPermissionTest : public ChatControllerTest
{
protected:
    // The base has to run first: the config directory is created under the _home that it provides.
    void SetUp() override
    {
        ChatControllerTest::SetUp();
        // The config service is a single shared instance, so it is emptied before init and again
        // in TearDown. Rules of one test would otherwise be in force in the next.
        ConfigServiceImpl::resetForTesting();
        wait(ConfigServiceImpl::instance().init(_home->file(QStringLiteral("config"))));
    }
    void TearDown() override
    {
        ChatControllerTest::TearDown();
        ConfigServiceImpl::resetForTesting();
    }
    // Remembered allowing rules of session s1, as the custom rule dialog stores them.
    void remember(QList<std::pair<QString, QString>> rules)
    {
        Json list = Json::array();
        int n = 0;
        for (const auto &[type, pattern] : rules)
            list.push_back(Json{{"id", "r" + std::to_string(++n)},
                                {"permissionType", base::toStd(type)},
                                {"pattern", base::toStd(pattern)},
                                {"isAllowed", true},
                                {"sessionId", "s1"}});
        // The rules are stored as one JSON text under a key that ends in the session id, so they
        // hold for s1 and not for other sessions.
        ConfigServiceImpl::instance().writeConfig(QStringLiteral("session_permission__s1"), base::jsonToString(list));
        // Drops what the permission service has loaded so far. The next check of the session then
        // reads the rules just written.
        PermissionService::resetForTesting();
    }
    void pend(const agent::AgentPermissionRequest &request)
    {
        // The request is captured by value because the answer is called long after pend returned.
        // A further call replaces the answer, so one request is pending at a time.
        remote.answers["agentGetPendingPermission"] = [request](const Json &) {
            return Json{{"request", request.toMap()}};
        };
    }
};

TEST_F(ChatPermissionTest, AutoApprovalRows)
{
    struct Row
    {
        const char *name;
        QString function;
        QString type;
        Json args;
        bool approved;
    };
    const QString bash = QStringLiteral("bash");
    const QString exec = QStringLiteral("command_execute");
    const Row rows[] = {
        {"simple", bash, exec, {{"command", "git log"}}, true},
        // The agent wraps the tool's arguments in its request data.
        {"agentWrapped", bash, exec, {{"toolName", "bash"}, {"arguments", {{"command", "git log"}}}}, true},
        {"agentWrappedRedirect",
         bash,
         exec,
         {{"toolName", "bash"}, {"arguments", {{"command", "git log > out"}}}},
         false},
        {"everyPartCovered", bash, exec, {{"command", "git log && cat README.md"}}, true},
        {"onePartUncovered", bash, exec, {{"command", "git log && rm -rf build"}}, false},
        {"substitution", bash, exec, {{"command", "git log $(rm -rf ~)"}}, false},
        {"backticks", exec, exec, {{"command", "git log `rm -rf ~`"}}, false},
        {"redirection", bash, exec, {{"command", "cat x > ~/.bashrc"}}, false},
        {"lineBreak", bash, exec, {{"command", "git status\nrm -rf ~"}}, false},
        {"noteById", "update_note", "note_write", {{"noteId", "n1"}}, true},
        {"otherNote", "update_note", "note_write", {{"noteId", "n2"}}, false},
        {"emptyPath", "list_files", "file_read", {{"path", ""}}, false},
    };
    // The pattern for git also matches "git log $(rm -rf ~)" and "git log > out", since anything
    // may follow the blank. Those rows are refused all the same, so a match alone is not enough: a
    // command with a substitution or redirection must go to the user, and a joined command needs a
    // rule for each part.
    remember({{"bashCommand", R"(^git(\s.*)?$)"}, {"bashCommand", R"(^cat(\s.*)?$)"}, {"noteWrite", "^note:n1$"}});
    int n = 0;
    for (const Row &r : rows) {
        auto c = makeController();
        c->agentProxy = cached.get();
        const QString id = QStringLiteral("req-%1").arg(++n);
        pend(permissionRequest(id, r.function, r.type, r.args));
        // The scripted agent is shared by all rows and its call list keeps growing, so the row is
        // judged by the difference.
        const int answered = remote.count("agentRespondPermission");
        wait(Access::injectPermission(*c));
        // The two outcomes exclude each other: a request is either answered without the user
        // seeing it or shown as a message and left unanswered.
        EXPECT_EQ(remote.count("agentRespondPermission") - answered, r.approved ? 1 : 0) << r.name;
        EXPECT_EQ(messagesOfType(*c, ChatMessageType::permissionRequest), r.approved ? 0 : 1) << r.name;
        if (r.approved) {
            const Json p = remote.lastParams("agentRespondPermission");
            EXPECT_EQ(p["decision"], "allow") << r.name;
            // The automatic answer is given for this one call, even though the rule behind it is a
            // lasting one. The next request is checked against the rules again.
            EXPECT_EQ(p["scope"], "once") << r.name;
        } else {
            EXPECT_EQ(c->messages.last().id, QStringLiteral("perm_") + id) << r.name;
        }
    }
}

TEST_F(ChatPermissionTest, OneMessagePerRequestWithTheRememberedRuleCount)
{
    auto c = makeController();
    c->agentProxy = cached.get();
    auto request = permissionRequest("r1", "bash", "command_execute", {{"command", "make"}});
    request.suggestedPattern = QStringLiteral("^make$");
    // The same request can arrive as an event and also as the agent's pending request, so
    // injecting it twice must leave one message.
    Access::inject(*c, request);
    Access::inject(*c, request);
    ASSERT_EQ(messagesOfType(*c, ChatMessageType::permissionRequest), 1);
    const Json &meta = *c->messages[0].metadata;
    EXPECT_EQ(meta["requestId"], "r1");
    EXPECT_EQ(meta["functionName"], "bash");
    EXPECT_EQ(meta["permissionType"], "command_execute");
    EXPECT_EQ(meta["args"]["command"], "make");
    EXPECT_EQ(meta["suggestedPattern"], "^make$");
    // A missing pattern is present as null, while the rule count below is left out altogether when
    // no rule is remembered. Readers of the metadata have to handle both forms.
    EXPECT_TRUE(meta["permissionPattern"].is_null());
    EXPECT_FALSE(meta.contains("rememberedRuleCount"));
    EXPECT_EQ(c->groupedMessages.pendingPermissionMessage->id, QStringLiteral("perm_r1"));

    remember({{"bashCommand", "^a$"}, {"bashCommand", "^b$"}});
    auto later = makeController();
    auto typed = permissionRequest("r2", "bash", "bashCommand", Json::object());
    // Loaded by the first check of the session, as the store does.
    PermissionService::instance().checkRememberedRule("x", "bashCommand", std::nullopt, "s1");
    Access::inject(*later, typed);
    // Both bashCommand rules are counted although the request has no arguments that could match
    // them: the number is that of rules for this type in the session.
    EXPECT_EQ((*later->messages[0].metadata)["rememberedRuleCount"], 2);
}

TEST_F(ChatPermissionTest, ConfirmationMessageKeepsOptionsInOrder)
{
    agent::AgentConfirmRequest request;
    request.requestId = QStringLiteral("q1");
    request.title = QStringLiteral("选择方案");
    request.message = QStringLiteral("用哪个?");
    request.options = {{QStringLiteral("a"), QStringLiteral("甲"), std::nullopt},
                       {QStringLiteral("b"), QStringLiteral("乙"), QStringLiteral("更快")}};
    request.defaultOption = QStringLiteral("b");
    auto c = makeController();
    // The decision is known before the request arrives. The message built from it must carry that
    // answer, so the user is not asked a second time.
    c->confirmDecisions.insert("q1", "a");
    Access::inject(*c, request);
    Access::inject(*c, request);
    ASSERT_EQ(messagesOfType(*c, ChatMessageType::confirmRequest), 1);
    const ChatMessage &m = c->messages[0];
    EXPECT_EQ(m.id, QStringLiteral("confirm_q1"));
    EXPECT_EQ(m.content, QStringLiteral("选择方案"));
    const Json &meta = *m.metadata;
    ASSERT_EQ(meta["confirmOptions"].size(), 2u);
    EXPECT_EQ(meta["confirmOptions"][0]["key"], "a");
    // An option without a description still has the key, with null as its value.
    EXPECT_TRUE(meta["confirmOptions"][0]["description"].is_null());
    EXPECT_EQ(meta["confirmOptions"][1]["description"], "更快");
    EXPECT_EQ(meta["confirmDefaultOption"], "b");
    // The decision is "a" and the default option is "b", so a mix-up of the two would show here.
    EXPECT_EQ(meta["confirmDecision"], "a");
}

TEST_F(ChatPermissionTest, DecisionTable)
{
    using D = PermissionDecision;
    using M = CommandApprovalMode;
    // A mode, when given, decides alone: deny together with rememberPrefix is sent as allow with
    // scope pattern. Without a mode the decision sets answer and scope, and a custom pattern goes
    // along with it.
    struct Row
    {
        D decision;
        std::optional<M> mode;
        std::optional<QString> custom;
        const char *answer;
        const char *scope;
        Json pattern;
    };
    const Row rows[] = {
        {D::deny, std::nullopt, QStringLiteral("^x$"), "deny", "once", "^x$"},
        {D::allowOnce, std::nullopt, std::nullopt, "allow", "once", nullptr},
        {D::allowAndRememberExact, std::nullopt, QStringLiteral("^e$"), "allow", "exact", "^e$"},
        {D::allowAndRememberPattern, std::nullopt, QStringLiteral("^p"), "allow", "pattern", "^p"},
        {D::allowAll, std::nullopt, std::nullopt, "allow", "all", nullptr},
        {D::allowAndRememberPattern, M::once, QStringLiteral("^p"), "allow", "once", nullptr},
        {D::deny, M::rememberPrefix, std::nullopt, "allow", "pattern", R"(^git(\s.*)?$)"},
        {D::allowOnce, M::allowAllForSession, QStringLiteral("^p"), "allow", "all", nullptr},
    };
    auto c = makeController();
    c->agentProxy = cached.get();
    // The command in this request is what rememberPrefix works from: "git log -5" is reduced to
    // its first word, which gives ^git(\s.*)?$ in the row for that mode.
    Access::inject(*c, permissionRequest("r1", "bash", "command_execute", {{"command", "git log -5"}}));
    for (const Row &r : rows) {
        wait(c->handlePermissionDecision(QStringLiteral("r1"), r.decision, r.mode, r.custom));
        const Json p = remote.lastParams("agentRespondPermission");
        EXPECT_EQ(p["decision"], r.answer) << int(r.decision);
        EXPECT_EQ(p["scope"], r.scope) << int(r.decision);
        // A pattern that was left out and one sent as null both compare equal to the row's
        // nullptr, so either form passes for "no pattern".
        EXPECT_EQ(p.value("customPattern", Json()), r.pattern) << int(r.decision);
    }
    remote.failures["agentRespondPermission"] = QStringLiteral("代理断开");
    // A permission answer that fails is reported to the caller, while a failed confirmation answer
    // further down is kept inside the controller.
    EXPECT_THROW(wait(c->handlePermissionDecision(QStringLiteral("r1"), D::allowOnce)), std::exception);
    remote.failures["agentRespondConfirm"] = QStringLiteral("代理断开");
    EXPECT_NO_THROW(wait(c->handleConfirmDecision(QStringLiteral("q1"), QStringLiteral("a"))));
}

// ---- device switch, replacement, caches, summaries ----

TEST_F(ChatControllerTest, SwitchWithAFailingTargetSyncStillBroadcastsAndRebuildsTheChat)
{
    auto c = makeController();
    wait(c->loadSession());
    // Loading the session fetched the proxy through the device client, so the test did not have to
    // set it. The switch below has to replace exactly this one.
    ASSERT_EQ(c->agentProxy.data(), cached.get());
    c->permissionDecisions.insert("old", "allow");

    remote.answers["agentGetPendingPermission"] = [](const Json &) { return Json::object(); };
    auto second = makeRemoteProxy(QStringLiteral("dev-c"));
    device.proxies[QStringLiteral("dev-c")] = second.get();
    device.failSyncToDevice = true;
    device.calls.clear();
    wait(DeviceSwitchService::switchDevice(*c->employee, QStringLiteral("dev-c"), &device));
    // The order counts: the new device is stored first, then pushed to the target, then told to
    // all devices. The push fails here, yet the broadcast still follows.
    EXPECT_EQ(device.calls, QStringList({"update:dev-c", "syncTo:dev-c", "broadcast:emp-1"}));
    EXPECT_EQ(device.employees["emp-1"].deviceId, QStringLiteral("dev-c"));

    wait(c->onDeviceSwitched());
    // The proxy to the old device is given up, but its local agent is asked to be kept.
    EXPECT_TRUE(device.calls.contains(QStringLiteral("destroy:dev-b:keep")));
    EXPECT_TRUE(device.calls.contains(QStringLiteral("proxy:dev-c")));
    EXPECT_EQ(c->agentProxy.data(), second.get());
    EXPECT_TRUE(c->permissionDecisions.isEmpty());
    EXPECT_FALSE(c->groupedMessages.pendingPermissionMessage);
    // dev-c is another device and its online state is unknown, so the connection state is empty
    // and not a guess.
    EXPECT_FALSE(c->employeeConnectionState.has_value());

    device.calls.clear();
    device.failSyncToDevice = false;
    // An empty target names no device to push to, so the sync step falls away and just the update
    // and the broadcast remain.
    wait(DeviceSwitchService::switchDevice(*c->employee, QString(), &device));
    EXPECT_EQ(device.calls, QStringList({"update:", "broadcast:emp-1"}));
    // second is declared after c and is destroyed before it. The controller therefore has to let
    // go of the proxy here, while it still exists.
    c->onDispose();
    wait(second->dispose());
}

TEST_F(ChatControllerTest, SwitchToThisDeviceIsConnectedAtOnce)
{
    auto c = makeController();
    wait(c->loadSession());
    auto local = makeRemoteProxy(QStringLiteral("dev-a"));
    device.proxies[QStringLiteral("dev-a")] = local.get();
    wait(DeviceSwitchService::switchDevice(*c->employee, QStringLiteral("dev-a"), &device));
    wait(c->onDeviceSwitched());
    // The online state was left unknown as in the test before. Connected follows here from the
    // target being this device itself, which needs no report from outside.
    EXPECT_EQ(c->employeeConnectionState, AIDeviceClient::ConnectionState::connected);
    c->onDispose();
    wait(local->dispose());
}

// Counts disposals in an int that belongs to the test, so that int must outlive the handles. The
// count rises by dispose() and not by destruction.
class CountingHandle final : public MarkdownViewerHandle
{
public:
    explicit CountingHandle(int *disposed) : _disposed(disposed) {}
    void dispose() override { ++*_disposed; }

private:
    int *_disposed;
};

TEST_F(ChatControllerTest, MarkdownCacheAcrossReplacementAndDisposal)
{
    int made = 0, disposed = 0;
    const auto factory = [&] {
        ++made;
        return std::make_shared<CountingHandle>(&disposed);
    };
    auto first = makeController();
    auto h = first->getOrCreateMarkdownController("m1", factory);
    // A known key gives back the same handle without calling the factory. "m1_truncated" is a key
    // of its own, so made ends at 2 and not at 3.
    EXPECT_EQ(first->getOrCreateMarkdownController("m1", factory), h);
    first->getOrCreateMarkdownController("m1_truncated", factory);
    EXPECT_EQ(made, 2);
    EXPECT_FALSE(first->getMarkdownController("m9"));

    // Replacing a controller with itself must leave the cache alone. Moving it onto itself could
    // empty it and lose both handles.
    first->onReplace(first.get());
    EXPECT_EQ(first->markdownControllerCount(), 2);

    auto second = makeController();
    second->onReplace(first.get());
    EXPECT_EQ(second->markdownControllerCount(), 2);
    // The handles are moved, not copied. If both controllers held them, each handle would be
    // disposed twice when both go.
    EXPECT_EQ(first->markdownControllerCount(), 0);
    EXPECT_EQ(second->getMarkdownController("m1"), h);
    EXPECT_EQ(disposed, 0);
    second->onDispose();
    EXPECT_EQ(disposed, 2);
    first->onDispose();
}

TEST_F(ChatControllerTest, ReplacementKeepsAnUnchangedProxyAndRebuildsAMovedOne)
{
    auto first = makeController();
    wait(first->loadSession());
    first->permissionDecisions.insert("r1", "allow");
    auto second = makeController();
    second->onReplace(first.get());
    // onReplace returns before the proxy is in place, since fetching it is asynchronous, so the
    // test has to wait for the pointer to change.
    ASSERT_TRUE(waitFor([&] { return second->agentProxy.data() == cached.get(); }));
    EXPECT_EQ(second->permissionDecisions.value("r1"), QStringLiteral("allow"));
    EXPECT_FALSE(device.calls.contains(QStringLiteral("destroy:*:keep")));

    auto moved = makeRemoteProxy(QStringLiteral("dev-c"));
    device.proxies[QStringLiteral("dev-c")] = moved.get();
    // The employee now runs on dev-c while the controller to be replaced still holds the proxy to
    // dev-b. That difference is what makes the third controller build a new one.
    device.employees["emp-1"].currentDeviceId = QStringLiteral("dev-c");
    auto third = makeController();
    third->onReplace(second.get());
    ASSERT_TRUE(waitFor([&] { return third->agentProxy.data() == moved.get(); }));
    EXPECT_TRUE(device.calls.contains(QStringLiteral("destroy:*:keep")));
    // All three controllers are disposed before moved, as the third one still points to that
    // proxy.
    first->onDispose();
    second->onDispose();
    third->onDispose();
    wait(moved->dispose());
}

TEST_F(ChatControllerTest, SummaryCardsShowEachItemOnce)
{
    auto c = makeController();
    // Of the five calls three earn a card: k1, k4 and k5. An update creates nothing and an empty
    // title gives no item, so k2 and k3 are passed over.
    c->messages = {chatCall("k1", "c1", "spec_manage", 1, R"({"action":"add","title":"登录页"})"),
                   chatCall("k2", "c2", "spec_manage", 2, R"({"action":"update","title":"x"})"),
                   chatCall("k3", "c3", "spec_manage", 3, R"({"action":"add","title":""})"),
                   chatCall("k4", "c4", "todo_manage", 4, R"({"action":"add_task","title":"写测试","content":"细节"})"),
                   chatCall("k5", "c5", "create_doc_group", 5, R"({"repositoryId":"repo"})")};
    // The order is needed: grouping relies on sorted messages, and the cards are added to the
    // finished groups, so grouping after that would throw them away.
    c->_sortMessagesForGrouping();
    c->_regroupMessagesIfNeeded();
    c->_detectAndInsertGroupCreatedCards();
    c->_detectAndInsertSpecAndTodoCards();
    QStringList cards;
    for (const MessageGroup &g : c->groupedMessages.groups)
        if (g.message.type != ChatMessageType::text)
            cards << g.message.content;
    EXPECT_EQ(cards, QStringList({"创建了 1 个文档分组", "创建了 1 个规格说明", "创建了 1 个待办任务"}));
    const MessageGroup &todo = c->groupedMessages.groups.last();
    EXPECT_EQ((*todo.message.metadata)["items"][0]["id"], "todo_add_task_c4");
    EXPECT_EQ((*todo.message.metadata)["items"][0]["description"], "细节");
    const MessageGroup &group = c->groupedMessages.groups[c->groupedMessages.groups.size() - 3];
    // A document group without a title still gets a card under a stand-by name, unlike a spec
    // without a title, which is left out.
    EXPECT_EQ((*group.message.metadata)["items"][0]["title"], "未命名分组");

    // The same calls again: the list did not change, and no item is shown twice.
    EXPECT_FALSE(c->_regroupMessagesIfNeeded());
    // Forced grouping rebuilds the list without cards. The detection then finds the same calls but
    // adds nothing, since their items were noted as shown the first time.
    c->_regroupMessagesIfNeeded(true);
    c->_detectAndInsertSpecAndTodoCards();
    c->_detectAndInsertGroupCreatedCards();
    for (const MessageGroup &g : c->groupedMessages.groups)
        EXPECT_EQ(g.message.type, ChatMessageType::text);
    EXPECT_EQ(Access::shownSpecCount(*c), 1);
}

TEST_F(ChatControllerTest, SortKeepsTheOrderOfEqualTimes)
{
    auto c = makeController();
    c->messages = {chat("b", ChatMessageRole::user, ChatMessageType::text, "b", 5),
                   chat("a", ChatMessageRole::user, ChatMessageType::text, "a", 5),
                   chat("z", ChatMessageRole::user, ChatMessageType::text, "z", 1)};
    c->_sortMessagesForGrouping();
    QStringList ids;
    for (const ChatMessage &m : c->messages)
        ids << m.id;
    // b and a share the time 5 and keep the order in which they were added. Sorting by id as a
    // second key would have put a first.
    EXPECT_EQ(ids, QStringList({"z", "b", "a"}));
    // The index is the place before sorting: z was added third, so it keeps 2 although it now
    // stands first.
    EXPECT_EQ((*c->messages[0].metadata)["_sortIndex"], 2);
    EXPECT_TRUE(ChatControllerBase::_computeChatMessagesSignature({}).isEmpty());
    EXPECT_NE(ChatControllerBase::_computeChatMessagesSignature(c->messages),
              ChatControllerBase::_computeChatMessagesSignature({c->messages[0]}));
}

} // namespace

namespace {

TEST_F(ChatControllerTest, ModelSyncFillsOnlyAnAgentWithoutKey)
{
    struct Row
    {
        const char *provider;
        const char *expected;
        bool stream;
    };
    // The provider name is put in lower case, and a name the controller does not know falls back
    // to openai. Streaming is switched off for deepseek.
    const Row rows[] = {
        {"Anthropic", "anthropic", true}, {"somecloud", "openai", true}, {"deepseek", "deepseek", false}};
    for (const Row &r : rows) {
        // A fresh agent each row: once it has a key, the sync leaves it alone.
        auto fresh = makeRemoteProxy(QStringLiteral("dev-b"));
        auto c = makeController();
        c->agentProxy = fresh.get();
        wait(c->syncProxyConfig());
        // The row index equals the number of calls made by the rows before, one for each, so any
        // call made for an employee without a key would show.
        EXPECT_EQ(remote.count("agentSetProvider"), int(&r - rows)) << "an employee without key sends nothing";
        agent::AiEmployeeEntity e = device.employees["emp-1"];
        e.provider = QString::fromUtf8(r.provider);
        e.model = QStringLiteral("m-1");
        e.apiKey = QStringLiteral("sk-employee");
        c->employee = e;
        const int before = remote.count("agentSetProvider");
        wait(c->syncProxyConfig());
        ASSERT_EQ(remote.count("agentSetProvider"), before + 1) << r.provider;
        const std::string sent = remote.lastParams("agentSetProvider").dump();
        // Searching the dumped text finds the field at whatever depth it lies in the parameters.
        // It relies on dump() writing no blanks after the colon.
        EXPECT_NE(sent.find(std::string("\"provider\":\"") + r.expected + "\""), std::string::npos) << sent;
        EXPECT_NE(sent.find(r.stream ? "\"streamEnabled\":true" : "\"streamEnabled\":false"), std::string::npos)
            << sent;
        // The employee still has a key and a model, but the agent got one in the sync above.
        // Sending again could overwrite settings made on the agent.
        wait(c->syncProxyConfig());
        EXPECT_EQ(remote.count("agentSetProvider"), before + 1) << "the agent has a key now";
        c->onDispose();
        wait(fresh->dispose());
    }
}

TEST_F(ChatControllerTest, ProjectChangeOnlyEditsTheEmployeeCopy)
{
    auto c = makeController();
    c->agentProxy = cached.get();
    agent::AiEmployeeEntity e = device.employees["emp-1"];
    e.projectUuid = QStringLiteral("p1");
    e.projectName = QStringLiteral("旧项目");
    e.workPath = QStringLiteral("/w");
    c->employee = e;
    // Forgets the calls made so far, so the empty list at the end speaks for the two project
    // changes alone.
    remote.calls.clear();
    wait(c->onProjectChanged(std::nullopt));
    EXPECT_FALSE(c->employee->projectUuid);
    EXPECT_FALSE(c->employee->projectName);
    EXPECT_FALSE(c->employee->workPath);
    agent::ProjectEntity project;
    project.uuid = QStringLiteral("p2");
    project.title = QStringLiteral("新项目");
    project.description = QStringLiteral("说明");
    project.workPath = QStringLiteral("/x");
    wait(c->onProjectChanged(project));
    EXPECT_EQ(c->employee->projectName, QStringLiteral("新项目"));
    // The project's description ends up as the employee's project context, under another name than
    // in the project.
    EXPECT_EQ(c->employee->projectContext, QStringLiteral("说明"));
    EXPECT_TRUE(remote.calls.isEmpty());
}

} // namespace
