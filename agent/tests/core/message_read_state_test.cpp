/*
 * Tests MessageReadState against a real message store and an in-memory history the test supplies.
 * Rows go in through add(), which returns their sequence number, and the state answers from that
 * same device database, from the history callback, or from both. Changes it announces are
 * collected in events. The tests cover sequence queries, read marks and receipts kept per device.
 */
#include "agent/src/agent/impl/message_read_state.h"
#include "agent/src/persistence/stores/message_store.h"
#include "agent/src/persistence/stores/sync_watermark_store.h"
#include "agent/tests/agent_test_support.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

const QString kDevice = QStringLiteral("dev-1");
const QString kEmployee = QStringLiteral("emp-1");

class ReadStateTest : public test::AgentDbTest
{
protected:
    void SetUp() override
    {
        // The base fixture must be ready before the device's database manager is set up, and both
        // the store and the state rely on that manager.
        AgentDbTest::SetUp();
        initManager(kDevice);
        store = std::make_unique<MessageStore>(DatabaseManager::getInstance(kDevice));
        state = std::make_unique<MessageReadState>(
            kDevice, kEmployee, [this]() -> QCoro::Task<QList<AgentMessage>> {
                // A copy: co_return of a member would move it away.
                QList<AgentMessage> copy = history;
                co_return copy;
            },
            [this](base::Json data) { events << data; });
    }
    void TearDown() override
    {
        // Released in reverse order, before the base class takes the database away.
        state.reset();
        store.reset();
        AgentDbTest::TearDown();
    }

    qint64 add(const ChatMessage &m) { return base::test::wait(store->addWithDeviceId(kDevice, m)); }
    ChatMessage assistant(const QString &id) { return ChatMessage::assistant(id, kEmployee, QStringLiteral("答")); }
    AgentMessage inMemory(const QString &id, const QString &role, qint64 createdMs)
    {
        AgentMessage m;
        m.id = id;
        m.role = role;
        m.content = id;
        m.createdAt = base::DateTime::fromMs(createdMs);
        return m;
    }
    // The device is both the reader whose marks are asked for and the name of the database to
    // open.
    QHash<QString, bool> readStatus(const QString &device = kDevice)
    {
        return base::test::wait(state->getMessagesReadStatus(device, kEmployee)).readStatus;
    }

    std::unique_ptr<MessageStore> store;
    std::unique_ptr<MessageReadState> state;
    QList<AgentMessage> history;
    QList<base::Json> events;
};

TEST_F(ReadStateTest, SequenceQueriesCountDeletionsAndFallBackToTheClearSeq)
{
    // With neither rows nor a clear mark, both queries answer 0.
    EXPECT_EQ(base::test::wait(state->getMinSeq(kEmployee)), 0);
    EXPECT_EQ(base::test::wait(state->getMaxSeq(kEmployee)), 0);
    const qint64 s1 = add(assistant("a1"));
    const qint64 s2 = add(assistant("a2"));
    const qint64 s3 = add(assistant("a3"));
    EXPECT_EQ(base::test::wait(state->getMinSeq(kEmployee)), s1);
    // Deleting for sync gives the row a new, higher number. The order s1, s2, s3 becomes s2, s3,
    // s4 with a1 at the end, so the minimum moves to s2 and the maximum to s4.
    const qint64 s4 = *base::test::wait(store->softDeleteForSync("a1", kDevice));
    EXPECT_GT(s4, s3);
    EXPECT_EQ(base::test::wait(state->getMaxSeq(kEmployee)), s4);
    EXPECT_EQ(base::test::wait(state->getMinSeq(kEmployee)), s2);

    // The limit of 2 cuts off the deleted a1 at s4, which would be the third row after s1.
    const QList<AgentMessage> page = base::test::wait(state->getMessagesAfterSeq(kEmployee, s1, 2));
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(page[0].id, QStringLiteral("a2"));
    EXPECT_EQ(page[1].id, QStringLiteral("a3"));
    EXPECT_EQ(page[0].metadata->value("seq", qint64(0)), s2);
    EXPECT_FALSE(page[0].metadata->contains("deleted"));
    const QList<AgentMessage> tail = base::test::wait(state->getMessagesAfterSeq(kEmployee, s3, 20));
    ASSERT_EQ(tail.size(), 1);
    EXPECT_EQ(tail[0].id, QStringLiteral("a1"));
    // A deleted row is still delivered, marked in its metadata, so a peer that syncs by sequence
    // number learns of the deletion.
    EXPECT_EQ(tail[0].metadata->value("deleted", 0), 1);

    base::test::wait(store->deleteBySession(kDevice, kEmployee));
    base::test::wait(SyncWatermarkStore(DatabaseManager::getInstance(kDevice)).setClearSeq(kEmployee, s4, kDevice));
    // With the rows gone, the minimum comes from the stored clear mark instead of falling back to
    // 0.
    EXPECT_EQ(base::test::wait(state->getMinSeq(kEmployee)), s4);
}

// The state goes with its agent, also while a peer's query is still on the file.
TEST_F(ReadStateTest, AQueryRunningWhenItsStateGoesStillAnswersFromTheStore)
{
    // The task is held without waiting, so the state is destroyed while its query is under way.
    auto minSeq = state->getMinSeq(kEmployee);
    state.reset();
    EXPECT_EQ(base::test::wait(std::move(minSeq)), 0);

    const qint64 s1 = add(assistant("a1"));
    // Sequence queries need neither the history nor the event callback.
    state = std::make_unique<MessageReadState>(kDevice, kEmployee, nullptr, nullptr);
    auto page = state->getMessagesAfterSeq(kEmployee, 0, 20);
    state.reset();
    const QList<AgentMessage> rows = base::test::wait(std::move(page));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].metadata->value("seq", qint64(0)), s1);
}

TEST_F(ReadStateTest, MarkingAllCoversUserMessagesInMemoryAndAssistantRowsInTheStore)
{
    add(ChatMessage::user("u1", kEmployee, QStringLiteral("问")));
    add(assistant("a1"));
    history = {inMemory("u1", "user", 1000), inMemory("a1", "assistant", 2000)};
    // The user message has no entry until it is marked, while the assistant row is listed as
    // unread.
    EXPECT_EQ(readStatus(), (QHash<QString, bool>{{"a1", false}}));

    base::test::wait(state->markMessagesAsRead(kDevice, kEmployee));
    EXPECT_EQ(readStatus(), (QHash<QString, bool>{{"a1", true}, {"u1", true}}));
    ASSERT_EQ(events.size(), 1);
    // No id list means everything, and the event says so with null. The empty list further down
    // means no particular message and is announced as an empty array.
    EXPECT_TRUE(events[0]["messageIds"].is_null());

    base::test::wait(state->markMessagesAsRead(kDevice, kEmployee, QStringList{}));
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1]["messageIds"], base::Json::array());
}

TEST_F(ReadStateTest, MarksOfAnotherDeviceDecideOverTheStoredFlag)
{
    add(assistant("a1"));
    add(assistant("a2"));
    base::test::wait(state->markMessagesAsRead(kDevice, kEmployee, QStringList{"a1"}));
    // The number lies far above those of the two rows, so the mark covers both.
    base::test::wait(state->markMessagesAsReadBySeq(kEmployee, 1'000'000, QStringLiteral("dev-2")));
    // a2 is read in the store now, but only dev-2 marked it.
    EXPECT_EQ(readStatus(), (QHash<QString, bool>{{"a1", true}, {"a2", false}}));
    // The asked device names the database: one never opened here fails.
    EXPECT_ANY_THROW(readStatus(QStringLiteral("dev-2")));
    EXPECT_EQ(events.last()["readSeq"], 1'000'000);
}

TEST_F(ReadStateTest, ReceiptsHideMessagesUntilTheyChange)
{
    for (int i = 0; i < 5; ++i)
        history << inMemory(QStringLiteral("m%1").arg(i), "assistant", 5000 - i * 1000); // newest first
    auto ids = [](const QList<AgentMessage> &list) {
        QStringList out;
        for (const auto &m : list)
            out << m.id;
        return out;
    };
    // Results come oldest first: m4, m3, m2, m1, m0. Skipping 2 and taking 2 gives m2 and m1.
    EXPECT_EQ(ids(base::test::wait(state->getUnreceivedMessages("dev-2", 2, 2))), (QStringList{"m2", "m1"}));

    // A receipt holds the version received. For m4 it equals the current time of 1000; for m3 it
    // is 1000 against 2000, so m3 is still due.
    state->markMessagesAsReceived({{"m4", history[4].createdAt}, {"m3", base::DateTime::fromMs(1000)}}, "dev-2");
    // m3 was received in an older version than the one held now.
    EXPECT_EQ(ids(base::test::wait(state->getUnreceivedMessages("dev-2", 0, 20))), (QStringList{"m3", "m2", "m1", "m0"}));
    // Receipts belong to one device, so dev-3 still gets all five.
    EXPECT_EQ(base::test::wait(state->getUnreceivedMessages("dev-3", 0, 20)).size(), 5);
    // The update time of 9000 is later than the receipt of 1000, so m4 is due again, and it keeps
    // its place at the front.
    history[4].metadata = base::Json{{"updateTime", base::toStd(base::DateTime::fromMs(9000).toIso8601())}};
    EXPECT_EQ(base::test::wait(state->getUnreceivedMessages("dev-2", 0, 1)).first().id, QStringLiteral("m4"));
    EXPECT_THROW(base::test::wait(state->getUnreceivedMessages("dev-2", -1, 2)), std::out_of_range);
}

} // namespace
} // namespace agent
