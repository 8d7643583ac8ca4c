/*
 * Runs an agent, its chat adapter and the device's message store through whole turns against a
 * scripted chat client, and checks what listeners hear and what is stored. Most tests script
 * client->turns, send messages and then wait. Events pile up in full in one list and in short form
 * in a story, which takeStory settles, returns and empties, so an expected story covers just the
 * stretch since the previous take. Tests that stop a reply halfway hold the client's turn open,
 * then release or abort it. Teardown lets go in a fixed order: pending writes, agent, adapter,
 * store service, database.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/persistence/stores/file_operation_store.h"
#include "agent/src/persistence/stores/message_store.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/core/core_test_support.h"
#include "agent/tests/core/gated_chat_client.h"
#include "agent/src/agent/impl/message_read_state.h"
#include "agent/src/service/scheduled_task_manager.h"

#include "base/pending_work.h"
#include "base/testing/wait.h"

#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/permission_path.h"

#include <QSemaphore>
#include <QTimer>

#include <gtest/gtest.h>

namespace agent {
namespace {

using Json = base::Json;
// Some tests compare against the bare strings "dev-1" and "emp-1" in event data, so these values
// and those literals have to change together.
const QString kDevice = QStringLiteral("dev-1");
const QString kEmployee = QStringLiteral("emp-1");

// Type and role stay at their defaults. An empty id is allowed: sendMessage then makes up a random
// UUID, which one test relies on.
MessageInput text(const QString &content, const QString &id)
{
    MessageInput input;
    input.content = content;
    input.id = id;
    return input;
}

// The request offers the single option "a". The agent hands back the given answer as it is, so
// tests may also reply with "b".
AgentConfirmRequest confirmRequest(const QString &id)
{
    AgentConfirmRequest request;
    request.requestId = id;
    request.title = QStringLiteral("标题");
    request.message = QStringLiteral("选一个");
    request.options = {ConfirmOption{QStringLiteral("a"), QStringLiteral("甲"), std::nullopt}};
    return request;
}

// Holds one client, one adapter and one agent for a test. The recorded lists fill for the whole
// test unless the test empties them, so an index into events counts from the start of the test,
// not from the last takeStory.
class AgentFixture : public test::AgentDbTest
{
protected:
    // The store service is reset before makeAgent asks for this device's instance, so no test
    // inherits the previous one's. The client is made here and not in makeAgent, so a simulated
    // restart in mid-test keeps the same client and its call count.
    void SetUp() override
    {
        AgentDbTest::SetUp();
        initManager(kDevice);
        MessageStoreServiceImpl::resetForTesting();
        client = std::make_shared<test::GatedChatClient>();
        makeAgent();
    }

    // An adapter and an agent over the device's store, as a launch makes them.
    void makeAgent()
    {
        adapter = std::make_shared<LlmChatAdapter>();
        // This sleeper returns at once, so a delay the adapter takes through it costs no real
        // time.
        adapter->setSleeper([](int) -> QCoro::Task<void> { co_return; });
        adapter->configurePersistence(kDevice, &MessageStoreServiceImpl::getInstance(kDevice));
        adapter->setChatCapability(client, std::nullopt);
        agent = std::make_unique<AgentImpl>(adapter, kDevice, kEmployee);
        // The agent is initialized before the listeners are connected, so anything it emits while
        // starting up is not recorded and expected stories begin with the test's own first action.
        base::test::wait(agent->initialize(kEmployee));
        // Without a context object the lambdas run directly in the emitting call, so the recorded
        // order is the order of emission. They capture the fixture, so they must not fire once its
        // lists are gone.
        QObject::connect(agent.get(), &IAgent::onEvent, [this](const AgentEvent &event) { record(event); });
        QObject::connect(agent.get(), &IAgent::onStateChanged,
                         [this](const AgentStateSnapshot &snapshot) { snapshots << snapshot; });
    }

    void TearDown() override
    {
        // Store writes run behind; the service they write through goes with the test.
        base::test::wait(adapter->sessionMemory().waitForPendingWrites());
        // A test may already have destroyed the agent itself, hence the check. Disposing twice is
        // harmless, so tests that disposed but kept the agent pass through here too.
        if (agent)
            base::test::wait(agent->dispose());
        // The agent has to go here and not with the fixture: the recorded lists are declared after
        // it and would be destroyed first, while its listeners still write to them. The adapter
        // stays until things have settled, since the agent works on top of it.
        agent.reset();
        test::settle();
        adapter.reset();
        MessageStoreServiceImpl::resetForTesting();
        AgentDbTest::TearDown();
    }

    // The events that tell the run's story, compactly.
    void record(const AgentEvent &event)
    {
        // The full event is kept whatever its type, so those the story skips can still be found
        // through eventsOf.
        events << event;
        const Json &d = event.data;
        switch (event.type) {
        case AgentEventType::agentStatusChanged:
            story << QStringLiteral("state:") + QString::fromStdString(d["status"]);
            break;
        case AgentEventType::messageStatusChanged:
            // Gives "msg:m1:completed", or "msg:m1:processing(retryEnded)" when the key is there.
            // The presence of the key counts, not its value.
            story << QStringLiteral("msg:%1:%2%3")
                         .arg(QString::fromStdString(d["messageId"]), QString::fromStdString(d["status"]),
                              d.contains("retryEnded") ? QStringLiteral("(retryEnded)") : QString());
            break;
        case AgentEventType::messageStarted:
            story << QStringLiteral("started:") + QString::fromStdString(d["messageId"]);
            break;
        // Text pieces and token counts stay out of the story, so an expected sequence does not
        // depend on how a reply is cut up. Tests read them from events instead.
        case AgentEventType::streamDelta:
        case AgentEventType::tokenUsageUpdated:
            break;
        default:
            story << agentEventTypeName(event.type);
        }
    }

    // Settles first, so events still on their way belong to this take and do not leak into the
    // next. The exchange leaves the story empty, while events and snapshots are untouched.
    std::string takeStory()
    {
        test::settle();
        return test::storyOf(std::exchange(story, {}));
    }

    // The idle status alone is not enough: between an interrupted message and the next queued one
    // the agent reports idle for a moment. The wait therefore also asks for no current message, an
    // empty queue and an adapter that has stopped streaming.
    void waitIdle()
    {
        test::waitUntil([this] {
            return agent->status() == AgentStatus::idle && !agent->processor()->currentMessageId()
                   && agent->processor()->queueLength() == 0 && !adapter->isStreaming();
        });
        test::settle();
    }

    // Searches everything recorded, in order of emission, including events whose story was already
    // taken. Callers use last() for the newest, or clear events beforehand.
    QList<AgentEvent> eventsOf(AgentEventType type) const
    {
        QList<AgentEvent> found;
        for (const AgentEvent &e : events)
            if (e.type == type)
                found << e;
        return found;
    }

    std::shared_ptr<test::GatedChatClient> client;
    std::shared_ptr<LlmChatAdapter> adapter;
    std::unique_ptr<AgentImpl> agent;
    QList<AgentEvent> events;
    QList<AgentStateSnapshot> snapshots;
    QStringList story;
};

// No turns are scripted, so the client gives its default reply: one piece of text with 10 input
// and 5 output tokens, which makes the 15 checked below.
TEST_F(AgentFixture, ATurnReportsQueuedProcessingCompletedAndStoresItsTokens)
{
    EXPECT_EQ(base::test::wait(agent->sendMessage(text(QStringLiteral("你好"), QStringLiteral("m1")))),
              QStringLiteral("m1"));
    waitIdle();
    // Processing is told twice: when the message is picked up, and again marked retryEnded just
    // before streaming, even though nothing was retried.
    EXPECT_EQ(takeStory(), test::storyOf({"msg:m1:queued", "state:processing", "msg:m1:processing", "started:m1",
                                        "msg:m1:processing(retryEnded)", "state:streaming", "msg:m1:completed",
                                        "state:idle"}));
    for (const AgentEvent &event : events) {
        EXPECT_EQ(event.employeeId, kEmployee);
        EXPECT_FALSE(event.fromDeviceId);
    }
    const AgentEvent completed = eventsOf(AgentEventType::messageStatusChanged).last();
    // The whole object is compared, so an added key fails the test too. The content is the user's
    // own text, not the reply.
    EXPECT_EQ(completed.data, (Json{{"messageId", "m1"}, {"status", "completed"}, {"role", "user"},
                                    {"type", "text"}, {"content", "你好"}}));
    ASSERT_EQ(eventsOf(AgentEventType::streamDelta).size(), 1);
    EXPECT_EQ(eventsOf(AgentEventType::streamDelta)[0].data, (Json{{"content", "好的"}}));
    const AgentEvent usage = eventsOf(AgentEventType::tokenUsageUpdated).value(0);
    EXPECT_EQ(usage.data["messageId"], "m1");
    EXPECT_EQ(usage.data["sessionUsage"]["promptTokens"], 10);

    // One snapshot per status change, each mirrored by agentStatusChanged.
    ASSERT_EQ(snapshots.size(), 3);
    EXPECT_EQ(snapshots[0].status, AgentStatus::processing);
    EXPECT_EQ(snapshots[0].currentProcessingMessageId, QStringLiteral("m1"));
    EXPECT_EQ(eventsOf(AgentEventType::agentStatusChanged).size(), 3);

    // The turn's tokens are kept on the user message that started it, so looking up m1 is enough
    // to find them.
    MessageStore store(DatabaseManager::getInstance(kDevice));
    const std::optional<ChatMessage> stored = base::test::wait(store.find(QStringLiteral("m1")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->inputTokens, 10);
    EXPECT_EQ(stored->outputTokens, 5);
    // Two separate ways to the same total: the agent's running session count, and a sum taken from
    // the store.
    EXPECT_EQ(agent->getSessionTokenUsage().totalTokens, 15);
    EXPECT_EQ(base::test::wait(agent->getTokenUsageFromStore(kEmployee)).totalTokens, 15);
}

// After a restart the agent's session total goes on from what the stored
// messages already hold, as the chat header showed it before the next turn.
TEST_F(AgentFixture, SessionTokensAfterARestartGoOnFromTheStoredTurns)
{
    base::test::wait(agent->sendMessage(text(QStringLiteral("你好"), QStringLiteral("m1"))));
    waitIdle();
    // The next agent gets a new adapter that knows just what was stored, so the writes that run
    // behind must be finished before this one is dropped.
    base::test::wait(adapter->sessionMemory().waitForPendingWrites());
    base::test::wait(agent->dispose());
    agent.reset();
    test::settle();

    // Cleared so that value(0) further down finds m2's usage and not the one left over from m1.
    events.clear();
    makeAgent();
    // The total is there before any new turn has run, so these 15 tokens can only come from the
    // stored m1.
    EXPECT_EQ(base::test::wait(agent->getSessionTokenUsageAsync()).totalTokens, 15);

    base::test::wait(agent->sendMessage(text(QStringLiteral("再来"), QStringLiteral("m2"))));
    waitIdle();
    const AgentEvent usage = eventsOf(AgentEventType::tokenUsageUpdated).value(0);
    EXPECT_EQ(usage.data["messageId"], "m2");
    // The session count goes on from the stored 15 and adds the new turn's 15, giving 30, while
    // messageUsage covers m2 alone and stays at 15.
    EXPECT_EQ(usage.data["sessionUsage"]["totalTokens"], 30);
    EXPECT_EQ(usage.data["messageUsage"]["totalTokens"], 15);
    EXPECT_EQ(agent->getSessionTokenUsage().totalTokens, 30);
    EXPECT_EQ(base::test::wait(agent->getTokenUsageFromStore(kEmployee)).totalTokens, 30);
}

TEST_F(AgentFixture, InterruptMidStreamStartsTheQueuedMessage)
{
    // The first turn sends one piece and is then held open, so m1 is surely still streaming when
    // m2 arrives. The second has no hold and runs to its end by itself.
    client->turns = {{{QStringLiteral("半句")}, true}, {{QStringLiteral("第二条的回答")}}};
    base::test::wait(agent->sendMessage(text(QStringLiteral("一"), QStringLiteral("m1"))));
    ASSERT_TRUE(test::waitUntil([this] { return agent->status() == AgentStatus::streaming; }));
    base::test::wait(agent->sendMessage(text(QStringLiteral("二"), QStringLiteral("m2"))));
    takeStory();
    EXPECT_EQ(agent->getStateSnapshot().queuedMessageIds, (QStringList{"m2"}));

    base::test::wait(agent->interrupt());
    // When interrupt returns, the queue has already moved on: m2 is current without a further
    // call.
    EXPECT_EQ(agent->processor()->currentMessageId(), QStringLiteral("m2"));
    waitIdle();
    // The stop waits for m1's model call to end, so its end is told before the next message starts.
    EXPECT_EQ(takeStory(), test::storyOf({"msg:m1:processing(retryEnded)", "msg:m1:interrupted", "state:idle",
                                         "state:processing", "msg:m2:processing",
                                        "started:m2", "msg:m2:processing(retryEnded)", "state:streaming",
                                        "msg:m2:completed", "state:idle"}));
    EXPECT_TRUE(agent->getCallingToolIds().isEmpty());
}

// The same call ends in two ways. A message still in the queue is told as revoked and leaves the
// history, while the one being processed is stopped and told as interrupted.
TEST_F(AgentFixture, RevokingAQueuedMessageAndTheRunningOne)
{
    client->turns = {{{QStringLiteral("慢")}, true}};
    base::test::wait(agent->sendMessage(text(QStringLiteral("一"), QStringLiteral("m1"))));
    base::test::wait(agent->sendMessage(text(QStringLiteral("二"), QStringLiteral("m2"))));
    takeStory();
    base::test::wait(agent->revokeMessage(QStringLiteral("m2")));
    EXPECT_EQ(takeStory(), test::storyOf({"msg:m2:revoked"}));
    QStringList ids;
    for (const AgentMessage &m : base::test::wait(agent->getSessionMessages()))
        ids << m.id;
    EXPECT_FALSE(ids.contains(QStringLiteral("m2")));

    base::test::wait(agent->revokeMessage(QStringLiteral("m1")));
    waitIdle();
    EXPECT_EQ(takeStory(), test::storyOf({"msg:m1:processing(retryEnded)", "msg:m1:interrupted", "state:idle"}));
    // One call, made for m1: the revoked m2 never reached the model.
    EXPECT_EQ(client->calls, 1);
    // An id the agent does not know is accepted quietly; a throw here would fail the test.
    base::test::wait(agent->revokeMessage(QStringLiteral("never-seen")));
}

TEST_F(AgentFixture, TwoConfirmationsBlockOneRunUntilBothAreAnswered)
{
    client->turns = {{{QStringLiteral("想问")}, true}};
    base::test::wait(agent->sendMessage(text(QStringLiteral("一"), QStringLiteral("m1"))));
    ASSERT_TRUE(test::waitUntil([this] { return agent->status() == AgentStatus::streaming; }));
    takeStory();
    AgentConfirmRequest first = confirmRequest(QStringLiteral("confirm_1"));
    AgentConfirmRequest second = first;
    second.requestId = QStringLiteral("confirm_2");
    // A QCoro task starts running when it is called, not when it is awaited. Both requests are
    // therefore open before either answer is waited for, and the status can be checked straight
    // away.
    auto firstAnswer = agent->onConfirmRequest(first);
    auto secondAnswer = agent->onConfirmRequest(second);
    EXPECT_EQ(agent->status(), AgentStatus::waitingPermission);
    // With several requests open, the one asked first is reported as pending. Once it is answered
    // the next takes its place.
    EXPECT_EQ(agent->getPendingConfirmRequest()->requestId, QStringLiteral("confirm_1"));

    base::test::wait(agent->respondToConfirm(QStringLiteral("confirm_1"), QStringLiteral("a")));
    EXPECT_EQ(base::test::wait(std::move(firstAnswer)), QStringLiteral("a"));
    EXPECT_EQ(agent->status(), AgentStatus::waitingPermission);
    EXPECT_EQ(agent->getPendingConfirmRequest()->requestId, QStringLiteral("confirm_2"));

    test::ConsoleCapture console;
    // This request has already been answered, so the late reply is logged and dropped. It neither
    // changes the first answer nor touches confirm_2, and it adds no confirmResponse to the story
    // below.
    base::test::wait(agent->respondToConfirm(QStringLiteral("confirm_1"), QStringLiteral("again")));
    EXPECT_TRUE(console.contains(QStringLiteral("respondToConfirm: 未找到待处理的确认请求: confirm_1")));
    base::test::wait(agent->respondToConfirm(QStringLiteral("confirm_2"), QStringLiteral("b")));
    EXPECT_EQ(base::test::wait(std::move(secondAnswer)), QStringLiteral("b"));
    // The run was streaming when the questions came, yet it goes on as processing once the last
    // one is answered.
    EXPECT_EQ(agent->status(), AgentStatus::processing);
    EXPECT_FALSE(agent->getPendingConfirmRequest());
    // The second request adds no second waitingPermission, and the first answer no state change:
    // the state moves when the first question opens and when the last one closes.
    EXPECT_EQ(takeStory(), test::storyOf({"state:waitingPermission", "confirmRequest", "confirmRequest",
                                        "confirmResponse", "confirmResponse", "state:processing"}));
    EXPECT_EQ(eventsOf(AgentEventType::confirmResponse)[1].data,
              (Json{{"requestId", "confirm_2"}, {"selectedOption", "b"}}));
    // The client's turn is still held open, so without this the run would not finish and waitIdle
    // could not succeed.
    client->release();
    waitIdle();
}

TEST_F(AgentFixture, ClearingTheSessionFailsOpenConfirmationsAndEmptiesTheConversation)
{
    client->turns = {{{QStringLiteral("想问")}, true}};
    base::test::wait(agent->sendMessage(text(QStringLiteral("一"), QStringLiteral("m1"))));
    ASSERT_TRUE(test::waitUntil([this] { return client->holding; }));
    // The task is kept and not awaited here, because nobody answers this question: clearing the
    // session is what ends it, with an error.
    auto answer = agent->onConfirmRequest(confirmRequest(QStringLiteral("c1")));
    base::test::wait(agent->clearCurrentSession());
    try {
        base::test::wait(std::move(answer));
        ADD_FAILURE() << "the confirmation was not failed";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Session cleared"));
    }
    EXPECT_FALSE(agent->getPendingConfirmRequest());
    waitIdle();
    EXPECT_TRUE(base::test::wait(agent->getSessionMessages()).isEmpty());
    const std::string told = takeStory();
    // The whole sequence is not fixed here, just that m1 is told as interrupted and that
    // sessionCleared comes last, after the stop.
    EXPECT_NE(told.find("msg:m1:interrupted"), std::string::npos) << told;
    EXPECT_TRUE(told.ends_with("sessionCleared")) << told;
    EXPECT_EQ(eventsOf(AgentEventType::sessionCleared)[0].data, (Json{{"employeeId", "emp-1"}}));
}

TEST_F(AgentFixture, DisposeDuringARunLeavesNoCallbackFiring)
{
    client->turns = {{{QStringLiteral("说到一半")}, true}};
    base::test::wait(agent->sendMessage(text(QStringLiteral("一"), QStringLiteral("m1"))));
    // With m1 held open, m2 stays queued, so disposal meets a running message, a waiting one and
    // an open question all at once.
    base::test::wait(agent->sendMessage(text(QStringLiteral("二"), QStringLiteral("m2"))));
    ASSERT_TRUE(test::waitUntil([this] { return client->holding; }));
    auto answer = agent->onConfirmRequest(confirmRequest(QStringLiteral("c1")));
    takeStory();
    base::test::wait(adapter->sessionMemory().waitForPendingWrites());
    base::test::wait(agent->dispose());
    // The second disposal must do nothing, and the single state:disposed below shows that it tells
    // nothing either.
    base::test::wait(agent->dispose());
    // No interrupted or revoked is told for m1 or m2. The waiting confirmation still ends, with a
    // StateError, so its caller does not hang.
    EXPECT_EQ(takeStory(), test::storyOf({"state:disposed"}));
    EXPECT_EQ(agent->status(), AgentStatus::disposed);
    EXPECT_THROW(base::test::wait(std::move(answer)), StateError);

    // The aborted model call ends the turn on the adapter; nothing reaches the listeners.
    const int before = int(events.size());
    // The test never releases the client, so the held call ends because the disposal aborted it.
    // The event count is compared after that end, when a late callback would have shown up.
    ASSERT_TRUE(test::waitUntil([this] { return !client->holding; }));
    test::settle();
    EXPECT_EQ(int(events.size()), before);
    // Once disposed, the agent answers these calls with no id instead of throwing, so a scheduled
    // task that comes late gets a plain refusal.
    EXPECT_EQ(base::test::wait(agent->injectReminderMessage(QStringLiteral("提醒"), QStringLiteral("t"),
                                                            QStringLiteral("n"))),
              std::nullopt);
    EXPECT_EQ(base::test::wait(agent->triggerSystemTask(QStringLiteral("做事"), QStringLiteral("n"))), std::nullopt);
    EXPECT_EQ(client->calls, 1);

    // Destroying the agent while the adapter lives on leaves its hooks silent too.
    agent.reset();
    // The adapter is shared and may outlive the agent, so the agent has to empty the hooks it set
    // there. One left behind would call into a destroyed object.
    EXPECT_FALSE(bool(adapter->onTextDelta));
    test::settle();
}

// A chat deleted while its reply streams: its stop is under way when the agent
// is disposed and destroyed from inside a nested wait, as the page's removal
// runs, and the stop ends there, before the processor the disposal let go is
// deleted. Nothing of the processor reaches the gone agent, and no exit waits
// on its turn.
TEST_F(AgentFixture, AnAgentDestroyedWhileItsStopWaitsIsNotReachedWhenTheStopEnds)
{
    client->turns = {{{QStringLiteral("说到一半")}, true}};
    // Keeps the model call open even after it is aborted. The interrupt then has to wait until
    // release, which opens the gap in which the agent is destroyed.
    client->lingerOnAbort = true;
    base::test::wait(agent->sendMessage(text(QStringLiteral("一"), QStringLiteral("m1"))));
    ASSERT_TRUE(test::waitUntil([this] { return agent->status() == AgentStatus::streaming; }));
    base::test::wait(adapter->sessionMemory().waitForPendingWrites());
    // Shows that a running reply is listed under this name, so finding it gone at the end of the
    // test means something.
    ASSERT_TRUE(base::PendingWork::pending().contains(QStringLiteral("employee reply")));
    takeStory();

    bool stopped = false;
    // The lambda captures nothing and takes the task as a parameter, so the task moves into the
    // coroutine's own frame and lives through the suspension. The flag is a reference and has to
    // outlive the coroutine.
    const auto watch = [](QCoro::Task<void> stop, bool &done) -> QCoro::Task<void> {
        co_await std::move(stop);
        done = true;
    };
    QCoro::Task<void> watching = watch(agent->interrupt(), stopped);
    ASSERT_TRUE(client->holding) << "the stop waits for the model call to end";
    // A QPointer turns null when its object is deleted, so it can tell later whether the processor
    // is still there without keeping it alive.
    QPointer<MessageProcessor> processor = agent->processor();
    bool processorLivedPastTheStop = false;
    bool removed = false;
    // The timer fires inside the waitUntil below, so the waits in this lambda are nested in
    // another one. It uses the test's locals by reference, which holds because the test does not
    // go on until removed is set.
    QTimer::singleShot(0, [&] {
        QCoro::Task<void> disposing = agent->dispose();
        // The order matters: disposal starts, the agent is destroyed while its stop still waits,
        // and only then is the model call let go. The stop thus finishes with no agent left to
        // report to.
        agent.reset();
        client->release();
        test::waitUntil([&] { return stopped; });
        // Read before the disposal is awaited, so it records whether the processor was still there
        // at the moment the stop ended.
        processorLivedPastTheStop = !processor.isNull();
        base::test::wait(std::move(disposing));
        removed = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return removed; }));
    base::test::wait(std::move(watching));
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(processorLivedPastTheStop) << "the stop ended before the processor went";
    ASSERT_TRUE(test::waitUntil([this] { return !client->holding; }));
    test::settle();
    EXPECT_FALSE(base::PendingWork::pending().contains(QStringLiteral("employee reply")));
    EXPECT_EQ(takeStory(), test::storyOf({"state:disposed"}));
}

TEST_F(AgentFixture, RetryReportsBecomeStateAndEvents)
{
    client->turns = {{{QStringLiteral("等")}, true}};
    base::test::wait(agent->sendMessage(text(QStringLiteral("一"), QStringLiteral("m1"))));
    ASSERT_TRUE(test::waitUntil([this] { return agent->status() == AgentStatus::streaming; }));
    takeStory();
    // Drops the snapshots of the normal start, so index 0 below is the first retry report.
    snapshots.clear();

    RetryStatus retry{true, 1, 3, 2000, QStringLiteral("超时"), std::nullopt, std::nullopt, std::nullopt};
    agent->_handleRetryStatusChanged(retry);
    retry.attempt = 2;
    agent->_handleRetryStatusChanged(retry); // the same error is not collected twice
    ASSERT_EQ(snapshots.size(), 2);
    EXPECT_EQ(snapshots[0].status, AgentStatus::retrying);
    EXPECT_EQ(snapshots[1].retryProgress->attempt, 2);
    EXPECT_EQ(snapshots[1].retryProgress->errors, (QStringList{"超时"}));
    const AgentEvent retrying = eventsOf(AgentEventType::llmRetrying).last();
    EXPECT_EQ(retrying.data["messageId"], "m1");
    EXPECT_EQ(retrying.data["errors"], Json::array({"超时"}));
    EXPECT_TRUE(retrying.data.contains("nextRetryAt"));
    EXPECT_EQ(retrying.data["retryProgress"]["attempt"], 2);

    // A final failure with two errors and no attempt counts the errors.
    agent->_handleRetryStatusChanged(RetryStatus{false, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                 QStringList{"超时", "拒绝"}, std::nullopt, std::nullopt});
    // The failed retry leaves the status at streaming, since the held turn is still open. With no
    // attempt number given, the two errors make the attempt 2, and the last of them becomes the
    // current error.
    EXPECT_EQ(agent->status(), AgentStatus::streaming);
    EXPECT_EQ(snapshots.last().retryProgress->attempt, 2);
    EXPECT_EQ(snapshots.last().retryProgress->error, QStringLiteral("拒绝"));
    const AgentEvent ended = eventsOf(AgentEventType::messageStatusChanged).last();
    EXPECT_EQ(ended.data["status"], "processing");
    EXPECT_EQ(ended.data["error"], "拒绝");
    EXPECT_TRUE(ended.data["retryEnded"].get<bool>());
    EXPECT_TRUE(ended.data.contains("retryProgress"));
    // Each retry report gives three entries: the state, the message, then llmRetrying. The final
    // one tells streaming twice before the message's own retryEnded.
    EXPECT_EQ(takeStory(), test::storyOf({"state:retrying", "msg:m1:retrying", "llmRetrying", "state:retrying",
                                        "msg:m1:retrying", "llmRetrying", "state:streaming", "state:streaming",
                                        "msg:m1:processing(retryEnded)"}));
    client->release();
    waitIdle();

    // With no message current a plain end broadcasts nothing.
    takeStory();
    agent->_handleRetryStatusChanged(RetryStatus{});
    EXPECT_EQ(takeStory(), test::storyOf({}));
}

TEST_F(AgentFixture, ContextAndProjectOperations)
{
    EXPECT_FALSE(agent->getProviderConfig());
    EXPECT_FALSE(agent->getCurrentContext());
    base::test::wait(agent->setContext(Json{{"systemPrompt", "你是助手"}}));
    // The second call merges into the context and does not replace it: systemPrompt stays and
    // language is added.
    base::test::wait(agent->setContext(Json{{"language", "中文"}}));
    EXPECT_EQ(*agent->getCurrentContext(), (Json{{"systemPrompt", "你是助手"}, {"language", "中文"}}));

    ProjectData project;
    project.projectUuid = QStringLiteral("p-1");
    project.projectName = QStringLiteral("项目");
    project.workPath = QStringLiteral("/tmp/p");
    base::test::wait(agent->setProject(project));
    EXPECT_EQ(agent->getCurrentProjectUuid(), QStringLiteral("p-1"));
    // Reads need no question inside the project's folder, and only there.
    EXPECT_EQ(agent->permissionManager().scope().workingFolder, PermissionPath::canonical(QStringLiteral("/tmp/p")));
    base::test::wait(agent->setProject(std::nullopt));
    EXPECT_NE(agent->permissionManager().scope().workingFolder, PermissionPath::canonical(QStringLiteral("/tmp/p")));
    // Project and context are kept apart, so dropping the project leaves the context as it was.
    EXPECT_EQ(*agent->getCurrentContext(), (Json{{"systemPrompt", "你是助手"}, {"language", "中文"}}));
    EXPECT_FALSE(agent->getCurrentProjectUuid());
    base::test::wait(agent->clearContext());
    EXPECT_FALSE(agent->getCurrentContext());

    QList<Json> payloads;
    for (const AgentEvent &e : eventsOf(AgentEventType::configChanged))
        payloads << e.data;
    // A context event carries just the part passed to that call, not the merged result, so a
    // listener has to merge for itself. The cleared events carry no data beyond type and action.
    EXPECT_EQ(payloads, (QList<Json>{
                            Json{{"configType", "context"}, {"action", "updated"}, {"contextData", {{"systemPrompt", "你是助手"}}}},
                            Json{{"configType", "context"}, {"action", "updated"}, {"contextData", {{"language", "中文"}}}},
                            Json{{"configType", "project"}, {"action", "updated"}, {"projectData", project.toMap()}},
                            Json{{"configType", "project"}, {"action", "cleared"}},
                            Json{{"configType", "context"}, {"action", "cleared"}},
                        }));
}

// Gives a configuration that setProvider accepts. The test below takes away its key and model to
// get one that is rejected.
ProviderConfig providerWithKey(const QString &key)
{
    ProviderConfig config;
    config.provider = LLMProvider::openai;
    config.model = QStringLiteral("gpt-4o");
    config.apiKey = key;
    config.baseUrl = QStringLiteral("http://127.0.0.1:9/v1");
    return config;
}

TEST_F(AgentFixture, SetProviderWaitsForASendMessageThatHoldsTheLock)
{
    // Capturing starts before the key is handed over, so the check further down covers every line
    // logged while it is set.
    test::ConsoleCapture console;
    MessageInput file = text(QStringLiteral("报告.pdf"), QStringLiteral("f1"));
    file.type = QStringLiteral("file");
    // The file message waits for its store write inside the lock; the file's
    // thread is held, so the write cannot be over before the call returns.
    QSemaphore held;
    // Keeps the database thread busy until the semaphore is released. The lambda uses held by
    // reference, so the task has to be finished before held goes out of scope, which the wait
    // below makes sure of.
    auto holding = DatabaseManager::getInstance(kDevice).db().run([&held](SQLite::Database &) { held.acquire(); });
    auto sending = agent->sendMessage(file);
    // Both tasks start at once, but sendMessage already holds the lock, so setProvider stops there
    // and the configuration is still empty on the next line.
    auto configuring = agent->setProvider(providerWithKey(QStringLiteral("sk-very-secret-key")));
    EXPECT_FALSE(agent->getProviderConfig());
    held.release();
    base::test::wait(std::move(holding));
    EXPECT_EQ(base::test::wait(std::move(sending)), QStringLiteral("f1"));
    base::test::wait(std::move(configuring));
    // The order proves the lock: the file message is completed before the configuration changes.
    EXPECT_EQ(takeStory(), test::storyOf({"msg:f1:completed", "configChanged"}));
    ASSERT_TRUE(agent->getProviderConfig());
    EXPECT_EQ(agent->getProviderConfig()->apiKey, QStringLiteral("sk-very-secret-key"));

    // The event carries the key for the device layer; no log line and no text form shows it.
    const AgentEvent changed = eventsOf(AgentEventType::configChanged)[0];
    EXPECT_EQ(changed.data["providerConfig"]["apiKey"], "sk-very-secret-key");
    EXPECT_FALSE(changed.toString().contains(QStringLiteral("sk-very")));
    for (const QString &line : console.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("sk-very"))) << line.toStdString();

    // A rejected configuration fails, publishes nothing and keeps the previous one.
    ProviderConfig bad = providerWithKey(QString());
    bad.apiKey.reset();
    bad.model.clear();
    EXPECT_ANY_THROW(base::test::wait(agent->setProvider(bad)));
    EXPECT_EQ(eventsOf(AgentEventType::configChanged).size(), 1);
    EXPECT_EQ(agent->getProviderConfig()->apiKey, QStringLiteral("sk-very-secret-key"));
}

TEST_F(AgentFixture, SendMessageFixesIdRoleTimeAndType)
{
    // Moves the clock on, so that the time of sending differs clearly from the caller's createdAt
    // of 1000 ms.
    _clock.advanceMs(60'000);
    MessageInput input = text(QStringLiteral("看图"), QString());
    input.type = QStringLiteral("image");
    // The caller's role and creation time are overwritten: the message ends up as a user message
    // stamped with the current time. Its type is kept.
    input.role = QStringLiteral("assistant");
    input.createdAt = base::DateTime::fromMs(1000);
    const QString id = base::test::wait(agent->sendMessage(input));
    EXPECT_FALSE(QUuid::fromString(id).isNull());
    EXPECT_EQ(QUuid::fromString(id).version(), QUuid::Random);
    waitIdle();
    const QList<TrackedMessage> tracked = agent->processor()->allTrackedMessages();
    ASSERT_EQ(tracked.size(), 1);
    EXPECT_EQ(tracked[0].message.id, id);
    EXPECT_EQ(tracked[0].message.role, QStringLiteral("user"));
    EXPECT_EQ(tracked[0].message.type, QStringLiteral("image"));
    EXPECT_EQ(tracked[0].message.createdAt, base::DateTime::now());
    const QList<AgentMessage> history = base::test::wait(agent->getSessionMessages());
    ASSERT_FALSE(history.isEmpty());
    EXPECT_EQ(history[0].id, id);
    // The processor tracks the message as an image, while the conversation history gives the same
    // message back as text.
    EXPECT_EQ(history[0].type, QStringLiteral("text"));

    // A file without metadata: name from the content, size 0, file id the message id; never queued.
    takeStory();
    MessageInput file = text(QStringLiteral("a.bin"), QStringLiteral("f1"));
    file.type = QStringLiteral("file");
    base::test::wait(agent->sendMessage(file));
    const AgentEvent done = eventsOf(AgentEventType::messageStatusChanged).last();
    EXPECT_EQ(done.data["status"], "completed");
    EXPECT_EQ(done.data["type"], "file");
    EXPECT_EQ(done.data["metadata"],
              (Json{{"fileId", "f1"}, {"fileName", "a.bin"}, {"fileSize", 0}, {"fileHash", ""}, {"filePath", ""}}));
    EXPECT_EQ(takeStory(), test::storyOf({"msg:f1:completed"}));
    // The one tracked message is still the image: a file message is stored and told as completed
    // without going through the processor.
    EXPECT_EQ(agent->processor()->allTrackedMessages().size(), 1);

    MessageInput badSize = file;
    badSize.id = QStringLiteral("f2");
    // A file size that is not a number makes sendMessage throw a TypeError.
    badSize.metadata = Json{{"fileSize", "big"}};
    EXPECT_THROW(base::test::wait(agent->sendMessage(badSize)), TypeError);
    // The lock was released: the next call goes through.
    EXPECT_EQ(base::test::wait(agent->sendMessage(text(QStringLiteral("再来"), QStringLiteral("m3")))),
              QStringLiteral("m3"));
    waitIdle();
}

TEST_F(AgentFixture, HistoryPagesAndUserTurns)
{
    struct Stored
    {
        const char *id;
        MessageRole role;
    };
    // Two user turns, the first with an answer and a tool message. The clock moves one second
    // before each, so their order by time is clear.
    const Stored stored[] = {{"u1", MessageRole::user}, {"a1", MessageRole::assistant}, {"t1", MessageRole::tool},
                             {"u2", MessageRole::user}, {"a2", MessageRole::assistant}};
    for (const Stored &s : stored) {
        _clock.advanceMs(1000);
        ChatMessage m = ChatMessage::user(QString::fromLatin1(s.id), kEmployee, QStringLiteral("内容"));
        m.role = s.role;
        adapter->sessionMemory().addMessage(kEmployee, kDevice, m);
    }
    auto ids = [](const QList<AgentMessage> &messages) {
        QStringList out;
        for (const AgentMessage &m : messages)
            out << m.id;
        return out;
    };
    EXPECT_EQ(ids(base::test::wait(agent->getSessionMessagesPaged(0, 2))), (QStringList{"u2", "a2"}));
    // Pages count back from the newest message, and the first number is how many messages to skip,
    // not a page number. Skipping a2 and taking three gives a1, t1, u2, listed oldest first.
    EXPECT_EQ(ids(base::test::wait(agent->getSessionMessagesPaged(1, 3))), (QStringList{"a1", "t1", "u2"}));
    EXPECT_TRUE(base::test::wait(agent->getSessionMessagesPaged(9, 2)).isEmpty());
    EXPECT_THROW(base::test::wait(agent->getSessionMessagesPaged(-1, 2)), std::out_of_range);
    // Counts user messages from the end and returns everything from that one on: 1 starts at u2. A
    // count of 0 acts like 1, and 5, more than there are, returns all five messages.
    EXPECT_EQ(ids(base::test::wait(agent->getSessionMessagesByUserCount(1))), (QStringList{"u2", "a2"}));
    EXPECT_EQ(ids(base::test::wait(agent->getSessionMessagesByUserCount(0))), (QStringList{"u2", "a2"}));
    EXPECT_EQ(ids(base::test::wait(agent->getSessionMessagesByUserCount(5))).size(), 5);
    base::test::wait(agent->removeMessageFromMemory(QStringLiteral("a2")));
    EXPECT_EQ(ids(base::test::wait(agent->getSessionMessagesByUserCount(1))), (QStringList{"u2"}));
    base::test::wait(adapter->sessionMemory().waitForPendingWrites());
}

// The two calls take different paths. A reminder is put into the conversation as a finished
// assistant message, while a system task is queued and answered by the model like a user's
// message.
TEST_F(AgentFixture, RemindersAndScheduledTasks)
{
    const std::optional<QString> reminder =
        base::test::wait(agent->injectReminderMessage(QStringLiteral("该喝水了"), QStringLiteral("t1"), QStringLiteral("喝水")));
    ASSERT_TRUE(reminder);
    EXPECT_EQ(takeStory(), test::storyOf({"msg:" + *reminder + ":completed", "state:idle"}));
    const AgentEvent told = eventsOf(AgentEventType::messageStatusChanged)[0];
    EXPECT_EQ(told.data["metadata"], (Json{{"trigger", "scheduled_reminder"}, {"taskName", "喝水"}, {"taskId", "t1"}}));
    EXPECT_EQ(told.data["role"], "assistant");

    const std::optional<QString> queued = base::test::wait(agent->triggerSystemTask(QStringLiteral("整理日报"), QStringLiteral("日报")));
    ASSERT_TRUE(queued);
    waitIdle();
    const QList<TrackedMessage> tracked = agent->processor()->allTrackedMessages();
    // Just the system task is tracked, which shows that the reminder did not go through the
    // processor.
    ASSERT_EQ(tracked.size(), 1);
    EXPECT_EQ(tracked[0].message.id, *queued);
    EXPECT_EQ(tracked[0].message.role, QStringLiteral("system"));
    // A system task leaves two ids: the one returned, which is queued, and that of a separate
    // message in the conversation holding the task's name and text. The metadata links the first
    // to the second.
    const QString systemId = QString::fromStdString((*tracked[0].message.metadata)["scheduledSystemMessageId"]);
    EXPECT_NE(systemId, *queued);
    bool foundSystem = false;
    for (const AgentMessage &m : base::test::wait(agent->getSessionMessages())) {
        if (m.id == systemId) {
            foundSystem = true;
            EXPECT_EQ(m.content, QStringLiteral("【定时任务：日报】\n整理日报"));
        }
    }
    EXPECT_TRUE(foundSystem);
}

TEST_F(AgentFixture, FileOperationsPageThroughTheTracker)
{
    FileOperationStore store(DatabaseManager::getInstance(kDevice));
    // Creation times rise with i, so op-24 is the newest of the 25.
    for (int i = 0; i < 25; ++i) {
        FileOperationEntity op;
        op.id = QStringLiteral("op-%1").arg(i);
        op.employeeId = kEmployee;
        op.messageId = QStringLiteral("m-with-ops");
        op.toolName = QStringLiteral("file_write");
        op.path = QStringLiteral("/tmp/f%1").arg(i);
        op.createdAt = 1000 + i;
        base::test::wait(store.save(op));
    }
    const QList<Json> page = base::test::wait(agent->getFileOperations(10, 10));
    ASSERT_EQ(page.size(), 10);
    // The list runs from newest to oldest. Skipping ten drops op-24 to op-15, so this page goes
    // from op-14 to op-5.
    EXPECT_EQ(page[0]["id"], "op-14");
    EXPECT_EQ(page[9]["id"], "op-5");
    EXPECT_EQ(base::test::wait(agent->getFileOperations()).size(), 25);
    EXPECT_TRUE(base::test::wait(agent->getFileOperationsByMessage(QStringLiteral("quiet"))).isEmpty());
    // Asked by message, the operations come oldest first, the other way round from the paged list.
    EXPECT_EQ(base::test::wait(agent->getFileOperationsByMessage(QStringLiteral("m-with-ops")))[0]["id"], "op-0");
    base::test::wait(agent->clearFileOperations());
    EXPECT_TRUE(base::test::wait(agent->getFileOperations()).isEmpty());
}

TEST(AgentBeforeInitializeTest, QueriesAreEmptyWithoutTrackerOrProcessor)
{
    // Built without the fixture and never initialized, so there is no tracker or processor behind
    // these calls. They have to give empty or zero results and not fail.
    AgentImpl agent(std::make_shared<LlmChatAdapter>(), kDevice, kEmployee);
    EXPECT_TRUE(base::test::wait(agent.getFileOperations()).isEmpty());
    base::test::wait(agent.clearFileOperations());
    const AgentStateSnapshot snapshot = agent.getStateSnapshot();
    EXPECT_EQ(snapshot.status, AgentStatus::idle);
    EXPECT_EQ(snapshot.queueLength, 0);
    EXPECT_TRUE(snapshot.queuedMessageIds.isEmpty());
    EXPECT_EQ(agent.getSessionTokenUsage(), TokenUsageRecord{});
    agent.attach();
    agent.attach();
    // Attaching is counted, so a second call adds up instead of being ignored.
    EXPECT_EQ(agent.attachCount(), 2);
    base::test::wait(agent.warmup());
}

TEST_F(AgentFixture, ReadStateOfTheConversationReportsThroughTheAgent)
{
    const auto id = base::test::wait(agent->injectReminderMessage(QStringLiteral("喝水"), QStringLiteral("t1"),
                                                                  QStringLiteral("提醒")));
    ASSERT_TRUE(id.has_value());
    // The new message is written behind the call, so the test waits for the write before it asks
    // for the read state.
    base::test::wait(adapter->sessionMemory().waitForPendingWrites());
    // Asks on behalf of a second device, which has not received the message yet.
    const QList<AgentMessage> unreceived = base::test::wait(agent->readState().getUnreceivedMessages("dev-2", 0, 20));
    ASSERT_EQ(unreceived.size(), 1);
    EXPECT_EQ(unreceived[0].id, *id);

    base::test::wait(agent->readState().markMessagesAsRead(kDevice, kEmployee));
    test::settle();
    const QList<AgentEvent> read = eventsOf(AgentEventType::messageReadStatusChanged);
    // One message was marked, and one event tells it, naming the device that read it.
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].employeeId, kEmployee);
    EXPECT_EQ(read[0].data["readerDeviceId"], "dev-1");
    EXPECT_TRUE(base::test::wait(agent->readState().getMessagesReadStatus(kDevice, kEmployee)).readStatus.value(*id));
}

TEST_F(AgentFixture, DueReminderIsDeliveredAsTheAgentsOwnMessage)
{
    ScheduledTaskManagerImpl manager(kDevice, std::chrono::milliseconds(0));
    int saved = 0;
    QObject::connect(&manager, &ScheduledTaskManagerImpl::onEvent, [&](const ScheduledTaskEvent &e) {
        // Adds 1 for an executed event and 0 for any other.
        saved += e.type == ScheduledTaskEventType::executed;
    });
    // The manager gets a plain pointer while the fixture keeps ownership, so the agent has to stay
    // alive until the task has run. The id is taken by value, so it lives in the coroutine's
    // frame.
    manager.getAgent = [this](QString employeeId) -> QCoro::Task<IAgent *> {
        co_return employeeId == kEmployee ? agent.get() : nullptr;
    };
    AiScheduledTaskEntity task;
    task.uuid = QStringLiteral("t1");
    task.employeeId = kEmployee;
    task.name = QStringLiteral("喝水提醒");
    // Both texts are given so the test can tell which one is delivered: the pre-rendered one
    // arrives unchanged.
    task.taskConfig = QStringLiteral(R"({"preRenderedMessage":"该喝水了","message":"喝水"})");
    // Starts two hours, or 7,200,000 ms, before the fixture's current time, so the task is already
    // due at the tick made by hand below.
    task.startAt = _clock.nowMs() - 2 * 3'600'000;
    base::test::wait(manager.createTask(task));
    base::test::wait(manager.start());
    manager.scheduler()._tick();
    // The failure count can be zero before anything has run, so the wait also asks for a result,
    // which is there once the task has been carried out.
    ASSERT_TRUE(test::waitUntil([&] { return manager.scheduler().tasks().value(0).consecutiveFailures == 0 &&
                                            manager.scheduler().tasks().value(0).lastExecutionResult; }));
    EXPECT_EQ(manager.scheduler().tasks().value(0).lastExecutionResult, QStringLiteral("success"));
    const QList<AgentMessage> messages = base::test::wait(agent->getSessionMessages());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].role, QStringLiteral("assistant"));
    EXPECT_EQ(messages[0].content, QStringLiteral("该喝水了"));
    // Waited for separately, because the executed event need not have arrived by the time the
    // scheduler shows its result.
    ASSERT_TRUE(test::waitUntil([&] { return saved == 1; }));
    base::test::wait(adapter->sessionMemory().waitForPendingWrites());
    test::settle();
}

} // namespace
} // namespace agent
