#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/tool/builtin/builtin_tools.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/tests/fakes/scripted_chat_client.h"
#include "agent/tests/tool/tool_test_support.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

// The loop asks the manager before a tool that needs permission and reports its reason.
TEST(PermissionWiringTest, LoopReportsTheManagersDenial)
{
    LlmChatAdapter adapter;
    base::test::wait(adapter.initSession(QStringLiteral("emp-1")));
    auto registry = std::make_shared<ToolRegistry>();
    QStringList runs;
    ToolSpec spec;
    spec.name = QStringLiteral("command_execute");
    spec.description = QStringLiteral("run");
    spec.inputJsonSchema = base::Json{{"type", "object"}, {"properties", base::Json::object()}};
    spec.requiresPermission = true;
    spec.permissionArgKey = QStringLiteral("command");
    spec.handler = [&runs](base::Json arguments) -> QCoro::Task<tool::ToolResult> {
        runs << QString::fromStdString(arguments["command"].get<std::string>());
        co_return tool::ToolResult::success(QStringLiteral("ran"));
    };
    registry->registerTool(std::make_shared<TableTool>(std::move(spec)));
    adapter.setToolRegistry(registry);

    auto manager = std::make_shared<ToolPermissionManager>();
    PermissionConfig config;
    config.whitelist << PermissionRule{"command_execute", "command", "ls.*", PermissionMatchMode::regex, std::nullopt};
    config.blacklist << PermissionRule{"command_execute", "command", "rm\\s", PermissionMatchMode::regex, std::nullopt};
    manager->configure(config);
    adapter.setPermissionManager(manager);

    QStringList results;
    adapter.onToolEvent = [&](const ToolEvent &event) {
        if (const auto *r = std::get_if<ToolCallResultEvent>(&event))
            results << r->result;
    };
    auto client = std::make_shared<test::ScriptedChatClient>([](int i) {
        if (i > 0)
            return test::ScriptedRound{QStringLiteral("完成")};
        return test::ScriptedRound{
            {},
            {},
            {LlmToolCall{"c1", "function", "command_execute", R"({"command":"ls -l"})"},
             LlmToolCall{"c2", "function", "command_execute", R"({"command":"rm -rf x"})"},
             LlmToolCall{"c3", "function", "command_execute", R"({"command":"make"})"}}};
    });
    adapter.setChatCapability(client, ProviderConfig{});
    auto turn = [&]() -> QCoro::Task<int> {
        co_await adapter.streamMessage(MessageInput{QStringLiteral("go"), std::nullopt}, [](const StreamResponse &) {});
        co_return 0;
    };
    test::waitWithin(turn(), 20000);

    EXPECT_EQ(runs, QStringList{"ls -l"});
    EXPECT_TRUE(results.contains(QStringLiteral("权限被拒绝: 安全策略阻止了工具 \"command_execute\" 的执行 (参数: rm -rf x)")));
    // No handler: the ask becomes the user's refusal.
    EXPECT_TRUE(results.contains(QStringLiteral("权限被拒绝: 用户拒绝了工具 \"command_execute\" 的执行")));
}

// The built-in command tool, allowed by a whitelist rule, dies with its children when the user stops the turn.
TEST(PermissionWiringTest, StoppingTheTurnKillsARunningCommand)
{
    test::TempTree tree;
    const QString pidFile = tree.path("pid");
    const QString command = QStringLiteral("sleep 100 & echo $! > '%1'; wait").arg(pidFile);

    LlmChatAdapter adapter;
    base::test::wait(adapter.initSession(QStringLiteral("emp-1")));
    auto registry = std::make_shared<ToolRegistry>();
    registry->registerTools(BuiltinTools::all());
    adapter.setToolRegistry(registry);
    auto manager = std::make_shared<ToolPermissionManager>();
    PermissionConfig config;
    config.whitelist << PermissionRule{"command_execute", std::nullopt, "*", PermissionMatchMode::all, std::nullopt};
    // The redirection writes the pid file.
    config.whitelist << PermissionRule{"file_write", std::nullopt, "*", PermissionMatchMode::all, std::nullopt};
    manager->configure(config);
    adapter.setPermissionManager(manager);
    const std::string arguments = base::Json{{"command", command.toStdString()}}.dump();
    auto client = std::make_shared<test::ScriptedChatClient>([arguments](int i) {
        if (i > 0)
            return test::ScriptedRound{QStringLiteral("完成")};
        return test::ScriptedRound{{}, {}, {LlmToolCall{"c1", "function", "command_execute", QString::fromStdString(arguments)}}};
    });
    adapter.setChatCapability(client, ProviderConfig{});

    QTimer::singleShot(0, [&] {
        // Stop once the command has started its background child.
        auto poll = std::make_shared<QTimer>();
        QObject::connect(poll.get(), &QTimer::timeout, [&adapter, &tree, poll] {
            if (tree.read("pid").trimmed().toLongLong() > 0) {
                poll->stop();
                adapter.stopStreaming();
            }
        });
        poll->start(20);
    });
    auto turn = [&]() -> QCoro::Task<int> {
        co_await adapter.streamMessage(MessageInput{QStringLiteral("go"), std::nullopt}, [](const StreamResponse &) {});
        co_return 0;
    };
    test::waitWithin(turn(), 20000);
    const qint64 pid = tree.read("pid").trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::waitUntil([&] { return !test::processAlive(pid); }, 5000));
}

} // namespace
} // namespace agent
