#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/skill_manager.h"
#include "agent/tests/agent_test_support.h"
#include "base/sql/sql.h"

#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

#include <QSignalSpy>

namespace agent::test {
namespace {

using base::test::wait;

class SkillStoreTest : public AgentDbTest
{
protected:
    void SetUp() override
    {
        AgentDbTest::SetUp();
        SkillManagerImpl::resetForTesting();
        GlobalSkillManagerImpl::resetForTesting();
        _db = &initManager("D");
    }
    void TearDown() override
    {
        SkillManagerImpl::resetForTesting();
        GlobalSkillManagerImpl::resetForTesting();
        AgentDbTest::TearDown();
    }
    static AiEmployeeSkillEntity skill(const QString &uuid)
    {
        return AiEmployeeSkillEntity::fromMap(base::Json{{"uuid", base::toStd(uuid)}, {"employeeId", "E1"}, {"name", "S"}});
    }
    DatabaseManager *_db = nullptr;
};

TEST_F(SkillStoreTest, MapDefaultsDifferByKind)
{
    EXPECT_EQ(skill("a").skillType, "mcp");
    EXPECT_EQ(skill("a").enabled, 1);
    EXPECT_EQ(GlobalSkillEntity::fromMap(base::Json{{"uuid", "g"}, {"name", "n"}}).skillType, "config");
    EXPECT_EQ(AiEmployeeSkillEntity::fromMap(skill("a").toMap()), skill("a"));
    EXPECT_EQ(skill("a").toMap().size(), 15u);
}

TEST_F(SkillStoreTest, OldTableWithoutOriginNameSavesInCompatibleModeProbingOnce)
{
    auto strip = [](SQLite::Database &db) { db.exec("ALTER TABLE skills DROP COLUMN origin_name"); };
    wait(_db->db().run(std::move(strip)));
    SkillStore store(*_db);
    ConsoleCapture console;
    auto s = skill("a");
    s.globalSkillId = "g1";
    s.originName = "orig";
    wait(store.save(s));
    wait(store.save(skill("b")));
    int warnings = 0;
    for (const QString &line : console.lines())
        warnings += line.contains(QStringLiteral("[WRN][SkillStore] save: skills 表缺少新列，使用兼容模式写入")) ? 1 : 0;
    EXPECT_EQ(warnings, 2);
    const auto back = wait(store.findIncludingDeleted("a"));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->globalSkillId); // not stored in compatible mode
    EXPECT_FALSE(back->originName);
    // The remembered answer stays even after the column appears.
    auto add = [](SQLite::Database &db) { db.exec("ALTER TABLE skills ADD COLUMN origin_name TEXT"); };
    wait(_db->db().run(std::move(add)));
    wait(store.save(s));
    EXPECT_FALSE(wait(store.findIncludingDeleted("a"))->globalSkillId);
    wait(SkillStore(*_db).save(s));
    EXPECT_EQ(wait(store.findIncludingDeleted("a"))->originName, "orig");
}

TEST_F(SkillStoreTest, EmployeeSkillDeletesAgainButCannotBeToggledOnceDeleted)
{
    auto &m = SkillManagerImpl::getInstance("D");
    QSignalSpy spy(&m, &SkillManagerImpl::skillChanged);
    wait(m.createSkill(skill("a")));
    wait(m.deleteSkill("a"));
    const auto first = *wait(m.getSkillIncludingDeleted("a"));
    EXPECT_EQ(first.deleted, 1);
    _clock.advanceMs(500);
    wait(m.deleteSkill("a"));
    EXPECT_EQ(wait(m.getSkillIncludingDeleted("a"))->deleteTime, _clock.nowMs());
    EXPECT_EQ(spy.count(), 3);
    wait(m.setSkillEnabled("a", false));
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(wait(m.getSkillIncludingDeleted("a"))->enabled, 1);
    EXPECT_TRUE(wait(m.getSkills("E1")).isEmpty());
    EXPECT_EQ(wait(m.getAllSkills()).size(), 1); // deleted included
    ConsoleCapture console;
    wait(m.deleteSkill("missing"));
    EXPECT_TRUE(console.contains("deleteSkill: 技能不存在, uuid=missing"));
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(SkillStoreTest, GlobalSkillDeletedOnceAndHiddenFromTheLibrary)
{
    auto &g = GlobalSkillManagerImpl::getInstance("D");
    QSignalSpy spy(&g, &GlobalSkillManagerImpl::skillChanged);
    auto s = wait(g.createSkill(GlobalSkillEntity::fromMap(base::Json{{"uuid", "g"}, {"name", "n"}})));
    EXPECT_EQ(s.createTime, _clock.nowMs());
    wait(g.deleteSkill("g"));
    const auto deleted = *wait(g.getSkillIncludingDeleted("g"));
    _clock.advanceMs(500);
    wait(g.deleteSkill("g"));
    wait(g.setSkillEnabled("g", false));
    EXPECT_EQ(*wait(g.getSkillIncludingDeleted("g")), deleted);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(wait(g.getAllSkills()).isEmpty());
    EXPECT_EQ(wait(g.getAllSkillsIncludingDeleted()).size(), 1);
}

// Equal sort orders list in the order the records were first stored, however
// often one is stored again (an edit, a newer copy from another device); a set
// sort order comes first.
TEST_F(SkillStoreTest, EmployeeSkillsKeepTheirOrderWhenStoredAgain)
{
    SkillStore store(*_db);
    const auto order = [&](QList<AiEmployeeSkillEntity> list) {
        QStringList out;
        for (const AiEmployeeSkillEntity &s : list)
            out << s.uuid;
        return out.join(u',');
    };
    auto first = skill("z-first");
    auto second = skill("a-second");
    auto third = skill("m-third");
    for (auto *s : {&first, &second, &third}) {
        _clock.advanceMs(10);
        s->createTime = s->updateTime = _clock.nowMs();
        wait(store.save(*s));
    }
    const QString stored = QStringLiteral("z-first,a-second,m-third");
    EXPECT_EQ(order(wait(store.findByEmployee("E1"))), stored);

    for (auto *s : {&first, &second}) {
        _clock.advanceMs(10);
        s->description = QStringLiteral("改过");
        s->createTime = s->updateTime = _clock.nowMs();
        wait(store.save(*s));
    }
    EXPECT_EQ(order(wait(store.findByEmployee("E1"))), stored);
    EXPECT_EQ(order(wait(store.findAll())), stored);
    EXPECT_EQ(wait(store.find("z-first"))->description, QStringLiteral("改过"));
    EXPECT_EQ(wait(store.find("z-first"))->createTime, first.createTime);

    third.sortOrder = -1;
    wait(store.save(third));
    EXPECT_EQ(order(wait(store.findByEmployee("E1"))), QStringLiteral("m-third,z-first,a-second"));
}

TEST_F(SkillStoreTest, McpSkillSecretsProtectedAndABadRowLogsOnlyItsUuid)
{
    auto s = skill("a");
    s.config = McpServerConfig::toJsonString(
        {McpServerConfig::stdio("srv", "node", std::nullopt, QMap<QString, QString>{{"API_TOKEN", "tok-9911"}})});
    SkillStore store(*_db);
    wait(store.save(s));
    auto raw = [](SQLite::Database &db) {
        return base::sql::toVariant(base::sql::queryFirst(db, "SELECT config FROM skills")->value("config")).toString();
    };
    EXPECT_FALSE(wait(_db->db().run(raw)).contains("tok-9911"));
    EXPECT_EQ(wait(store.find("a"))->config, s.config);

    auto corrupt = [](SQLite::Database &db) { db.exec("UPDATE skills SET enabled = 'x'"); };
    wait(_db->db().run(std::move(corrupt)));
    ConsoleCapture console;
    EXPECT_ANY_THROW(wait(store.find("a")));
    EXPECT_TRUE(console.contains("[ERR][SkillStore] _rowToEntity 失败: row=a: "));
    for (const QString &line : console.lines())
        EXPECT_FALSE(line.contains("API_TOKEN") || line.contains("tok-9911")) << line.toStdString();
}

} // namespace
} // namespace agent::test
