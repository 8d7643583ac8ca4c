/*
 * Checks the conversions between the texts a user types for an MCP server, the form and the stored
 * JSON, without a device or a window. Typed lines become maps and lists, a form becomes config
 * text, and stored text is read back into a summary and dialog texts. Text that yields nothing
 * gives nullopt and not an empty container.
 */
#include "app/service/ai/employee_mcp_entry.h"

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

using Map = QMap<QString, QString>;

TEST(EmployeeMcpEntryTest, EnvAndHeaderLines)
{
    // A line is trimmed first and then split at its first equals sign, with no second trim: "  C =
    // v  " becomes "C = v" and then the key "C " with the value " v". Lines without a key or an
    // equals sign are dropped, and of two lines for A the last one wins.
    EXPECT_EQ(EmployeeMcpEntry::parseEnv("A=1\nB=x=y\n=skip\nnoequals\n  C = v  \n\nA=2"),
              (Map{{"A", "2"}, {"B", "x=y"}, {"C ", " v"}}));
    EXPECT_EQ(EmployeeMcpEntry::parseEnv("EMPTY="), (Map{{"EMPTY", ""}}));
    EXPECT_EQ(EmployeeMcpEntry::parseEnv("  \n "), std::nullopt);
    EXPECT_EQ(EmployeeMcpEntry::parseEnv("=a\nb"), std::nullopt);
    // Headers split at the first colon, so "Bearer a:b" stays whole. Unlike env lines, both halves
    // are trimmed afterwards.
    EXPECT_EQ(EmployeeMcpEntry::parseHeaders("Authorization: Bearer a:b\n X-Api-Key :  k \n:no\nbad"),
              (Map{{"Authorization", "Bearer a:b"}, {"X-Api-Key", "k"}}));
    EXPECT_EQ(EmployeeMcpEntry::parseHeaders(":x"), std::nullopt);
}

TEST(EmployeeMcpEntryTest, ArgumentsSplitAtAnyRunOfWhiteSpace)
{
    // Spaces, tabs and line breaks all separate, and a run of them leaves no empty argument.
    EXPECT_EQ(EmployeeMcpEntry::parseArgs("  -y \t @scope/pkg\n\n/a b  "),
              (QStringList{"-y", "@scope/pkg", "/a", "b"}));
    EXPECT_EQ(EmployeeMcpEntry::parseArgs(" \n"), std::nullopt);
}

TEST(EmployeeMcpEntryTest, ConfigTextsHoldOnlyTheKeysOfTheirTransport)
{
    struct Row
    {
        EmployeeMcpForm form;
        const char *json;
    };
    // The first row fills in fields of both sides: stdio drops the url and headers, as sse in the
    // third drops command, args and env. An unknown transport such as "ws" is written like stdio,
    // with an empty command when none is given.
    const Row rows[] = {
        {{"fs", "文件", "stdio", "npx", QStringList{"-y", "a"}, Map{{"K", "v=1"}}, "http://ignored", Map{{"H", "1"}}},
         R"([{"name":"fs","description":"文件","transportType":"stdio","command":"npx","args":["-y","a"],"env":{"K":"v=1"},"enabled":true,"autoStart":true}])"},
        {{"bare", std::nullopt, "stdio", "node", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         R"([{"name":"bare","transportType":"stdio","command":"node","enabled":true,"autoStart":true}])"},
        {{"s", std::nullopt, "sse", "npx", QStringList{"x"}, Map{{"K", "v"}}, "http://127.0.0.1:1/sse", std::nullopt},
         R"([{"name":"s","transportType":"sse","url":"http://127.0.0.1:1/sse","enabled":true,"autoStart":true}])"},
        {{"h", std::nullopt, "http", std::nullopt, std::nullopt, std::nullopt, "http://127.0.0.1:1/mcp",
          Map{{"A", "b"}}},
         R"([{"name":"h","transportType":"http","url":"http://127.0.0.1:1/mcp","headers":{"A":"b"},"enabled":true,"autoStart":true}])"},
        {{"o", std::nullopt, "ws", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         R"([{"name":"o","transportType":"ws","command":"","enabled":true,"autoStart":true}])"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(EmployeeMcpEntry::configText(EmployeeMcpEntry::buildConfig(row.form)), QString::fromUtf8(row.json));
}

TEST(EmployeeMcpEntryTest, ReadingAnEntrysConfigurationAndItsDialogTexts)
{
    EXPECT_FALSE(EmployeeMcpEntry::parseMcpConfig(std::nullopt));
    // An array counts only if its first element is an object, so "[]" and "[3]" are refused just
    // as plain numbers and broken JSON are.
    for (const char *bad : {"", "[]", "3", "not json", "[3]"})
        EXPECT_FALSE(EmployeeMcpEntry::parseMcpConfig(QString::fromUtf8(bad))) << bad;
    // A bare object is accepted too, although configText writes an array.
    const auto single = EmployeeMcpEntry::parseMcpConfig(
        QStringLiteral(R"({"name":"x","url":"u","transportType":"http"})"));
    ASSERT_TRUE(single);
    EXPECT_EQ(EmployeeMcpEntry::summaryOf(single), QStringLiteral("u"));
    EXPECT_EQ(EmployeeMcpEntry::transportOf(std::nullopt), QStringLiteral("stdio"));

    // There is no transportType here, so the texts below fall back to "stdio".
    const auto stdio = EmployeeMcpEntry::parseMcpConfig(QStringLiteral(
        R"([{"name":"x","command":"npx","args":["-y","a b"],"env":{"K":"v=1","Z":""},"headers":{"A":"b:c"}}])"));
    // Arguments are joined with single blanks and no quotes, so "a b" cannot be told from two
    // arguments.
    EXPECT_EQ(EmployeeMcpEntry::summaryOf(stdio), QStringLiteral("npx -y a b"));
    const auto texts = EmployeeMcpEntry::dialogTexts(stdio);
    EXPECT_EQ(texts.transportType, QStringLiteral("stdio"));
    EXPECT_EQ(texts.args, QStringLiteral("-y a b"));
    EXPECT_EQ(texts.env, QStringLiteral("K=v=1\nZ="));
    EXPECT_EQ(texts.headers, QStringLiteral("A: b:c"));
    // Round trip through the dialog: the argument with a blank becomes two.
    EXPECT_EQ(EmployeeMcpEntry::parseArgs(texts.args), (QStringList{"-y", "a", "b"}));
    EXPECT_EQ(EmployeeMcpEntry::parseEnv(texts.env), (Map{{"K", "v=1"}, {"Z", ""}}));
    EXPECT_EQ(EmployeeMcpEntry::parseHeaders(texts.headers), (Map{{"A", "b:c"}}));
    // A value of the wrong type for args is passed over, leaving the command alone as the summary.
    EXPECT_EQ(
        EmployeeMcpEntry::summaryOf(EmployeeMcpEntry::parseMcpConfig(QStringLiteral(R"({"command":"run","args":3})"))),
        QStringLiteral("run"));
}

} // namespace
