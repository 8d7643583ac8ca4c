/*
 * Tests the two trackers that follow an agent's work: one adds up token usage per session and per
 * message, the other turns tool results into file operation records. The file operation cases
 * mostly call the building step directly and look at the record it returns. The last test takes
 * the whole path, from a reported tool result through the store and back out by message.
 */
#include "agent/src/agent/tracker/file_operation_tracker.h"
#include "agent/src/agent/tracker/token_usage_tracker.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/persistence/stores/file_operation_store.h"
#include "agent/tests/agent_test_support.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

using base::test::wait;

TEST(TokenUsageTrackerTest, SumsPerSessionAndMessage)
{
    TokenUsageTracker tracker;
    tracker.accumulate("emp", "m1", TokenUsageRecord::fromUsageInfo(100, 20, 120, 0));
    tracker.accumulate("emp", "m1", TokenUsageRecord::fromUsageInfo(50, 10, 60, 5));
    // A record without any values must add nothing. The totals come from the first two: 100 + 50,
    // 20 + 10, 120 + 60 and 0 + 5.
    tracker.accumulate("emp", "m1", TokenUsageRecord::fromUsageInfo({}, {}, {}, {}));
    const TokenUsageRecord expected{150, 30, 180, 5};
    EXPECT_EQ(tracker.getSessionUsage("emp"), expected);
    EXPECT_EQ(tracker.getMessageUsage("m1"), expected);
    // The two lookups differ for unknown ids: a session gives an empty record, a message gives no
    // value.
    EXPECT_TRUE(tracker.getSessionUsage("other").isEmpty());
    EXPECT_FALSE(tracker.getMessageUsage("m2").has_value());
    EXPECT_EQ(TokenUsageRecord::fromMap(expected.toMap()), expected);
    EXPECT_EQ(expected.toString(), QStringLiteral("TokenUsageRecord(prompt: 150, completion: 30, total: 180, reasoning: 5)"));
    tracker.clearAll();
    EXPECT_TRUE(tracker.getSessionUsage("emp").isEmpty());
}

class FileOperationTrackerTest : public test::AgentDbTest
{
protected:
    void SetUp() override
    {
        AgentDbTest::SetUp();
        store = std::make_unique<FileOperationStore>(initManager("D"));
        tracker = std::make_unique<FileOperationTracker>(store.get(), "E");
    }
    // Builds a record without going through onToolResult. The result is empty when the call counts
    // as no file operation, so the tests check has_value where that is expected.
    std::optional<FileOperationEntity> build(const char *tool, base::Json args, const QString &result = {}, bool isError = false)
    {
        return tracker->_buildOperation({std::move(args), isError, result, "c1", QString::fromUtf8(tool), std::nullopt});
    }
    // The tracker holds a raw pointer to the store. Members are destroyed in reverse order, so
    // declaring the store first lets it outlive the tracker.
    std::unique_ptr<FileOperationStore> store;
    std::unique_ptr<FileOperationTracker> tracker;
};

TEST_F(FileOperationTrackerTest, TypesExtrasAndSizes)
{
    // Appending counts as modifying, and the size is taken from the result text. The number must
    // follow its keyword: "bytes: 2048" gives 2048, "12 size" gives nothing.
    const auto appended = build("file_write", {{"path", "a.txt"}, {"append", true}}, "wrote bytes: 2048");
    EXPECT_EQ(appended->operationType, FileOperationType::modified);
    EXPECT_EQ(appended->extra, (base::Json{{"append", true}}));
    EXPECT_EQ(appended->fileSize, 2048);
    EXPECT_FALSE(build("file_write", {{"path", "a.txt"}}, "12 size")->extra.has_value());
    EXPECT_FALSE(build("file_write", {{"path", "a.txt"}}, "12 size")->fileSize.has_value());

    // A patch counts as creating only if the call allowed it and the result says so, in any letter
    // case: "File Created" passes, "updated" does not, and "created" without the flag does not
    // either. The extra data holds the number of patches, here 2, not the patches themselves.
    const base::Json create{{"path", "p"}, {"create_if_missing", true}, {"patches", {1, 2}}};
    EXPECT_EQ(build("file_patch", create, "File Created")->operationType, FileOperationType::created);
    EXPECT_EQ(build("file_patch", create, "updated")->operationType, FileOperationType::modified);
    EXPECT_EQ(build("file_patch", {{"path", "p"}, {"create_if_missing", false}}, "created")->operationType,
              FileOperationType::modified);
    EXPECT_EQ(build("file_patch", create, "x")->extra, (base::Json{{"patchCount", 2}, {"createIfMissing", true}}));

    // On failure the result text becomes the error message, and no size is read from it although
    // it contains "size 5".
    const auto failed = build("file_delete", {{"path", "d"}}, "size 5 denied", true);
    EXPECT_FALSE(failed->success);
    EXPECT_EQ(failed->errorMessage, QStringLiteral("size 5 denied"));
    EXPECT_FALSE(failed->fileSize.has_value());
    EXPECT_EQ(failed->operationType, FileOperationType::deleted);

    // A copy is recorded under its destination, the file that changes.
    EXPECT_EQ(build("file_copy", {{"source", "s"}, {"destination", "t"}})->path, QStringLiteral("t"));
    // Reading is no recorded operation, and a write without a path gives no record. A path of the
    // wrong kind is an error instead.
    EXPECT_FALSE(build("file_read", {{"path", "a"}}).has_value());
    EXPECT_FALSE(build("file_write", base::Json::object()).has_value());
    EXPECT_THROW(build("file_write", {{"path", 3}}), TypeError);
}

TEST_F(FileOperationTrackerTest, RecordedCallsReachTheStore)
{
    tracker->onToolResult({{{"path", "a.txt"}}, false, "ok", "c1", "file_write", QStringLiteral("m1")});
    // Shares the message id of the write, so the single record found below shows that the read was
    // left out.
    tracker->onToolResult({{{"path", "b"}}, false, "ok", "c2", "file_read", QStringLiteral("m1")});
    const auto ops = wait(tracker->getOperationsByMessage("m1"));
    // Must be the fatal form: with an empty list the access to ops[0] below would be out of range.
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].path, QStringLiteral("a.txt"));
    wait(tracker->clear());
    EXPECT_TRUE(wait(tracker->getOperations(10, 0)).isEmpty());
}

} // namespace
} // namespace agent
