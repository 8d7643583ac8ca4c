/*
 * Checks how an MCP server is exposed to the agent as two tools, one that lists the server's tools
 * and one that calls them. The adapter tests need no server: they check names and truncation
 * directly and drive the call adapter with a lambda in place of a connection. The fixture tests
 * swap the static client factory for one that counts the clients it makes, build a skill from a
 * stored entity and run its tools against a real server process. Each coroutine is run to its end
 * with base::test::wait, and TearDown puts the default factory back so that no override reaches
 * the next test.
 */
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/skill/mcp/mcp_client_impl.h"
#include "agent/src/skill/mcp/mcp_skill.h"
#include "agent/src/skill/mcp/mcp_tool_adapters.h"
#include "agent/src/skill/skill_lifecycle_manager.h"
#include "agent/src/utils/logger.h"
#include "agent/tests/agent_test_support.h"

#include "base/error.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStandardPaths>

namespace agent {
namespace {

TEST(McpToolAdaptersTest, SegmentsAndTruncation)
{
    struct Case { QString name; QString segment; };
    // The rows pin the order of the steps. "My Server!" loses its trailing underscore, but 39 y's
    // followed by " z" keep one, because the cut to 40 characters comes after the trimming. Runs
    // of underscores collapse while hyphens stay, so "__a--b__c__" gives "a--b_c". A name with
    // nothing usable left falls back to "server".
    const Case cases[] = {
        {QStringLiteral("My Server!"), QStringLiteral("My_Server")},
        {QStringLiteral("  !!!  "), QStringLiteral("server")},
        {QStringLiteral("文件服务"), QStringLiteral("server")},
        {QStringLiteral("__a--b__c__"), QStringLiteral("a--b_c")},
        {QString(60, QLatin1Char('x')), QString(40, QLatin1Char('x'))},
        {QString(39, QLatin1Char('y')) + QStringLiteral(" z"), QString(39, QLatin1Char('y')) + QLatin1Char('_')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sanitizeMcpToolSegment(c.name), c.segment) << c.name.toStdString();
    McpToolListAdapter list(QStringLiteral("My Server!"), {});
    EXPECT_EQ(list.name(), QStringLiteral("mcp_My_Server_list_tools"));
    EXPECT_FALSE(list.requiresPermission());
    // Unlike listing, calling needs permission. The permission type is the full tool name, which
    // contains the server segment, and the argument key points at the remote tool's name.
    McpToolCallAdapter call(QStringLiteral("My Server!"), {});
    EXPECT_EQ(call.name(), QStringLiteral("mcp_My_Server_call_tool"));
    EXPECT_TRUE(call.requiresPermission());
    EXPECT_EQ(call.permissionType(), call.name());
    EXPECT_EQ(call.permissionArgKey(), QStringLiteral("toolName"));

    const Logger logger(QStringLiteral("test"));
    // 8192 characters is the longest content returned unchanged. One more and the text is cut,
    // with the notice added after the 8192 kept characters, so the result is longer than the limit
    // itself.
    const QString exact(8192, QLatin1Char('a'));
    EXPECT_EQ(truncateMcpResultContent(exact, logger, QStringLiteral("t")), exact);
    const QString cut = truncateMcpResultContent(exact + QLatin1Char('b'), logger, QStringLiteral("t"));
    EXPECT_EQ(cut, exact + QStringLiteral("\n\n[MCP结果已截断: 原始8193字符，仅返回前8192字符]"));
}

TEST(McpToolAdaptersTest, CallToolArgumentsAndResults)
{
    // Declared before the adapter because the lambda holds it by reference and must not outlive
    // it.
    QList<QPair<QString, base::Json>> calls;
    // Name and arguments are taken by value so that they live in the coroutine's frame. The call
    // is recorded before the throw, so "boom" counts as a call as well.
    McpToolCallAdapter call(QStringLiteral("s"), [&](QString name, base::Json args) -> QCoro::Task<McpToolCallResult> {
        calls.append({name, args});
        if (name == QLatin1String("boom"))
            throw base::Error(QStringLiteral("连接失败"));
        co_return McpToolCallResult{QStringLiteral("out"), name == QLatin1String("flagged")};
    });
    struct Case { const char *args; const char *content; bool isError; };
    // The first three rows are refused before the lambda runs; the last three reach it. A blank
    // toolName counts as missing, absent arguments are accepted, and a thrown error comes back as
    // an error result with a prefix.
    const Case cases[] = {
        {R"({})", "Missing MCP toolName", true},
        {R"({"toolName":" "})", "Missing MCP toolName", true},
        {R"({"toolName":"t","arguments":[1]})", "MCP tool arguments must be an object", true},
        {R"({"toolName":" t ","arguments":{"a":1}})", "out", false},
        {R"({"toolName":"flagged"})", "out", true},
        {R"({"toolName":"boom"})", "MCP tool execution failed: 连接失败", true},
    };
    for (const auto &c : cases) {
        const auto result = base::test::wait(call.execute(base::Json::parse(c.args)));
        EXPECT_EQ(result.content, QString::fromUtf8(c.content)) << c.args;
        EXPECT_EQ(result.isError, c.isError) << c.args;
    }
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].first, QStringLiteral(" t "));  // passed on untrimmed
    EXPECT_EQ(calls[0].second, base::Json::parse(R"({"a":1})"));
    // A toolName of the wrong JSON type is not turned into an error result: the exception leaves
    // execute().
    EXPECT_THROW(base::test::wait(call.execute(base::Json::parse(R"({"toolName":5})"))), std::exception);
}

// Gives the path of the installed test server, or an empty string when the script or the node
// executable is not found. Callers take empty as the sign to skip.
QString serverProgram()
{
    const QString root = qEnvironmentVariable("TAVRIO_SOURCE_DIR");
    const QString program = root + QStringLiteral("/node_modules/.bin/mcp-server-everything");
    if (!QFileInfo::exists(program) || QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return {};
    return program;
}

class McpSkillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _program = serverProgram();
        // A skip in SetUp keeps the test body from running, but TearDown still runs and sets the
        // default factory.
        if (_program.isEmpty())
            GTEST_SKIP() << "npm @modelcontextprotocol/server-everything is not installed (run npm ci)";
        // The lambda takes its own share of the counter instead of the fixture's this, so the
        // static factory holds no pointer into a fixture that may be gone.
        auto created = _created;
        McpSkill::clientFactory() = [created](const McpServerConfig &config) {
            ++*created;
            return std::make_shared<McpClientImpl>(config);
        };
    }
    void TearDown() override { McpSkill::clientFactory() = McpSkill::defaultClientFactory(); }

    AiEmployeeSkillEntity entity() const
    {
        AiEmployeeSkillEntity e;
        e.uuid = QStringLiteral("mcp-skill-1");
        e.name = QStringLiteral("everything");
        e.skillType = QStringLiteral("mcp");
        // The config is a JSON list, here with one server. Its name "Every Thing" becomes the
        // segment Every_Thing in the tool names below.
        e.config = McpServerConfig::toJsonString(
            {McpServerConfig::stdio(QStringLiteral("Every Thing"), _program, QStringList{QStringLiteral("stdio")})});
        return e;
    }

    QString _program;
    std::shared_ptr<int> _created = std::make_shared<int>(0);
};

TEST_F(McpSkillTest, ToolsConnectLazilyOnceAndReconnectAfterDeactivate)
{
    ToolRegistry registry;
    SkillContext context;
    context.toolRegistry = &registry;
    SkillLifecycleManager manager(context);
    const auto skill = McpSkill::fromEntity(entity(), QStringLiteral("device-1"));
    base::test::wait(manager.loadSkill(skill));
    EXPECT_EQ(registry.toolNames(),
              (QStringList{QStringLiteral("mcp_Every_Thing_list_tools"), QStringLiteral("mcp_Every_Thing_call_tool")}));
    EXPECT_EQ(*_created, 0);  // nothing connected at load

    auto list = registry.getTool(QStringLiteral("mcp_Every_Thing_list_tools"));
    auto call = registry.getTool(QStringLiteral("mcp_Every_Thing_call_tool"));
    // Two first uses at once share one connect.
    auto first = list->execute(base::Json::object());
    // A QCoro task runs at once up to its first suspension, so both calls are under way before
    // either is waited for. Waiting for the first before starting the second would no longer test
    // the shared connect.
    auto second = call->execute({{"toolName", "echo"}, {"arguments", {{"message", "并发"}}}});
    const auto listed = base::test::wait(std::move(first));
    const auto echoed = base::test::wait(std::move(second));
    EXPECT_EQ(*_created, 1);
    ASSERT_FALSE(listed.isError) << listed.content.toStdString();
    const auto json = base::Json::parse(listed.content.toStdString());
    EXPECT_EQ(json.at("server"), "Every Thing");
    EXPECT_TRUE(std::any_of(json.at("tools").begin(), json.at("tools").end(),
                            [](const base::Json &t) { return t.at("name") == "echo" && t.contains("inputSchema"); }));
    EXPECT_EQ(echoed.content, QStringLiteral("Echo: 并发"));
    // A repeated listing gives the same content over the connection already open, so the counter
    // stays at 1.
    EXPECT_EQ(base::test::wait(list->execute(base::Json::object())).content, listed.content);
    EXPECT_EQ(*_created, 1);

    // Deactivating drops the connection but leaves the tools registered. The call tool fetched
    // earlier still works and makes a second client on its next use.
    base::test::wait(skill->deactivate());
    EXPECT_FALSE(skill->isConnected());
    const auto again = base::test::wait(call->execute({{"toolName", "echo"}, {"arguments", {{"message", "x"}}}}));
    EXPECT_EQ(again.content, QStringLiteral("Echo: x"));
    EXPECT_EQ(*_created, 2);
    base::test::wait(manager.unloadSkill(skill->id()));
    EXPECT_TRUE(registry.isEmpty());
}

TEST_F(McpSkillTest, FailuresBecomeErrorResults)
{
    AiEmployeeSkillEntity empty = entity();
    // Text that does not parse is reported in the same way as a config with no servers, and the
    // message carries the entity's uuid.
    empty.config = QStringLiteral("not json");
    try {
        McpSkill::fromEntity(empty, QStringLiteral("device-1"));
        ADD_FAILURE();
    } catch (const base::InvalidArgumentError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("MCP Skill config is empty: mcp-skill-1"));
    }

    // Without a factory the skill still initializes, since no client is needed until a tool runs.
    // The failure then shows up as the content of the list tool, which is at index 0.
    McpSkill::clientFactory() = nullptr;
    const auto skill = McpSkill::fromEntity(entity(), QStringLiteral("device-1"));
    base::test::wait(skill->initialize());
    EXPECT_EQ(base::test::wait(skill->tools().at(0)->execute(base::Json::object())).content,
              QStringLiteral("MCP tool discovery failed: McpSkill.clientFactory is not configured"));

    McpSkill::clientFactory() = McpSkill::defaultClientFactory();
    McpServerConfig bad;
    bad.name = QStringLiteral("bad");
    // Transport names are case-sensitive: "SSE" is refused although "sse" is supported.
    // Initializing passes here too, and the call tool at index 1 reports the problem.
    bad.transportType = QStringLiteral("SSE");
    auto badSkill = std::make_shared<McpSkill>(QStringLiteral("b"), QStringLiteral("bad"), QString(), bad);
    base::test::wait(badSkill->initialize());
    EXPECT_EQ(base::test::wait(badSkill->tools().at(1)->execute({{"toolName", "echo"}})).content,
              QStringLiteral("MCP tool execution failed: 不支持的传输类型: SSE，支持的类型: stdio, sse, http"));
    base::test::wait(badSkill->dispose());
    EXPECT_TRUE(badSkill->tools().isEmpty());
}

} // namespace
} // namespace agent
