#include "agent/src/agent/tool/builtin/builtin_tools.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/tool_registry.h"

#include "agent/tests/agent_test_support.h"
#include "agent/tests/tool/tool_test_support.h"
#include "agent/tests/tool/wait_within.h"

#include "base/clock.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace agent {
namespace {

class PermissionManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _registry.registerTools(BuiltinTools::all());
        base::Clock::setCurrentForTesting(&_clock);
    }
    void TearDown() override { base::Clock::setCurrentForTesting(nullptr); }

    std::shared_ptr<AgentTool> tool(const char *name) const { return _registry.getTool(QString::fromUtf8(name)); }

    PermissionDecision check(const char *name, base::Json arguments)
    {
        return test::waitWithin(_manager.checkPermission(tool(name), std::move(arguments)));
    }

    // Answers every question with `answer` and keeps what was asked.
    void answerWith(PermissionDecision answer)
    {
        _manager.permissionRequestHandler =
            [this, answer](AgentPermissionRequest request) -> QCoro::Task<PermissionDecision> {
            _asked << request;
            co_return answer;
        };
    }

    ToolRegistry _registry;
    ToolPermissionManager _manager;
    QList<AgentPermissionRequest> _asked;
    base::FixedClock _clock{qint64(1'700'000'000'123) * 1000};
};

TEST_F(PermissionManagerTest, ToolsWithoutPermissionPassEvenWhenBlacklisted)
{
    PermissionConfig config;
    config.blacklist << PermissionRule{"file_list", std::nullopt, "*", PermissionMatchMode::all, std::nullopt};
    _manager.configure(config);
    // Free inside the working folder; what lies outside is the subject of the read table.
    test::TempTree tree;
    _manager.setWorkingFolder(tree.root());
    EXPECT_EQ(check("file_list", base::Json{{"path", tree.root().toStdString()}}), PermissionDecision::allow);
}

TEST_F(PermissionManagerTest, BlacklistDeniesWithReasonAndNoQuestion)
{
    answerWith(PermissionDecision::allow);
    PermissionConfig config;
    config.blacklist << PermissionRule{"command_execute", "command", "rm\\s+.*", PermissionMatchMode::regex,
                                       std::nullopt};
    _manager.configure(config);
    EXPECT_EQ(check("command_execute", base::Json{{"command", "rm -rf x"}}), PermissionDecision::deny);
    EXPECT_EQ(_manager.lastDenyReason(),
              QStringLiteral("权限被拒绝: 安全策略阻止了工具 \"command_execute\" 的执行 (参数: rm -rf x)"));
    EXPECT_TRUE(_asked.isEmpty());
    // The next check starts without a reason.
    EXPECT_EQ(check("command_execute", base::Json{{"command", "ls"}}), PermissionDecision::allow);
    EXPECT_EQ(_manager.lastDenyReason(), std::nullopt);
}

TEST_F(PermissionManagerTest, NonTextArgumentIsDeniedWithAReason)
{
    answerWith(PermissionDecision::allow);
    _manager.configure(PermissionConfig{});
    EXPECT_EQ(check("command_execute", base::Json{{"command", 5}}), PermissionDecision::deny);
    EXPECT_EQ(_manager.lastDenyReason(),
              QStringLiteral("权限被拒绝: 工具 \"command_execute\" 的参数 command 不是文本"));
    EXPECT_EQ(check("file_copy", base::Json{{"destination", base::Json::array()}}), PermissionDecision::deny);
    EXPECT_TRUE(_asked.isEmpty());
    // A missing value is no fault: the user is asked without one.
    EXPECT_EQ(check("file_copy", base::Json::object()), PermissionDecision::allow);
    ASSERT_EQ(_asked.size(), 1);
    EXPECT_EQ(_asked.first().permissionArgValue, std::nullopt);
    EXPECT_EQ(_asked.first().suggestedPattern, std::nullopt);
}

TEST_F(PermissionManagerTest, NoHandlerDeniesWhatWouldAsk)
{
    EXPECT_EQ(check("git_operations", base::Json{{"action", "status"}}), PermissionDecision::deny);
    EXPECT_EQ(_manager.lastDenyReason(), std::nullopt);
}

TEST_F(PermissionManagerTest, RequestCarriesTheCallAndItsSuggestedPattern)
{
    answerWith(PermissionDecision::deny);
    EXPECT_EQ(check("git_operations", base::Json{{"action", "status"}}), PermissionDecision::deny);
    ASSERT_EQ(_asked.size(), 1);
    const AgentPermissionRequest request = _asked.first();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^perm_1700000000123_git_operations_[0-9a-f]{8}$"))
                    .match(request.requestId)
                    .hasMatch())
        << request.requestId.toStdString();
    // A second question in the same millisecond gets its own id.
    EXPECT_EQ(check("git_operations", base::Json{{"action", "status"}}), PermissionDecision::deny);
    ASSERT_EQ(_asked.size(), 2);
    EXPECT_NE(_asked[1].requestId, request.requestId);
    EXPECT_EQ(request.type, QStringLiteral("tool_execution"));
    EXPECT_EQ(request.description, QStringLiteral("工具 \"git_operations\" 请求执行权限"));
    EXPECT_EQ(request.permissionType, QStringLiteral("git_operations"));
    EXPECT_EQ(request.permissionPattern, QStringLiteral("git_operations"));
    EXPECT_EQ(request.permissionArgKey, QStringLiteral("action"));
    EXPECT_EQ(request.permissionArgValue, QStringLiteral("status"));
    EXPECT_EQ(request.suggestedPattern, QStringLiteral("status.*"));
    EXPECT_EQ(*request.data, (base::Json{{"toolName", "git_operations"},
                                         {"arguments", {{"action", "status"}}},
                                         {"requiresPermission", true}}));
    const AgentPermissionRequest back = AgentPermissionRequest::fromMap(request.toMap());
    EXPECT_EQ(back.toMap(), request.toMap());

    // A path is asked about in its canonical form.
    _asked.clear();
    check("file_read", base::Json{{"path", "/tmp/../etc/./passwd"}});
    ASSERT_EQ(_asked.size(), 1);
    EXPECT_EQ(_asked.first().permissionArgValue, QStringLiteral("/etc/passwd"));
    EXPECT_EQ(_asked.first().suggestedPattern, QStringLiteral("\\/etc\\/.*"));
}

TEST_F(PermissionManagerTest, AllowAlwaysCoversTheTypeButNotTheBlacklist)
{
    answerWith(PermissionDecision::allowAlways);
    EXPECT_EQ(check("file_write", base::Json{{"path", "/tmp/a"}}), PermissionDecision::allowAlways);
    // The agent stores the answer's rules.
    for (const auto &stored : ToolPermissionManager::approvalRules(_asked.first(), PermissionDecision::allowAlways,
                                                                   PermissionApprovalScope::once, std::nullopt))
        _manager.addApproval(stored);
    _asked.clear();
    answerWith(PermissionDecision::deny);
    EXPECT_EQ(check("file_write", base::Json{{"path", "/tmp/b"}}), PermissionDecision::allow);
    EXPECT_EQ(check("file_copy", base::Json{{"destination", "/tmp/c"}}), PermissionDecision::allow);

    PermissionConfig reloaded = *_manager.config();
    reloaded.blacklist << PermissionRule{"file_write", "destination", "secret", PermissionMatchMode::regex,
                                         std::nullopt};
    _manager.configure(reloaded);
    EXPECT_EQ(check("file_copy", base::Json{{"destination", "/tmp/c"}}), PermissionDecision::allow);
    EXPECT_EQ(check("file_copy", base::Json{{"destination", "/tmp/secret"}}), PermissionDecision::deny);
    EXPECT_TRUE(_asked.isEmpty());
}

TEST_F(PermissionManagerTest, ApprovalScopesBecomeStoredRules)
{
    answerWith(PermissionDecision::allow);
    check("command_execute", base::Json{{"command", "npm test"}});
    ASSERT_EQ(_asked.size(), 1);
    const AgentPermissionRequest request = _asked.first();

    const auto rulesOf =
        [&](PermissionDecision decision, PermissionApprovalScope scope, std::optional<QString> custom = std::nullopt) {
        QStringList texts;
        for (const auto &r : ToolPermissionManager::approvalRules(request, decision, scope, custom)) {
            EXPECT_TRUE(r.createTime.has_value());
            texts << r.toString();
        }
        return texts;
    };
    const QString exact = "PermissionRule(tool: command_execute, arg: command, pattern: npm test, mode: exact)";
    // The derived rule keeps the program and its option shape: "npm test" and no more.
    const QString pattern = "PermissionRule(tool: command_execute, arg: command, pattern: npm test, mode: regex)";
    const QString all = "PermissionRule(tool: command_execute, arg: null, pattern: *, mode: all)";
    EXPECT_EQ(rulesOf(PermissionDecision::allow, PermissionApprovalScope::once), QStringList());
    EXPECT_EQ(rulesOf(PermissionDecision::deny, PermissionApprovalScope::all), QStringList());
    EXPECT_EQ(rulesOf(PermissionDecision::allow, PermissionApprovalScope::exact), QStringList{exact});
    EXPECT_EQ(rulesOf(PermissionDecision::allow, PermissionApprovalScope::pattern), QStringList{pattern});
    EXPECT_EQ(rulesOf(PermissionDecision::allow, PermissionApprovalScope::pattern, QStringLiteral("npm .*")),
              QStringList{"PermissionRule(tool: command_execute, arg: command, pattern: npm .*, mode: regex)"});
    // "Allow all" is a grant of the session, never a stored rule.
    EXPECT_EQ(rulesOf(PermissionDecision::allow, PermissionApprovalScope::all), QStringList());
    EXPECT_EQ(rulesOf(PermissionDecision::allowAlways, PermissionApprovalScope::exact), (QStringList{exact, all}));
    EXPECT_EQ(rulesOf(PermissionDecision::allowAlways, PermissionApprovalScope::all), QStringList{all});

    // An exact approval allows the same line only; every change is reported.
    QList<PermissionConfig> changes;
    _manager.onConfigChanged = [&](const PermissionConfig &config) { changes << config; };
    _manager.addApproval(ToolPermissionManager::approvalRules(request, PermissionDecision::allow,
                                                              PermissionApprovalScope::exact, std::nullopt)
                             .first());
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().whitelist.size(), 1);
    _asked.clear();
    EXPECT_EQ(check("command_execute", base::Json{{"command", "npm test"}}), PermissionDecision::allow);
    EXPECT_TRUE(_asked.isEmpty());
    check("command_execute", base::Json{{"command", "npm test --coverage"}});
    EXPECT_EQ(_asked.size(), 1);
}

TEST_F(PermissionManagerTest, ConfigureRemembersModeAllRulesAndForgetsAnswers)
{
    answerWith(PermissionDecision::allowAlways);
    check("git_operations", base::Json{{"action", "status"}});
    EXPECT_TRUE(_manager.isAlwaysAllowed(QStringLiteral("git_operations")));
    PermissionConfig config;
    config.whitelist << PermissionRule{"file_delete", std::nullopt, "*", PermissionMatchMode::all, std::nullopt};
    _manager.configure(config);
    EXPECT_FALSE(_manager.isAlwaysAllowed(QStringLiteral("git_operations")));
    EXPECT_TRUE(_manager.isAlwaysAllowed(QStringLiteral("file_delete")));
}

TEST(PermissionNamesTest, DecisionsAndScopesByName)
{
    EXPECT_EQ(PermissionDecisions::fromString("allowAlways"), PermissionDecision::allowAlways);
    EXPECT_EQ(PermissionDecisions::fromString("yes"), PermissionDecision::deny);
    EXPECT_EQ(PermissionApprovalScopes::fromString("pattern"), PermissionApprovalScope::pattern);
    EXPECT_EQ(PermissionApprovalScopes::fromString("Pattern"), PermissionApprovalScope::once);
    EXPECT_EQ(PermissionApprovalScopes::name(PermissionApprovalScope::all), QStringLiteral("all"));
}

} // namespace
} // namespace agent
