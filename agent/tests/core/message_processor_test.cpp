/*
 * Drives MessageProcessor with response streams the tests feed by hand and compares the ordered
 * log of its callbacks with the expected story. A submit makes the processor call the start
 * callback, which files a stream, the input and a token under the message id; the test then pushes
 * into that stream and drains the log with takeLog(). Interrupts go through a second callback that
 * can be held open by a gate. The last test works on the queue, the tracker and the cancellation
 * token directly, without a processor.
 */
#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/agent/tool/cancellation_token.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/completer.h"
#include "agent/tests/core/core_test_support.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <stdexcept>

namespace agent {
namespace {

using Json = base::Json;

// The id is left out on purpose of the map's shape: submitMessage takes it as a separate argument.
Json messageMap(const QString &content)
{
    return Json{{"content", base::toStd(content)}, {"type", "text"}, {"role", "user"}};
}

// A processor whose runs read streams the test feeds by hand; every report
// goes into one log so the order across callbacks is checked.
class ProcessorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp is also called by hand between the cases of one test, so it has to undo what the
        // previous case left. The old processor goes first because its callbacks write into the
        // containers emptied below.
        processor.reset();
        log.clear();
        streams.clear();
        inputs.clear();
        tokens.clear();
        throwOnStart = false;
        failBeforeComplete = false;
        stopGate.reset();
        processor = std::make_unique<MessageProcessor>(
            [this](const QString &id, const MessageInput &input, std::shared_ptr<CancellationToken> token) {
                // Throwing here is a start that fails before a stream exists, so nothing is filed
                // for the id.
                if (throwOnStart)
                    throw std::runtime_error("stream refused");
                auto stream = std::make_shared<ResponseStream>();
                streams[id] = stream;
                inputs[id] = input;
                tokens[id] = token;
                return stream;
            },
            [this]() -> QCoro::Task<void> {
                ++stops;
                // Logged before the gate is awaited, so a test can see that the stop has begun
                // while the interrupt is still waiting for it.
                log << QStringLiteral("stop");
                // The local copy keeps the completer alive across the co_await, even if the
                // fixture's pointer is reset meanwhile.
                if (const std::shared_ptr<Completer<Done>> gate = stopGate)
                    co_await gate->future();
            });
        processor->onStatusChanged = [this](AgentStatus s) { log << QStringLiteral("status:") + agentStatusName(s); };
        processor->onMessageStatusChanged = [this](const QString &id, AgentMessageStatus s,
                                                   const std::optional<QString> &error) {
            // Gives "m1:queued" without an error and "m:failed:writes failed" with one.
            log << id + u':' + agentMessageStatusName(s) + (error ? u':' + *error : QString());
        };
        processor->onMessageStarted = [this](const QString &id, const Json &map) {
            log << QStringLiteral("started:") + id;
            startedMaps[id] = map;
        };
        // The processor awaits this hook before it reports completion; an exception from it turns
        // the run into a failed one.
        processor->onBeforeComplete = [this]() -> QCoro::Task<void> {
            log << QStringLiteral("beforeComplete");
            if (failBeforeComplete)
                throw std::runtime_error("writes failed");
            co_return;
        };
    }

    // Waits for the submission, not for the run. The start callback has been called by then if
    // nothing else was running, so tests may use streams[id] right after it.
    void submit(const QString &id, const QString &content = QStringLiteral("问"))
    {
        base::test::wait(processor->submitMessage(id, messageMap(content)));
    }

    // Settling first lets scheduled continuations add their entries. The exchange then empties the
    // log, so each call returns what happened since the one before.
    std::string takeLog()
    {
        test::settle();
        return test::storyOf(std::exchange(log, {}));
    }

    std::unique_ptr<MessageProcessor> processor;
    // An id is present once its run has started, which is how tests check that a message did not
    // run. They ask with contains(), because operator[] on a QHash inserts an empty pointer for a
    // missing id.
    QHash<QString, std::shared_ptr<ResponseStream>> streams;
    QHash<QString, MessageInput> inputs;
    QHash<QString, std::shared_ptr<CancellationToken>> tokens;
    QHash<QString, Json> startedMaps;
    QStringList log;
    int stops = 0;
    // Set: a stop waits until the test completes it.
    std::shared_ptr<Completer<Done>> stopGate;
    // Read at the moment a run starts, so it must be set before submit() and after SetUp(), which
    // clears it.
    bool throwOnStart = false;
    bool failBeforeComplete = false;
};

// Follows two messages from submission to completion and pins the order of reports, including the
// idle between the two runs.
TEST_F(ProcessorFixture, MessagesRunOneAtATimeInSubmissionOrder)
{
    submit(QStringLiteral("m1"), QStringLiteral("第一条"));
    EXPECT_EQ(takeLog(), test::storyOf({"m1:queued", "status:processing", "m1:processing", "started:m1"}));
    EXPECT_EQ(inputs["m1"].content, QStringLiteral("第一条"));
    // The map passed to the started callback still carries the status from submission, although
    // "processing" was reported just before.
    EXPECT_EQ(startedMaps["m1"]["processingStatus"], "queued");

    // An empty chunk and a text chunk together give one switch to streaming, and further chunks do
    // not repeat it.
    streams["m1"]->push(StreamResponse::chunk(QString()));
    streams["m1"]->push(StreamResponse::chunk(QStringLiteral("答")));
    EXPECT_EQ(takeLog(), test::storyOf({"status:streaming"}));

    // A message sent while one streams waits; the running one is left alone.
    submit(QStringLiteral("m2"));
    EXPECT_EQ(takeLog(), test::storyOf({"m2:queued"}));
    EXPECT_EQ(processor->queuedMessageIds(), (QStringList{"m2"}));
    EXPECT_FALSE(streams.contains("m2"));

    streams["m1"]->push(StreamResponse::chunk(QStringLiteral("更多")));
    streams["m1"]->push(StreamResponse::done());
    // The hook comes before "completed", and idle is reported before the next message is taken,
    // even though m2 was already waiting.
    EXPECT_EQ(takeLog(), test::storyOf({"beforeComplete", "m1:completed", "status:idle", "status:processing",
                                      "m2:processing", "started:m2"}));
    EXPECT_EQ(processor->currentMessageId(), QStringLiteral("m2"));
    // The processor cancels a stream it has finished reading, also when the run ended normally.
    EXPECT_TRUE(streams["m1"]->isCancelled());

    streams["m2"]->push(StreamResponse::done());
    EXPECT_EQ(takeLog(), test::storyOf({"beforeComplete", "m2:completed", "status:idle"}));
    EXPECT_EQ(processor->status(), AgentStatus::idle);

    const QList<TrackedMessage> tracked = processor->allTrackedMessages();
    ASSERT_EQ(tracked.size(), 2);
    EXPECT_EQ(tracked[0].message.processingStatus, MessageProcessingStatus::completed);
    EXPECT_TRUE(tracked[0].message.startedAt && tracked[0].message.completedAt);
}

// Submits a message from inside the idle report, when the finished run still has a continuation
// pending that would look for the next message.
TEST_F(ProcessorFixture, AMessageSentAsTheRunEndsIsNotReportedIdleLater)
{
    submit(QStringLiteral("m1"));
    bool sent = false;
    // Replaces the fixture's callback, so it has to log the status itself. The sent flag limits
    // this to the first idle; without it the idle at the end of m2 would submit again.
    processor->onStatusChanged = [this, &sent](AgentStatus s) {
        log << QStringLiteral("status:") + agentStatusName(s);
        if (s == AgentStatus::idle && !sent) {
            sent = true;
            base::test::wait(processor->submitMessage(QStringLiteral("m2"), messageMap(QStringLiteral("紧接着"))));
        }
    };
    // Drops the entries of m1's start, so the next comparison begins with its end.
    takeLog();
    streams["m1"]->push(StreamResponse::done());
    // The continuation the finished run scheduled finds m2 running and leaves it alone.
    EXPECT_EQ(takeLog(), test::storyOf({"beforeComplete", "m1:completed", "status:idle", "m2:queued",
                                        "status:processing", "m2:processing", "started:m2"}));
    EXPECT_EQ(processor->status(), AgentStatus::processing);
    EXPECT_EQ(processor->currentMessageId(), QStringLiteral("m2"));
    streams["m2"]->push(StreamResponse::done());
    EXPECT_EQ(takeLog(), test::storyOf({"beforeComplete", "m2:completed", "status:idle"}));
}

// Runs each ending through a fresh processor. The expected lists start after the submission, whose
// entries are drained first.
TEST_F(ProcessorFixture, HowOneRunEnds)
{
    struct Case
    {
        const char *name;
        QList<StreamResponse> responses;
        // Ends the stream after the responses without a done item, which counts as a normal
        // completion.
        bool close;
        bool failBeforeComplete;
        QStringList expected;
    };
    // The error takes precedence over content in the same item: the expected list has no
    // "status:streaming".
    StreamResponse errorWithChunk = StreamResponse::errorItem(QStringLiteral("模型出错"));
    errorWithChunk.content = QStringLiteral("被忽略");
    // Here the content does count: the run switches to streaming and then completes, both from one
    // item.
    StreamResponse chunkAndDone = StreamResponse::chunk(QStringLiteral("全部"));
    chunkAndDone.isDone = true;
    const Case cases[] = {
        {"ends without done", {StreamResponse::chunk(QStringLiteral("a"))}, true, false,
         {"status:streaming", "beforeComplete", "m:completed", "status:idle"}},
        {"chunk and done together", {chunkAndDone}, false, false,
         {"status:streaming", "beforeComplete", "m:completed", "status:idle"}},
        {"error with a chunk", {errorWithChunk}, false, false, {"m:failed:模型出错", "status:idle"}},
        {"failing writes before completion", {StreamResponse::done()}, false, true,
         {"beforeComplete", "m:failed:writes failed", "status:idle"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Must follow SetUp(), which resets the flag.
        failBeforeComplete = c.failBeforeComplete;
        submit(QStringLiteral("m"));
        takeLog();
        for (const StreamResponse &r : c.responses)
            streams["m"]->push(r);
        if (c.close)
            streams["m"]->close();
        EXPECT_EQ(takeLog(), test::storyOf(c.expected));
    }

    // Also clears failBeforeComplete, which the last table case left set.
    SetUp();
    submit(QStringLiteral("s"));
    // A stream that throws ends the run as failed with the exception's text, just as an error item
    // does.
    streams["s"]->fail(std::make_exception_ptr(std::runtime_error("连接断开")));
    EXPECT_EQ(takeLog(), test::storyOf({"s:queued", "status:processing", "s:processing", "started:s",
                                      "s:failed:连接断开", "status:idle"}));

    SetUp();
    // The start reports still come first, so a refused stream looks to the listener like a run
    // that began and then failed.
    throwOnStart = true;
    submit(QStringLiteral("t"));
    EXPECT_EQ(takeLog(), test::storyOf({"t:queued", "status:processing", "t:processing", "started:t",
                                      "t:failed:stream refused", "status:idle"}));
}

// Interrupts the first of three messages, so that one is running, one takes its place and one
// stays queued.
TEST_F(ProcessorFixture, InterruptMidStreamStartsTheNextAndIgnoresTheLateError)
{
    submit(QStringLiteral("m1"));
    submit(QStringLiteral("m2"));
    submit(QStringLiteral("m3"));
    streams["m1"]->push(StreamResponse::chunk(QStringLiteral("半句")));
    takeLog();
    // Holding the token here keeps it alive for the signal spy, whatever the processor does with
    // its own reference.
    const std::shared_ptr<CancellationToken> token = tokens["m1"];
    QSignalSpy cancelled(token.get(), &CancellationToken::onCancel);

    base::test::wait(processor->interruptCurrentTask());
    // The stop callback runs before the message is reported as interrupted, and the next message
    // starts after the idle report. The completion hook is not called for an interrupted run.
    EXPECT_EQ(takeLog(), test::storyOf({"stop", "m1:interrupted", "status:idle", "status:processing",
                                      "m2:processing", "started:m2"}));
    EXPECT_TRUE(token->isCancelled());
    EXPECT_EQ(cancelled.count(), 1);

    // The interrupted run's stream still delivers its "Cancelled" error: nobody hears it.
    streams["m1"]->push(StreamResponse::errorItem(QStringLiteral("Cancelled")));
    streams["m1"]->push(StreamResponse::done());
    EXPECT_EQ(takeLog(), test::storyOf({}));
    EXPECT_EQ(processor->currentMessageId(), QStringLiteral("m2"));
    // The interrupt takes the running message and leaves the queue alone: m2 moved up in the
    // normal way and m3 still waits.
    EXPECT_EQ(processor->queuedMessageIds(), (QStringList{"m3"}));
    EXPECT_EQ(processor->allTrackedMessages()[0].message.processingStatus, MessageProcessingStatus::interrupted);
}

// The stop callback runs even without a current message, but no message or status report follows
// it.
TEST_F(ProcessorFixture, InterruptWithNothingRunningOnlyStops)
{
    base::test::wait(processor->interruptCurrentTask());
    EXPECT_EQ(takeLog(), test::storyOf({"stop"}));
    EXPECT_EQ(processor->status(), AgentStatus::idle);
}

// Revoking a running message or an unknown id is a quiet no-op: it neither throws nor logs, and m1
// goes on to complete.
TEST_F(ProcessorFixture, RevokeTakesOnlyQueuedMessages)
{
    submit(QStringLiteral("m1"));
    submit(QStringLiteral("m2"));
    takeLog();
    base::test::wait(processor->revokeMessage(QStringLiteral("m1")));
    base::test::wait(processor->revokeMessage(QStringLiteral("m2")));
    base::test::wait(processor->revokeMessage(QStringLiteral("nobody")));
    EXPECT_EQ(takeLog(), test::storyOf({"m2:revoked"}));
    streams["m1"]->push(StreamResponse::done());
    EXPECT_EQ(takeLog(), test::storyOf({"beforeComplete", "m1:completed", "status:idle"}));
    EXPECT_FALSE(streams.contains("m2"));
    // A revoked message stays in the tracker at its place in submission order, here index 1,
    // though it has left the queue.
    const TrackedMessage revoked = processor->allTrackedMessages()[1];
    EXPECT_EQ(revoked.message.processingStatus, MessageProcessingStatus::revoked);
    // Being revoked is not an ending of a run, so no completion time is stamped.
    EXPECT_FALSE(revoked.message.completedAt);
}

// Blocks are counted, not matched by id: each id adds one and each nullopt takes one away. With
// two blocks, the first release goes from 2 to 1 and the status stays at waitingPermission.
TEST_F(ProcessorFixture, TwoPermissionBlocksInOneRun)
{
    submit(QStringLiteral("m"));
    streams["m"]->push(StreamResponse::chunk(QStringLiteral("先说")));
    takeLog();
    processor->setPermissionBlocked(QStringLiteral("perm-1"));
    processor->setPermissionBlocked(QStringLiteral("perm-2"));
    EXPECT_EQ(takeLog(), test::storyOf({"status:waitingPermission"}));
    processor->setPermissionBlocked(std::nullopt);
    EXPECT_EQ(processor->status(), AgentStatus::waitingPermission);
    processor->setPermissionBlocked(std::nullopt);
    // The release leads to processing although the run was streaming before the first block.
    EXPECT_EQ(takeLog(), test::storyOf({"status:processing"}));
    // More text after an answer does not switch back to streaming.
    streams["m"]->push(StreamResponse::chunk(QStringLiteral("再说")));
    streams["m"]->push(StreamResponse::done());
    EXPECT_EQ(takeLog(), test::storyOf({"beforeComplete", "m:completed", "status:idle"}));
    // An extra release never drives the count below zero, and an answer that
    // arrives after the run ended leaves the processor idle, not busy.
    processor->setPermissionBlocked(std::nullopt);
    // The count must start from 0 here. Had the extra release above taken it to -1, this block
    // would bring it back to 0 and the status would not change to waiting.
    processor->setPermissionBlocked(QStringLiteral("perm-3"));
    EXPECT_EQ(processor->status(), AgentStatus::waitingPermission);
    processor->setPermissionBlocked(std::nullopt);
    EXPECT_EQ(processor->status(), AgentStatus::idle);
}

// After dispose() a finished stream reports neither the completion hook nor a status, and a new
// submission is refused with an exception.
TEST_F(ProcessorFixture, DisposeDropsQueuedMessagesAndSilencesTheRun)
{
    submit(QStringLiteral("m1"));
    submit(QStringLiteral("m2"));
    takeLog();
    processor->dispose();
    EXPECT_EQ(processor->queueLength(), 0);
    EXPECT_TRUE(tokens["m1"]->isCancelled());
    streams["m1"]->push(StreamResponse::done());
    EXPECT_EQ(takeLog(), test::storyOf({}));
    // A try block instead of EXPECT_THROW, because the text of the exception is checked too.
    try {
        base::test::wait(processor->submitMessage(QStringLiteral("m3"), messageMap(QStringLiteral("x"))));
        ADD_FAILURE() << "a disposed processor accepted a message";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("MessageProcessor 已销毁"));
    }
    EXPECT_EQ(takeLog(), test::storyOf({}));
}

// The owner disposes the processor, and may go, while an interrupt still waits
// on its stop: the interrupt's end reports nothing to it, nor does a late
// permission answer.
TEST_F(ProcessorFixture, AnInterruptThatOutlivesTheDisposalReportsNothing)
{
    submit(QStringLiteral("m1"));
    submit(QStringLiteral("m2"));
    streams["m1"]->push(StreamResponse::chunk(QStringLiteral("半句")));
    takeLog();
    // Without the gate the stop would finish at once and leave no moment at which to dispose in
    // the middle of the interrupt.
    stopGate = std::make_shared<Completer<Done>>();
    // The task is kept rather than awaited. It has already run as far as the gate, as the "stop"
    // entry below shows.
    QCoro::Task<void> stopping = processor->interruptCurrentTask();
    EXPECT_EQ(takeLog(), test::storyOf({"stop"}));
    // The order matters: dispose first, then open the gate, so the interrupt resumes on a
    // processor that is already disposed.
    processor->dispose();
    stopGate->complete(Done{});
    // Waiting shows that the interrupt also ends, and does not hang on the disposed processor.
    base::test::wait(std::move(stopping));
    processor->setPermissionBlocked(std::nullopt);
    EXPECT_EQ(takeLog(), test::storyOf({}));
    EXPECT_EQ(processor->currentMessageId(), std::nullopt);
    // The interrupt's end did not start the next message either.
    EXPECT_FALSE(streams.contains("m2"));
}

// Pushes into a stream whose processor is gone. The reader must not touch the destroyed object
// when it resumes.
TEST_F(ProcessorFixture, DestroyedProcessorLeavesItsRunsQuiet)
{
    submit(QStringLiteral("m1"));
    // This copy keeps the stream usable after the processor has been destroyed.
    const std::shared_ptr<ResponseStream> stream = streams["m1"];
    processor.reset();
    stream->push(StreamResponse::chunk(QStringLiteral("迟到")));
    stream->push(StreamResponse::done());
    // Gives whatever the two late pushes scheduled a chance to run before the test ends.
    test::settle();
    EXPECT_TRUE(stream->isCancelled());
}

// Checks the parts on their own, including the duplicate ids and repeated cancels that the tests
// above do not produce.
TEST(MessageQueueTest, QueueTrackerAndToken)
{
    MessageQueue queue;
    EXPECT_FALSE(queue.dequeue());
    EXPECT_TRUE(queue.messageIds().isEmpty());
    auto item = [](const char *id) {
        return MessageQueueItem{QueuedMessage::fromMap(Json{{"id", id}, {"content", "c"}})};
    };
    queue.enqueue(item("a"));
    queue.enqueue(item("b"));
    // The queue accepts an id twice. Revoking "a" from a, b, a removes the first match and leaves
    // b, a.
    queue.enqueue(item("a"));
    EXPECT_FALSE(queue.revoke(QStringLiteral("zzz")));
    EXPECT_TRUE(queue.revoke(QStringLiteral("a")));
    EXPECT_EQ(queue.messageIds(), (QStringList{"b", "a"}));
    EXPECT_TRUE(queue.contains(QStringLiteral("a")));
    EXPECT_EQ(queue.dequeue()->message.id, QStringLiteral("b"));
    EXPECT_EQ(queue.dequeue()->messageData()["processingStatus"], "queued");

    MessageTracker tracker;
    // The text has 22 characters; toString() below keeps 20 and adds three dots.
    Json map = messageMap(QStringLiteral("一二三四五六七八九十一二三四五六七八九十尾巴"));
    tracker.track(QStringLiteral("t1"), map);
    // Tracking adds the status to its own record and leaves the caller's map unchanged.
    EXPECT_FALSE(map.contains("processingStatus"));
    // A snapshot: the update that follows must not show in it, which is checked through before[0].
    const QList<TrackedMessage> before = tracker.allMessages();
    tracker.updateStatus(QStringLiteral("t1"), MessageProcessingStatus::processing);
    // An id that was not tracked is ignored and does not throw.
    tracker.updateStatus(QStringLiteral("unknown"), MessageProcessingStatus::failed);
    EXPECT_EQ(before[0].message.processingStatus, MessageProcessingStatus::queued);
    EXPECT_EQ(tracker.allMessages()[0].message.processingStatus, MessageProcessingStatus::processing);
    EXPECT_EQ(tracker.allMessages()[0].toString(),
              QStringLiteral("TrackedMessage(id: t1, status: MessageProcessingStatus.processing, content: "
                             "一二三四五六七八九十一二三四五六七八九十...)"));

    CancellationToken token;
    QSignalSpy spy(&token, &CancellationToken::onCancel);
    token.cancel();
    // The second cancel must not send the signal again.
    token.cancel();
    test::settle();
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
} // namespace agent
