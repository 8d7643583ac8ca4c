#include "agent/src/service/project_manager.h"
#include "agent/tests/agent_test_support.h"

#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>

#include <QSignalSpy>

namespace agent::test {
namespace {

using base::test::wait;

class ProjectStoreTest : public AgentDbTest
{
protected:
    void SetUp() override
    {
        AgentDbTest::SetUp();
        ProjectManagerImpl::resetForTesting();
        _db = &initManager("D");
    }
    void TearDown() override
    {
        ProjectManagerImpl::resetForTesting();
        AgentDbTest::TearDown();
    }
    ProjectManagerImpl &manager() { return ProjectManagerImpl::getInstance("D"); }
    const ProjectStore &store() { return manager().store(); }
    static ProjectEntity project(const QString &uuid, qint64 update = 1000)
    {
        return ProjectEntity::fromMap(base::Json{{"uuid", base::toStd(uuid)}, {"title", "P"}, {"createTime", 1},
                                                 {"updateTime", update}});
    }
    static ProjectModuleEntity module(const QString &uuid, qint64 update)
    {
        return ProjectModuleEntity::fromMap(base::Json{{"uuid", base::toStd(uuid)}, {"projectUuid", "p"}, {"title", "M"},
                                                       {"createTime", 1}, {"updateTime", update}});
    }
    DatabaseManager *_db = nullptr;
};

TEST_F(ProjectStoreTest, MapReadingUsesNowForMissingTimesAndDropsTextTimes)
{
    const auto p = ProjectEntity::fromMap(base::Json{{"uuid", "u"}, {"title", "t"}, {"updateTime", "2024-01-01T00:00:00"}});
    EXPECT_EQ(p.audit.createTime, _clock.nowMs());
    EXPECT_EQ(p.audit.updateTime, _clock.nowMs());
    const auto i = ProjectIssueEntity::fromMap(base::Json{{"uuid", "i"}, {"projectUuid", "p"}, {"title", "t"},
                                                          {"closeTime", "yesterday"}});
    EXPECT_FALSE(i.closeTime);
    EXPECT_EQ(i.status, "open");
    EXPECT_EQ(ProjectSkillEntity::fromMap(base::Json{{"uuid", "s"}, {"projectUuid", "p"}, {"title", "t"}}).skillType, "mcp");
    EXPECT_EQ(ProjectEntity::fromMap(p.toMap()), p);
    EXPECT_EQ(p.toMap().size(), 14u);
}

TEST_F(ProjectStoreTest, AllFourRecordsRoundTripThroughTheirTables)
{
    auto p = project("p");
    p.userId = 7;
    p.workPath = "/w";
    wait(store().saveProject(p));
    EXPECT_EQ(*wait(store().findProject("p")), p);
    auto m = module("m", 5);
    m.noteUuid = "n";
    wait(store().saveModule(m));
    EXPECT_EQ(wait(store().findModules("p")), QList<ProjectModuleEntity>{m});
    auto s = ProjectSkillEntity::fromMap(base::Json{{"uuid", "s"}, {"projectUuid", "p"}, {"title", "t"}, {"createTime", 2},
                                                    {"updateTime", 3}, {"mcpConfig", "[]"}});
    wait(store().saveSkill(s));
    EXPECT_EQ(wait(store().findSkills("p")), QList<ProjectSkillEntity>{s});
    auto i = ProjectIssueEntity::fromMap(base::Json{{"uuid", "i"}, {"projectUuid", "p"}, {"title", "t"}, {"createTime", 2},
                                                    {"updateTime", 3}, {"closeTime", 9}});
    wait(store().saveIssue(i));
    EXPECT_EQ(wait(store().findIssues("p")), QList<ProjectIssueEntity>{i});
}

TEST_F(ProjectStoreTest, RemoteMergesFollowTheDeleteStateRule)
{
    auto gone = project("new");
    gone.audit.deleted = 1;
    gone.audit.deleteTime = 5;
    EXPECT_FALSE(wait(store().upsertFromRemote(gone)));
    EXPECT_FALSE(wait(store().findProjectIncludingDeleted("new")));

    auto issue = ProjectIssueEntity::fromMap(base::Json{{"uuid", "i"}, {"projectUuid", "p"}, {"title", "t"},
                                                        {"createTime", 1}, {"updateTime", 50}});
    wait(store().saveIssue(issue));
    auto same = issue;
    same.title = "other";
    EXPECT_FALSE(wait(store().upsertIssueFromRemote(same)));

    // An older incoming module whose deletion wins is written as the local row with the merged state.
    auto local = module("m", 100);
    local.title = "local";
    local.audit.deleted = 1;
    local.audit.deleteTime = 80;
    wait(store().saveModule(local));
    auto incoming = module("m", 90);
    incoming.title = "incoming";
    incoming.audit.deleted = 1;
    incoming.audit.deleteTime = 95;
    EXPECT_TRUE(wait(store().upsertModuleFromRemote(incoming)));
    const auto merged = wait(store().findAllModulesIncludingDeleted()).value(0);
    EXPECT_EQ(merged.title, "local");
    EXPECT_EQ(merged.audit.deleted, 1);
    EXPECT_EQ(merged.audit.deleteTime, 95);
}

TEST_F(ProjectStoreTest, SearchWildcardsAreTakenLiterally)
{
    for (const WildcardRow &r : kWildcardRows) {
        auto p = project(QString::fromUtf8(r.uuid));
        p.title = QString::fromUtf8(r.title);
        p.description = QString::fromUtf8(r.description);
        wait(manager().saveProject(p));
    }
    for (const WildcardSearch &c : kWildcardSearches) {
        QStringList ids;
        for (const auto &p : wait(manager().searchProjects(QString::fromUtf8(c.keyword))))
            ids.append(p.uuid);
        ids.sort();
        EXPECT_EQ(ids, c.ids) << c.keyword;
    }
}

TEST_F(ProjectStoreTest, ServiceEventsSearchAndDelete)
{
    QSignalSpy spy(&manager(), &ProjectManagerImpl::projectChanged);
    auto p = wait(manager().createProject(project("p")));
    EXPECT_EQ(p.audit.createTime, _clock.nowMs());
    auto q = project("q_1", 500);
    q.title = "Other";
    wait(manager().saveProject(q));
    EXPECT_EQ(spy[1][0].value<ProjectChangeEvent>().type, ProjectChangeType::created);
    EXPECT_EQ(wait(manager().searchProjects("")).size(), 2);
    EXPECT_EQ(wait(manager().searchProjects("Oth")).size(), 1);

    _clock.advanceMs(1000);
    wait(manager().deleteProject("p"));
    const auto deleted = *wait(store().findProjectIncludingDeleted("p"));
    EXPECT_EQ(deleted.audit.deleted, 1);
    EXPECT_EQ(deleted.audit.updateTime, p.audit.updateTime); // delete leaves update_time alone
    EXPECT_FALSE(wait(manager().getProject("p")));
    wait(manager().saveProject(deleted));
    EXPECT_EQ(spy.last()[0].value<ProjectChangeEvent>().type, ProjectChangeType::updated);
    EXPECT_EQ(spy.count(), 4);
}

} // namespace
} // namespace agent::test
