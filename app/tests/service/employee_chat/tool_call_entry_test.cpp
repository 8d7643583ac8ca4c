/*
 * Checks what a tool call entry, a call message paired with an optional result, tells the user:
 * its one-line summary, whether it is running or succeeded, and its error text. A table covers
 * summaries of finished calls, and further tests cover the running and failed states and the
 * display names of tools. The entries are built with the shared chat helpers, whose calls are
 * already marked completed.
 */
#include "app/service/employee_chat/message_group.h"
#include "app/service/employee_chat/tool_call_labels.h"
#include "app/tests/service/employee_chat/chat_test_support.h"

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

struct SummaryCase
{
    const char *tool;
    const char *result;
    const char *summary;
};

class SummaryCases : public ::testing::TestWithParam<SummaryCase>
{
};

TEST_P(SummaryCases, FinishedCallShowsItsSummary)
{
    const SummaryCase &c = GetParam();
    // Call and result share the call id and the tool name, and no error is set, so the summary
    // depends only on tool and result text.
    ToolCallEntry entry{chatCall("k", "c", QString::fromUtf8(c.tool), 1),
                        chatResult("r", "c", QString::fromUtf8(c.tool), QString::fromUtf8(c.result), 2)};
    EXPECT_EQ(entry.resultSummary(), QString::fromUtf8(c.summary));
}

// Command output is shown as its first non-blank line without colour codes, cut to 30 characters:
// the 36-character line ends after "0123". Titles are cut to 20. Empty output and output that is
// blank once stripped have different texts. For Glob, count wins over total, giving 4 and not 9. A
// Grep array on one line is counted, while the one spread over lines gets the general text. Test
// names come from the row index, so inserting a row renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, SummaryCases,
    ::testing::Values(
        SummaryCase{"Bash", "", "命令执行完成（无输出）"},
        SummaryCase{"Bash", "\x1B[32m\x1B[1m  done building  \x1B[0m\nmore", "命令：done building"},
        SummaryCase{"bash", "\n  \nabcdefghijklmnopqrstuvwxyz0123456789\n", "命令：abcdefghijklmnopqrstuvwxyz0123..."},
        SummaryCase{"Bash", "\x1B[0m\n   ", "命令已执行"},
        SummaryCase{"mcp__tavrio__create_note", R"({"title":"一二三四五六七八九十一二三四五六七八九十ABCDE"})",
                    "创建笔记：一二三四五六七八九十一二三四五六七八九十..."},
        SummaryCase{"create_note", R"({"name" : "周报"})", "创建笔记：周报"},
        SummaryCase{"mcp__tavrio__create_note", R"({"id":1})", "笔记已创建"},
        SummaryCase{"Grep", R"([{"a":1},{"b":2},{"c":3}])", "找到3个匹配"},
        SummaryCase{"Grep", "[\n{\"a\":1},\n{\"b\":2}\n]", "搜索完成"},
        SummaryCase{"mcp__tavrio__search_notes", R"({"items":[],"total":7})", "找到7条笔记"},
        SummaryCase{"Glob", R"({"count": 4, "total": 9})", "找到4个文件"},
        SummaryCase{"mcp__tavrio__update_task", "anything", "任务已更新"},
        SummaryCase{"file_read", R"({"size":12})", "找到12项"},
        SummaryCase{"file_read", R"({"name":"x.txt"})", "x.txt"},
        SummaryCase{"file_read", "plain text", "file_read完成"},
        SummaryCase{"Edit", "ok", "编辑文件完成"}),
    [](const auto &info) { return "Row" + std::to_string(info.index); });

TEST(ToolCallEntryTest, RunningAndFailedStates)
{
    ChatMessage call = chatCall("k", "c", QStringLiteral("Read"), 1);
    // The call is marked completed, yet without a result the entry still counts as running.
    ToolCallEntry noResult{call, std::nullopt};
    EXPECT_TRUE(noResult.isRunning());
    EXPECT_EQ(noResult.resultSummary(), QStringLiteral("正在读取文件..."));
    EXPECT_FALSE(noResult.isSuccess());

    call.processingStatus = MessageProcessingStatus::processing;
    // The reverse case: a result is there, but the processing status of the call takes precedence
    // and the running text stays.
    ToolCallEntry stillProcessing{call, chatResult("r", "c", "Read", "x", 2)};
    EXPECT_EQ(stillProcessing.resultSummary(), QStringLiteral("正在读取文件..."));

    ToolCallEntry failed{chatCall("k", "c", QStringLiteral("file_read"), 1),
                         chatResult("r", "c", "file_read", "x", 2, true)};
    EXPECT_FALSE(failed.isSuccess());
    // The helper sets isError but no errorMessage, so the summary falls back to the tool's label
    // plus the failure suffix.
    EXPECT_EQ(failed.errorMessage(), std::nullopt);
    EXPECT_EQ(failed.resultSummary(), QStringLiteral("file_read失败"));

    // An errorMessage in the metadata replaces that fallback text entirely.
    ChatMessage withText = chatResult("r", "c", "Read", "x", 2, true);
    (*withText.metadata)["errorMessage"] = "没有权限";
    ToolCallEntry failedWithText{chatCall("k", "c", QStringLiteral("Read"), 1), withText};
    EXPECT_EQ(failedWithText.resultSummary(), QStringLiteral("没有权限"));

    // Only the boolean true marks a failure.
    ChatMessage textTrue = chatResult("r", "c", "Read", "x", 2);
    (*textTrue.metadata)["isError"] = "true";
    // The extra parentheses keep the commas inside the braces from splitting the macro argument.
    EXPECT_TRUE((ToolCallEntry{chatCall("k", "c", QStringLiteral("Read"), 1), textTrue}.isSuccess()));
}

TEST(ToolCallEntryTest, LabelsUnderEverySpelling)
{
    // Prefixed and bare names share a label, as do Bash and bash. A name without a label comes
    // back unchanged.
    const std::pair<const char *, const char *> rows[] = {
        {"mcp__tavrio__create_task", "创建任务"}, {"create_task", "创建任务"}, {"Bash", "执行命令"},
        {"bash", "执行命令"},  {"read_file", "读取文件"}, {"mcp__web_reader__webReader", "读取网页内容"},
        {"unknown_tool", "unknown_tool"}};
    for (const auto &[name, label] : rows)
        EXPECT_EQ(ToolCallLabels::chineseName(QString::fromUtf8(name)), QString::fromUtf8(label)) << name;
}

} // namespace
