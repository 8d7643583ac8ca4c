/*
 * Tests how CachedAgentProxy keeps a local message store in step with an agent on another device.
 * Pulls go through an AgentProxy to a FakeRemoteAgent, events enter through the fixture's
 * AgentEventSource, and results are read back from the store or the proxy. Debounce timers come
 * from a FakeTimerHub and run when a test fires them, so delays are checked as numbers and not by
 * waiting. Work that the proxy starts on its own is given time through waitFor and settleEvents.
 * The fixture owns remotes and proxies and takes them down in a fixed order.
 */
#include "agent/src/agent/client/agent_event_source.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/client/fake_proxy_timer.h"

#include "base/pending_work.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>
#include <functional>

namespace agent {
namespace {

using base::Json;

// Positions in FakeTimerHub::timers. They assume the proxy is the first one built on the hub and
// creates its sync, notify and clear timers in this order, so tests that look at timers use a hub
// for one proxy.
constexpr std::size_t kSyncTimer = 0;
constexpr std::size_t kNotifyTimer = 1;
constexpr std::size_t kClearTimer = 2;

// Runs the event loop until the condition holds and returns false after the deadline. The
// condition is tested first, so one that already holds returns at once without handling events. It
// may be called many times and should have no side effects that add up.
bool waitFor(const std::function<bool()> &done, int deadlineMs = 10000)
{
    QDeadlineTimer deadline(deadlineMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Gives queued work a chance to run when there is no condition to wait for, mostly before checking
// that something did not happen. With the default of 0 ms the deadline has already passed, which
// leaves the fifty passes; a larger value goes on handling events for that long.
void settleEvents(int ms = 0)
{
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Makes seq, id and time agree: seq 3 gives the id r-3 and a time three seconds after the base, so
// ordering by time and by seq is the same. Entries of extra are copied last and can add to the
// metadata or replace its seq.
AgentMessage remoteMessage(qint64 seq, Json extra = Json::object())
{
    AgentMessage message;
    message.id = QStringLiteral("r-%1").arg(seq);
    message.role = QStringLiteral("assistant");
    message.content = QStringLiteral("第 %1 条").arg(seq);
    message.createdAt = base::DateTime::fromMs(1'700'000'000'000 + seq * 1000);
    Json metadata{{"seq", seq}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        metadata[it.key()] = it.value();
    message.metadata = metadata;
    return message;
}

// The other device's agent, as the agent methods show it.
struct FakeRemoteAgent
{
    // Has to be in ascending seq order with a "seq" in each metadata, because paging takes the
    // first matches in list order.
    QList<AgentMessage> messages;
    qint64 clearSeq = 0;
    // Records that the proxy asked for the mark to be removed. clearSeq falling back to 0 alone
    // would not tell this from a mark that was never set.
    bool clearDropped = false;
    QStringList calls;
    // Answers for methods without a branch of their own in invoker. An entry for one of the
    // methods handled there is not looked at.
    std::map<QString, Json> extra;

    int count(const QString &method) const { return int(calls.count(method)); }

    void addMessages(qint64 from, qint64 to)
    {
        for (qint64 seq = from; seq <= to; ++seq)
            messages << remoteMessage(seq);
    }

    // Holds a raw pointer to this object, so the fake must live until the proxy's last call has
    // ended. The call is recorded before it is answered, which lets count also see methods that
    // are answered with an empty result.
    AgentProxy::InvokeFunction invoker()
    {
        return [this](QString method, Json params) -> QCoro::Task<Json> {
            calls << method;
            Json result = Json::object();
            if (method == QLatin1String("agentGetClearSeq")) {
                result["clearSeq"] = clearSeq;
            } else if (method == QLatin1String("agentClearClearSeq")) {
                clearSeq = 0;
                clearDropped = true;
            } else if (method == QLatin1String("agentGetMaxSeq")) {
                // Stays 0 when there are no messages, the value of an agent whose session is
                // empty.
                qint64 max = 0;
                for (const AgentMessage &m : messages)
                    max = std::max<qint64>(max, (*m.metadata)["seq"].get<qint64>());
                result["maxSeq"] = max;
            } else if (method == QLatin1String("agentGetMessagesAfterSeq")) {
                const qint64 last = params["lastSeq"].get<qint64>();
                const int limit = params["limit"].get<int>();
                Json list = Json::array();
                for (const AgentMessage &m : messages) {
                    // Returns up to limit messages strictly above lastSeq. With 45 messages and a
                    // limit of 20, asking after 0, 20 and 40 gives 20, 20 and 5.
                    if ((*m.metadata)["seq"].get<qint64>() > last && int(list.size()) < limit)
                        list.push_back(m.toMap());
                }
                result["messages"] = list;
            } else if (const auto it = extra.find(method); it != extra.end()) {
                result = it->second;
            }
            co_return Json{{"success", true}, {"result", result}};
        };
    }
};

class CachedAgentProxyTest : public test::AgentDbTest
{
protected:
    // The message store service keeps instances beyond a single test. It is reset before the
    // manager is set up, so no test starts with a store bound to an earlier database.
    void SetUp() override
    {
        test::AgentDbTest::SetUp();
        MessageStoreServiceImpl::resetForTesting();
        initManager(QStringLiteral("dev-1"));
    }

    // The order matters: proxies are disposed first so they start nothing new, running work is
    // allowed to end, then the proxies go before the remotes whose raw pointers they hold, and the
    // store and database go last.
    void TearDown() override
    {
        for (auto &proxy : proxies)
            base::test::wait(proxy->dispose());
        // Work started without waiting still runs on the store and the remote; let it end first.
        settleEvents(300);
        proxies.clear();
        remotes.clear();
        MessageStoreServiceImpl::resetForTesting();
        test::AgentDbTest::TearDown();
    }

    MessageStoreServiceImpl &store() { return MessageStoreServiceImpl::getInstance(QStringLiteral("dev-1")); }

    // Builds a remote proxy for device dev-b and finishes initialize before returning. The
    // reference stays valid when further proxies are added, because the vector moves the owning
    // pointers and not the objects. The hub belongs to the caller.
    CachedAgentProxy &remoteProxy(FakeRemoteAgent &remote, test::FakeTimerHub &hub,
                                  const QString &employee = QStringLiteral("emp-1"))
    {
        auto proxy = std::shared_ptr<AgentProxy>(
            AgentProxy::remote(QStringLiteral("dev-b"), employee, &events, remote.invoker()).release());
        proxies.push_back(std::make_unique<CachedAgentProxy>(QStringLiteral("dev-b"), employee, store(),
                                                             CachedAgentProxy::SessionSummarySynced(), proxy,
                                                             hub.factory()));
        base::test::wait(proxies.back()->initialize());
        return *proxies.back();
    }

    QList<ChatMessage> rows(const QString &employee = QStringLiteral("emp-1"))
    {
        return base::test::wait(store().getMessagesWithDeviceId(QStringLiteral("dev-b"), employee));
    }

    // The highest seq the store has recorded for the session. A sync asks the remote for messages
    // after it.
    qint64 watermark(const QString &employee = QStringLiteral("emp-1"))
    {
        return base::test::wait(store().getLastSeq(QStringLiteral("dev-b"), employee));
    }

    // Writes a row directly, without the proxy, with a time derived from seq as in remoteMessage,
    // so both kinds of rows sort together. Passing false for updateWatermark stores the row
    // without moving the stored seq, as a local placeholder needs.
    void storeRow(const QString &employee, const QString &id, qint64 seq, MessageStatus status = MessageStatus::none,
                  bool updateWatermark = true)
    {
        ChatMessage row = ChatMessage::assistant(id, employee, QStringLiteral("本地"));
        row.createdAt = base::DateTime::fromMs(1'700'000'000'000 + seq * 1000);
        row.seq = seq;
        row.status = status;
        base::test::wait(store().addMessage(QStringLiteral("dev-b"), row, updateWatermark));
    }

    FakeRemoteAgent &newRemote()
    {
        remotes.push_back(std::make_unique<FakeRemoteAgent>());
        return *remotes.back();
    }

    AgentEventSource events;
    // Held through pointers because the invokers keep the address of a FakeRemoteAgent, which must
    // not change when the vector grows.
    std::vector<std::unique_ptr<FakeRemoteAgent>> remotes;
    std::vector<std::unique_ptr<CachedAgentProxy>> proxies;
};

// The watermark doubles as the expected number of rows, since the remote's seqs run from 1 without
// gaps.
struct PullCase
{
    int remoteCount;
    int pages;
    qint64 watermark;
};

TEST_F(CachedAgentProxyTest, PullsInPagesOfTwentyAndAtMostFiftyPages)
{
    // A pull ends with a page shorter than 20. So 45 messages take 20, 20 and 5, and 40 take 20,
    // 20 and an empty third page. With 1005 the limit of 50 pages stops the pull at 1000.
    const std::vector<PullCase> cases = {{45, 3, 45}, {40, 3, 40}, {1005, 50, 1000}};
    for (const PullCase &c : cases) {
        SCOPED_TRACE(c.remoteCount);
        // Each case uses its own employee, so rows and watermarks of earlier cases in the same
        // database do not count here.
        const QString employee = QStringLiteral("emp-%1").arg(c.remoteCount);
        FakeRemoteAgent &remote = newRemote();
        test::FakeTimerHub hub;
        remote.addMessages(1, c.remoteCount);
        // In place before the proxy is created, so the limit message written during the sync is
        // captured.
        test::ConsoleCapture console;
        CachedAgentProxy &proxy = remoteProxy(remote, hub, employee);
        base::test::wait(proxy.syncWithRemote());
        EXPECT_EQ(remote.count(QStringLiteral("agentGetMessagesAfterSeq")), c.pages);
        EXPECT_EQ(watermark(employee), c.watermark);
        EXPECT_EQ(rows(employee).size(), c.watermark);
        if (c.remoteCount > 1000) {
            EXPECT_TRUE(console.contains(QStringLiteral("同步达到最大批次数限制(50)，已拉取 1000 条")));
            // Reaching the limit loses nothing: the next sync continues at the watermark of 1000
            // and gets the last five messages in one short page.
            base::test::wait(proxy.syncWithRemote());
            EXPECT_EQ(remote.count(QStringLiteral("agentGetMessagesAfterSeq")), c.pages + 1);
            EXPECT_EQ(watermark(employee), 1005);
        }
    }
}

// A local watermark of 80 over a remote maximum of 30 means the remote's numbering began anew.
// Asking for messages after 80 would bring nothing for a long time, so the session's rows are
// dropped and the pull starts from zero.
TEST_F(CachedAgentProxyTest, WatermarkAboveTheRemoteMaximumStartsOver)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    remote.addMessages(1, 30);
    storeRow(QStringLiteral("emp-1"), QStringLiteral("old"), 80);
    ASSERT_EQ(watermark(), 80);
    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    base::test::wait(proxy.syncWithRemote());
    const auto stored = rows();
    EXPECT_EQ(stored.size(), 30);
    for (const ChatMessage &row : stored)
        EXPECT_NE(row.id, QStringLiteral("old"));
    EXPECT_EQ(watermark(), 30);
}

// The remote's clear mark tells this device that older messages were cleared while it was not
// listening. After the local rows are removed the mark is taken off the remote, so that the next
// sync does not clear again.
TEST_F(CachedAgentProxyTest, ClearMarkRemovesOlderRowsAndIsDropped)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    for (qint64 seq = 1; seq <= 60; ++seq)
        storeRow(QStringLiteral("emp-1"), QStringLiteral("r-%1").arg(seq), seq);
    remote.addMessages(1, 60);
    remote.clearSeq = 50;
    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    base::test::wait(proxy.syncWithRemote());
    const auto stored = rows();
    // The mark itself is kept: of seqs 1 to 60 the rows 50 to 60 remain, which makes 11.
    EXPECT_EQ(stored.size(), 11);
    for (const ChatMessage &row : stored)
        EXPECT_GE(row.seq, 50);
    EXPECT_TRUE(remote.clearDropped);
    // Waited for instead of checked directly, as the watermark may be written after syncWithRemote
    // has returned.
    EXPECT_TRUE(waitFor([&] { return watermark() >= 50; }));
}

// A deletion arrives as a message with the old id, a new seq and "deleted" in its metadata. It
// removes the row but is not counted as a stored message, so the watermark stays at 45 and not 46.
TEST_F(CachedAgentProxyTest, PulledDeletionRemovesTheRowWithoutMovingTheWatermark)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    remote.addMessages(1, 45);
    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    base::test::wait(proxy.syncWithRemote());
    ASSERT_EQ(rows().size(), 45);
    // The seq is 46, so the pull after 45 finds it, while the id r-5 names the row to remove.
    AgentMessage deleted = remoteMessage(46, Json{{"deleted", 1}});
    deleted.id = QStringLiteral("r-5");
    remote.messages << deleted;
    base::test::wait(proxy.syncWithRemote());
    EXPECT_EQ(rows().size(), 44);
    EXPECT_EQ(watermark(), 45);
}

// Placeholders stand for tool calls seen as events before their messages were pulled. The pulled
// message names c1, so that placeholder is removed in favour of the real row; c2 is not named by
// anything and is marked failed, so it does not stay in processing.
TEST_F(CachedAgentProxyTest, PulledToolCallsReplacePlaceholdersAndLeftoversFail)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    // Stored without moving the watermark. A placeholder has no seq of its own, and the remote's
    // message with seq 1 must still be pulled.
    storeRow(QStringLiteral("emp-1"), QStringLiteral("local_toolcall_c1"), 0, MessageStatus::processing, false);
    storeRow(QStringLiteral("emp-1"), QStringLiteral("local_toolcall_c2"), 0, MessageStatus::processing, false);
    AgentMessage call = remoteMessage(1);
    call.toolCalls = QList<ToolCall>{ToolCall{QStringLiteral("c1"), QStringLiteral("read_file"), Json::object()}};
    remote.messages << call;
    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    base::test::wait(proxy.syncWithRemote());
    EXPECT_FALSE(base::test::wait(store().getMessage(QStringLiteral("local_toolcall_c1"))));
    EXPECT_TRUE(waitFor([&] {
        const auto row = base::test::wait(store().getMessage(QStringLiteral("local_toolcall_c2")));
        return row && row->status == MessageStatus::failed
               && row->processingError == QStringLiteral("工具调用无结果（agent 可能已重启）");
    }));
}

// A local proxy has no other device to pull from. The sync must return without announcing any
// cache state, or a view would show a loading phase that has no meaning here.
TEST_F(CachedAgentProxyTest, SyncInLocalModeReturnsAtOnceWithoutCacheState)
{
    test::FakeTimerHub hub;
    auto local = std::shared_ptr<AgentProxy>(
        AgentProxy::local(QStringLiteral("dev-1"), QStringLiteral("emp-1"), nullptr).release());
    // Lives on the stack and is not in the fixture's list, so the test has to dispose it itself at
    // the end.
    CachedAgentProxy proxy(QStringLiteral("dev-1"), QStringLiteral("emp-1"), store(), {}, local, hub.factory());
    int states = 0;
    QObject::connect(&proxy, &CachedAgentProxy::cacheStateChanged, [&](CacheState) { ++states; });
    base::test::wait(proxy.initialize());
    base::test::wait(proxy.syncWithRemote());
    EXPECT_EQ(states, 0);
    base::test::wait(proxy.dispose());
}

// Each event restarts the 16 ms notify timer, so a burst leads to a single publication after the
// last event, instead of a hundred lists being built.
TEST_F(CachedAgentProxyTest, BurstOfHundredEventsIsOnePublication)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    int publications = 0;
    QObject::connect(&proxy, &CachedAgentProxy::onMessagesChanged,
                     [&](const QList<AgentMessage> &) { ++publications; });
    // initialize has already started this timer once, so the test compares with the count taken
    // here.
    const int startsBefore = hub.timers[kNotifyTimer]->starts;
    for (int i = 0; i < 100; ++i) {
        AgentEvent e;
        e.type = AgentEventType::todoTopicChanged;
        e.employeeId = QStringLiteral("emp-1");
        emit events.onAgentEvent(e);
    }
    EXPECT_EQ(hub.timers[kNotifyTimer]->starts - startsBefore, 100);
    EXPECT_EQ(hub.timers[kNotifyTimer]->lastDelayMs, 16);
    ASSERT_TRUE(hub.fire(kNotifyTimer));
    // Publishing reads messages asynchronously after the timer fires. The settling afterwards
    // would reveal a second publication.
    EXPECT_TRUE(waitFor([&] { return publications == 1; }));
    settleEvents();
    EXPECT_EQ(publications, 1);
    // A timer that has fired must not remain armed, so there is nothing left to fire.
    EXPECT_FALSE(hub.fire(kNotifyTimer));
}

AgentEvent ev(AgentEventType type, Json data = Json::object())
{
    AgentEvent e;
    e.type = type;
    e.data = std::move(data);
    e.employeeId = QStringLiteral("emp-1");
    return e;
}

Json permission(const char *id)
{
    return Json{{"requestId", id}, {"type", "tool_execution"}, {"description", "写文件"}, {"functionName", "write_it"}};
}

// The check runs after the events have settled. It takes the proxy for its state and the hub for
// the delay last asked for.
struct ReactionCase
{
    const char *name;
    std::vector<AgentEvent> events;
    std::function<void(CachedAgentProxy &, test::FakeTimerHub &)> check;
};

TEST_F(CachedAgentProxyTest, EventsReactAsTheTableSays)
{
    using T = AgentEventType;
    // Each row sends its events to a new proxy. The sync delays differ by cause: 200 ms after
    // idle, 300 ms after a tool result and 100 ms after a summary change.
    const std::vector<ReactionCase> cases =
        {
            {"status with queue",
             {ev(T::agentStatusChanged, Json{{"status", "processing"},
                                             {"currentProcessingMessageId", "m1"},
                                             {"queuedMessageIds", Json::array({"m2"})}})},
             [](CachedAgentProxy &p, test::FakeTimerHub &hub) {
        EXPECT_EQ(p.currentProcessingMessageId(), QStringLiteral("m1"));
        EXPECT_EQ(p.queuedMessageIds(), QStringList{QStringLiteral("m2")});
        // A processing status carries what the view needs, so no pull is scheduled until the turn
        // has ended.
        EXPECT_EQ(hub.timers[kSyncTimer]->starts, 0);
             }},
            {"idle clears and syncs in 200 ms",
             {ev(T::messageStarted, Json{{"messageId", "m1"}}), ev(T::agentStatusChanged, Json{{"status", "idle"}})},
             [](CachedAgentProxy &p, test::FakeTimerHub &hub) {
        EXPECT_FALSE(p.currentProcessingMessageId());
        EXPECT_EQ(hub.timers[kSyncTimer]->lastDelayMs, 200);
             }},
                                    {"tool start twice, result drops and syncs in 300 ms",
                                     {ev(T::toolCallStart, Json{{"toolCallId", "c1"}, {"toolName", "t"}}),
                                      ev(T::toolCallStart, Json{{"toolCallId", "c1"}, {"toolName", "t"}}),
                                      ev(T::toolCallStart, Json{{"toolCallId", "c2"}, {"toolName", "t"}}),
                                      ev(T::toolCallResult, Json{{"toolCallId", "c1"}, {"result", "ok"}})},
                                     [](CachedAgentProxy &p, test::FakeTimerHub &hub) {
        // The repeated start of c1 must not add it a second time. Otherwise one result would leave
        // a c1 behind that looks as if it were still running.
        EXPECT_EQ(p.remoteCallingToolIds(), QStringList{QStringLiteral("c2")});
        EXPECT_EQ(hub.timers[kSyncTimer]->lastDelayMs, 300);
                                     }},
        {"oldest permission first, answered elsewhere",
         {ev(T::toolPermissionRequest, permission("r1")), ev(T::toolPermissionRequest, permission("r2")),
          ev(T::toolPermissionRequest, Json{{"type", "x"}})},
         [](CachedAgentProxy &p, test::FakeTimerHub &) {
        // Requests queue in order of arrival, and the third one, which has no requestId, is not
        // taken in as it could not be answered.
        ASSERT_TRUE(p.getPendingPermissionRequest());
        EXPECT_EQ(p.getPendingPermissionRequest()->requestId, QStringLiteral("r1"));
         }},
        {"permission response removes it",
         {ev(T::toolPermissionRequest, permission("r1")), ev(T::toolPermissionRequest, permission("r2")),
          ev(T::toolPermissionResponse, Json{{"requestId", "r1"}, {"decision", "allow"}})},
         [](CachedAgentProxy &p, test::FakeTimerHub &) {
        // The response for r1 moves r2 to the front, whichever device gave the answer.
        EXPECT_EQ(p.getPendingPermissionRequest()->requestId, QStringLiteral("r2"));
         }},
        {"confirm request and response",
         {ev(T::confirmRequest, Json{{"requestId", "q1"},
                                     {"title", "继续?"},
                                     {"message", ""},
                                     {"options", Json::array({Json{{"key", "y"}, {"label", "是"}}})}}),
          ev(T::confirmRequest,
             Json{{"requestId", "q2"}, {"title", "再问"}, {"message", ""}, {"options", Json::array()}}),
          ev(T::confirmResponse, Json{{"requestId", "q1"}})},
         [](CachedAgentProxy &p, test::FakeTimerHub &) {
        // Confirmations keep a queue of their own with the same rule: the response to q1 leaves q2
        // as the pending one.
        ASSERT_TRUE(p.getPendingConfirmRequest());
        EXPECT_EQ(p.getPendingConfirmRequest()->requestId, QStringLiteral("q2"));
         }},
        {"summary change syncs in 100 ms",
         {ev(T::sessionSummaryChanged)},
         [](CachedAgentProxy &, test::FakeTimerHub &hub) { EXPECT_EQ(hub.timers[kSyncTimer]->lastDelayMs, 100); }},
        {"deltas and usage change nothing",
         {ev(T::streamDelta), ev(T::thinkingDelta), ev(T::tokenUsageUpdated), ev(T::llmRetrying), ev(T::unknown)},
         [](CachedAgentProxy &p, test::FakeTimerHub &hub) {
        EXPECT_EQ(hub.timers[kNotifyTimer]->starts, 1); // initialize's publication only
        // Deltas arrive in great number during a reply, so neither a pull nor a publication may be
        // tied to them.
        EXPECT_EQ(hub.timers[kSyncTimer]->starts, 0);
        EXPECT_FALSE(p.currentProcessingMessageId());
         }},
        {"provider cleared empties the proxy's cache",
         {ev(T::configChanged, Json{{"configType", "provider"},
                                    {"action", "updated"},
                                    {"providerConfig", Json{{"provider", "openai"}, {"model", "m"}}}}),
          ev(T::configChanged, Json{{"configType", "provider"}, {"action", "cleared"}})},
         [](CachedAgentProxy &p, test::FakeTimerHub &) { EXPECT_FALSE(p.getProviderConfig()); }},
        };
    // The rounds share the event source and the employee, so a proxy still listening from an
    // earlier round would react as well. Each is therefore disposed at the end of its round, while
    // its hub still exists. TearDown disposes it again, so dispose has to accept a second call.
    for (const ReactionCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRemoteAgent &remote = newRemote();
        test::FakeTimerHub hub;
        CachedAgentProxy &proxy = remoteProxy(remote, hub);
        for (const AgentEvent &e : c.events)
            emit events.onAgentEvent(e);
        settleEvents();
        c.check(proxy, hub);
        base::test::wait(proxy.dispose());
    }
}

// The event source serves several employees at once. A proxy that did not filter would show m9 as
// being processed in the wrong session.
TEST_F(CachedAgentProxyTest, AnotherEmployeesEventIsIgnored)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    AgentEvent e = ev(AgentEventType::messageStarted, Json{{"messageId", "m9"}});
    e.employeeId = QStringLiteral("emp-2");
    emit events.onAgentEvent(e);
    EXPECT_FALSE(proxy.currentProcessingMessageId());
}

// A failure with an error text adds a message of its own under the id error_ plus the failed
// message's id. The derived id means that a repeated event meets the same row and does not make a
// new one.
TEST_F(CachedAgentProxyTest, FailedMessageGetsOneCutErrorMessage)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    Q_UNUSED(proxy)
    emit events.onAgentEvent(ev(AgentEventType::messageStatusChanged, Json{{"messageId", "m1"}, {"status", "failed"}}));
    settleEvents();
    // Without an error text there is nothing to show, so no error message is stored for m1.
    EXPECT_FALSE(base::test::wait(store().getMessage(QStringLiteral("error_m1"))));
    const std::string longError(600, 'x');
    emit events.onAgentEvent(ev(AgentEventType::messageStatusChanged,
                                Json{{"messageId", "m2"}, {"status", "failed"}, {"error", longError}}));
    std::optional<ChatMessage> error;
    EXPECT_TRUE(waitFor([&] {
        error = base::test::wait(store().getMessage(QStringLiteral("error_m2")));
        return error.has_value();
    }));
    ASSERT_TRUE(error);
    // The text is cut to 500 characters, followed by three dots: of the 600 only 500 are left
    // after the prefix.
    EXPECT_EQ(*error->content, QStringLiteral("处理失败: ") + QString(500, QLatin1Char('x')) + QStringLiteral("..."));
    EXPECT_EQ(error->status, MessageStatus::failed);
    // A final status asks for an immediate sync under the lock.
    EXPECT_TRUE(waitFor([&] { return remote.count(QStringLiteral("agentGetMaxSeq")) >= 1; }));
}

// The app quits while the other device's agent streams a reply: the exit
// waits for this device to keep what it has seen, the question reads as
// interrupted here, and the other device is neither stopped nor waited on.
TEST_F(CachedAgentProxyTest, AQuitDuringARemoteReplyKeepsWhatStreamedHereAndLeavesTheDeviceAlone)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    // The question has to be in the store before the turn starts, since it is the row that gets
    // marked as interrupted.
    base::test::wait(store().addMessage(
        QStringLiteral("dev-b"),
        ChatMessage::user(QStringLiteral("m1"), QStringLiteral("emp-1"), QStringLiteral("周报怎么写")), false));
    emit events.onAgentEvent(ev(AgentEventType::messageStarted, Json{{"messageId", "m1"}}));
    // The pieces are not stored as they arrive. They are collected in the proxy's open turn and
    // appear joined in the kept row.
    for (const char *piece : {"先列出", "本周"})
        emit events.onAgentEvent(ev(AgentEventType::streamDelta, Json{{"content", piece}}));
    ASSERT_TRUE(proxy.hasOpenTurn());
    // Remembers how many calls had been made, so the comparison at the end sees those caused by
    // the exit alone.
    const qsizetype asked = remote.calls.size();

    // Waits up to five seconds for work that registered itself as pending. This is the step that
    // closes the turn; no dispose or sync is called by the test.
    EXPECT_EQ(base::PendingWork::drain(std::chrono::seconds(5)), QStringList());
    QStringList stored;
    for (const ChatMessage &row : rows())
        stored << row.id + u':' + row.content.value_or(QString()) + u':' + messageStatusName(row.status);
    // Sorted so that the comparison does not depend on the times given to the two rows.
    stored.sort();
    EXPECT_EQ(stored,
              (QStringList{QStringLiteral("kept_m1:先列出本周:none"), QStringLiteral("m1:周报怎么写:interrupted")}))
        << stored.join(u'|').toStdString();
    EXPECT_FALSE(proxy.hasOpenTurn());
    EXPECT_EQ(remote.calls.mid(asked), QStringList()) << remote.calls.mid(asked).join(u',').toStdString();
}

// After a session clear, syncs are held back so that a pull cannot bring the cleared messages
// back. A second clear restarts the 500 ms timer instead of adding another one, so the guard ends
// with the latest.
TEST_F(CachedAgentProxyTest, SessionClearGuardHoldsSyncsUntilTheLatestTimerFires)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    storeRow(QStringLiteral("emp-1"), QStringLiteral("r-1"), 7);
    emit events.onAgentEvent(ev(AgentEventType::sessionCleared));
    emit events.onAgentEvent(ev(AgentEventType::sessionCleared));
    EXPECT_TRUE(proxy.isSessionClearGuardOn());
    EXPECT_EQ(hub.timers[kClearTimer]->starts, 2);
    EXPECT_EQ(hub.timers[kClearTimer]->lastDelayMs, 500);
    // Idle would normally schedule a sync after 200 ms. Under the guard the sync timer is not even
    // started.
    emit events.onAgentEvent(ev(AgentEventType::agentStatusChanged, Json{{"status", "idle"}}));
    EXPECT_EQ(hub.timers[kSyncTimer]->starts, 0);
    // The rows go but the watermark remains at 7 or above. If it fell to zero, the next pull would
    // fetch the cleared messages again.
    EXPECT_TRUE(waitFor([&] { return rows().isEmpty() && watermark() >= 7; }));
    // The end of the guard starts one sync that makes up for what was held back; the settling
    // below would show a second.
    ASSERT_TRUE(hub.fire(kClearTimer));
    EXPECT_FALSE(proxy.isSessionClearGuardOn());
    EXPECT_TRUE(waitFor([&] { return remote.count(QStringLiteral("agentGetMaxSeq")) == 1; }));
    settleEvents();
    EXPECT_EQ(remote.count(QStringLiteral("agentGetClearSeq")), 1);
}

// The sent message is stored at once, so it can be shown before the remote has it, and loses its
// pending status when the send succeeds.
TEST_F(CachedAgentProxyTest, RemoteSendStoresAPendingRowThatLosesItsMark)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    MessageInput input;
    input.content = QStringLiteral("你好");
    input.id = QStringLiteral("m1");
    remote.extra[QStringLiteral("agentSendMessage")] = Json{{"messageId", "m1"}};
    EXPECT_EQ(base::test::wait(proxy.sendMessage(input)), QStringLiteral("m1"));
    std::optional<ChatMessage> row;
    EXPECT_TRUE(waitFor([&] {
        row = base::test::wait(store().getMessage(QStringLiteral("m1")));
        return row && row->status == MessageStatus::none;
    }));
    ASSERT_TRUE(row && row->metadata);
    // The mark stays after the send: this row was written here and has not been confirmed by a
    // pull.
    EXPECT_EQ((*row->metadata)["localOnly"], true);
    // A local send has no seq from the remote. Moving the watermark for it could make the next
    // pull skip messages.
    EXPECT_EQ(watermark(), 0);
}

// The sync timer is shared by all causes and the last request wins, even when its delay is
// shorter: 200 ms for idle is replaced by 100 ms for the summary, and one sync runs for both.
TEST_F(CachedAgentProxyTest, LaterDebounceReplacesTheEarlierOneWithItsOwnDelay)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    remoteProxy(remote, hub);
    emit events.onAgentEvent(ev(AgentEventType::agentStatusChanged, Json{{"status", "idle"}}));
    emit events.onAgentEvent(ev(AgentEventType::sessionSummaryChanged));
    EXPECT_EQ(hub.timers[kSyncTimer]->starts, 2);
    EXPECT_EQ(hub.timers[kSyncTimer]->lastDelayMs, 100);
    ASSERT_TRUE(hub.fire(kSyncTimer));
    // The earlier request must not survive beside the later one, so a second firing finds nothing.
    EXPECT_FALSE(hub.fire(kSyncTimer));
    EXPECT_TRUE(waitFor([&] { return remote.count(QStringLiteral("agentGetMaxSeq")) == 1; }));
    settleEvents();
    EXPECT_EQ(remote.count(QStringLiteral("agentGetMaxSeq")), 1);
}

// With a local agent, running tool calls are shown from memory and are not written to the store. A
// list is therefore made of stored rows plus those in memory, and an id found in both is taken
// from the store.
TEST_F(CachedAgentProxyTest, LocalToolCallsLiveInMemoryAndStoredRowsWin)
{
    test::FakeTimerHub hub;
    auto local = std::shared_ptr<AgentProxy>(
        AgentProxy::local(QStringLiteral("dev-1"), QStringLiteral("emp-1"), nullptr).release());
    proxies.push_back(std::make_unique<CachedAgentProxy>(QStringLiteral("dev-1"), QStringLiteral("emp-1"), store(),
                                                         CachedAgentProxy::SessionSummarySynced(), local,
                                                         hub.factory()));
    CachedAgentProxy &proxy = *proxies.back();
    base::test::wait(proxy.initialize());
    EXPECT_TRUE(base::test::wait(proxy.getMessages()).isEmpty());

    // Emitted on the inner proxy itself, as it has no agent and no event source that could produce
    // the event.
    emit local->onEvent(ev(AgentEventType::toolCallStart, Json{{"toolCallId", "c1"}, {"toolName", "read_file"}}));
    QList<AgentMessage> messages;
    EXPECT_TRUE(waitFor([&] {
        messages = base::test::wait(proxy.getMessages());
        return messages.size() == 1;
    }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].id, QStringLiteral("local_toolcall_c1"));
    EXPECT_EQ(messages[0].status, QStringLiteral("processing"));
    // Confirms that the entry listed above came from memory.
    EXPECT_FALSE(base::test::wait(store().getMessage(QStringLiteral("local_toolcall_c1"))));

    // An error result that reports a refused permission ends as interrupted and not as failed,
    // since the user stopped the call.
    emit local->onEvent(ev(AgentEventType::toolCallResult,
                           Json{{"toolCallId", "c1"}, {"isError", true}, {"result", "权限被拒绝: 用户拒绝"}}));
    EXPECT_TRUE(waitFor([&] {
        messages = base::test::wait(proxy.getMessages());
        return messages.size() == 1 && messages[0].status == QStringLiteral("interrupted");
    }));

    // A stored row under the same id is listed once, in its stored form.
    ChatMessage row = ChatMessage::assistant(QStringLiteral("local_toolcall_c1"), QStringLiteral("emp-1"),
                                             QStringLiteral("已存"));
    base::test::wait(store().addMessage(QStringLiteral("dev-1"), row, false));
    messages = base::test::wait(proxy.getMessages());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].content, QStringLiteral("已存"));
}

// syncFromRemote brings the whole session and not just messages: state, topics with their tasks,
// specs and the configuration. Each of these has to land where its reader looks, the state in the
// proxy and the lists in their stores.
TEST_F(CachedAgentProxyTest, FullSyncBringsStateTodosAndSpecs)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    TodoTopicEntity topic;
    topic.id = QStringLiteral("t1");
    topic.employeeId = QStringLiteral("emp-1");
    topic.title = QStringLiteral("整理文档");
    topic.createTime = topic.updateTime = 1'700'000'000'000;
    TodoTaskItemEntity item;
    item.id = QStringLiteral("k1");
    item.employeeId = QStringLiteral("emp-1");
    item.topicId = QStringLiteral("t1");
    item.title = QStringLiteral("第一步");
    item.createTime = item.updateTime = 1'700'000'000'000;
    SpecItemEntity spec;
    spec.id = QStringLiteral("s1");
    spec.employeeId = QStringLiteral("emp-1");
    spec.title = QStringLiteral("规格");
    spec.createTime = spec.updateTime = 1'700'000'000'000;
    remote.extra[QStringLiteral("agentGetPendingTopics")] = Json{{"topics", Json::array({topic.toMap()})}};
    // Tasks are asked for by topic, so this answer is reached through the topic t1 delivered by
    // the pending topics.
    remote.extra[QStringLiteral("agentGetTaskItemsByTopic")] = Json{{"tasks", Json::array({item.toMap()})}};
    remote.extra[QStringLiteral("agentGetActiveSpecs")] = Json{{"specs", Json::array({spec.toMap()})}};
    AgentStateSnapshot snapshot;
    snapshot.status = AgentStatus::processing;
    snapshot.currentProcessingMessageId = QStringLiteral("m7");
    snapshot.queuedMessageIds = {QStringLiteral("m8")};
    remote.extra[QStringLiteral("agentGetState")] = snapshot.toMap();
    remote.addMessages(1, 3);

    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    base::test::wait(proxy.syncFromRemote());
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(proxy.currentProcessingMessageId(), QStringLiteral("m7"));
    EXPECT_EQ(proxy.queuedMessageIds(), QStringList{QStringLiteral("m8")});
    EXPECT_EQ(proxy.getStateSnapshot().status, AgentStatus::processing);
    // Separate stores over the same database manager, so the rows are read from the database and
    // not from anything the proxy holds.
    TodoStore todos(store().messageStore().manager());
    EXPECT_EQ(base::test::wait(todos.findAllTopics(QStringLiteral("emp-1"))).size(), 1);
    EXPECT_EQ(base::test::wait(todos.findTaskItemsByTopic(QStringLiteral("t1"))).size(), 1);
    SpecStore specs(store().messageStore().manager());
    EXPECT_EQ(base::test::wait(specs.findActiveByEmployee(QStringLiteral("emp-1"))).size(), 1);
    // These methods have no prepared answer and return an empty object. The sync has to go on past
    // them, and ask each of them once.
    for (const char *method : {"agentGetProvider", "agentGetProjectUuid", "agentGetSkills", "agentGetMcpConfigs",
                               "agentGetCompletedTopics", "agentGetCompletedSpecs"})
        EXPECT_EQ(remote.count(QLatin1String(method)), 1) << method;
}

// getMessages keeps its last list and returns it while the session has not been written.
// isSharedWith compares the storage of two QLists, so it proves that the list was not built again,
// which equal contents would not.
TEST_F(CachedAgentProxyTest, AReadWithNothingWrittenSinceHandsOutTheSameListAndEveryKindOfWriteIsSeen)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    storeRow(QStringLiteral("emp-1"), QStringLiteral("a"), 1);
    storeRow(QStringLiteral("emp-1"), QStringLiteral("b"), 2);
    const QList<AgentMessage> first = base::test::wait(proxy.getMessages());
    ASSERT_EQ(first.size(), 2);
    EXPECT_TRUE(base::test::wait(proxy.getMessages()).isSharedWith(first));
    // Another session's write leaves this one's copy current.
    storeRow(QStringLiteral("emp-2"), QStringLiteral("x"), 3);
    EXPECT_TRUE(base::test::wait(proxy.getMessages()).isSharedWith(first));

    // Each entry pairs a write with a test for its effect. The entries build on each other: the
    // status change needs the c added before it, and c is the last row by time.
    struct Write
    {
        const char *what;
        std::function<void()> write;
        std::function<bool(const QList<AgentMessage> &)> seen;
    };
    const QString dev = QStringLiteral("dev-b");
    const auto has = [](const QList<AgentMessage> &list, const QString &id) {
        return std::any_of(list.begin(), list.end(), [&](const AgentMessage &m) { return m.id == id; });
    };
    const QList<Write> writes{
        {"add", [&] { storeRow(QStringLiteral("emp-1"), QStringLiteral("c"), 4); },
         [&](const QList<AgentMessage> &l) { return has(l, QStringLiteral("c")); }},
        {"status by uuid",
         [&] { base::test::wait(store().updateMessageStatus(dev, QStringLiteral("c"), MessageStatus::failed)); },
         [](const QList<AgentMessage> &l) { return l.last().status == QStringLiteral("failed"); }},
        {"read mark", [&] { base::test::wait(store().markAsReadInDb(dev, QStringLiteral("emp-1"))); },
         [](const QList<AgentMessage> &l) { return l.first().metadata && l.first().metadata->value("isRead", false); }},
        {"soft delete", [&] { base::test::wait(store().softDeleteMessage(dev, QStringLiteral("a"))); },
         [&](const QList<AgentMessage> &l) { return !has(l, QStringLiteral("a")); }},
        {"hard delete", [&] { base::test::wait(store().hardDeleteMessage(QStringLiteral("b"))); },
         [&](const QList<AgentMessage> &l) { return !has(l, QStringLiteral("b")); }},
        {"session cleared", [&] { base::test::wait(store().deleteMessages(dev, QStringLiteral("emp-1"))); },
         [](const QList<AgentMessage> &l) { return l.isEmpty(); }},
    };
    QList<AgentMessage> last = first;
    for (const Write &w : writes) {
        w.write();
        const QList<AgentMessage> now = base::test::wait(proxy.getMessages());
        // Holding last keeps the old storage alive, so a new list cannot get the same address by
        // chance. Empty lists are exempt, since they may share storage without being the same
        // result.
        EXPECT_FALSE(now.isSharedWith(last) && !now.isEmpty()) << w.what;
        EXPECT_TRUE(w.seen(now)) << w.what;
        last = now;
    }
}

// The page can come from a limited read or from the end of the kept list, and both must agree. The
// order of calls matters: the first page is read before getMessages, which would leave a copy
// behind.
TEST_F(CachedAgentProxyTest, TheNewestPageIsTheTailOfTheWholeListWhetherReadFromTheStoreOrTheKeptCopy)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    // Numbers are padded to two digits, m01 to m12, with one second between neighbours.
    for (int seq = 1; seq <= 12; ++seq)
        storeRow(QStringLiteral("emp-1"), QStringLiteral("m%1").arg(seq, 2, 10, QLatin1Char('0')), seq);
    storeRow(QStringLiteral("emp-2"), QStringLiteral("other"), 13);
    // The newest row is deleted on purpose. A limited read that took four rows first and dropped
    // the deleted one afterwards would return three.
    base::test::wait(store().softDeleteMessage(QStringLiteral("dev-b"), QStringLiteral("m12")));
    const auto ids = [](const QList<AgentMessage> &list) {
        QStringList out;
        for (const AgentMessage &m : list)
            out << m.id;
        return out;
    };
    // Nothing kept yet: a limited read of the store.
    const QStringList fromStore = ids(base::test::wait(proxy.getNewestMessages(4)));
    const QStringList whole = ids(base::test::wait(proxy.getMessages()));
    ASSERT_EQ(whole.size(), 11);
    // Of the 11 rows m01 to m11, mid(7) leaves m08 to m11, the four newest in ascending order.
    EXPECT_EQ(fromStore, whole.mid(7));
    // The kept copy is current now: its tail, and a page larger than the session is all of it.
    EXPECT_EQ(ids(base::test::wait(proxy.getNewestMessages(4))), whole.mid(7));
    EXPECT_EQ(ids(base::test::wait(proxy.getNewestMessages(50))), whole);
    EXPECT_TRUE(base::test::wait(proxy.getNewestMessages(0)).isEmpty());
}

} // namespace
} // namespace agent

namespace agent {
namespace {

// After a write the proxy may patch its kept list with the rows written instead of reading the
// session again. For each kind of write the patched list is compared with the one a new proxy
// reads in full, so a mistake in merging shows as a difference.
TEST_F(CachedAgentProxyTest, AReadAfterWritesTakesOnlyTheRowsWrittenAndListsWhatAWholeReadLists)
{
    FakeRemoteAgent &remote = newRemote();
    test::FakeTimerHub hub;
    CachedAgentProxy &proxy = remoteProxy(remote, hub);
    // Seqs go in steps of ten, so a later row can be placed between two others: m2b with 25 falls
    // between m2 at 20 and m3 at 30.
    for (int i = 1; i <= 5; ++i)
        storeRow(QStringLiteral("emp-1"), QStringLiteral("m%1").arg(i), i * 10);
    ASSERT_EQ(base::test::wait(proxy.getMessages()).size(), 5);

    const QString dev = QStringLiteral("dev-b");
    const auto edited = [&](const QString &id, const QString &content) {
        ChatMessage row = *base::test::wait(store().getMessage(id));
        row.content = content;
        base::test::wait(store().updateMessage(dev, row));
    };
    struct Write
    {
        const char *what;
        std::function<void()> write;
        // Whether the store can tell which rows a write touched. It cannot for the read mark and
        // the session clear, which act on a whole session, and then a full read is needed.
        bool namesItsRows;
    };
    // The writes add up, and their order is part of the test. The row added after the read mark
    // checks that patching works again once a full read has taken place.
    const QList<Write> writes{
        {"added at the end", [&] { storeRow(QStringLiteral("emp-1"), QStringLiteral("m6"), 60); }, true},
        {"added between by time", [&] { storeRow(QStringLiteral("emp-1"), QStringLiteral("m2b"), 25); }, true},
        {"edited in place", [&] { edited(QStringLiteral("m3"), QStringLiteral("改过的内容")); }, true},
        {"status by uuid",
         [&] { base::test::wait(store().updateMessageStatus(dev, QStringLiteral("m4"), MessageStatus::failed)); },
         true},
        {"soft delete", [&] { base::test::wait(store().softDeleteMessage(dev, QStringLiteral("m1"))); }, true},
        {"hard delete", [&] { base::test::wait(store().hardDeleteMessage(QStringLiteral("m5"))); }, true},
        {"another session", [&] { storeRow(QStringLiteral("emp-2"), QStringLiteral("x1"), 70); }, true},
        {"read mark", [&] { base::test::wait(store().markAsReadInDb(dev, QStringLiteral("emp-1"))); }, false},
        {"added after a whole read", [&] { storeRow(QStringLiteral("emp-1"), QStringLiteral("m7"), 80); }, true},
        {"session cleared", [&] { base::test::wait(store().deleteMessages(dev, QStringLiteral("emp-1"))); }, false},
    };
    // Reduces a message to id, content, status and read flag, the parts the writes above change.
    // Order counts as well, because the lists are compared entry by entry.
    const auto summary = [](const QList<AgentMessage> &list) {
        QStringList out;
        for (const AgentMessage &m : list)
            out << m.id + u'|' + m.content.value_or(QString()) + u'|' + m.status.value_or(QString()) + u'|'
                       + (m.metadata && m.metadata->value("isRead", false) ? u'r' : u'-');
        return out;
    };
    for (const Write &w : writes) {
        // Taken before the write, so that the question below covers this write and none of the
        // earlier ones.
        const quint64 before = MessageStore::writeCount();
        w.write();
        // A write to another session also has a value: the store knows its rows, and this
        // session's list simply does not change.
        EXPECT_EQ(MessageStore::rowsWrittenSince(QStringLiteral("emp-1"), before).has_value(), w.namesItsRows)
            << w.what;
        const QList<AgentMessage> taken = base::test::wait(proxy.getMessages());
        // A proxy that never read the session reads it whole.
        CachedAgentProxy &fresh = remoteProxy(remote, hub);
        EXPECT_EQ(summary(taken), summary(base::test::wait(fresh.getMessages()))) << w.what;
    }
}

} // namespace
} // namespace agent
