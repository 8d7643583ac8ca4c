/*
 * Checks how stored agent messages become the rows a chat view shows. One stored message can yield
 * several rows: its text, one row per tool call, and one per tool result. Most behaviour sits in a
 * parameter table whose cases list input messages, the call ids still running, the expected rows
 * in order and the expected counters. The separate tests after it look at fields the compact rows
 * leave out, such as texts, metadata, times and retry counts.
 */
#include "app/service/employee_chat/agent_message_converter.h"
#include "app/tests/service/employee_chat/chat_test_support.h"

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;

namespace {

// What one converted message looks like, compactly: id, type, status and the tool-call id.
struct Row
{
    QString id;
    ChatMessageType type;
    MessageProcessingStatus status;
    QString callId;
};

// Reduces the messages to the four fields the table compares. Rows without metadata or without a
// toolCallId get a null string, which Qt treats as equal to the "" written in the table.
QList<Row> rowsOf(const ConvertResult &r)
{
    QList<Row> rows;
    for (const ChatMessage &m : r.messages)
        rows << Row{m.id, m.type, m.processingStatus,
                    m.metadata ? base::stringMember(*m.metadata, "toolCallId").value_or(QString()) : QString()};
    return rows;
}

// One line of the table. The cases fill it by position, so moving a field here changes the meaning
// of each of them.
struct Case
{
    // Becomes the test's name suffix, so it has to be unique and made of characters GoogleTest
    // accepts in a name.
    const char *name;
    QList<agent::AgentMessage> input;
    // Ids of calls that are still running. Such a call stays processing and gets no synthetic
    // result: with calls c1 and c2 unanswered and {"c2"} here, c1 ends completed with a synthetic
    // row and c2 is left processing.
    QSet<QString> calling;
    // Order counts. Synthetic results come after the other rows, not beside their call: in the
    // case with a1, u2 and a2, synthetic_result_c0 follows a2_call_c0 although it settles the call
    // of a1.
    QList<Row> expected;
    // Written as user, assistant, tool, skipped, duplicate. The first three count rows rather than
    // stored messages: one assistant message with a text and one call adds 2, and a synthetic
    // result adds 1 to tool. A repeated message adds 1 to duplicate however many calls it carries.
    ConvertStats stats;
};

using S = MessageProcessingStatus;
using T = ChatMessageType;

class ConverterCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(ConverterCases, ProducesTheRowsAndCounters)
{
    const Case &c = GetParam();
    const ConvertResult r = AgentMessageConverter::convert(c.input, c.calling);
    const QList<Row> rows = rowsOf(r);
    // Has to stop the test on a mismatch, since the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(rows.size(), c.expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, c.expected[i].id) << i;
        EXPECT_EQ(rows[i].type, c.expected[i].type) << i;
        EXPECT_EQ(rows[i].status, c.expected[i].status) << rows[i].id.toStdString();
        EXPECT_EQ(rows[i].callId, c.expected[i].callId) << i;
    }
    EXPECT_EQ(r.stats.userMessages, c.stats.userMessages);
    EXPECT_EQ(r.stats.assistantMessages, c.stats.assistantMessages);
    EXPECT_EQ(r.stats.toolMessages, c.stats.toolMessages);
    EXPECT_EQ(r.stats.skippedMessages, c.stats.skippedMessages);
    EXPECT_EQ(r.stats.duplicateMessages, c.stats.duplicateMessages);
}

// An assistant message with two calls and no text, so it yields two call rows and no text row. Two
// cases share it, one with both results and one with none.
const agent::AgentMessage kTwoCalls =
    storedCall("a1", 1, {{"c1", "read_file"}, {"c2", "write_file"}});

// Row ids tell where a row came from. Call c1 of message a1 becomes a1_call_c1; a message holding
// one result keeps its own id, t1; one that answers two calls is split into t1_c1 and t1_c2; a
// result that was lost becomes synthetic_result_c1. A call takes the status of its result, so an
// error marks both rows failed, even with isError false when an error text is present. A call id
// may return in later rounds, so results are matched to the call pending at that point, not to the
// id alone.
INSTANTIATE_TEST_SUITE_P(
    Table, ConverterCases,
    ::testing::Values(
        Case{"Empty", {}, {}, {}, {}},
        Case{"TwoCallsNoTextBothAnswered",
             {kTwoCalls, storedResult("t1", "c1", "ok", 2), storedResult("t2", "c2", "ok", 3)},
             {},
             {{"a1_call_c1", T::functionCall, S::completed, "c1"},
              {"a1_call_c2", T::functionCall, S::completed, "c2"},
              {"t1", T::functionResult, S::completed, "c1"},
              {"t2", T::functionResult, S::completed, "c2"}},
             {0, 2, 2, 0, 0}},
        Case{"LostResultGetsSyntheticOneRunningCallNone",
             {kTwoCalls},
             {"c2"},
             {{"a1_call_c1", T::functionCall, S::completed, "c1"},
              {"a1_call_c2", T::functionCall, S::processing, "c2"},
              {"synthetic_result_c1", T::functionResult, S::completed, "c1"}},
             {0, 2, 1, 0, 0}},
        Case{"SecondCopyIsADuplicateAndDropsItsCalls",
             {storedCall("a1", 1, {{"c1", "bash"}}, QStringLiteral("先看看")),
              storedCall("a1", 1, {{"c1", "bash"}}, QStringLiteral("先看看")), storedResult("t1", "c1", "ok", 2)},
             {},
             {{"a1", T::text, S::completed, ""},
              {"a1_call_c1", T::functionCall, S::completed, "c1"},
              {"t1", T::functionResult, S::completed, "c1"}},
             {0, 2, 1, 0, 1}},
        Case{"ErrorTextMakesAFailedResult",
             {storedCall("a1", 1, {{"c1", "bash"}}),
              storedResult("t1", "c1", "boom", 2, Json{{"isError", false}, {"error", "权限不足"}})},
             {},
             {{"a1_call_c1", T::functionCall, S::failed, "c1"}, {"t1", T::functionResult, S::failed, "c1"}},
             {0, 1, 1, 0, 0}},
        Case{"ResultBeforeItsCallStaysAndTheCallEndsSynthetic",
             {storedResult("t1", "c1", "early", 1), storedCall("a1", 2, {{"c1", "bash"}})},
             {},
             {{"t1", T::functionResult, S::completed, "c1"},
              {"a1_call_c1", T::functionCall, S::completed, "c1"},
              {"synthetic_result_c1", T::functionResult, S::completed, "c1"}},
             {0, 1, 2, 0, 0}},
        Case{"ResultsListAsBadTextGivesNothingAndCallsGoSynthetic",
             {storedCall("a1", 1, {{"c1", "bash"}}),
              stored("t1", "tool", "x", 2, Json{{"metadata", {{"toolResults", "not json"}}}})},
             {},
             {{"a1_call_c1", T::functionCall, S::completed, "c1"},
              {"synthetic_result_c1", T::functionResult, S::completed, "c1"}},
             {0, 1, 1, 0, 0}},
        Case{"ResultsListAsJsonText",
             {storedCall("a1", 1, {{"c1", "bash"}, {"c2", "grep"}}),
              stored("t1", "tool", "", 2,
                     Json{{"metadata",
                           {{"toolResults",
                             R"([{"toolCallId":"c1","content":"a"},{"toolCallId":"c2","content":"b","isError":true}])"}}}})},
             {},
             {{"a1_call_c1", T::functionCall, S::completed, "c1"},
              {"a1_call_c2", T::functionCall, S::failed, "c2"},
              {"t1_c1", T::functionResult, S::completed, "c1"},
              {"t1_c2", T::functionResult, S::failed, "c2"}},
             {0, 2, 2, 0, 0}},
        Case{"ResultWithoutCallIdAnswersEveryPendingCall",
             {storedCall("a1", 1, {{"c1", "bash"}, {"c2", "grep"}}), stored("t1", "tool", "both", 2)},
             {},
             {{"a1_call_c1", T::functionCall, S::completed, "c1"},
              {"a1_call_c2", T::functionCall, S::completed, "c2"},
              {"t1_c1", T::functionResult, S::completed, "c1"},
              {"t1_c2", T::functionResult, S::completed, "c2"}},
             {0, 2, 2, 0, 0}},
        Case{"SkippedRolesPlaceholdersAndLoneResults",
             {stored("s1", "system", "sys", 1), stored("e1", "", "x", 2),
              stored("p1", "assistant", "", 3, Json{{"metadata", {{"localToolCall", true}}}}),
              stored("t1", "tool", "nothing pending", 4)},
             {},
             {},
             {0, 0, 0, 4, 0}},
        // A server that numbers its calls per response sends "c0" in every round and turn.
        Case{"AnIdUsedAgainByALaterRunningCallLeavesTheEarlierCallDone",
             {storedCall("a1", 1, {{"c0", "read_file"}}), storedResult("t1", "c0", "ok", 2),
              stored("u2", "user", "再来", 3), storedCall("a2", 4, {{"c0", "read_file"}})},
             {"c0"},
             {{"a1_call_c0", T::functionCall, S::completed, "c0"},
              {"t1", T::functionResult, S::completed, "c0"},
              {"u2", T::text, S::completed, ""},
              {"a2_call_c0", T::functionCall, S::processing, "c0"}},
             {1, 2, 1, 0, 0}},
        Case{"EachRoundsCallOfOneIdTakesItsOwnResult",
             {storedCall("a1", 1, {{"c0", "bash"}}), storedResult("t1", "c0", "boom", 2, Json{{"isError", true}}),
              storedCall("a2", 3, {{"c0", "bash"}}), storedResult("t2", "c0", "ok", 4)},
             {},
             {{"a1_call_c0", T::functionCall, S::failed, "c0"},
              {"t1", T::functionResult, S::failed, "c0"},
              {"a2_call_c0", T::functionCall, S::completed, "c0"},
              {"t2", T::functionResult, S::completed, "c0"}},
             {0, 2, 2, 0, 0}},
        Case{"AnEarlierCallOfARunningIdThatLostItsResultIsSettled",
             {storedCall("a1", 1, {{"c0", "bash"}}), stored("u2", "user", "继续", 2),
              storedCall("a2", 3, {{"c0", "bash"}})},
             {"c0"},
             {{"a1_call_c0", T::functionCall, S::completed, "c0"},
              {"u2", T::text, S::completed, ""},
              {"a2_call_c0", T::functionCall, S::processing, "c0"},
              {"synthetic_result_c0", T::functionResult, S::completed, "c0"}},
             {1, 2, 1, 0, 0}},
        Case{"StoredStatusesAndFiles",
             {stored("u1", "user", "hi", 1, Json{{"status", "sendFailed"}}),
              stored("u2", "user", "hi", 2, Json{{"status", "pending"}}), stored("u3", "user", "hi", 3),
              stored("a1", "assistant", "x", 4, Json{{"status", "streaming"}}),
              stored("a2", "assistant", "bad", 5, Json{{"type", "error"}, {"status", "revoked"}}),
              stored("f1", "assistant", "doc.pdf", 6, Json{{"type", "file"}, {"status", "failed"}})},
             {},
             {{"u1", T::text, S::failed, ""},
              {"u2", T::text, S::queued, ""},
              {"u3", T::text, S::completed, ""},
              {"a1", T::text, S::processing, ""},
              {"a2", T::error, S::revoked, ""},
              {"f1", T::file, S::none, ""}},
             {4, 2, 0, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AgentMessageConverterTest, ResultRowsCarryNamesTextsAndErrorMetadata)
{
    const ConvertResult r = AgentMessageConverter::convert(
        {storedCall("a1", 1, {{"c1", "bash"}}), storedResult("t1", "c1", "boom", 2, Json{{"error", "权限不足"}})}, {});
    const ChatMessage &call = r.messages[0];
    // The content is a fixed line naming the tool; the arguments travel separately as JSON text in
    // functionArguments.
    EXPECT_EQ(call.content, QStringLiteral("Calling function: bash"));
    // Parsed before comparing, so spacing in the stored text doesn't matter.
    EXPECT_EQ(base::parseJson(*call.functionArguments), Json({{"path", "/tmp/a"}}));
    const ChatMessage &result = r.messages[1];
    EXPECT_EQ(result.content, QStringLiteral("Function error: bash"));
    // The stored result is given just the call id, no tool name; the name is found through the
    // call that the id belongs to.
    EXPECT_EQ(result.functionName, QStringLiteral("bash"));
    // The tool's own output stays here, while content holds the generic line.
    EXPECT_EQ(result.functionResult, QStringLiteral("boom"));
    // The input passes an error text and no isError. The converter sets the flag itself and copies
    // the text to errorMessage.
    EXPECT_EQ((*result.metadata)["isError"], true);
    EXPECT_EQ((*result.metadata)["errorMessage"], "权限不足");
}

TEST(AgentMessageConverterTest, SyntheticResultTakesTheCallTimeAndLostText)
{
    // No result follows and no call is listed as running, so the converter has to add the missing
    // result itself.
    const ConvertResult r = AgentMessageConverter::convert({storedCall("a1", 7, {{"c1", "grep"}})}, {});
    ASSERT_EQ(r.messages.size(), 2);
    const ChatMessage &lost = r.messages[1];
    EXPECT_EQ(lost.functionResult, AgentMessageConverter::kLostResultText);
    // Marks a made-up result, so a reader of the row can tell it from real output without
    // comparing texts.
    EXPECT_EQ((*lost.metadata)["resultLost"], true);
    // A synthetic row has no time of its own; it borrows that of the call it closes.
    EXPECT_EQ(lost.createdAt, r.messages[0].createdAt);
}

TEST(AgentMessageConverterTest, FileMessageKeepsItsMetadataAndNamesTheFile)
{
    // sha256 has no part in the shown text. It is there to prove that metadata passes through
    // whole, extra keys included.
    const Json meta{{"fileId", "f-9"}, {"fileName", "报告.pdf"}, {"isLocalFile", true}, {"sha256", "ab"}};
    const ConvertResult r =
        AgentMessageConverter::convert({stored("f1", "user", "ignored", 1, Json{{"type", "file"}, {"metadata", meta}})}, {});
    ASSERT_EQ(r.messages.size(), 1);
    // The name comes from the metadata's fileName; the stored text "ignored" is dropped.
    EXPECT_EQ(r.messages[0].content, QStringLiteral("[文件] 报告.pdf"));
    EXPECT_EQ(*r.messages[0].metadata, meta);
    EXPECT_EQ(r.messages[0].role, ChatMessageRole::user);
}

TEST(AgentMessageConverterTest, RetryFieldsComeFromTheStoredProgress)
{
    // attempt becomes retryCount, maxRetries becomes maxRetryCount and the nested error becomes
    // processingError: here 2, 5 and "429".
    const Json meta{{"retryProgress", {{"attempt", 2}, {"maxRetries", 5}, {"error", "429"}}}};
    const ConvertResult r = AgentMessageConverter::convert(
        {stored("u1", "user", "hi", 1, Json{{"status", "retrying"}, {"metadata", meta}}),
         stored("u2", "user", "hi", 2, Json{{"metadata", {{"processingError", "断网"}, {"retryProgress", "x"}}}})},
        {});
    EXPECT_EQ(r.messages[0].processingError, QStringLiteral("429"));
    EXPECT_EQ(r.messages[0].retryCount, 2);
    EXPECT_EQ(r.messages[0].maxRetryCount, 5);
    // The second message has no usable progress: retryProgress is a plain string instead of an
    // object. The error text then comes from processingError, and the counts fall back to 0 tries
    // of 3.
    EXPECT_EQ(r.messages[1].processingError, QStringLiteral("断网"));
    EXPECT_EQ(r.messages[1].retryCount, 0);
    EXPECT_EQ(r.messages[1].maxRetryCount, 3);
}

} // namespace

// The record a scheduled task puts into the conversation shows as the
// schedule's text on the employee's side; other system messages stay hidden.
TEST(AgentMessageConverterTest, AScheduledTasksRecordShowsAsTheSchedulesNotTheUsers)
{
    // The trigger value inside the nested metadata is what sets s1 apart from s2; both have the
    // system role.
    const Json trigger{{"metadata", {{"status", "completed"}, {"trigger", "scheduled_task"}}}};
    const ConvertResult r = AgentMessageConverter::convert(
        {stored("s1", "system", QStringLiteral("【定时任务：日报】\n整理今天的日报"), 1, trigger),
         stored("s2", "system", QStringLiteral("sys"), 2), stored("a1", "assistant", QStringLiteral("日报已整理"), 3)},
        {});
    ASSERT_EQ(r.messages.size(), 2);
    EXPECT_EQ(r.messages[0].id, QStringLiteral("s1"));
    // The row takes the assistant's role, so the schedule's text doesn't look like something the
    // user typed, and it isn't counted as a user message.
    EXPECT_EQ(r.messages[0].role, ChatMessageRole::assistant);
    EXPECT_EQ(r.messages[0].type, ChatMessageType::text);
    EXPECT_EQ(r.messages[0].content, QStringLiteral("【定时任务：日报】\n整理今天的日报"));
    EXPECT_EQ(r.messages[0].processingStatus, MessageProcessingStatus::completed);
    EXPECT_EQ(r.messages[1].id, QStringLiteral("a1"));
    EXPECT_EQ(r.stats.userMessages, 0);
    // The one skipped message is s2, the system message without a trigger.
    EXPECT_EQ(r.stats.skippedMessages, 1);
}
