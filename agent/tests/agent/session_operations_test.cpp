/*
 * Drives the session side of LlmChatAdapter without a network: loading history, settling
 * unfinished turns, injecting and removing messages, streaming an answer and asking a one-off
 * question. The two init tests put an in-memory store behind the adapter, calling
 * configurePersistence before initSession so that the load has somewhere to read from. That store
 * keeps what it hands out apart from what is written to it, which lets a test compare the writes
 * with the history held in memory. The fixture tests use no store; model replies there come from
 * scripted clients passed through setChatCapability.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/fakes/scripted_chat_client.h"
#include "agent/tests/tool/wait_within.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

// A device's stored conversation, handed out in the pages asked for.
class StoredMessages final : public MessageStoreService
{
public:
    // Filled by the test before initSession, oldest first; it may mix employees, since the read
    // below filters them.
    QList<ChatMessage> stored;
    // Filters by employee before paging, so offsets count that employee's messages only: with 250
    // for emp and one for emp-2, offset 200 and limit 100 give emp the last 50.
    QCoro::Task<QList<ChatMessage>> getMessagesWithDeviceId(QString, QString employeeId, std::optional<int> limit,
                                                            std::optional<int> offset) override
    {
        QList<ChatMessage> mine;
        for (const ChatMessage &m : stored)
            if (m.employeeId == employeeId)
                mine.append(m);
        // A length of -1 makes mid run to the end, so a missing limit means all the rest. An
        // offset at or past the end gives an empty list, not an error.
        co_return mine.mid(offset.value_or(0), limit.value_or(-1));
    }
    // Messages passed to addMessage, in call order. They never join stored, so a write does not
    // show up in a later read.
    QList<ChatMessage> written;
    QCoro::Task<ChatMessage> addMessage(QString, ChatMessage message, bool) override
    {
        written.append(message);
        co_return message;
    }
    QCoro::Task<void> softDeleteMessage(QString, QString) override { co_return; }
    QCoro::Task<void> deleteMessages(QString, QString) override { co_return; }
    // Answers 0 whatever stored holds, so no expectation here can rest on the store's highest
    // sequence number.
    QCoro::Task<qint64> getMaxSeq(QString, QString) override { co_return 0; }
};

// Checks the count and both ends of the list: a page lost or read twice would change the 250, and
// pages joined out of order would move m0 or m249.
TEST(SessionInitTest, InitSessionLoadsTheStoredHistory)
{
    StoredMessages store;
    for (int i = 0; i < 250; ++i) {
        // Time and sequence number rise together (m0 at 1000 ms with seq 1, m249 at 1249 ms with
        // seq 250), so ordering by either gives the same list.
        ChatMessage m = ChatMessage::user(QStringLiteral("m%1").arg(i), QStringLiteral("emp"),
                                          QStringLiteral("问%1").arg(i), base::DateTime::fromMs(1000 + i));
        m.seq = i + 1;
        store.stored.append(m);
    }
    // A message of another employee in the same store. It must not raise the count of 250, and
    // emp-2 itself still reads as empty below because only emp's session was initialised.
    store.stored.append(ChatMessage::user(QStringLiteral("other"), QStringLiteral("emp-2"), QStringLiteral("别人的")));
    LlmChatAdapter adapter;
    adapter.configurePersistence(QStringLiteral("dev"), &store);
    base::test::wait(adapter.initSession(QStringLiteral("emp")));
    const auto messages = test::waitWithin(adapter.getSessionMessages(QStringLiteral("emp")));
    ASSERT_EQ(messages.size(), 250);
    EXPECT_EQ(messages.first().id, QStringLiteral("m0"));
    EXPECT_EQ(messages.last().id, QStringLiteral("m249"));
    EXPECT_EQ(messages.last().content, QStringLiteral("问249"));
    EXPECT_TRUE(test::waitWithin(adapter.getSessionMessages(QStringLiteral("emp-2"))).isEmpty());
}

// What an earlier run left unfinished is settled when a new agent loads the
// history: a user message still queued, processing or retrying becomes
// interrupted (and takes a new sequence number), and tool calls of the last
// message that never got their results are answered as cancelled; finished
// turns and calls followed by anything else are left as they are. A run
// killed mid-turn may leave its last questions with no status at all: they
// too read as interrupted when nothing, or only unanswered calls, follow them.
// Settling twice writes nothing more.
TEST(SessionInitTest, SettlingMarksWhatAnEarlierRunLeftUnfinished)
{
    // The at value serves as both time and sequence number. It is never 0 in the cases, which is
    // what lets the check for seq 0 further down show a change.
    const auto user = [](const char *id, MessageStatus status, qint64 at) {
        ChatMessage m = ChatMessage::user(QString::fromLatin1(id), QStringLiteral("emp"), QStringLiteral("问"),
                                          base::DateTime::fromMs(at));
        m.status = status;
        m.seq = at;
        return m;
    };
    // An assistant message with two open calls, c1 and c2, and no text. Whether they get cancelled
    // depends on what the case puts after it.
    const auto calls = [](qint64 at) {
        ChatMessage m = ChatMessage::assistant(QStringLiteral("a%1").arg(at), QStringLiteral("emp"), QString(),
                                               QList<ToolCall>{{QStringLiteral("c1"), QStringLiteral("run_check")},
                                                               {QStringLiteral("c2"), QStringLiteral("read_file")}},
                                               std::nullopt, base::DateTime::fromMs(at));
        m.seq = at;
        return m;
    };
    // A plain text answer. Behind a question with no status it is the sign that the question was
    // answered.
    const auto reply = [](qint64 at) {
        ChatMessage m = ChatMessage::assistant(QStringLiteral("r%1").arg(at), QStringLiteral("emp"),
                                               QStringLiteral("答"), std::nullopt, std::nullopt,
                                               base::DateTime::fromMs(at));
        m.seq = at;
        return m;
    };
    // A scheduled task's record: the question of its turn.
    const auto record = [](const char *id, MessageStatus status, qint64 at) {
        // The record is a system message, not a user one, and carries its status twice: in the
        // field and in the metadata. Both are expected to change together when it is settled.
        ChatMessage m = ChatMessage::system(QString::fromLatin1(id), QStringLiteral("emp"),
                                            QStringLiteral("【定时任务：日报】"), base::DateTime::fromMs(at));
        m.status = status;
        m.metadata = base::Json{{"status", base::toStd(messageStatusName(status))}, {"trigger", "scheduled_task"}};
        m.seq = at;
        return m;
    };
    // Answers c1 only, so that c2 stays open and a single cancelled result is expected for it.
    const auto firstAnswered = [](qint64 at) {
        ChatMessage m = ChatMessage::toolResultGroup(QStringLiteral("g%1").arg(at), QStringLiteral("emp"),
                                                     {ToolResult{QStringLiteral("c1"), QStringLiteral("通过")}},
                                                     base::DateTime::fromMs(at));
        m.seq = at;
        return m;
    };
    // In the order of the calls, run_check before read_file, because the lists are compared
    // element by element.
    const QStringList both{QStringLiteral("工具调用已取消: run_check"), QStringLiteral("工具调用已取消: read_file")};
    struct Case
    {
        const char *name;
        QList<ChatMessage> stored;
        QStringList interrupted; // questions (a person's, a scheduled task's) written back as interrupted
        QStringList cancelled;   // the results written, in order
    };
    // A set status outweighs what follows: s1 is processing and is interrupted although a reply
    // stands behind it. Only a missing status is judged by its followers: u0 at 8 has the reply at
    // 9 and is left alone, while u1 at 10 and u2 at 11 have none and are both settled. Ids in a
    // new case must be listed in the order they are written.
    const QList<Case> cases{
        {"a quit while a card waited", {user("u1", MessageStatus::processing, 10), calls(11)}, {"u1"}, both},
        {"a queued message behind it",
         {user("u1", MessageStatus::processing, 10), calls(11), user("u2", MessageStatus::queued, 12)},
         {"u1", "u2"},
         {}},
        {"a retrying call", {user("u1", MessageStatus::retrying, 10)}, {"u1"}, {}},
        {"finished turns",
         {user("u1", MessageStatus::completed, 10), reply(11), user("u2", MessageStatus::failed, 12)},
         {},
         {}},
        {"a killed run's bare questions",
         {user("u0", MessageStatus::none, 8), reply(9), user("u1", MessageStatus::none, 10),
          user("u2", MessageStatus::none, 11)},
         {"u1", "u2"},
         {}},
        {"a killed run's waiting calls", {user("u1", MessageStatus::none, 10), calls(11)}, {"u1"}, both},
        {"a call answered already",
         {user("u1", MessageStatus::none, 10), calls(11), firstAnswered(12)},
         {"u1"},
         {QStringLiteral("工具调用已取消: read_file")}},
        {"a reply with no status", {user("u1", MessageStatus::none, 10), reply(11)}, {}, {}},
        {"a scheduled task's run", {record("s1", MessageStatus::processing, 10), reply(11)}, {"s1"}, {}},
        {"a scheduled task's finished run", {record("s1", MessageStatus::completed, 10), reply(11)}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Store and adapter are new for each case, so neither written messages nor memory carry
        // over to the next.
        StoredMessages store;
        store.stored = c.stored;
        LlmChatAdapter adapter;
        adapter.configurePersistence(QStringLiteral("dev"), &store);
        base::test::wait(adapter.initSession(QStringLiteral("emp")));
        base::test::wait(adapter.settleUnfinishedTurns());
        // Were the second pass to write again, ids or results would appear twice in the lists
        // built below and the comparisons would fail.
        base::test::wait(adapter.settleUnfinishedTurns());

        QStringList interrupted;
        QList<ToolResult> results;
        // Sorts the writes into settled questions and result groups. A write of any other kind is
        // passed over here, but one that also reached memory would still upset the history count
        // below.
        for (const ChatMessage &m : store.written) {
            if (m.role == MessageRole::user || m.isScheduledTaskRecord()) {
                EXPECT_EQ(m.status, MessageStatus::interrupted);
                if (m.isScheduledTaskRecord())
                    EXPECT_EQ((*m.metadata)["status"], "interrupted");
                // The stored question had a number such as 10, so 0 shows that the old one was
                // dropped before the write. This store hands the message back unchanged and gives
                // it no new number.
                EXPECT_EQ(m.seq, 0);
                interrupted << m.id;
            } else if (m.toolResults) {
                results << *m.toolResults;
            }
        }
        EXPECT_EQ(interrupted, c.interrupted);
        QStringList cancelled;
        for (const ToolResult &r : results) {
            EXPECT_TRUE(r.isError && r.isCancelled()) << r.content.toStdString();
            cancelled << r.content;
        }
        EXPECT_EQ(cancelled, c.cancelled);
        // The history in memory holds each message once, as settled.
        const auto history = test::waitWithin(adapter.getSessionMessages(QStringLiteral("emp")));
        // Settled questions take the place of their old entries, and the cancelled results add one
        // message however many calls it closes. With u1 and two open calls, 2 stored messages
        // become 3; with c1 already answered, 3 become 4.
        EXPECT_EQ(history.size(), c.stored.size() + (c.cancelled.isEmpty() ? 0 : 1));
        for (const ChatMessage &m : history)
            if (c.interrupted.contains(m.id))
                EXPECT_EQ(m.status, MessageStatus::interrupted) << m.id.toStdString();
    }
}

// Fixture with an open session for emp and no persistence, so its tests see only what is in
// memory.
class SessionOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Returns at once, so the pauses between retries cost no time; the 503 case below goes
        // through several.
        adapter.setSleeper([](int) -> QCoro::Task<void> { co_return; });
        base::test::wait(adapter.initSession(QStringLiteral("emp")));
    }
    LlmChatAdapter adapter;
};

// Follows one session from injected messages to an empty history. An employee nobody opened a
// session for reads as an empty list.
TEST_F(SessionOperationsTest, HistoryRemovalAndInjectedMessages)
{
    EXPECT_TRUE(test::waitWithin(adapter.getSessionMessages(QStringLiteral("nobody"))).isEmpty());
    // The closure is a temporary that lives to the end of the full expression. As waitWithin
    // blocks inside that expression, the captured references stay valid while the coroutine is
    // suspended.
    test::waitWithin([&]() -> QCoro::Task<int> {
        co_await adapter.injectAssistantMessage(QStringLiteral("a1"), QStringLiteral("提醒"));
        co_return 0;
    }());
    adapter.injectSystemMessage(QStringLiteral("s1"), QStringLiteral("定时任务"));
    const auto messages = test::waitWithin(adapter.getSessionMessages(QStringLiteral("emp")));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ((*messages[0].metadata)["status"], "completed");
    EXPECT_EQ((*messages[1].metadata)["trigger"], "scheduled_task");

    EXPECT_TRUE(adapter.removeMessageFromMemory(QStringLiteral("a1")));
    // The first call already took a1 out, so the same id is now unknown and the answer is false.
    EXPECT_FALSE(adapter.removeMessageFromMemory(QStringLiteral("a1")));
    test::waitWithin([&]() -> QCoro::Task<int> {
        co_await adapter.deleteMessage(QStringLiteral("a1")); // not in memory: nothing happens
        co_return 0;
    }());

    std::optional<qint64> clearedAt;
    // Only the fact that the callback ran is checked, through the optional; the sequence number it
    // gets may be anything.
    adapter.onSessionCleared = [&clearedAt](const QString &, qint64 maxSeq) -> QCoro::Task<void> {
        clearedAt = maxSeq;
        co_return;
    };
    test::waitWithin([&]() -> QCoro::Task<int> {
        co_await adapter.clearCurrentSession();
        co_return 0;
    }());
    EXPECT_TRUE(clearedAt.has_value());
    EXPECT_TRUE(test::waitWithin(adapter.getSessionMessages(QStringLiteral("emp"))).isEmpty());
}

// The scripted reply arrives as one piece and must be passed on as one chunk, neither split nor
// sent again at the end. The second half checks that context updates add up.
TEST_F(SessionOperationsTest, WholeAnswersReachTheStreamOnceAndContextMerges)
{
    auto client = std::make_shared<test::ScriptedChatClient>(
        [](int) { return test::ScriptedRound{QStringLiteral("整段回答")}; });
    adapter.setChatCapability(client, ProviderConfig::fromMap(base::Json{{"provider", "deepseek"}, {"apiKey", "k"}}));
    QStringList chunks;
    test::waitWithin([&]() -> QCoro::Task<int> {
        co_await adapter.streamMessage(MessageInput{QStringLiteral("问"), std::nullopt}, [&](const StreamResponse &r) {
            if (r.content)
                chunks << *r.content;
        });
        co_return 0;
    }());
    EXPECT_EQ(chunks, QStringList{QStringLiteral("整段回答")});

    // An update without a value must leave the context alone, and one with a value must add to it:
    // projectName from the first call and workPath from the third both have to reach the prompt.
    adapter.setContext(base::Json{{"projectName", "甲"}, {"systemPrompt", "p"}});
    adapter.updateProjectContext(std::nullopt);
    adapter.updateProjectContext(base::Json{{"workPath", "/w"}});
    // The same client is set again, so its list of requests keeps growing and last() below is the
    // second turn's.
    adapter.setChatCapability(client, std::nullopt);
    test::waitWithin([&]() -> QCoro::Task<int> {
        co_await adapter.streamMessage(MessageInput{QStringLiteral("再问"), std::nullopt},
                                       [](const StreamResponse &) {});
        co_return 0;
    }());
    // The system prompt travels as the first message of the request. The second turn's is taken
    // because the context was set after the first.
    const QString prompt = client->requests().last().first().text;
    EXPECT_TRUE(prompt.contains(QStringLiteral("当前工作项目: 甲")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("项目工作路径: /w")));
}

// Shows the two ways a one-off question can fail: with no client set it throws, while a client
// whose attempts fail gives an empty string.
TEST_F(SessionOperationsTest, InvokeOnceRetriesOnlyWhatIsTransient)
{
    EXPECT_THROW(test::waitWithin(adapter.invokeOnce(QStringLiteral("q"))), std::exception);

    const struct
    {
        int status;
        // Calls expected of the client. 401 ends after the first; 503 is tried once and then
        // retried five times, which makes 6.
        int attempts;
    } cases[] = {{401, 1}, {503, 6}};
    for (const auto &c : cases) {
        auto client = std::make_shared<test::ScriptedChatClient>([status = c.status](int) {
            test::ScriptedRound round;
            round.error = std::make_exception_ptr(
                HttpClientError(HttpClientError::Kind::badResponse, QStringLiteral("HTTP %1").arg(status), status));
            return round;
        });
        adapter.setChatCapability(client, std::nullopt);
        // QString compares null and empty as equal, so this accepts either form of an empty
        // answer.
        EXPECT_EQ(test::waitWithin(adapter.invokeOnce(QStringLiteral("q"))), QString());
        EXPECT_EQ(client->calls(), c.attempts) << c.status;
    }

    auto answering = std::make_shared<test::ScriptedChatClient>(
        [](int) { return test::ScriptedRound{QStringLiteral("答")}; });
    adapter.setChatCapability(answering, std::nullopt);
    EXPECT_EQ(test::waitWithin(adapter.invokeOnce(QStringLiteral("q"))), QStringLiteral("答"));
    // One message only: the question goes out without a system prompt or the session's history.
    EXPECT_EQ(answering->requests().first().size(), 1);
}

} // namespace
} // namespace agent
