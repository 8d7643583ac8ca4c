#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/persistence/state_error.h"
#include "agent/tests/agent_test_support.h"

namespace agent::test {
namespace {

TEST(McpServerConfigTest, ParseListTolerantCases)
{
    auto one = McpServerConfig::parseList(QStringLiteral(R"([{"name":"a"}])"));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].transportType, "stdio");
    EXPECT_TRUE(one[0].enabled);
    EXPECT_TRUE(one[0].autoStart);
    EXPECT_FALSE(one[0].retryConfig);

    auto typed = McpServerConfig::parseList(
        QStringLiteral(R"([{"name":"a","args":[1,"x"],"env":{"N":5,"B":true},"headers":{"H":2}}])"));
    EXPECT_EQ(*typed[0].args, (QStringList{"1", "x"}));
    EXPECT_EQ(typed[0].env->value("N"), "5");
    EXPECT_EQ(typed[0].env->value("B"), "true");
    EXPECT_EQ(typed[0].headers->value("H"), "2");

    auto legacy = McpServerConfig::parseList(
        QStringLiteral(R"({"one":{"command":"x"},"two":{"transportType":"sse","url":"u"},"skip":"text"})"));
    ASSERT_EQ(legacy.size(), 2);
    EXPECT_EQ(legacy[0].name, "one");
    EXPECT_EQ(legacy[1].transportType, "sse");

    ConsoleCapture console;
    Logger::setMinimumLevel(LogLevel::debug);
    EXPECT_TRUE(McpServerConfig::parseList(QStringLiteral(R"([{"name":"a"}, 5])")).isEmpty());
    Logger::setMinimumLevel(LogLevel::info);
    EXPECT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(console.contains("parse MCP server config list failed, returning empty: "));
    for (const char *text : {"", "null", "42", "{bad", R"([{"name":1}])"})
        EXPECT_TRUE(McpServerConfig::parseList(QString::fromUtf8(text)).isEmpty()) << text;
    EXPECT_TRUE(McpServerConfig::parseList(std::nullopt).isEmpty());
}

TEST(McpServerConfigTest, MapFormEqualityAndTextForms)
{
    const auto bare = McpServerConfig::fromMap(base::Json{{"name", "a"}});
    std::vector<std::string> keys;
    const auto m = bare.toMap();
    for (auto it = m.begin(); it != m.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "transportType", "enabled", "autoStart"}));
    const auto h = McpServerConfig::http("s", "http://a");
    EXPECT_FALSE(h.toMap().contains("headers"));
    auto h2 = McpServerConfig::http("s", "http://b", QMap<QString, QString>{{"K", "secret"}});
    EXPECT_EQ(h, h2);
    EXPECT_EQ(qHash(h), qHash(h2));
    h2.enabled = false;
    EXPECT_FALSE(h == h2);
    EXPECT_EQ(McpServerConfig::toJsonString({}), "[]");
    EXPECT_EQ(base::parseJson(McpServerConfig::toJsonString({h, h2})).size(), 2u);
    EXPECT_EQ(h2.toString(), "McpServerConfig(name: s, transportType: http, enabled: false)");
    EXPECT_FALSE(h2.toString().contains("secret"));
    EXPECT_EQ(McpRetryConfig{}.toString(), "McpRetryConfig(maxRetries: 3, retryDelay: 1000, exponentialBackoff: true)");
    EXPECT_THROW(McpServerConfig::fromMap(base::Json{{"enabled", "yes"}}), TypeError);
}

TEST(McpServerConfigTest, SecretsRoundTripThroughProtection)
{
    base::test::TempHome home;
    const QString text = McpServerConfig::toJsonString(
        {McpServerConfig::stdio("s", "node", QStringList{"a"}, QMap<QString, QString>{{"TOKEN", "t0p"}})});
    const QString stored = protectMcpSecrets(text);
    EXPECT_FALSE(stored.contains("t0p"));
    EXPECT_EQ(protectMcpSecrets(stored), stored); // already protected values stay
    EXPECT_EQ(unprotectMcpSecrets(stored), text);
    EXPECT_EQ(protectMcpSecrets("not json"), "not json");
}

} // namespace
} // namespace agent::test
