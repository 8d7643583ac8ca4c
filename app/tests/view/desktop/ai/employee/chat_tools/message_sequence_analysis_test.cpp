/*
 * Builds short conversations in memory, runs them through analyzeAgentMessages and compares the
 * text report that comes back. Small builders make plain texts, call messages, single results and
 * result groups, and issues() cuts the findings out of a report so that a table of cases can state
 * them alone. Two tests compare a whole report with a golden file below the folder named by
 * TAVRIO_SOURCE_DIR; the others keep their expected text inline. The tests share no state, so
 * their order does not matter.
 */
#include "app/tests/view/desktop/ai/employee/chat_tools/chat_tools_golden.h"
#include "app/view/desktop/ai/employee/chat_tools/message_sequence_analysis.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using agent::AgentMessage;
using agent::ToolCall;

AgentMessage said(const QString &role, const QString &content, const QString &type = QStringLiteral("text"))
{
    AgentMessage m;
    // All messages carry the same id, so no expected text can depend on it; findings point to a
    // message by its index in the list, as in "[3]".
    m.id = QStringLiteral("id");
    m.role = role;
    m.type = type;
    m.content = content;
    return m;
}

// The pairs keep their order in toolCalls, and the finding for calls left open at the end lists
// them in that order.
AgentMessage calls(const QList<std::pair<QString, QString>> &idsAndNames)
{
    AgentMessage m = said(QStringLiteral("assistant"), QString(), QStringLiteral("toolCall"));
    QList<ToolCall> list;
    for (const auto &[id, name] : idsAndNames)
        list << ToolCall{id, name};
    m.toolCalls = list;
    return m;
}

AgentMessage result(const QString &id, const QString &name)
{
    AgentMessage m = said(QStringLiteral("tool"), QStringLiteral("ok"), QStringLiteral("toolResult"));
    m.toolCallId = id;
    m.toolName = name;
    return m;
}

// Packs several results into one tool message: the ids sit in the metadata under toolResults and
// toolCallId stays unset. Entries go in as given, so a test can add one that is no object or has
// no id.
AgentMessage group(base::Json results)
{
    AgentMessage m = said(QStringLiteral("tool"), QString(), QStringLiteral("toolResultGroup"));
    m.metadata = base::Json{{"toolResults", std::move(results)}};
    return m;
}

QString issues(const QList<AgentMessage> &messages)
{
    const QString report = analyzeAgentMessages(messages, QStringLiteral("e")).report;
    // The header ends at the first empty line, and the 2 skips its two line breaks. The findings
    // run from there to the empty line before the message list; a sound sequence has 序列正常 in the
    // same place.
    const int from = report.indexOf(QStringLiteral("\n\n")) + 2;
    const int to = report.indexOf(QStringLiteral("\n\n--- 原始消息列表 ---"));
    return report.mid(from, to - from);
}

TEST(MessageSequenceAnalysis, AllKindsOfFaultsMatchTheGoldenReport)
{
    // Index 2 answers a, so b is still open when the user speaks at index 4; index 3 answers x,
    // which nobody requested. c is open when index 6 brings new calls. The group at index 7
    // answers d, but also holds an unrequested y, a bare string and an entry without an id. e is
    // open when f is called at index 10, and no result for f follows.
    const QList<AgentMessage> messages{
        said(QStringLiteral("user"), QStringLiteral("请整理目录")),
        calls({{"a", "list_dir"}, {"b", "read_file"}}),
        result(QStringLiteral("a"), QStringLiteral("list_dir")),
        result(QStringLiteral("x"), QStringLiteral("read_file")),
        said(QStringLiteral("user"), QStringLiteral("还有吗？")),
        calls({{"c", "grep"}}),
        calls({{"d", "glob"}}),
        group(base::Json::array({base::Json{{"toolCallId", "d"}, {"name", "glob"}},
                                 base::Json{{"toolCallId", "y"}, {"name", "bash"}}, "junk",
                                 base::Json{{"name", "nothing"}}})),
        calls({{"e", "write_file"}}),
        said(QStringLiteral("system"), QStringLiteral("上下文已压缩")),
        calls({{"f", "bash"}}),
        said(QStringLiteral("assistant"), QStringLiteral("0123456789\n") + QStringLiteral("0123456789").repeated(6)),
    };
    const MessageSequenceReport report = analyzeAgentMessages(messages, QStringLiteral("写作助手"));
    // If the golden file cannot be opened, chatToolsGolden returns a text with its path, so the
    // comparison fails and names the file.
    EXPECT_EQ(report.report, chatToolsGolden("sequence_issues.txt"));
    EXPECT_TRUE(report.hasIssues);
    // Messages are counted, not results: the group with its four entries adds one.
    EXPECT_EQ(report.messageCount, 12);
}

TEST(MessageSequenceAnalysis, AnsweredCallsReadAsSound)
{
    const QList<AgentMessage> messages{said(QStringLiteral("user"), QStringLiteral("读取配置")),
                                       calls({{"a", "read_file"}}),
                                       result(QStringLiteral("a"), QStringLiteral("read_file")),
                                       said(QStringLiteral("assistant"), QStringLiteral("配置已读取。"))};
    const MessageSequenceReport report = analyzeAgentMessages(messages, QStringLiteral("写作助手"));
    EXPECT_EQ(report.report, chatToolsGolden("sequence_ok.txt"));
    EXPECT_FALSE(report.hasIssues);
    EXPECT_FALSE(report.report.contains(QStringLiteral("--- 问题 (")));
}

TEST(MessageSequenceAnalysis, IssueLines)
{
    struct Case
    {
        const char *what;
        QList<AgentMessage> messages;
        QString issues;
    };
    // A finding uses up the calls it names: in the second case tb is reported at the user message
    // and not again at the end. The number in the heading counts lines, so two unanswered calls
    // before a new call message give 2, while two calls open at the end share one line and give 1.
    // The ids b, a are out of alphabetical order, so sorting them would fail.
    const QList<Case> cases{
        {"an orphaned result at index 3",
         {said("user", "a"), said("assistant", "b"), said("user", "c"), result("x", "t")},
         "--- 问题 (1) ---\n[3] tool result 孤立: id=x 无对应 toolCall"},
        {"a user message between calls and results; nothing left for the end",
         {calls({{"a", "ta"}, {"b", "tb"}}), result("a", "ta"), said("user", "next")},
         "--- 问题 (1) ---\n[2] user 消息出现在 toolCalls 与 result 之间，未匹配: tb(b)"},
        {"two call messages in a row: one line per unanswered call",
         {calls({{"a", "ta"}, {"b", "tb"}}), calls({{"c", "tc"}}), result("c", "tc")},
         "--- 问题 (2) ---\n[1] assistant 新 toolCalls 出现，但之前的 call 无 result: ta id=a\n"
         "[1] assistant 新 toolCalls 出现，但之前的 call 无 result: tb id=b"},
        {"a result group answers several calls at once",
         {calls({{"a", "ta"}, {"b", "tb"}}),
          group(base::Json::array({base::Json{{"toolCallId", "a"}}, base::Json{{"toolCallId", "b"}}}))},
         "序列正常"},
        {"a result answers a call only once",
         {calls({{"a", "ta"}}), result("a", "ta"), result("a", "ta")},
         "--- 问题 (1) ---\n[2] tool result 孤立: id=a 无对应 toolCall"},
        {"calls left open at the end, in request order",
         {said("user", "go"), calls({{"b", "tb"}, {"a", "ta"}})},
         "--- 问题 (1) ---\n序列末尾未匹配: tb(b), ta(a)"},
        {"a tool message with neither id nor group changes nothing",
         {calls({{"a", "ta"}}), said("tool", "loose"), result("a", "ta")},
         "序列正常"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(issues(c.messages), c.issues) << c.what;
}

TEST(MessageSequenceAnalysis, MessageListDetails)
{
    AgentMessage nameless = said("tool", QString(), "toolResult");
    nameless.toolName = QStringLiteral("bash");
    // The lengths sit on both sides of each limit: 81 characters of system text are cut to 80 plus
    // "...", and 80 stay whole; for user text the limit is 60. A "\r\n" becomes one blank, not
    // two.
    const QList<AgentMessage> messages{
        said("system", QString(81, QLatin1Char('s'))),
        said("system", QString(80, QLatin1Char('s'))),
        said("user", QString(61, QLatin1Char('u'))),
        said("user", QString(60, QLatin1Char('u'))),
        said("assistant", QStringLiteral("一\r\n二\n三")),
        nameless,
        said("other", QStringLiteral("?!")),
    };
    const QString report = analyzeAgentMessages(messages).report;
    EXPECT_TRUE(report.startsWith(QStringLiteral("=== 消息序列分析报告 ===\n员工: unknown\n原始消息总数: 7\n")));
    // 15 is the length of the marker line with its line break, so the comparison starts at the
    // first entry.
    const QString list = report.mid(report.indexOf(QStringLiteral("--- 原始消息列表 ---\n")) + 15);
    EXPECT_EQ(list, QStringLiteral("  [0] system/text \"") + QString(80, QLatin1Char('s')) + "...\"\n"
                        + "  [1] system/text \"" + QString(80, QLatin1Char('s')) + "\"\n" + "  [2] user/text \""
                        + QString(60, QLatin1Char('u')) + "...\"\n" + "  [3] user/text \""
                        + QString(60, QLatin1Char('u')) + "\"\n" + "  [4] assistant/text \"一 二 三\"\n"
                        + "  [5] tool/toolResult bash\n" + "  [6] other/text \"?!\"\n");
}

TEST(MessageSequenceAnalysis, WithoutAProxyTheReportSaysSo)
{
    // A null proxy must still end the task with a report, and that report does not count as having
    // issues.
    const MessageSequenceReport report = base::test::wait(
        analyzeSessionMessages(nullptr, QStringLiteral("emp"), QStringLiteral("e")));
    EXPECT_EQ(report.report, "AgentProxy 不可用");
    EXPECT_FALSE(report.hasIssues);
}

} // namespace
} // namespace tavrio::test
