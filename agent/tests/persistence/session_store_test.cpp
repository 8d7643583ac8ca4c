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
