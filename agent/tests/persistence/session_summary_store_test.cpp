#include "agent/src/service/message_store_service.h"
#include "agent/src/service/session_manager.h"
#include "agent/tests/agent_test_support.h"

#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

namespace agent::test {
namespace {

using base::test::wait;

class SessionSummaryStoreTest : public AgentDbTest
{
protected:
    void SetUp() override
    {
        AgentDbTest::SetUp();
        MessageStoreServiceImpl::resetForTesting();
        _db = &initManager("D");
        _summaries = std::make_unique<SessionSummaryStore>(*_db);
    }
    void TearDown() override
    {
        _summaries.reset();
        MessageStoreServiceImpl::resetForTesting();
        AgentDbTest::TearDown();
    }
    MessageStoreServiceImpl &service() { return MessageStoreServiceImpl::getInstance("D"); }
    SessionSummaryEntity summary(const QString &employee = "E1")
    {
        auto s = wait(_summaries->getSummary(employee, "D"));
        EXPECT_TRUE(s);
        return s.value_or(SessionSummaryEntity{});
    }
    static ChatMessage msg(const QString &id, MessageRole role, qint64 ms, const QString &content = "c")
    {
        ChatMessage m = ChatMessage::user(id, "E1", content, base::DateTime::fromMs(ms));
        m.role = role;
        return m;
    }

    DatabaseManager *_db = nullptr;
    std::unique_ptr<SessionSummaryStore> _summaries;
};

TEST_F(SessionSummaryStoreTest, BatchCountsUnreadTakesTheLaterAndTheStoredSeq)
{
    wait(service().addMessages("D", {msg("a", MessageRole::assistant, 2000), msg("u", MessageRole::user, 1000)}));
    const auto s = summary();
    EXPECT_EQ(s.unreadCount, 1);
    EXPECT_EQ(s.lastMsgId, "a");
    EXPECT_EQ(s.lastMsgTime, 2000);
    EXPECT_EQ(s.lastMsgSeq, 1); // the seq the store allocated, not the message's 0
    wait(service().addMessage("D", msg("b", MessageRole::user, 3000)));
    EXPECT_EQ(summary().lastMsgSeq, 3);
}

TEST_F(SessionSummaryStoreTest, OlderAndEqualTimesDoNotReplaceThePreview)
{
    wait(service().addMessage("D", msg("a", MessageRole::user, 2000)));
    wait(service().addMessage("D", msg("old", MessageRole::assistant, 1000)));
    wait(service().addMessage("D", msg("same", MessageRole::assistant, 2000)));
    const auto s = summary();
    EXPECT_EQ(s.unreadCount, 2);
    EXPECT_EQ(s.lastMsgId, "a");
}

TEST_F(SessionSummaryStoreTest, PreviewIsCutTo200CodeUnits)
{
    wait(service().addMessage("D", msg("a", MessageRole::user, 1000, QString(250, QChar(0x4E2D)))));
    EXPECT_EQ(summary().lastMsgContent, QString(200, QChar(0x4E2D)));
}

TEST_F(SessionSummaryStoreTest, SoftDeleteMovesOrClearsThePreviewAndLowersUnread)
{
    wait(service().addMessage("D", msg("a", MessageRole::assistant, 1000, "first")));
    wait(service().addMessage("D", msg("b", MessageRole::assistant, 2000, "second")));
    wait(service().softDeleteMessage("D", "b"));
    auto s = summary();
    EXPECT_EQ(s.lastMsgId, "a");
    EXPECT_EQ(s.lastMsgContent, "first");
    EXPECT_EQ(s.unreadCount, 1);
    wait(service().softDeleteMessage("D", "a"));
    s = summary();
    EXPECT_FALSE(s.hasLatestMessage());
    EXPECT_FALSE(s.lastMsgContent);
    EXPECT_EQ(s.unreadCount, 0);
    // An unknown id changes nothing.
    wait(service().softDeleteMessage("D", "missing"));
    EXPECT_EQ(summary().unreadCount, 0);
}

// A message of a deleted chat written again, as a turn ending after the
// delete writes its reply, stays deleted, alone or in a batch, and the chat
// gets no preview or unread count back.
TEST_F(SessionSummaryStoreTest, AMessageOfADeletedChatWrittenAgainBringsNoSummaryBack)
{
    const ChatMessage reply = msg("a", MessageRole::assistant, 1000, "已整理");
    wait(service().addMessage("D", reply));
    wait(SessionManagerImpl::getInstance("D").deleteSession("E1"));
    EXPECT_FALSE(wait(_summaries->getSummary("E1", "D")));
    wait(service().addMessage("D", reply));
    wait(service().addMessages("D", {reply}));
    EXPECT_FALSE(wait(_summaries->getSummary("E1", "D")));
    EXPECT_TRUE(wait(service().getMessagesWithDeviceId("D", "E1", std::nullopt, std::nullopt)).isEmpty());
    // A new message of the revived chat is counted as before.
    wait(service().addMessages("D", {reply, msg("b", MessageRole::assistant, 2000, "新的")}));
    EXPECT_EQ(summary().lastMsgId, "b");
    EXPECT_EQ(summary().unreadCount, 1);
}

TEST_F(SessionSummaryStoreTest, CountAdjustmentsNeverGoBelowZero)
{
    wait(_summaries->markAsRead("E1", "D"));
    auto s = summary();
    EXPECT_EQ(s.unreadCount, 0);
    EXPECT_FALSE(s.hasLatestMessage());
    for (int i = 0; i < 3; ++i)
        wait(service().addMessage("D", msg(QString::number(i), MessageRole::assistant, 1000 + i)));
    const qint64 before = summary().updateTime;
    _clock.advanceMs(1000);
    wait(_summaries->decrementUnreadCount("E1", 0, "D"));
    EXPECT_EQ(summary().updateTime, before);
    wait(_summaries->decrementUnreadCount("E1", 5, "D"));
    EXPECT_EQ(summary().unreadCount, 0);
    wait(_summaries->decrementUnreadCount("nobody", 1, "D"));
    EXPECT_FALSE(wait(_summaries->getSummary("nobody", "D")).has_value());
}

TEST_F(SessionSummaryStoreTest, RemoteMergeKeepsTheHigherCountAndWaitingRequests)
{
    wait(service().addMessage("D", msg("a", MessageRole::assistant, 2000)));
    wait(service().addMessage("D", msg("b", MessageRole::assistant, 2500)));
    wait(_summaries->setPendingPermission("E1", "D", "{\"requestId\":\"p1\"}"));
    SessionSummaryEntity remote;
    remote.employeeId = "E1";
    remote.deviceId = "D";
    remote.unreadCount = 1;
    remote.lastMsgId = "r";
    remote.lastMsgTime = 3000;
    remote.pendingConfirm = "{\"c\":1}";
    remote.pendingConfirmTime = 5;
    wait(_summaries->upsertFromRemote(remote));
    const auto s = summary();
    EXPECT_EQ(s.unreadCount, 2);
    EXPECT_EQ(s.lastMsgId, "r");
    EXPECT_EQ(s.pendingPermission, "{\"requestId\":\"p1\"}"); // the remote had none: ours survives
    EXPECT_EQ(s.pendingConfirm, "{\"c\":1}");
    EXPECT_EQ(wait(_summaries->getPendingSummaries()).size(), 1);
    EXPECT_EQ(wait(_summaries->getAllSummaries("other")).size(), 0);
    EXPECT_EQ(wait(_summaries->getAllSummaries()).size(), 1);

    wait(_summaries->setPendingPermission("nobody", "D", "x"));
    EXPECT_FALSE(wait(_summaries->getSummary("nobody", "D")).has_value());
}

TEST_F(SessionSummaryStoreTest, RequestColumnsRepairThemselvesOnAnOldTable)
{
    wait(service().addMessage("D", msg("a", MessageRole::user, 1000)));
    auto strip = [](SQLite::Database &db) {
        db.exec("DROP INDEX idx_summary_pending_permission; DROP INDEX idx_summary_pending_confirm;"
                "ALTER TABLE session_summary DROP COLUMN pending_permission;"
                "ALTER TABLE session_summary DROP COLUMN pending_confirm;"
                "ALTER TABLE session_summary DROP COLUMN pending_permission_time;"
                "ALTER TABLE session_summary DROP COLUMN pending_confirm_time;");
    };
    wait(_db->db().run(std::move(strip)));
    ConsoleCapture console;
    wait(_summaries->setPendingConfirm("E1", "D", "{}"));
    EXPECT_TRUE(console.contains("[WRN][SessionSummaryStore] setPendingConfirm failed, trying ensurePendingColumns: "));
    EXPECT_EQ(summary().pendingConfirm, "{}");
    EXPECT_EQ(summary().pendingConfirmTime, _clock.nowMs());
}

TEST_F(SessionSummaryStoreTest, RebuildWithoutLiveMessagesLeavesTheRow)
{
    wait(service().addMessage("D", msg("a", MessageRole::assistant, 1000)));
    const auto before = summary();
    auto kill = [](SQLite::Database &db) { db.exec("UPDATE messages SET deleted = 1"); };
    wait(_db->db().run(std::move(kill)));
    wait(_summaries->rebuildSummary("E1", "D"));
    EXPECT_EQ(summary(), before);
}

TEST(SessionSummaryEntityTest, MapFormUsesColumnNamesAndDropsWronglyTypedOptionals)
{
    SessionSummaryEntity e;
    e.employeeId = "E1";
    e.lastMsgId = "m";
    e.lastMsgTime = 5;
    e.updateTime = 9;
    EXPECT_EQ(SessionSummaryEntity::fromMap(e.toMap()), e);
    EXPECT_EQ(e.toMap().size(), 13u);
    const auto loose = SessionSummaryEntity::fromMap(base::Json{{"employee_id", "E"}, {"last_msg_time", "x"}});
    EXPECT_FALSE(loose.lastMsgTime);
    EXPECT_EQ(loose.deviceId, "");
    EXPECT_ANY_THROW(SessionSummaryEntity::fromMap(base::Json{{"unread_count", "3"}}));
}

} // namespace
} // namespace agent::test
