#include "agent/src/persistence/state_error.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/agent_test_support.h"

#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

#include <QSet>
#include <QSignalSpy>

namespace agent::test {
namespace {

using base::test::wait;

class MessageStoreTest : public AgentDbTest
{
protected:
    void SetUp() override
    {
        AgentDbTest::SetUp();
        MessageStoreServiceImpl::resetForTesting();
        _db = &initManager("D");
        _store = std::make_unique<MessageStore>(*_db);
        _watermarks = std::make_unique<SyncWatermarkStore>(*_db);
    }
    void TearDown() override
    {
        _store.reset();
        _watermarks.reset();
        MessageStoreServiceImpl::resetForTesting();
        AgentDbTest::TearDown();
    }

    ChatMessage message(const QString &id, const QString &employee = "E1", MessageRole role = MessageRole::assistant,
                        qint64 createMs = 1000)
    {
        ChatMessage m = ChatMessage::user(id, employee, "text " + id, base::DateTime::fromMs(createMs));
        m.role = role;
        return m;
    }

    DatabaseManager *_db = nullptr;
    std::unique_ptr<MessageStore> _store;
    std::unique_ptr<SyncWatermarkStore> _watermarks;
};

TEST_F(MessageStoreTest, SeqRunsPerDeviceAcrossEmployeesAndKeepsGivenSeqs)
{
    EXPECT_EQ(wait(_store->addWithDeviceId("D", message("a", "E1"))), 1);
    EXPECT_EQ(wait(_watermarks->getLastSeq("E1", "D")), 1);
    EXPECT_EQ(wait(_store->addWithDeviceId("D", message("b", "E2"))), 2);
    EXPECT_EQ(wait(_store->addWithDeviceId("D", message("c", "E1"))), 3);
    // Another device's copy numbers on its own.
    EXPECT_EQ(wait(_store->addWithDeviceId("R", message("r", "E1"))), 1);

    ChatMessage given = message("g");
    given.seq = 7;
    EXPECT_EQ(wait(_store->addWithDeviceId("D", given)), 7);
    EXPECT_EQ(wait(_watermarks->getLastSeq("E1", "D")), 7);
    ChatMessage quiet = message("q", "E3");
    quiet.seq = 9;
    wait(_store->addWithDeviceId("D", quiet, false));
    EXPECT_FALSE(wait(_watermarks->getWatermark("E3", "D")).has_value());
    EXPECT_EQ(wait(_store->getNextSeq("D")), 10);
}

TEST_F(MessageStoreTest, NextSeqNeverFallsBelowTheClearPoint)
{
    wait(_store->addWithDeviceId("D", message("a")));
    wait(_watermarks->setClearSeq("E1", 50, "D"));
    wait(_store->deleteBySession("D", "E1"));
    EXPECT_EQ(wait(_store->addWithDeviceId("D", message("b", "E2"))), 51);
}

TEST_F(MessageStoreTest, ConcurrentAddsNeverShareASeq)
{
    std::vector<QCoro::Task<qint64>> tasks;
    for (int i = 0; i < 20; ++i)
        tasks.push_back(_store->addWithDeviceId("D", message(QString::number(i), i % 2 ? "E1" : "E2")));
    QSet<qint64> seqs;
    for (auto &t : tasks)
        seqs.insert(wait(std::move(t)));
    EXPECT_EQ(seqs.size(), 20);
    EXPECT_EQ(wait(_store->getNextSeq("D")), 21);
}

TEST_F(MessageStoreTest, RefusesEmptyAndDefaultDeviceIds)
{
    for (const QString &bad : {QString(), QStringLiteral("default")}) {
        try {
            wait(_store->addWithDeviceId(bad, message("x")));
            FAIL() << "accepted " << bad.toStdString();
        } catch (const StateError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("[MessageStore] deviceId 无效 (value=\"") + bad
                                       + QStringLiteral("\"), 调用来源: addWithDeviceId。deviceId 不允许为 null、空字符串或 "
                                                        "\"default\"，必须传入真实设备标识。"));
        }
    }
    EXPECT_THROW(wait(_store->getNextSeq("default")), StateError);
    EXPECT_TRUE(wait(_store->getMessages("", "E1")).isEmpty());
}

TEST_F(MessageStoreTest, PagesInTimeOrderAndOffsetWithoutLimit)
{
    for (int i = 0; i < 60; ++i)
        wait(_store->addWithDeviceId("D", message(QStringLiteral("m%1").arg(i, 2, 10, QChar('0')), "E1",
                                                  MessageRole::user, 1000 + i)));
    const auto page = wait(_store->getMessages("D", "E1", 20, 40));
    ASSERT_EQ(page.size(), 20);
    EXPECT_EQ(page.first().id, "m40");
    EXPECT_EQ(page.last().id, "m59");
    EXPECT_EQ(wait(_store->getMessages("D", "E1", 0)).size(), 60);
    const auto rest = wait(_store->getMessages("D", "E1", std::nullopt, 55));
    ASSERT_EQ(rest.size(), 5);
    EXPECT_EQ(rest.first().id, "m55");
}

TEST_F(MessageStoreTest, LiveQueriesKeepRowsWhoseDeletedFlagIsNull)
{
    wait(_store->addWithDeviceId("D", message("a")));
    auto job = [](SQLite::Database &db) { db.exec("UPDATE messages SET deleted = NULL, is_read = NULL"); };
    wait(_db->db().run(std::move(job)));
    EXPECT_EQ(wait(_store->getMessages("D", "E1")).size(), 1);
    EXPECT_TRUE(wait(_store->getLastMessage("D", "E1")).has_value());
    EXPECT_EQ(wait(_store->markAsReadByEmployee("E1", "D")), 1);
}

TEST_F(MessageStoreTest, SoftDeleteForSyncRenumbersAndRaisesTheWatermark)
{
    wait(_store->addWithDeviceId("D", message("a")));
    wait(_store->addWithDeviceId("D", message("b")));
    wait(_watermarks->setClearSeq("E9", 10, "D"));
    EXPECT_EQ(wait(_store->softDeleteForSync("a", "D")), 11);
    const auto a = wait(_store->find("a"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->deleted);
    EXPECT_EQ(a->seq, 11);
    EXPECT_EQ(wait(_watermarks->getLastSeq("E1", "D")), 11);
    EXPECT_EQ(wait(_store->getMessages("D", "E1")).size(), 1);
    const auto after = wait(_store->getMessagesAfterSeq("E1", 2, "D", 10));
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.first().id, "a");
    EXPECT_FALSE(wait(_store->softDeleteForSync("missing", "D")).has_value());
    EXPECT_EQ(wait(_store->getMinSeqForEmployee("E1", "D")), 2);
    EXPECT_EQ(wait(_store->getMinSeqForEmployee("nobody", "")), 0);
}

TEST_F(MessageStoreTest, StatusUpdateTakesAFreshSeqAndUpdateKeepsTheStoredOne)
{
    wait(_store->addWithDeviceId("D", message("a")));
    wait(_store->addWithDeviceId("D", message("b")));
    wait(_store->updateStatus("D", "a", MessageStatus::failed, QStringLiteral("boom")));
    auto a = wait(_store->find("a"));
    EXPECT_EQ(a->seq, 3);
    EXPECT_EQ(a->status, MessageStatus::failed);
    EXPECT_EQ(a->processingError, "boom");
    EXPECT_EQ(wait(_watermarks->getLastSeq("E1", "D")), 2); // no watermark bump
    wait(_store->updateStatus("D", "missing", MessageStatus::failed));

    ChatMessage edit = message("b");
    edit.content = "edited";
    EXPECT_EQ(wait(_store->updateWithDeviceId("D", edit, false)), 2);
    EXPECT_EQ(wait(_store->find("b"))->content, "edited");
}

TEST_F(MessageStoreTest, ReadMarksBySeqCountOnlyUnreadLiveAssistantMessages)
{
    auto &service = MessageStoreServiceImpl::getInstance("D");
    for (int i = 1; i <= 11; ++i)
        wait(service.addMessage("D", message(QString::number(i), "E1", i == 3 ? MessageRole::user : MessageRole::assistant,
                                             1000 + i)));
    wait(service.softDeleteMessage("D", "4"));
    EXPECT_EQ(wait(service.getUnreadCount("D", "E1")), 9);
    // seq of 1..3 = 1..3, 5..10 keep theirs, 4 was renumbered past 11.
    EXPECT_EQ(wait(service.markAsReadBySeqInDb("D", "E1", 10)), 8);
    EXPECT_EQ(wait(service.getUnreadCount("D", "E1")), 1);
    const auto status = wait(_store->getReadStatusMap("E1", "D"));
    EXPECT_TRUE(status.value("10"));
    EXPECT_FALSE(status.value("11"));
    EXPECT_FALSE(status.contains("3"));
    EXPECT_EQ(wait(service.markAsReadInDb("D", "E1")), 1);
    EXPECT_EQ(wait(service.getUnreadCount("D", "E1")), 0);
}

TEST_F(MessageStoreTest, StaleLocalToolCallRowsMatchTheLiteralPrefix)
{
    ChatMessage local = message("local_toolcall_1");
    local.status = MessageStatus::processing;
    ChatMessage lookalike = message("localXtoolcallY1");
    lookalike.status = MessageStatus::processing;
    wait(_store->addWithDeviceId("D", local, false));
    wait(_store->addWithDeviceId("D", lookalike, false));
    EXPECT_EQ(wait(_store->getStaleLocalToolCallMessages("E1", "D")), QStringList{"local_toolcall_1"});
    EXPECT_EQ(wait(_store->getStaleLocalToolCallMessages("E1", "")), QStringList{"local_toolcall_1"});
}

TEST_F(MessageStoreTest, ServicePublishesAfterWritesAndClearsBeforeSeq)
{
    auto &service = MessageStoreServiceImpl::getInstance("D");
    QSignalSpy spy(&service, &MessageStoreServiceImpl::messageChanged);
    const ChatMessage in = message("a");
    const ChatMessage out = wait(service.addMessage("D", in));
    EXPECT_EQ(out.seq, 0); // returned as passed in
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].value<MessageChangeEvent>().type, MessageChangeType::added);
    wait(service.updateMessageStatus("D", "a", MessageStatus::completed));
    EXPECT_EQ(spy.count(), 2);
    wait(service.updateMessageStatus("D", "missing", MessageStatus::completed));
    EXPECT_EQ(spy.count(), 2);

    wait(service.addMessage("D", message("b", "E1", MessageRole::assistant, 2000)));
    EXPECT_EQ(wait(service.deleteMessagesBeforeSeq("D", "E1", 3)), 1);
    const auto summary = wait(service.getLatestMessageSummary("D", "E1"));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->lastMsgId, "b");
    EXPECT_EQ(summary->unreadCount, 1);
    wait(service.deleteMessages("D", "E1"));
    EXPECT_FALSE(wait(service.getLatestMessageSummary("D", "E1")).has_value());
}

} // namespace
} // namespace agent::test
