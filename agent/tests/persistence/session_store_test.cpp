#include "agent/src/persistence/stores/message_store.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/service/session_manager.h"
#include "agent/tests/agent_test_support.h"
#include "base/sql/sql.h"

#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

#include <QSignalSpy>

namespace agent::test {
namespace {

using base::test::wait;

class SessionStoreTest : public AgentDbTest
{
protected:
    void SetUp() override
    {
        AgentDbTest::SetUp();
        SessionManagerImpl::resetForTesting();
        _db = &initManager("D");
    }
    void TearDown() override
    {
        SessionManagerImpl::resetForTesting();
        AgentDbTest::TearDown();
    }
    SessionManagerImpl &manager() { return SessionManagerImpl::getInstance("D"); }
    QList<QVariantMap> rows(const QString &text)
    {
        auto job = [text](SQLite::Database &db) { return base::sql::toVariantMaps(base::sql::query(db, text)); };
        return wait(_db->db().run(std::move(job)));
    }
    DatabaseManager *_db = nullptr;
};

TEST_F(SessionStoreTest, DefaultsSaveAsTheTableExpects)
{
    SessionStore store(*_db);
    wait(store.save(AiEmployeeSessionEntity::create(1, "E1", 2)));
    const auto row = rows("SELECT * FROM sessions").value(0);
    EXPECT_EQ(row["title"].toString(), QStringLiteral("新对话"));
    EXPECT_EQ(row["config"].toString(), "{}");
    EXPECT_TRUE(row["delete_time"].isNull());
    EXPECT_EQ(row["is_pinned"].toLongLong(), 0);

    auto s = AiEmployeeSessionEntity::create(1, "E1", 3);
    s.getOrCreateConfig("d2").totalInputTokens = 5;
    s.getOrCreateConfig("d1");
    wait(store.save(s));
    const auto all = rows("SELECT config FROM sessions");
    ASSERT_EQ(all.size(), 1); // one row per employee
    const base::Json config = base::parseJson(all[0]["config"].toString());
    EXPECT_EQ(config.size(), 2u);
    std::vector<std::string> keys;
    for (auto it = config["d2"].begin(); it != config["d2"].end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"projectUuid", "providerConfig", "systemPromptOverride", "contextData",
                                              "totalInputTokens", "totalOutputTokens", "totalMessageCount", "updateTime"}));
    EXPECT_EQ(wait(store.find("E1")), s);
}

TEST_F(SessionStoreTest, DeleteThenGetOrCreateRevivesWithItsSettings)
{
    QSignalSpy spy(&manager(), &SessionManagerImpl::sessionEvent);
    auto s = wait(manager().getOrCreateSession("E1"));
    EXPECT_EQ(s.title, QStringLiteral("新对话"));
    wait(manager().getOrCreateSession("E1"));
    EXPECT_EQ(spy.count(), 2);
    wait(manager().updateDeviceConfig("E1", "d1", QStringLiteral("{\"p\":1}")));
    _clock.advanceMs(1000);
    wait(manager().deleteSession("E1"));
    auto deleted = wait(manager().getSession("E1"));
    EXPECT_EQ(deleted->deleted, 1);
    EXPECT_EQ(deleted->deleteTime, _clock.nowMs());
    EXPECT_TRUE(deleted->isEffectivelyDeleted());
    _clock.advanceMs(1000);
    const auto revived = wait(manager().getOrCreateSession("E1"));
    EXPECT_EQ(revived.deleted, 0);
    EXPECT_FALSE(revived.deleteTime);
    EXPECT_EQ(revived.updateTime, _clock.nowMs());
    EXPECT_EQ(revived.config.value("d1").providerConfig, "{\"p\":1}");
    EXPECT_EQ(spy.last()[0].value<SessionChangeEvent>().type, SessionChangeType::created);
}

// A deleted session takes its conversation with it. This device's rows are
// marked deleted under seqs above every earlier one, so a device pulling after
// its last seq learns of it; copies of another device's rows go; a turn that
// writes its reply after the delete does not bring it back; the revived
// session starts empty. A delete saved over the live row, as one from another
// device arrives, does the same.
TEST_F(SessionStoreTest, ADeletedSessionsMessagesStayDeletedWhenItIsRevived)
{
    const MessageStore messages(*_db);
    const SessionSummaryStore summaries(*_db);
    const auto live = [&] {
        QStringList ids;
        for (const ChatMessage &m : wait(messages.getMessages("D", "E1")))
            ids << m.id;
        return ids;
    };
    const auto store = [&](const QString &device, const ChatMessage &m) {
        wait(messages.addWithDeviceId(device, m));
        wait(summaries.onMessageAdded(SummaryInput{m.employeeId, device, messageRoleName(m.role), m.isRead, m.id,
                                                   m.createdAt.ms(), 0, m.content}));
    };
    wait(manager().getOrCreateSession("E1"));
    ChatMessage answer = ChatMessage::assistant("m2", "E1", QStringLiteral("已整理"));
    store("D", ChatMessage::user("m1", "E1", QStringLiteral("上周的周报")));
    store("D", answer);
    store("D", ChatMessage::user("other", "E2", QStringLiteral("别的员工")));
    store("R", ChatMessage::assistant("r1", "E1", QStringLiteral("另一台设备的回复")));
    const qint64 lastSeq = wait(messages.getNextSeq("D")) - 1;

    wait(manager().deleteSession("E1"));
    EXPECT_TRUE(live().isEmpty());
    const auto rowsOfE1 = rows("SELECT uuid, deleted, seq FROM messages WHERE employee_id = 'E1' ORDER BY seq");
    ASSERT_EQ(rowsOfE1.size(), 2) << "the copy of device R's row is gone";
    for (const QVariantMap &row : rowsOfE1) {
        EXPECT_EQ(row["deleted"].toLongLong(), 1) << row["uuid"].toString().toStdString();
        EXPECT_GT(row["seq"].toLongLong(), lastSeq);
    }
    EXPECT_EQ(wait(messages.getMessagesAfterSeq("E1", lastSeq, "D", 20)).size(), 2);
    EXPECT_TRUE(wait(summaries.getAllSummaries()).size() == 1) << "only E2's summary is left";
    EXPECT_EQ(wait(messages.getMessages("D", "E2")).size(), 1);

    answer.content = QStringLiteral("已整理完");
    wait(messages.updateWithDeviceId("D", answer));
    const auto revived = wait(manager().getOrCreateSession("E1"));
    EXPECT_EQ(revived.deleted, 0);
    EXPECT_TRUE(live().isEmpty()) << live().join(u',').toStdString();

    store("D", ChatMessage::user("m3", "E1", QStringLiteral("新的问题")));
    _clock.advanceMs(1000);
    AiEmployeeSessionEntity received = *wait(manager().getSession("E1"));
    received.deleted = 1;
    received.deleteTime = _clock.nowMs();
    received.updateTime = _clock.nowMs();
    wait(manager().save(received));
    EXPECT_TRUE(live().isEmpty());
    EXPECT_EQ(wait(manager().getSession("E1"))->deleted, 1);
}

TEST_F(SessionStoreTest, ListingFiltersArchivedAndDeletedPinnedFirst)
{
    SessionStore store(*_db);
    auto a = AiEmployeeSessionEntity::create(1, "a", 10);
    auto b = AiEmployeeSessionEntity::create(1, "b", 5);
    b.isPinned = 1;
    auto c = AiEmployeeSessionEntity::create(1, "c", 20);
    c.isArchived = 1;
    auto d = AiEmployeeSessionEntity::create(1, "d", 30);
    d.deleted = 1;
    for (const auto &s : {a, b, c, d})
        wait(store.save(s));
    auto ids = [](const QList<AiEmployeeSessionEntity> &list) {
        QStringList out;
        for (const auto &s : list)
            out.append(s.employeeId);
        return out;
    };
    EXPECT_EQ(ids(wait(store.findAll())), (QStringList{"b", "a"}));
    EXPECT_EQ(ids(wait(store.findAll(true, true))), (QStringList{"b", "d", "c", "a"}));
}

TEST_F(SessionStoreTest, RowReaderEdgeCases)
{
    auto plant = [](SQLite::Database &db) {
        db.exec("INSERT INTO sessions (employee_id, config, title, create_time, update_time) VALUES ('e', '', NULL, 1, 2)");
    };
    wait(_db->db().run(std::move(plant)));
    const auto s = wait(SessionStore(*_db).find("e"));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->config.isEmpty());
    EXPECT_EQ(s->title, QStringLiteral("新对话"));

    auto copy = *s;
    copy.deleted = 1;
    copy.deleteTime = 5;
    copy.updateTime = 6;
    EXPECT_FALSE(copy.isEffectivelyDeleted());
    copy.updateTime = 5;
    EXPECT_TRUE(copy.isEffectivelyDeleted());
    EXPECT_EQ(AiEmployeeSessionEntity::fromMap(copy.toMap()), copy);
}

} // namespace
} // namespace agent::test
