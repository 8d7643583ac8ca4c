/*
 * Runs the adapter's tool loop, in which the model asks for tools, gets their results and is asked
 * again, against scripted replies. The fixture ties one adapter to a registry of small recording
 * tools and collects what the loop gives out: stream items, tool events, pauses and the final
 * status. Tests add tools, set a script and call run, then compare three views of the turn: what
 * ran, what was streamed and what stayed in memory. They cover the ways a turn can end, such as an
 * answer, the end tool, a repeat or round limit, cancellation, a context overflow or a cut stream.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/cancellation_token.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/tests/fakes/scripted_chat_client.h"
#include "agent/tests/tool/wait_within.h"

#include <qcoro/qcorotimer.h>

#include <QTimer>

#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

// Arguments are JSON text, as a model sends them, and default to an empty object.
LlmToolCall call(QString id, QString name, QString arguments = QStringLiteral("{}"))
{
    return LlmToolCall{std::move(id), QStringLiteral("function"), std::move(name), std::move(arguments)};
}

class ToolCallingLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shared with the adapter, so tools registered after this point are found by the loop as
        // well.
        registry = std::make_shared<ToolRegistry>();
        base::test::wait(adapter.initSession(QStringLiteral("emp-1")));
        adapter.setToolRegistry(registry);
        // Notes the requested pause and returns at once, so tests can check the waiting without
        // spending the time.
        adapter.setSleeper([this](int ms) -> QCoro::Task<void> {
            sleeps << ms;
            co_return;
        });
        // Both stay without a value until a turn ends, which lets a test show that no turn was
        // started.
        adapter.onStreamEnd = [this](const QString &status, const std::optional<QString> &content) {
            endStatus = status;
            endContent = content;
        };
        adapter.onToolEvent = [this](const ToolEvent &event) { toolEvents << event; };
    }

    // Registers a tool that takes an object with no declared properties. Without a handler it
    // notes its name in runs and succeeds; a handler passed in has to add to runs itself if the
    // test counts calls.
    void addTool(const QString &name, ToolSpec::Handler handler = {})
    {
        ToolSpec spec;
        spec.name = name;
        spec.description = name;
        spec.inputJsonSchema = base::Json{{"type", "object"}, {"properties", base::Json::object()}};
        spec.handler = handler ? std::move(handler) : [this, name](base::Json) -> QCoro::Task<tool::ToolResult> {
            runs << name;
            co_return tool::ToolResult::success(name + QStringLiteral(" ok"));
        };
        registry->registerTool(std::make_shared<TableTool>(std::move(spec)));
    }

    // Sets the model's side of the talk: the script is called with the request's index, from 0,
    // and returns that round's text, thinking and tool calls. The client is kept so that its calls
    // can be counted afterwards.
    void script(test::ScriptedChatClient::Script s)
    {
        client = std::make_shared<test::ScriptedChatClient>(std::move(s));
        adapter.setChatCapability(client, ProviderConfig{});
    }

    // Runs one turn to its end and returns the stream items in order. The coroutine's closure is a
    // named local, so its captures outlive the wait. The token stays the caller's and may be null.
    QList<StreamResponse> run(const QString &content = QStringLiteral("你好"), CancellationToken *token = nullptr)
    {
        QList<StreamResponse> items;
        auto task = [&]() -> QCoro::Task<int> {
            co_await adapter.streamMessage(
                MessageInput{content, std::nullopt}, [&](const StreamResponse &r) { items << r; }, token);
            co_return 0;
        };
        test::waitWithin(task(), 20000);
        return items;
    }

    // Reads the session of emp-1 only; tests that open other sessions look them up by their own
    // id.
    QList<ChatMessage> stored()
    {
        return adapter.sessionMemory().getOrCreateSession(QStringLiteral("emp-1")).allMessages();
    }

    LlmChatAdapter adapter;
    std::shared_ptr<ToolRegistry> registry;
    std::shared_ptr<test::ScriptedChatClient> client;
    QList<int> sleeps;
    QStringList runs;
    QList<ToolEvent> toolEvents;
    std::optional<QString> endStatus;
    std::optional<QString> endContent;
};

// An error counts only on the last item, where a failed turn ends; an empty string means there
// were no items or the last one had no error.
QString lastError(const QList<StreamResponse> &items)
{
    return items.isEmpty() ? QString() : items.last().error.value_or(QString());
}

TEST_F(ToolCallingLoopTest, SixIdenticalRoundsTripTheLoopDetector)
{
    addTool(QStringLiteral("probe"));
    // Each round gets a fresh id so only the signature repeats.
    script([](int i) {
        return test::ScriptedRound{
            {}, {}, {call(QStringLiteral("c%1").arg(i), QStringLiteral("probe"), QStringLiteral("{\"a\":1}"))}};
    });
    const auto items = run();
    EXPECT_EQ(lastError(items),
              QStringLiteral(
                  "检测到工具调用死循环：LLM 连续 5 轮发出相同的工具调用。请尝试修改您的需求或手动提供相关信息。"));
    // Rounds 0 to 4 run the tool. Round 5 is the sixth with the same name and arguments, that is
    // the fifth repeat, and is stopped before its call runs, hence 6 requests but 5 runs.
    EXPECT_EQ(runs.size(), 5);
    EXPECT_EQ(client->calls(), 6);
    int assistants = 0;
    for (const auto &m : stored())
        assistants += m.type == QStringLiteral("functionCall") ? 1 : 0;
    EXPECT_EQ(assistants, 5); // the sixth round's message is not stored
    EXPECT_EQ(endStatus, QStringLiteral("end"));
}

// The count covers rounds in a row, so a single different round starts it afresh.
TEST_F(ToolCallingLoopTest, OneCharacterOfDifferenceResetsTheRepeatCount)
{
    addTool(QStringLiteral("probe"));
    script([](int i) {
        const QString args = i == 3 ? QStringLiteral("{\"a\":2}") : QStringLiteral("{\"a\":1}");
        return test::ScriptedRound{{}, {}, {call(QStringLiteral("c%1").arg(i), QStringLiteral("probe"), args)}};
    });
    const auto items = run();
    // Rounds 0-2 repeat, round 3 differs, rounds 4-9 are six identical rounds again.
    EXPECT_EQ(client->calls(), 10);
    // Three runs before the change, one for round 3 and five for rounds 4 to 8; round 9 is the one
    // that is stopped.
    EXPECT_EQ(runs.size(), 9);
    EXPECT_TRUE(lastError(items).contains(QStringLiteral("连续 5 轮")));
}

TEST_F(ToolCallingLoopTest, RoundTwoHundredHitsTheLimitAfterItsResults)
{
    addTool(QStringLiteral("probe"));
    script([](int i) {
        // The arguments change with each round, so the repeat check stays quiet and the turn gets
        // as far as the round limit.
        return test::ScriptedRound{
            {}, {}, {call(QStringLiteral("c%1").arg(i), QStringLiteral("probe"), QStringLiteral("{\"i\":%1}").arg(i))}};
    });
    const auto items = run();
    EXPECT_EQ(runs.size(), 200);
    EXPECT_EQ(lastError(items), QStringLiteral("已达到最大工具调用轮次（200 次），请尝试简化您的需求或拆分为多个问题"));
    // The limit takes effect after round 200's tools ran: their result is streamed first and the
    // error is the last item.
    EXPECT_EQ(items[items.size() - 2].type, QStringLiteral("toolCallResult"));
    for (const auto &item : items)
        EXPECT_FALSE(item.isDone == true && !item.error) << "no done item";
}

// A call to end does not cut the round short: b, which comes after it, still runs. The result of
// end then becomes the answer, and the model is not asked again.
TEST_F(ToolCallingLoopTest, EndAmongOtherToolsRunsAllThenFinishes)
{
    addTool(QStringLiteral("a"));
    addTool(QStringLiteral("b"));
    addTool(QStringLiteral("end"), [this](base::Json) -> QCoro::Task<tool::ToolResult> {
        runs << QStringLiteral("end");
        co_return tool::ToolResult::success(QStringLiteral("全部完成"));
    });
    script([](int) { return test::ScriptedRound{{}, {}, {call("1", "a"), call("2", "end"), call("3", "b")}}; });
    const auto items = run();
    EXPECT_EQ(runs, QStringList({"a", "end", "b"}));
    ASSERT_GE(items.size(), 5);
    // The answer comes just before the closing item, which carries the done flag and no error.
    EXPECT_EQ(items[items.size() - 2].content, QStringLiteral("全部完成"));
    EXPECT_TRUE(items.last().isDone == true && !items.last().error);
    EXPECT_EQ(client->calls(), 1);
    EXPECT_EQ(stored().last().content, QStringLiteral("全部完成"));
    EXPECT_EQ(endContent, QStringLiteral("全部完成"));
}

// The arguments of the two calls differ, so it is the shared id alone that makes the second a
// duplicate. One call does run, yet both results carry the skip error.
TEST_F(ToolCallingLoopTest, DuplicateCallIdsInOneRoundBothCarryTheSkipResult)
{
    addTool(QStringLiteral("a"));
    script([](int i) {
        if (i == 0)
            return test::ScriptedRound{{}, {}, {call("dup", "a"), call("dup", "a", "{\"x\":1}")}};
        return test::ScriptedRound{QStringLiteral("好了")};
    });
    run();
    EXPECT_EQ(runs.size(), 1);
    const auto messages = stored();
    const auto group = std::find_if(messages.begin(), messages.end(),
                                    [](const ChatMessage &m) { return m.toolResults.has_value(); });
    ASSERT_NE(group, messages.end());
    ASSERT_EQ(group->toolResults->size(), 2);
    for (const auto &r : *group->toolResults) {
        EXPECT_TRUE(r.isError);
        EXPECT_EQ(r.content, QStringLiteral("工具调用已跳过: 重复的 toolCallId dup"));
    }
}

TEST_F(ToolCallingLoopTest, CancellingDuringTheThirdOfFiveCallsStopsTheRest)
{
    CancellationToken token;
    addTool(QStringLiteral("slow"), [this, &token](base::Json) -> QCoro::Task<tool::ToolResult> {
        runs << QStringLiteral("slow");
        // The size is read after the append, so this is the third call, which cancels while it is
        // itself running.
        if (runs.size() == 3)
            token.cancel();
        // A real wait, unlike the adapter's sleeper, so the call is still suspended when the
        // cancellation is noticed.
        QTimer timer;
        timer.start(30);
        co_await timer;
        co_return tool::ToolResult::success(QStringLiteral("done"));
    });
    script([](int) {
        return test::ScriptedRound{
            {}, {}, {call("1", "slow"), call("2", "slow"), call("3", "slow"), call("4", "slow"), call("5", "slow")}};
    });
    const auto items = run(QStringLiteral("你好"), &token);
    EXPECT_EQ(runs.size(), 3);
    EXPECT_EQ(lastError(items), QStringLiteral("Cancelled"));
    const auto messages = stored();
    // The user message, the round's calls and their results as the stop left them.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[1].type, QStringLiteral("functionCall"));
    QStringList results;
    for (const ToolResult &r : messages.last().toolResults.value_or(QList<ToolResult>()))
        results << r.toolCallId + u':' + r.content;
    const QString cancelled = QStringLiteral("工具调用已取消: slow");
    // Each of the five calls has a result, so none is left open in memory. The first two keep
    // theirs; the third had begun but is recorded as cancelled like the two that never ran.
    EXPECT_EQ(results, (QStringList{"1:done", "2:done", "3:" + cancelled, "4:" + cancelled, "5:" + cancelled}));
    EXPECT_EQ(endStatus, QStringLiteral("end"));
    // Gives the third handler's 30 ms timer time to fire while the token it captured by reference
    // still exists.
    test::spinFor(50);
}

// A reply with thinking but no text and no calls counts as empty and is asked for again. The turn
// then closes without an error.
TEST_F(ToolCallingLoopTest, FiveEmptyRepliesWaitFourTimesThenFinish)
{
    script([](int) { return test::ScriptedRound{{}, QStringLiteral("只是想想")}; });
    const auto items = run();
    EXPECT_EQ(client->calls(), 5);
    // One pause of 3000 ms between attempts and none after the last: five requests, four waits.
    EXPECT_EQ(sleeps, QList<int>({3000, 3000, 3000, 3000}));
    EXPECT_TRUE(items.last().isDone == true && !items.last().error);
    EXPECT_EQ(stored().size(), 1); // thinking alone is not stored
}

// Only other is registered, so the call to missing has no tool behind it. The loop goes on
// regardless, and the second round gives the answer.
TEST_F(ToolCallingLoopTest, FailingToolIsAnnouncedWithItsFirstLine)
{
    script([](int i) {
        if (i == 0)
            return test::ScriptedRound{{}, {}, {call("1", "missing")}};
        return test::ScriptedRound{QStringLiteral("结束")};
    });
    addTool(QStringLiteral("other"));
    const auto items = run();
    bool notice = false;
    for (const auto &item : items)
        notice |= item.content == QStringLiteral("\n⚠️ 工具 missing 执行失败: 工具 \"missing\" 未注册");
    EXPECT_TRUE(notice);
    EXPECT_EQ(toolEvents.size(), 3); // start, the immediate error, the published result
}

TEST_F(ToolCallingLoopTest, OverflowCompressesOnceAndRetries)
{
    // A plain runtime_error carries no status code, so only its wording can mark it as an
    // overflow.
    const auto overflow = std::make_exception_ptr(std::runtime_error(
        "This model's maximum context length is 1400 tokens; please reduce the length of the messages"));
    // The first pass recovers after compression; in the second the compressed request overflows
    // too.
    for (const bool secondOverflow : {false, true}) {
        SCOPED_TRACE(secondOverflow);
        // Each pass has its own employee, so the pruning done in one does not affect the other.
        base::test::wait(adapter.initSession(secondOverflow ? QStringLiteral("emp-3") : QStringLiteral("emp-2")));
        const QString employee = secondOverflow ? QStringLiteral("emp-3") : QStringLiteral("emp-2");
        adapter.sessionMemory().getOrCreateSession(employee);
        // Eight question and answer pairs give compression older turns to drop. At four letters a
        // token the replies alone come to 8 × 200 = 1600, more than the 1400 configured below.
        for (int t = 0; t < 8; ++t) {
            adapter.sessionMemory().addMessage(employee, QString(),
                                               ChatMessage::user(QStringLiteral("%1-u%2").arg(employee).arg(t),
                                                                 employee, QStringLiteral("问%1").arg(t)));
            adapter.sessionMemory().addMessage(
                employee, QString(),
                ChatMessage::assistant(QStringLiteral("%1-a%2").arg(employee).arg(t), employee, QString(800, u'x')));
        }
        // The index counts this client's requests, so 0 is the first attempt and 1 the one after
        // compression.
        auto scripted = std::make_shared<test::ScriptedChatClient>([overflow, secondOverflow](int i) {
            test::ScriptedRound round{QStringLiteral("压缩后回答")};
            if (i == 0 || (secondOverflow && i == 1))
                round.error = overflow;
            return round;
        });
        ProviderConfig config = ProviderConfig::fromMap(
            base::Json{{"provider", "openai"},
                       {"apiKey", "k"},
                       {"compression", {{"maxContextTokens", 1400}, {"reservedOutputTokens", 200}}}});
        adapter.setChatCapability(scripted, config);
        ASSERT_NE(adapter.contextCompressor(), nullptr);
        QList<RetryStatus> statuses;
        adapter.onRetryStatusChanged = [&statuses](const RetryStatus &s) { statuses << s; };

        const auto items = run(QStringLiteral("再问一次"));
        // Two requests in both passes: compression is tried once, and a second overflow ends the
        // turn instead of starting another round of it.
        EXPECT_EQ(scripted->calls(), 2);
        // Pruning shows in two places, a start id in the session and a shorter second request.
        EXPECT_FALSE(adapter.sessionMemory().session(employee)->pruneStartId.isEmpty());
        EXPECT_LT(scripted->requests()[1].size(), scripted->requests()[0].size());
        ASSERT_FALSE(statuses.isEmpty());
        if (!secondOverflow) {
            EXPECT_TRUE(items.last().isDone == true && !items.last().error);
            EXPECT_EQ(statuses.first().contextCompressed, true);
        } else {
            EXPECT_TRUE(lastError(items).startsWith(QStringLiteral("LLM 最后一次错误: ")));
            EXPECT_EQ(statuses.last().contextOverflow, true);
            EXPECT_EQ(statuses.last().contextCompressed, true);
        }
    }
}

// A stream cut after some of the reply came keeps that text as the round's
// reply (its thinking with it) before the failure ends the turn; a cut before
// any text, or after only a half-sent tool call, stores nothing of the round.
TEST_F(ToolCallingLoopTest, AStreamCutAfterItsTextKeepsTheTextAsTheReply)
{
    struct Case
    {
        const char *name;
        test::ScriptedRound round;
        std::optional<QString> keptText;
        std::optional<QString> keptThinking;
    };
    // Builds a round that fails with a closed connection. With afterDeltas the text, thinking and
    // calls go out before the failure; without it the failure comes first and they never reach the
    // loop.
    const auto cut = [](QString text, QString thinking, QList<LlmToolCall> calls, bool afterDeltas) {
        test::ScriptedRound r{std::move(text), std::move(thinking), std::move(calls)};
        r.error = std::make_exception_ptr(std::runtime_error("连接已关闭"));
        r.errorAfterDeltas = afterDeltas;
        return r;
    };
    const QList<Case> cases{
        {"text and thinking", cut(QStringLiteral("先列出"), QStringLiteral("想想"), {}, true), QStringLiteral("先列出"),
         QStringLiteral("想想")},
        {"text only", cut(QStringLiteral("先列出"), {}, {}, true), QStringLiteral("先列出"), std::nullopt},
        {"a half-sent tool call", cut({}, {}, {call(QStringLiteral("c1"), QStringLiteral("probe"))}, true),
         std::nullopt, std::nullopt},
        {"before any delta", cut(QStringLiteral("先列出"), {}, {}, false), std::nullopt, std::nullopt},
    };
    // Registered so that the half-sent call would have a tool to run; the check that runs is empty
    // then means something.
    addTool(QStringLiteral("probe"));
    int employee = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case, so the message counts below start from nothing.
        const QString id = QStringLiteral("emp-cut-%1").arg(++employee);
        base::test::wait(adapter.initSession(id));
        // No retries: the first cut ends the turn, and no second attempt can replace the partial
        // text.
        ProviderConfig config = ProviderConfig::fromMap(
            base::Json{{"provider", "openai"}, {"apiKey", "k"}, {"retry", {{"maxRetries", 0}}}});
        client = std::make_shared<test::ScriptedChatClient>([r = c.round](int) { return r; });
        adapter.setChatCapability(client, config);
        // The fixture's value would otherwise still hold the text kept in the case before.
        endContent.reset();

        const auto items = run(QStringLiteral("周报怎么写"));
        EXPECT_TRUE(lastError(items).startsWith(QStringLiteral("LLM "))) << lastError(items).toStdString();
        EXPECT_TRUE(lastError(items).contains(QStringLiteral("连接已关闭"))) << lastError(items).toStdString();
        const QList<ChatMessage> messages = adapter.sessionMemory().session(id)->allMessages();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.first().role, MessageRole::user);
        // The question is stored in each case; the second message is there only if text was kept.
        ASSERT_EQ(messages.size(), c.keptText ? 2 : 1);
        EXPECT_TRUE(runs.isEmpty());
        EXPECT_EQ(endContent, c.keptText);
        if (c.keptText) {
            EXPECT_EQ(messages[1].role, MessageRole::assistant);
            EXPECT_EQ(messages[1].content, *c.keptText);
            // The list may be absent or empty; both mean that no calls were stored with the text.
            EXPECT_FALSE(messages[1].toolCalls && !messages[1].toolCalls->isEmpty());
            EXPECT_EQ(messages[1].thinking, c.keptThinking);
        }
    }
}

// The first run has no client, as script has not been called yet; the second has one but sends an
// empty message. Neither counts as a turn, so the end callback is not called.
TEST_F(ToolCallingLoopTest, RefusalsBeforeTheTurnStarts)
{
    EXPECT_EQ(lastError(run()), QStringLiteral("AI未配置，请先选择AI提供商"));
    script([](int) { return test::ScriptedRound{QStringLiteral("x")}; });
    EXPECT_EQ(lastError(run(QString())), QStringLiteral("消息内容不能为空"));
    EXPECT_FALSE(endStatus.has_value());
}

} // namespace
} // namespace agent

#include "agent/src/utils/logger.h"
#include "agent/tests/agent_test_support.h"

namespace agent {
namespace {

// Lowers the log threshold to debug for the length of a scope and puts the old one back, also when
// a failed assertion leaves the test early.
class DebugLogging
{
public:
    DebugLogging() { Logger::setMinimumLevel(LogLevel::debug); }
    ~DebugLogging() { Logger::setMinimumLevel(_before); }

private:
    // Initialised before the constructor's body runs, so it holds the level from before the
    // change.
    LogLevel _before = Logger::minimumLevel();
};

TEST_F(ToolCallingLoopTest, DiagnosticSequenceNamesEachMessageKind)
{
    addTool(QStringLiteral("probe"));
    // Two rounds are needed: only the request after the tool ran holds a user, an assistant and a
    // tool message together.
    script([](int i) {
        if (i == 0)
            return test::ScriptedRound{{}, {}, {call(QStringLiteral("c0"), QStringLiteral("probe"))}};
        return test::ScriptedRound{QStringLiteral("完成")};
    });
    DebugLogging debug;
    test::ConsoleCapture console;
    run(QStringLiteral("查一下"));
    // The person's words stay out of it: their length stands in.
    EXPECT_TRUE(console.contains(QStringLiteral("user (userText) content_length=3")));
    EXPECT_FALSE(console.contains(QStringLiteral("查一下")));
    // The scripted round had no thinking, which the line states outright, next to the ids of its
    // calls.
    EXPECT_TRUE(console.contains(QStringLiteral("assistant (toolUse) tool_use_ids=[c0] [NO reasoning_content]")));
    EXPECT_TRUE(console.contains(QStringLiteral("tool (toolResult) tool_result_ids=[c0]")));
}

} // namespace
} // namespace agent
