/*
 * Runs the project records and ProjectDao through two stages: first the conversion between records
 * and row maps, with no database involved, then the dao's writes and reads against the database
 * the fixture hands out through db(). The dao's calls are asynchronous, so wait() blocks on one
 * before the next relies on its result. The expectations pin down defaults, soft deletion, list
 * order and the size limit of the project list.
 */
#include "local_store/src/dao/project_dao.h"
#include "base/sql/sql.h"
#include "local_store/tests/dao_test_fixture.h"

#include <SQLiteCpp/Database.h>

using namespace local_store;
using base::test::wait;

class ProjectDaoTest : public test::DaoTest
{};

TEST_F(ProjectDaoTest, RecordsReadTheirValueRules)
{
    // Three of these values are not read as they stand: the uuid is lowercased, a createTime of 0
    // becomes "no time", and a deleted of 2 reads as false because the flag is set by 1, not by
    // any non-zero number.
    const base::RowMap row{{QStringLiteral("uuid"), QStringLiteral("ABC-Def")},
                     {QStringLiteral("createTime"), qint64(0)},
                     {QStringLiteral("updateTime"), qint64(1'700'000'000'000)},
                     {QStringLiteral("deleted"), qint64(2)}};
    const auto p = LocalZoltProject::fromJson(row);
    EXPECT_EQ(p.uuid, QStringLiteral("abc-def"));
    EXPECT_FALSE(p.createTime.has_value());
    EXPECT_EQ(p.updateTime->ms(), 1'700'000'000'000);
    EXPECT_FALSE(p.deleted);
    const base::RowMap back = p.toJson();
    // Comparing the joined keys pins the column order as well as the set; a column without a value
    // still appears, holding null.
    EXPECT_EQ(back.keys().join(','), QStringLiteral("id,uuid,userId,spaceId,title,description,workPath,gitUrl,deleted,"
                                                    "deleteBy,deleteTime,createBy,createTime,updateBy,updateTime"));
    EXPECT_EQ(back.value(QStringLiteral("uuid")), base::SqlValue(QStringLiteral("abc-def")));
    EXPECT_TRUE(base::isNull(back.value(QStringLiteral("createTime"))));
    EXPECT_EQ(back.value(QStringLiteral("deleted")), base::SqlValue(qint64(0)));

    EXPECT_TRUE(LocalZoltProject::fromJson(base::RowMap{{QStringLiteral("deleted"), qint64(1)}}).deleted);
    // A null uuid and a missing one are both replaced by a fresh uuid, so two such records never
    // share an identity.
    const auto a = LocalZoltProject::fromJson(base::RowMap{{QStringLiteral("uuid"), QString()}});
    const auto b = LocalZoltProject::fromJson(base::RowMap{});
    EXPECT_NE(a.uuid, b.uuid);
    EXPECT_FALSE(a.uuid.isEmpty());

    // An SQL null gets the same default as a missing column: status is null here and priority is
    // absent, yet both are filled in.
    const auto issue = LocalZoltProjectIssue::fromJson(base::RowMap{{QStringLiteral("status"), base::SqlValue{}}});
    EXPECT_EQ(issue.status, QStringLiteral("open"));
    EXPECT_EQ(issue.priority, QStringLiteral("medium"));
    EXPECT_EQ(LocalZoltProjectModule::fromJson(base::RowMap{}).sortOrder, 0);
    // A value of the wrong type is refused, not converted: a number is no title, and the text "1"
    // is no deleted flag.
    EXPECT_THROW(LocalZoltProject::fromJson(base::RowMap{{QStringLiteral("title"), qint64(1)}}), base::RowTypeError);
    EXPECT_THROW(LocalZoltProject::fromJson(base::RowMap{{QStringLiteral("deleted"), QStringLiteral("1")}}), base::RowTypeError);
}

TEST_F(ProjectDaoTest, ProjectsRoundTripAndListsAreBounded)
{
    ProjectDao dao(db());
    QList<LocalZoltProject> projects;
    // 55 rows with rising createTime, the newest of them (p54) deleted, leave 54 live ones. The
    // list stops at 50, so it starts at p53 and the oldest live rows fall off its end.
    for (int i = 0; i < 55; ++i) {
        LocalZoltProject p;
        p.title = QStringLiteral("p%1").arg(i);
        p.createTime = base::DateTime::fromMs(1000 + i);
        p.deleted = (i == 54);
        projects.append(p);
    }
    wait(dao.batchInsert(projects));
    const auto list = wait(dao.queryList());
    ASSERT_EQ(list.size(), 50);
    EXPECT_EQ(list.first().title, QStringLiteral("p53")); // newest live one first
    EXPECT_TRUE(list.first().id.has_value());

    EXPECT_TRUE(wait(dao.queryByUuidList({})).isEmpty());
    // Unlike queryList, the lookup by uuid also returns the deleted row, projects[54].
    const auto three = wait(dao.queryByUuidList({projects[0].uuid, projects[1].uuid, projects[54].uuid}));
    EXPECT_EQ(three.size(), 3);

    auto changed = three;
    for (auto &p : changed)
        p.gitUrl = QStringLiteral("https://git.example/%1").arg(p.title.value_or(QString()));
    wait(dao.batchUpdate(changed));
    const auto again = wait(dao.queryByUuidList({projects[0].uuid}));
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.first().gitUrl, QStringLiteral("https://git.example/p0"));
    EXPECT_EQ(again.first().id, three.first().uuid == projects[0].uuid ? three.first().id : again.first().id);
}

TEST_F(ProjectDaoTest, ChildListsAndTheirOrder)
{
    ProjectDao dao(db());
    const QString project = QStringLiteral("proj-1");
    // Inserting in the order 3, 1, 2 keeps the sort rules apart: the smallest sortOrder is 1, the
    // last inserted is 2 and the newest createTime is 3. With 1, 2, 3 the last inserted and the
    // newest would be the same row.
    for (int i : {3, 1, 2}) {
        LocalZoltProjectModule m;
        m.projectUuid = project;
        m.sortOrder = i;
        wait(dao.insertModule(m));
        LocalZoltProjectPermission perm;
        perm.projectUuid = project;
        perm.permissionType = QStringLiteral("t%1").arg(i);
        wait(dao.insertPermission(perm));
        LocalZoltProjectSkill s;
        s.projectUuid = project;
        s.sortOrder = i;
        s.skillType = QStringLiteral("mcp");
        wait(dao.insertSkill(s));
        LocalZoltProjectIssue issue;
        issue.projectUuid = project;
        issue.createTime = base::DateTime::fromMs(i * 1000);
        wait(dao.insertIssue(issue));
    }
    // A deleted module of the same project; if the query let it through, the list below would hold
    // 4 rows.
    LocalZoltProjectModule gone;
    gone.projectUuid = project;
    gone.deleted = true;
    wait(dao.insertModule(gone));

    const auto modules = wait(dao.queryModules(project));
    ASSERT_EQ(modules.size(), 3);
    EXPECT_EQ(modules[0].sortOrder, 1);
    EXPECT_EQ(modules[2].sortOrder, 3);
    const auto permissions = wait(dao.queryPermissions(project));
    EXPECT_EQ(permissions.first().permissionType, QStringLiteral("t2")); // last inserted first
    const auto issues = wait(dao.queryIssues(project));
    // Issues come newest first: 3 * 1000 ms leads although that row was inserted first.
    EXPECT_EQ(issues.first().createTime->ms(), 3000);
    EXPECT_EQ(issues.first().status, QStringLiteral("open"));
    EXPECT_EQ(wait(dao.querySkills(project)).first().skillType, QStringLiteral("mcp"));

    // Link rows need no project and outlive it: the foreign keys are declarations only.
    wait(db()->run([](SQLite::Database &raw) {
        // Neither 'none' nor 'n' names a row this test creates, so SQLite would refuse the insert
        // if it enforced the keys.
        base::sql::execute(raw, QStringLiteral("INSERT INTO zolt_project_note (uuid, projectUuid, noteUuid) VALUES ('l', 'none', 'n')"));
    }));
}
