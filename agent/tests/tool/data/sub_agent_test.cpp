#include "agent/src/agent/tool/builtin/bg_command_tool.h"
#include "agent/src/agent/tool/builtin/command_session_pool.h"
#include "agent/src/agent/tool/builtin/spawn_sub_agent_tool.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/service/permission_forwarder.h"
#include "agent/src/service/sub_agent_executor.h"
#include "agent/tests/fakes/scripted_chat_client.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <QFile>
#include <QFileInfo>

namespace agent::test {
namespace {

using base::test::wait;

// The arguments are JSON text, as a model would send them, not a parsed object; the default is an
// empty object.
LlmToolCall call(QString id, QString name, QString arguments = QStringLiteral("{}"))
{
    return LlmToolCall{std::move(id), QStringLiteral("function"), std::move(name), std::move(arguments)};
}

// Builds a tool that leaves a trace in runs each time its handler starts. The list is held by raw
// pointer, so it must outlive the tool. A call that is denied or refused before the handler leaves
// no entry.
std::shared_ptr<AgentTool> tool(const QString &name, QStringList *runs, bool needsPermission = false)
{
    ToolSpec spec;
    spec.name = name;
    spec.description = name;
    spec.inputJsonSchema = base::Json{{"type", "object"}, {"properties", base::Json::object()}};
    spec.requiresPermission = needsPermission;
    // Names the argument that the permission rules in these tests match on, so a rule for "path"
    // is compared with the path in the call.
    if (needsPermission)
        spec.permissionArgKey = QStringLiteral("path");
    // The captures live in the closure stored in the spec, and args is taken by value, so the
    // coroutine refers to no caller temporaries.
    spec.handler = [runs, name](base::Json args) -> QCoro::Task<tool::ToolResult> {
        *runs << name;
        // The "end" tool echoes its content argument, which lets a test choose the final summary.
        // A call without content yields an empty string.
        if (name == QLatin1String("end"))
            co_return tool::ToolResult::success(QString::fromStdString(args.value("content", std::string())));
        co_return tool::ToolResult::success(name + QStringLiteral(" ok"));
    };
    return std::make_shared<TableTool>(std::move(spec));
}

// Has no clock: time runs out only when a test invokes onExpired itself. The two fields record how
// the executor drove it.
class ManualDeadline final : public InactivityDeadline
{
public:
    void restart() override { ++restarts; }
    void stop() override { stopped = true; }
    int restarts = 0;
    bool stopped = false;
};

// A model that never answers until its request is aborted.
class HangingClient final : public LlmChatClient
{
public:
    // Emits one text delta and then checks the abort handle every 5 ms. The throw is the only way
    // out, so a run using this client needs something else to end it.
    QCoro::Task<LlmResponse> streamChat(QList<LlmMessage>, QList<LlmToolDefinition>, EventSink onEvent, AbortHandle abort) override
    {
        onEvent({LlmStreamEvent::Kind::textDelta, QStringLiteral("开始"), {}, {}});
        while (!abort.isAborted())
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        throw std::runtime_error("aborted");
    }
};

// Holds the executor and the state its hooks read. The hooks capture this, so changing runtime or
// client between two runs in one test affects the second run without setting the hooks again.
class SubAgentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Records each id asked for. An empty runtime is passed on as an empty optional, which
        // stands for an unknown agent.
        executor.resolveConfig = [this](QString id) -> QCoro::Task<std::optional<AgentRuntimeConfig>> {
            resolvedFor << id;
            co_return std::optional<AgentRuntimeConfig>(runtime); // a copy: QCoro moves from a co_returned lvalue
        };
        // Ignores the provider config and hands out the current client, so script() must have been
        // called before a run that gets as far as the model.
        executor.capabilityFactory = [this](const ProviderConfig &) -> std::shared_ptr<LlmChatClient> { return client; };
        // A file that cannot be opened gives nullopt rather than empty text, so a failed read
        // stays distinct from an empty file.
        executor.readFileContent = [](QString path) -> QCoro::Task<std::optional<QString>> {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                co_return std::nullopt;
            co_return QString::fromUtf8(f.readAll());
        };
        // Completes at once, so a pause the executor takes through this hook costs no test time.
        executor.sleeper = [](int) -> QCoro::Task<void> { co_return; };
        // Ownership leaves with the returned pointer; the fixture keeps only a raw one to observe
        // and fire the deadline. The limits list shows how often a deadline was made and with what
        // length.
        executor.deadlineFactory = [this](std::chrono::milliseconds limit) {
            limits << limit;
            auto d = std::make_unique<ManualDeadline>();
            deadline = d.get();
            return d;
        };
    }

    void script(ScriptedChatClient::Script s) { client = std::make_shared<ScriptedChatClient>(std::move(s)); }
    // The cast is unchecked, so this is valid only after script(), not while client is a
    // HangingClient.
    ScriptedChatClient &scripted() { return *std::static_pointer_cast<ScriptedChatClient>(client); }
    // Blocks until the run is finished. The agent id and the task text are fixed, which is why
    // expected strings elsewhere contain emp-1 and 整理日志.
    SubAgentResult execute(QList<std::shared_ptr<AgentTool>> tools, std::optional<QStringList> files = std::nullopt,
                           std::optional<QString> prompt = std::nullopt)
    {
        return wait(executor.execute(QStringLiteral("emp-1"), QStringLiteral("整理日志"), prompt, std::move(tools), files));
    }
    // Returns the first user message of the given request. An index beyond the recorded requests
    // gives an empty list and so an empty string, which shows up as a failed comparison.
    QString userText(int request = 0)
    {
        for (const auto &m : scripted().requests().value(request)) {
            if (m.kind == LlmMessage::Kind::userText)
                return m.text;
        }
        return QString();
    }
    QString systemText()
    {
        for (const auto &m : scripted().requests().value(0)) {
            if (m.kind == LlmMessage::Kind::system)
                return m.text;
        }
        return QString();
    }

    SubAgentExecutor executor;
    // The ollama provider runs here without an API key; the same shape with openai is rejected in
    // the set-up failure test.
    std::optional<AgentRuntimeConfig> runtime =
        AgentRuntimeConfig{base::Json{{"provider", "ollama"}, {"model", "m"}}, std::nullopt, std::nullopt};
    std::shared_ptr<LlmChatClient> client;
    QStringList resolvedFor;
    QList<std::chrono::milliseconds> limits;
    // Null until a run asks the factory for a deadline, so tests assert on it before
    // dereferencing.
    ManualDeadline *deadline = nullptr;
    QStringList runs;
};

// Each set-up problem must arrive as a result with an error text, not as an exception. The cases
// go one step deeper each time: no agent, no provider, then a provider that cannot be built.
TEST_F(SubAgentTest, SetUpFailuresComeBackAsResults)
{
    runtime.reset();
    const auto missing = execute({});
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(missing.error, QStringLiteral("Agent emp-1 not found"));
    EXPECT_EQ(resolvedFor, QStringList{QStringLiteral("emp-1")});

    // The optional now holds a value, so the agent counts as found and the run fails on the empty
    // provider instead.
    runtime = AgentRuntimeConfig{};
    EXPECT_EQ(execute({}).error, QStringLiteral("LLM Provider not configured, cannot execute sub-agent"));

    runtime = AgentRuntimeConfig{base::Json{{"provider", "openai"}, {"model", "m"}}, {}, {}};
    EXPECT_EQ(execute({}).error, QStringLiteral("SubAgentExecutor error: openai 需要 apiKey"));

    // With no hooks set at all, the executor gives the same answer as for an unknown agent.
    SubAgentExecutor bare;
    EXPECT_EQ(wait(bare.execute(QStringLiteral("x"), QStringLiteral("t"), std::nullopt, {}, std::nullopt)).error,
              QStringLiteral("Agent x not found"));
}

TEST_F(SubAgentTest, PreloadedFilesPassTheParentsReadPermission)
{
    base::test::TempHome home;
    // Writes the file's own name into it, so a.txt holds "a.txt 内容". It returns the canonical path
    // because the exact-match rules need the same spelling as the path checked, even when the temp
    // directory is reached through a symlink.
    auto write = [&](const QString &name) {
        QFile f(home.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8() + " 内容");
        return QFileInfo(f.fileName()).canonicalFilePath();
    };
    const QString allowed = write(QStringLiteral("a.txt"));
    const QString secret = write(QStringLiteral("secret.txt"));
    // Built from the directory of an existing file, since canonicalFilePath() returns an empty
    // string for a file that does not exist.
    const QString gone = QFileInfo(allowed).absolutePath() + QStringLiteral("/gone.txt");
    // Both a.txt and gone.txt are allowed, secret.txt is not. So secret.txt fails on permission
    // and gone.txt on reading, yet the model must see the same wording for both.
    PermissionConfig config;
    config.whitelist << PermissionRule{QStringLiteral("file_read"), QStringLiteral("path"), allowed, PermissionMatchMode::exact, {}}
                     << PermissionRule{QStringLiteral("file_read"), QStringLiteral("path"), gone, PermissionMatchMode::exact, {}};
    executor.permissionConfigProvider = [config] { return std::optional<PermissionConfig>(config); };
    // No parent handler: a file the rules do not allow is never read.
    script([](int) { return ScriptedRound(QStringLiteral("完成")); });
    runtime->systemPrompt = QStringLiteral("P");
    const auto result = execute({tool(QStringLiteral("end"), &runs)}, QStringList{allowed, secret, gone});
    ASSERT_TRUE(result.success) << result.error.value_or(QString()).toStdString();
    // Files keep the order requested, and the task text follows the separator.
    EXPECT_EQ(userText(), QStringLiteral("## Preloaded File Contents\n\n### %1\n```\na.txt 内容\n```\n\n"
                                         "### %2 (file not found or read failed)\n\n### %3 (file not found or read failed)\n\n---\n\n整理日志")
                              .arg(allowed, secret, gone));
    // The agent's own prompt comes first, then a blank line, then the default sub-agent prompt.
    EXPECT_TRUE(systemText().contains(QStringLiteral("P\n\n") + SubAgentExecutor::defaultSubAgentPrompt()));
    EXPECT_FALSE(systemText().contains(QStringLiteral("## 你的角色")));
}

TEST_F(SubAgentTest, CountsToolStartsAndEndsWithTheEndSummary)
{
    // Round 0 has text and two calls, one to an unregistered tool; round 1 reads again; later
    // rounds call end. Since the script would go on sending end, a single end in runs shows that
    // the run stopped there.
    script([](int i) {
        switch (i) {
        case 0: return ScriptedRound(QStringLiteral("先读。"), {}, {call("1", "file_read", R"({"path":"/a"})"), call("2", "missing")});
        case 1: return ScriptedRound({}, {}, {call("3", "file_read", R"({"path":"/b"})")});
        default: return ScriptedRound({}, {}, {call("4", "end", R"({"content":"结论 C"})")});
        }
    });
    QString asked;
    executor.permissionHandler = [&asked](AgentPermissionRequest request) -> QCoro::Task<PermissionDecision> {
        asked += request.functionName;
        co_return PermissionDecision::allow;
    };
    const auto result = execute({tool(QStringLiteral("file_read"), &runs, true), tool(QStringLiteral("end"), &runs)});
    ASSERT_TRUE(result.success);
    EXPECT_EQ(runs, (QStringList{"file_read", "file_read", "end"}));
    // A plain allow covers one call, so the handler is asked for /a and again for /b.
    EXPECT_EQ(asked, QStringLiteral("file_readfile_read"));
    // Counts follow the order of first use and include calls that never ran: missing is counted
    // once although no handler exists.
    EXPECT_EQ(result.toolCalls, (QList<QPair<QString, int>>{{"file_read", 2}, {"missing", 1}, {"end", 1}}));
    EXPECT_TRUE(result.summary.startsWith(QStringLiteral("先读。\n⚠️ 工具 missing 执行失败: 工具 \"missing\" 未注册")));
    EXPECT_TRUE(result.summary.endsWith(QStringLiteral("\n执行结束,结果如下:\n结论 C")));
    EXPECT_FALSE(result.error);
    // One entry means one deadline for the whole run, not one per round; 30 * 60 * 1000 ms is the
    // 30 minutes.
    EXPECT_EQ(limits, QList<std::chrono::milliseconds>{std::chrono::milliseconds(30 * 60 * 1000)});
    ASSERT_TRUE(deadline);
    EXPECT_TRUE(deadline->stopped);
}

// A model that numbers its calls per response sends call_0 in every round.
TEST_F(SubAgentTest, EveryRoundsCallRunsWhenTheModelNumbersCallsPerResponse)
{
    // The id repeats but the arguments differ ({"n":0}, then {"n":1}), so any mix-up here comes
    // from the id and not from the repeated-call check.
    script([](int i) {
        if (i < 2)
            return ScriptedRound({}, {}, {call("call_0", "probe", QStringLiteral("{\"n\":%1}").arg(i))});
        return ScriptedRound(QStringLiteral("好"));
    });
    const auto result = execute({tool(QStringLiteral("probe"), &runs)});
    ASSERT_TRUE(result.success);
    EXPECT_EQ(runs, (QStringList{"probe", "probe"}));
    EXPECT_FALSE(result.summary.contains(QStringLiteral("执行失败"))) << result.summary.toStdString();
    QStringList answers;
    // Request 2 is the third one and carries the history of both tool rounds. In a toolResult
    // message the answer text sits in the call's arguments field.
    for (const LlmMessage &m : scripted().requests().value(2))
        if (m.kind == LlmMessage::Kind::toolResult)
            for (const LlmToolCall &c : m.toolCalls)
                answers << c.id + u' ' + c.arguments;
    EXPECT_EQ(answers.size(), 2);
    for (const QString &answer : answers)
        EXPECT_TRUE(answer.startsWith(QStringLiteral("call_0 ")) && answer.contains(QStringLiteral("probe ok")))
            << answer.toStdString();
}

// A denial is fed back to the model instead of ending the run: the handler stays unused, the call
// is counted, the summary gets a warning, and the next round's text still makes the run a success.
TEST_F(SubAgentTest, WithoutAParentHandlerPermissionCallsAreDeniedButCounted)
{
    script([](int i) {
        return i == 0 ? ScriptedRound({}, {}, {call("1", "file_read", R"({"path":"/etc/hostname"})")}) : ScriptedRound(QStringLiteral("好"));
    });
    const auto result = execute({tool(QStringLiteral("file_read"), &runs, true)});
    EXPECT_TRUE(runs.isEmpty());
    EXPECT_EQ(result.toolCalls, (QList<QPair<QString, int>>{{"file_read", 1}}));
    EXPECT_TRUE(result.summary.startsWith(QStringLiteral("\n⚠️ 工具 file_read 执行失败: 权限被拒绝"))) << result.summary.toStdString();
    EXPECT_TRUE(result.success);
}

TEST_F(SubAgentTest, BackgroundCommandsUseTheParentsPool)
{
    auto pool = std::make_shared<CommandSessionPool>();
    executor.commandSessionPool = pool;
    auto bg = std::make_shared<BgCommandTool>();
    script([](int) { return ScriptedRound(QStringLiteral("好")); });
    ASSERT_TRUE(execute({bg}).success);
    // The model calls no tool in this run, so the pool is handed to the tool up front rather than
    // on first use.
    EXPECT_EQ(bg->pool, pool);
}

TEST_F(SubAgentTest, TheSixthIdenticalToolRoundEndsTheRun)
{
    // Fresh ids each round: only the signature repeats.
    script([](int i) { return ScriptedRound({}, {}, {call(QString::number(i), "probe", R"({"a":1})")}); });
    const auto result = execute({tool(QStringLiteral("probe"), &runs)});
    EXPECT_EQ(result.error, QStringLiteral("检测到工具调用死循环：LLM 连续 5 轮发出相同的工具调用。"));
    // Six replies but five runs: the sixth identical round is recognised before its tool starts.
    EXPECT_EQ(runs.size(), 5);
    EXPECT_EQ(scripted().calls(), 6);
}

TEST_F(SubAgentTest, TheHundredthToolRoundEndsTheRun)
{
    // The changing argument keeps the repeated-call check from ending the run first, leaving the
    // round limit as the only stop.
    script([](int i) { return ScriptedRound({}, {}, {call(QString::number(i), "probe", QStringLiteral("{\"i\":%1}").arg(i))}); });
    const auto result = execute({tool(QStringLiteral("probe"), &runs)});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, QStringLiteral("已达到最大工具调用轮次（100 次）"));
    // Unlike the repeated-call stop, the hundredth round still runs its tool; the run ends before
    // a 101st request.
    EXPECT_EQ(runs.size(), 100);
    EXPECT_EQ(scripted().calls(), 100);
    EXPECT_EQ(result.toolCalls.value(0).second, 100);
}

// The end call carries no content and no round has text, so there is nothing to report. Callers
// must therefore test success and not rely on error being set.
TEST_F(SubAgentTest, NoTextIsAFailureWithoutAnError)
{
    script([](int i) { return i == 0 ? ScriptedRound({}, {}, {call("1", "end")}) : ScriptedRound(); });
    const auto result = execute({tool(QStringLiteral("end"), &runs)});
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.error);
    EXPECT_TRUE(result.summary.isEmpty());
}

TEST_F(SubAgentTest, ThirtyMinutesWithoutAnItemTimesOut)
{
    client = std::make_shared<HangingClient>();
    // A QCoro task starts when it is called, so the run is already under way while the loop below
    // waits. The loop is bounded at 50 turns of 2 ms, so a stuck run fails the assertion instead
    // of hanging.
    auto task = executor.execute(QStringLiteral("emp-1"), QStringLiteral("t"), std::nullopt, {tool(QStringLiteral("end"), &runs)},
                                 std::nullopt);
    // Let the run reach the model; the one streamed delta restarted the limit.
    for (int i = 0; i < 50 && (!deadline || deadline->restarts < 2); ++i)
        wait(QCoro::sleepFor(std::chrono::milliseconds(2)));
    ASSERT_TRUE(deadline);
    EXPECT_GE(deadline->restarts, 2);
    // Fires the limit by hand in place of 30 real minutes.
    deadline->onExpired();
    const auto result = wait(std::move(task));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, QStringLiteral("Execution timed out (30 min)"));
    // Text streamed before the timeout is kept as the summary.
    EXPECT_EQ(result.summary, QStringLiteral("开始"));
    // The aborted model call winds down behind the finished result.
    wait(QCoro::sleepFor(std::chrono::milliseconds(30)));
}

TEST(PermissionForwarderTest, AsksTheParentOrDenies)
{
    QStringList runs;
    const auto reader = tool(QStringLiteral("file_read"), &runs, true);
    PermissionConfig config;
    config.whitelist << PermissionRule{QStringLiteral("file_read"), QStringLiteral("path"), QStringLiteral("/ok"),
                                       PermissionMatchMode::exact, {}};
    config.blacklist << PermissionRule{QStringLiteral("file_read"), QStringLiteral("path"), QStringLiteral("/no"),
                                       PermissionMatchMode::exact, {}};
    // With no parent to ask, a listed path follows its rule and an unlisted one is denied.
    PermissionForwarder orphan(config);
    EXPECT_EQ(wait(orphan.checkPermission(reader, {{"path", "/ok"}})), PermissionDecision::allow);
    EXPECT_EQ(wait(orphan.checkPermission(reader, {{"path", "/no"}})), PermissionDecision::deny);
    EXPECT_EQ(wait(orphan.checkPermission(reader, {{"path", "/other"}})), PermissionDecision::deny);

    // Without a config no rule can decide, so the first check goes to the parent.
    PermissionForwarder child(std::nullopt);
    QStringList asked;
    child.parentHandler = [&asked](AgentPermissionRequest request) -> QCoro::Task<PermissionDecision> {
        asked << request.functionName;
        co_return PermissionDecision::allowAlways;
    };
    // The parent's allowAlways applies to the tool, not to the path: /y passes without a second
    // question and comes back as a plain allow.
    EXPECT_EQ(wait(child.checkPermission(reader, {{"path", "/x"}})), PermissionDecision::allowAlways);
    EXPECT_EQ(wait(child.checkPermission(reader, {{"path", "/y"}})), PermissionDecision::allow); // kept for this run
    EXPECT_EQ(asked, QStringList{QStringLiteral("file_read")});
}

class SpawnSubAgentToolTest : public SubAgentTest
{
protected:
    void SetUp() override
    {
        // Must run first, because the executor that spawn receives gets its hooks there.
        SubAgentTest::SetUp();
        spawn.executor = shared;
        spawn.employeeId = QStringLiteral("emp-1");
        for (const char *name : {"end", "file_read", "spawn_sub_agent", "todo_manage", "mcp_tool"})
            available << tool(QString::fromLatin1(name), &runs);
        spawn.getAvailableTools = [this] { return available; };
        script([](int) { return ScriptedRound(QStringLiteral("摘要")); });
    }
    // The fixture owns the executor as a plain member, so the deleter does nothing. Members of
    // this class are destroyed before those of the base, so the executor outlives these pointers.
    std::shared_ptr<SubAgentExecutor> shared{std::shared_ptr<SubAgentExecutor>(&executor, [](SubAgentExecutor *) {})};
    SpawnSubAgentTool spawn;
    QList<std::shared_ptr<AgentTool>> available;
    // Reads the tools offered in the first request of the current client; calling script() again
    // starts a new record.
    QStringList toolNames()
    {
        QStringList names;
        for (const auto &t : scripted().toolLists().value(0))
            names << t.name;
        return names;
    }
};

TEST_F(SpawnSubAgentToolTest, SelectsToolsAndReportsTheRun)
{
    const auto all = wait(spawn.execute({{"task", "t"}}));
    ASSERT_FALSE(all.isError) << all.content.toStdString();
    EXPECT_EQ(toolNames(), (QStringList{"end", "file_read"}));
    EXPECT_EQ(all.content, QStringLiteral("## Sub-agent Result\n\n摘要\n\n---\nExecution time: 0s | Tools used: No tools were called."));

    script([](int) { return ScriptedRound(QStringLiteral("x")); });
    // Naming mcp_tool brings it in, but naming spawn_sub_agent does not, and the unknown name is
    // dropped without an error as long as one tool remains.
    const auto picked = wait(spawn.execute({{"task", "t"}, {"tools", {"spawn_sub_agent", "mcp_tool", "nope"}}}));
    ASSERT_FALSE(picked.isError) << picked.content.toStdString();
    EXPECT_EQ(toolNames(), QStringList{"mcp_tool"});

    const auto none = wait(spawn.execute({{"task", "t"}, {"tools", {"todo_manage", "nope"}}}));
    EXPECT_TRUE(none.isError);
    EXPECT_EQ(none.content, QStringLiteral("No valid tools available for the sub-agent. Requested: [nope], Available: "
                                           "[end, file_read, spawn_sub_agent, todo_manage, mcp_tool]"));
    // Duplicate names are not merged; both reach the executor, whose failure is wrapped in the
    // tool's error text.
    const auto twice = wait(spawn.execute({{"task", "t"}, {"tools", {"end", "end"}}}));
    EXPECT_TRUE(twice.isError);
    EXPECT_TRUE(twice.content.startsWith(QStringLiteral("Sub-agent execution failed: SubAgentExecutor error: ")));
    EXPECT_TRUE(twice.content.endsWith(QStringLiteral("\n\nPartial output: (none)")));
    // A string where a list is expected escapes as an exception rather than an error result.
    EXPECT_THROW(wait(spawn.execute({{"task", "t"}, {"tools", "end"}})), std::exception);
}

TEST_F(SpawnSubAgentToolTest, MissingFieldsAndFailedRuns)
{
    EXPECT_EQ(wait(spawn.execute(base::Json::object())).content, QStringLiteral("task is required"));
    SpawnSubAgentTool bare;
    bare.employeeId = QStringLiteral("e");
    const auto diag = wait(bare.execute({{"task", "t"}}));
    EXPECT_TRUE(diag.isError);
    EXPECT_EQ(diag.content, QStringLiteral("Sub-agent executor is not available. Injection diagnostics:\n"
                                           "- executor: null (expected: SubAgentExecutor from AgentFactoryImpl)\n- employeeId: e\n"
                                           "- getAvailableTools: null\n- readFileContent: null\n\nPossible causes:\n"
                                           "1. Agent created without going through AgentFactoryImpl\n"
                                           "2. _injectSpawnSubAgentCallbacks failed silently (check logs)\n"
                                           "3. The agent was not fully initialized before tool use"));
    // The executor is checked before the employee id, and the id before the tool list, which is
    // still unset here.
    bare.executor = shared;
    bare.employeeId.reset();
    EXPECT_EQ(wait(bare.execute({{"task", "t"}})).content, QStringLiteral("employeeId is not configured"));

    // The first round leaves partial text and a successful tool call; each later request fails, so
    // asking again cannot rescue the run.
    script([](int i) {
        if (i == 0)
            return ScriptedRound(QStringLiteral("半途"), {}, {call("1", "file_read")});
        ScriptedRound r;
        r.error = std::make_exception_ptr(std::logic_error("坏了"));
        return r;
    });
    const auto failed = wait(spawn.execute({{"task", "t"}}));
    EXPECT_TRUE(failed.isError);
    EXPECT_TRUE(failed.content.startsWith(QStringLiteral("Sub-agent execution failed: LLM 最后一次错误: 坏了")))
        << failed.content.toStdString();
    // Text from before the failure is still reported, so the parent can use what was done.
    EXPECT_TRUE(failed.content.endsWith(QStringLiteral("\n\nPartial output: 半途"))) << failed.content.toStdString();
}

} // namespace
} // namespace agent::test
