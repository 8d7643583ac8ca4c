/*
 * Checks the in-memory history of an employee's session and the manager that loads it from, and
 * writes it behind to, a message store. A message goes into memory at once while its write is
 * still pending, so the tests wait for pending writes before they look at the store. The fake
 * store records page requests and finished writes, and can be told to fail.
 */
#include "agent/src/agent/adapter/session_memory_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/agent_test_support.h"

#include "base/testing/wait.h"

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>

namespace agent::test {
namespace {

using base::test::wait;

// An in-memory message service that records the pages asked for.
class FakeMessageStore final : public MessageStoreService
{
public:
    // Only the paged reads use this list. Written messages do not join it; their ids go to added.
    QList<ChatMessage> stored;
    QList<QPair<int, int>> pages;
    QStringList added;
    bool failWrites = false;

    QCoro::Task<QList<ChatMessage>> getMessagesWithDeviceId(QString, QString, std::optional<int> limit,
                                                            std::optional<int> offset) override
    {
        pages.append({limit.value_or(0), offset.value_or(0)});
        // Without a limit, mid gets -1 and returns everything from the offset on. An offset at the
        // end gives an empty page.
        co_return stored.mid(offset.value_or(0), limit.value_or(-1));
    }
    QCoro::Task<ChatMessage> addMessage(QString, ChatMessage message, bool) override
    {
        // The pause keeps a write unfinished after the caller has gone on, so the count of pending
        // writes can be observed.
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (failWrites)
            throw std::runtime_error("disk full");
        added.append(message.id);
        co_return message;
    }
    QCoro::Task<void> softDeleteMessage(QString, QString) override { co_return; }
    QCoro::Task<void> deleteMessages(QString, QString) override { co_return; }
    // A fixed value other than 0, so an answer from the store differs from the 0 given without
    // one.
    QCoro::Task<qint64> getMaxSeq(QString, QString) override { co_return 7; }
};

// The id doubles as the message text. A seq of 0 stands for a message with no number yet.
ChatMessage at(const QString &id, qint64 ms, qint64 seq = 0)
{
    ChatMessage m = ChatMessage::user(id, "E", id, base::DateTime::fromMs(ms));
    m.seq = seq;
    return m;
}

QStringList ids(const QList<ChatMessage> &list)
{
    QStringList out;
    for (const auto &m : list)
        out.append(m.id);
    return out;
}

TEST(SessionMemoryTest, ConversationOrderAndKeyNumbering)
{
    SessionHistory h("E");
    // Same time and no seq: the order of adding decides.
    h.addMessage("d", at("a", 10));
    h.addMessage("d", at("b", 10));
    EXPECT_EQ(ids(h.allMessages()), (QStringList{"a", "b"}));
    SessionHistory s("E");
    // At equal times the numbered messages sort by seq, 3 before 5, and the one with seq 0 comes
    // last although 0 is the smallest.
    s.addMessage("d", at("five", 10, 5));
    s.addMessage("d", at("three", 10, 3));
    s.addMessage("d", at("zero", 10, 0));
    EXPECT_EQ(ids(s.allMessages()), (QStringList{"three", "five", "zero"}));
    // The key "a" sorts before "z", so its message is numbered first for the tie.
    SessionHistory k("E");
    k.addMessage("z", at("fromZ", 10));
    k.addMessage("a", at("fromA", 10));
    EXPECT_EQ(ids(k.allMessages()), (QStringList{"fromA", "fromZ"}));
    // The same id sits under two keys, and one removal takes out both copies, bringing four
    // messages back to two.
    k.addMessage("a", at("dup", 1));
    k.addMessage("z", at("dup", 2));
    EXPECT_TRUE(k.removeMessage("dup"));
    EXPECT_EQ(k.allMessages().size(), 2);
    EXPECT_FALSE(k.removeMessage("missing"));
    k.pruneStartId = "x";
    k.clear();
    const auto map = k.toMap();
    EXPECT_EQ(map.size(), 4u);
    EXPECT_TRUE(map["messagesMap"].empty());
    EXPECT_TRUE(map["title"].is_null());
}

TEST(SessionMemoryTest, LoadsInPagesOf200)
{
    // 450 ends with a short page of 50, which shows there is no more. 400 fills its last page
    // exactly, so only one further read can tell.
    for (int total : {450, 400}) {
        FakeMessageStore store;
        for (int i = 0; i < total; ++i)
            store.stored.append(at(QString::number(i), 1000 + i, i + 1));
        // Declared after the store it points to, so it is destroyed first.
        SessionMemoryManager memory;
        memory.configurePersistence("D", &store);
        wait(memory.loadFromDb("E"));
        EXPECT_EQ(memory.session("E")->allMessages().size(), total);
        if (total == 450)
            EXPECT_EQ(store.pages, (QList<QPair<int, int>>{{200, 0}, {200, 200}, {200, 400}}));
        else
            EXPECT_EQ(store.pages.size(), 3); // the third read is empty
    }
}

TEST(SessionMemoryTest, WriteBehindKeepsMemoryAndLogsAFailure)
{
    FakeMessageStore store;
    SessionMemoryManager memory;
    memory.configurePersistence("D", &store);
    wait(memory.waitForPendingWrites()); // nothing pending: at once
    // No session exists for this employee, yet the message is still written to the store, so two
    // writes are pending below.
    memory.addMessage("nobody", "D", at("orphan", 1));
    memory.getOrCreateSession("E");
    memory.addMessage("E", "D", at("m1", 2));
    EXPECT_EQ(memory.pendingWriteCount(), 2);
    wait(memory.waitForPendingWrites());
    EXPECT_EQ(store.added, (QStringList{"orphan", "m1"}));
    EXPECT_EQ(ids(memory.session("E")->allMessages()), QStringList{"m1"});
    EXPECT_EQ(memory.session("E")->messagesSinceCompression, 1);

    store.failWrites = true;
    ConsoleCapture console;
    memory.addMessage("E", "D", at("m2", 3));
    wait(memory.waitForPendingWrites());
    // A failed write is logged, not thrown, so the wait above ends normally.
    EXPECT_TRUE(console.contains("[ERR][SessionMemoryManager] persist message failed: m2: disk full"));
    const QStringList lines = console.lines();
    const auto failed = std::find_if(lines.begin(), lines.end(), [](const QString &l) { return l.contains("persist message failed"); });
    ASSERT_NE(failed, lines.end());
    // Makes sure there is a following line before it is dereferenced.
    ASSERT_NE(failed + 1, lines.end());
    EXPECT_TRUE((failed + 1)->startsWith("#0 ")) << (failed + 1)->toStdString(); // the stack trace follows
    // The message whose write failed stays in memory beside m1.
    EXPECT_EQ(memory.session("E")->allMessages().size(), 2);
    EXPECT_EQ(wait(memory.getMaxSeq("E")), 7);
}

TEST(SessionMemoryTest, BuildMessagesStartsWithAFreshSystemPrompt)
{
    SessionMemoryManager memory;
    memory.getOrCreateSession("E");
    memory.addMessage("E", "D", at("first", 1));
    // An empty prompt adds no system message, so the first stored message leads.
    EXPECT_EQ(memory.buildMessages("E", "").first().id, "first");
    const auto built = memory.buildMessages("E", "be brief");
    ASSERT_EQ(built.size(), 2);
    EXPECT_EQ(built[0].role, MessageRole::system);
    EXPECT_EQ(built[0].content, "be brief");
    EXPECT_FALSE(built[0].id.isEmpty());
    // Each build makes a new system message with its own id, even for the same prompt.
    EXPECT_NE(built[0].id, memory.buildMessages("E", "be brief")[0].id);
    EXPECT_EQ(wait(memory.getMaxSeq("E")), 0); // no persistence
}

} // namespace
} // namespace agent::test
