/*
 * Checks the project records' JSON, text and equality forms, then the per-space service that
 * stores and merges them. The merge tests turn records into rows with projectRow, pass them to
 * mergeRows and read the outcome from the local store by uuid, where deleted rows stay visible.
 * Update and deletion times decide which side survives, and times before the local start of 1970
 * count as that moment, so the clock's zone is part of each merge case.
 */
#include "app/tests/service/content/doc/doc_test_support.h"

#include "app/entity/zolt_project_records.h"
#include "app/service/project/project_service_impl.h"
#include "base/testing/wait.h"
#include "cloud_client/src/protocol/record_error.h"
#include "local_store/src/services/local_project_service.h"

#include <QSet>
#include <QTimeZone>
#include <QUuid>

using namespace tavrio;
using base::test::wait;

namespace {

// Keeps the object's own iteration order, so comparisons with this list check the order of the
// keys as well as their names.
QStringList keysOf(const base::Json &json)
{
    QStringList keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys << base::fromStd(it.key());
    return keys;
}

TEST(ZoltProjectRecords, DefaultsAndTheJsonForm)
{
    const base::Json empty = base::Json::object();
    EXPECT_EQ(ZoltProjectModule::fromJson(empty).sortOrder, 0);
    EXPECT_EQ(ZoltProjectSkill::fromJson(empty).skillType, "mcp");
    const auto issue = ZoltProjectIssue::fromJson(empty);
    EXPECT_EQ(issue.status, "open");
    EXPECT_EQ(issue.priority, "medium");
    EXPECT_FALSE(ZoltProjectPermission::fromJson(empty).deleted);
    // A row without a uuid gets a fresh one at each parse, so two parses of the same empty object
    // are two different projects.
    EXPECT_FALSE(QUuid::fromString(ZoltProject::fromJson(empty).uuid).isNull());
    EXPECT_NE(ZoltProject::fromJson(empty).uuid, ZoltProject::fromJson(empty).uuid);

    // Of these values only the number 1 means deleted. JSON true and the text "1" read as not
    // deleted, and neither throws.
    const std::vector<std::pair<base::Json, bool>> deletedCases = {
        {true, false}, {1, true}, {0, false}, {"1", false}, {nullptr, false}};
    for (const auto &[value, expected] : deletedCases)
        EXPECT_EQ(ZoltProject::fromJson({{"deleted", value}}).deleted, expected) << value.dump();

    ZoltProject project;
    project.id = 3;
    project.title = QStringLiteral("项目");
    project.deleted = true;
    project.createTime = base::DateTime::fromMs(1710072000123);
    const base::Json json = project.toJson();
    EXPECT_EQ(keysOf(json), (QStringList{"id", "uuid", "userId", "spaceId", "title", "description", "workPath",
                                         "gitUrl", "deleted", "deleteBy", "deleteTime", "createBy", "createTime",
                                         "updateBy", "updateTime"}));
    // The flag is written as a number, a time as milliseconds, and an unset time as null with its
    // key kept.
    EXPECT_EQ(json["deleted"], 1);
    EXPECT_EQ(json["createTime"], 1710072000123);
    EXPECT_TRUE(json["updateTime"].is_null());
    const auto back = ZoltProject::fromJson(json);
    EXPECT_EQ(back.toJson(), json);
    // The JSON holds bare milliseconds without a zone, and the time read back is a local one.
    EXPECT_FALSE(back.createTime->isUtc());

    // Skips the first three keys and compares the nine from projectUuid to sortOrder.
    EXPECT_EQ(keysOf(ZoltProjectSkill().toJson()).mid(3, 9),
              (QStringList{"projectUuid", "title", "description", "skillType", "noteUuid", "documentUuid", "mcpConfig",
                           "fileConfig", "sortOrder"}));

    // A value of the wrong type throws and is not converted: the text "3" is no id, and a date
    // text is no time.
    for (const base::Json &bad : {base::Json{{"title", 5}}, base::Json{{"createTime", "2024-01-01"}},
                                  base::Json{{"id", "3"}}, base::Json{{"uuid", 7}}})
        EXPECT_THROW(ZoltProject::fromJson(bad), cloud_client::TypeError) << bad.dump();
    EXPECT_THROW(ZoltProjectModule::fromJson({{"sortOrder", "1"}}), cloud_client::TypeError);
}

TEST(ZoltProjectRecords, TextFormsEqualityAndCopies)
{
    ZoltProject project;
    project.id = 1;
    project.uuid = QStringLiteral("u1");
    project.title = QStringLiteral("T");
    project.workPath = QStringLiteral("/w");
    // Unset fields are printed as the word null, not left out.
    EXPECT_EQ(project.toString(),
              "ZoltProject{id: 1, uuid: u1, title: T, description: null, workPath: /w, gitUrl: null}");

    ZoltProjectModule module;
    module.uuid = QStringLiteral("m");
    module.title = QStringLiteral("模块");
    module.projectUuid = QStringLiteral("u1");
    EXPECT_EQ(module.toString(), "ZoltProjectModule{id: null, uuid: m, title: 模块, projectUuid: u1}");
    ZoltProjectSkill skill;
    skill.uuid = QStringLiteral("s");
    EXPECT_EQ(skill.toString(), "ZoltProjectSkill{id: null, uuid: s, title: null, skillType: mcp, projectUuid: null}");
    ZoltProjectIssue issue;
    issue.uuid = QStringLiteral("i");
    EXPECT_EQ(issue.toString(), "ZoltProjectIssue{id: null, uuid: i, title: null, status: open, projectUuid: null}");
    ZoltProjectPermission permission;
    permission.uuid = QStringLiteral("p");
    permission.permissionType = QStringLiteral("fileRead");
    EXPECT_EQ(permission.toString(),
              "ZoltProjectPermission{id: null, uuid: p, permissionType: fileRead, projectUuid: null}");

    const ZoltProject renamed = project.copyWith(QStringLiteral("New"));
    EXPECT_EQ(renamed.title, "New");
    EXPECT_EQ(renamed.workPath, "/w");
    EXPECT_EQ(renamed.id, 1);
    // Equality and hash rest on the uuid alone: the renamed copy has another title, yet equals the
    // first, and a set keeps one of them. Code that looks for changed content can't rely on ==.
    EXPECT_EQ(renamed, project);
    EXPECT_EQ(qHash(renamed), qHash(project));
    EXPECT_EQ(qHash(project), qHash(QStringLiteral("u1")));
    EXPECT_EQ(QSet<ZoltProject>({project, renamed}).size(), 1);
    // A default project has a uuid of its own, so it differs from u1.
    EXPECT_FALSE(project == ZoltProject());
}

class ProjectServiceTest : public test::DocAreaTest
{
protected:
    // The rows' times lie just after 1970 UTC: in UTC they are all after the
    // local-epoch floor of the merge, whatever zone the machine runs in.
    void SetUp() override
    {
        // Comes before the base SetUp, which installs this clock, so the setup already runs in
        // UTC.
        fixedClock.setZone(QTimeZone::utc());
        DocAreaTest::SetUp();
    }

    ProjectServiceImpl &service() { return ProjectServiceImpl::getInstance(spaceId); }

    // Asks the local store and not the service, so the tests see the row as saved, with its local
    // id and deletion mark. An unknown uuid gives nullopt.
    std::optional<local_store::LocalZoltProject> stored(const QString &uuid)
    {
        auto &repository = local_store::LocalProjectService::getInstance(databasePath());
        const auto rows = wait(repository.queryProjectByUuidList({uuid}));
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first();
    }

    // Builds a row as mergeRows takes it. The creation time is the same for all rows, which leaves
    // the update and deletion times to tell two sides apart; a time not given is sent as null.
    static base::Json projectRow(const QString &uuid, const QString &title, std::optional<qint64> updated,
                                 std::optional<qint64> deletedAt = std::nullopt, bool deleted = false)
    {
        ZoltProject p;
        p.uuid = uuid;
        p.title = title;
        p.createTime = base::DateTime::fromMs(1000);
        if (updated)
            p.updateTime = base::DateTime::fromMs(*updated);
        if (deletedAt)
            p.deleteTime = base::DateTime::fromMs(*deletedAt);
        p.deleted = deleted;
        return p.toJson();
    }
};

TEST_F(ProjectServiceTest, PartsAreStoredWithTheirDefaultsAndRowIds)
{
    ZoltProjectModule module;
    module.projectUuid = QStringLiteral("p1");
    const auto storedModule = wait(service().createModule(module));
    ASSERT_TRUE(storedModule && storedModule->id);
    EXPECT_EQ(storedModule->uuid, module.uuid);
    ZoltProjectSkill skill;
    skill.projectUuid = QStringLiteral("p1");
    wait(service().createSkill(skill));
    ZoltProjectIssue issue;
    issue.projectUuid = QStringLiteral("p1");
    wait(service().createIssue(issue));
    ZoltProjectPermission permission;
    permission.projectUuid = QStringLiteral("p1");
    permission.permissionType = QStringLiteral("shell");
    permission.permissionConfig = QStringLiteral(R"({"allow":["ls"]})");
    // No permission was created before, so the update has to insert it, and it keeps the uuid it
    // was given.
    wait(service().updatePermission(permission));

    const auto modules = wait(service().queryModules("p1"));
    ASSERT_EQ(modules.size(), 1);
    EXPECT_EQ(modules[0].sortOrder, 0);
    const auto skills = wait(service().querySkills("p1"));
    ASSERT_EQ(skills.size(), 1);
    EXPECT_EQ(skills[0].skillType, "mcp");
    const auto issues = wait(service().queryIssues("p1"));
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].status, "open");
    EXPECT_EQ(issues[0].priority, "medium");
    const auto permissions = wait(service().queryPermissions("p1"));
    ASSERT_EQ(permissions.size(), 1);
    EXPECT_EQ(permissions[0].permissionConfig, permission.permissionConfig);
    EXPECT_EQ(permissions[0].uuid, permission.uuid);
    // Gives a push time to show up before the lists are checked: parts are stored without pushes
    // or events.
    settle();
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ProjectServiceTest, ProjectListIsTheFiftyNewest)
{
    std::vector<base::Json> rows;
    for (int i = 0; i < 60; ++i) {
        ZoltProject p;
        p.title = QString::number(i);
        // Creation times run from 1000 to 1059. Newest first and cut at 50, the list goes from
        // title 59 down to 10, and 0 to 9 drop out.
        p.createTime = base::DateTime::fromMs(1000 + i);
        rows.push_back(p.toJson());
    }
    wait(service().mergeRows(rows));
    const auto list = wait(service().queryProjectList());
    ASSERT_EQ(list.size(), 50);
    EXPECT_EQ(list.first().title, "59");
    EXPECT_EQ(list.last().title, "10");
}

// One version of a row. Without a deletion time it counts as never deleted; the flag is separate,
// so a row can have a deletion time and still not be deleted.
struct Side
{
    const char *title;
    qint64 updated;
    std::optional<qint64> deletedAt = std::nullopt;
    bool deleted = false;
};

// The stored side is merged first, the incoming one after it. The last three fields are the row
// expected then.
struct MergeCase
{
    const char *name;
    Side stored;
    Side incoming;
    const char *title;
    bool deleted;
    std::optional<qint64> deleteTime;
};

TEST_F(ProjectServiceTest, MergeKeepsTheLaterSideAndTheLaterDeletion)
{
    // Title and deletion can come from different sides. With 5000 against 2000 the stored title
    // stays, while the incoming deletion at 2200 is still taken. At equal update times the later
    // deletion, 2600 over 2500, brings its title and its cleared flag along. Full ties keep the
    // stored row.
    const QList<MergeCase> cases = {
        {"newer incoming wins", {"old", 2000}, {"new", 3000}, "new", false, {}},
        {"equal times keep stored", {"old", 3000}, {"new", 3000}, "old", false, {}},
        {"older incoming loses", {"old", 3000}, {"new", 2000}, "old", false, {}},
        {"stored deletion kept", {"old", 2000, 2500, true}, {"new", 4000}, "new", true, 2500},
        {"incoming deletion taken", {"old", 5000}, {"new", 2000, 2200, true}, "old", true, 2200},
        {"later deletion wins", {"old", 2000, 2500, true}, {"new", 2000, 2600, false}, "new", false, 2600},
        {"equal deletions keep stored", {"old", 2000, 2500, true}, {"new", 2000, 2500, false}, "old", true, 2500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh uuid for each case keeps it from meeting the row of an earlier one.
        const QString u = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto row = [&u](const Side &side) {
            return projectRow(u, QString::fromUtf8(side.title), side.updated, side.deletedAt, side.deleted);
        };
        // The uuid is still unknown here, so this merge inserts the stored side.
        wait(service().mergeRows({row(c.stored)}));
        const auto before = stored(u);
        ASSERT_TRUE(before && before->id);
        wait(service().mergeRows({row(c.incoming)}));
        const auto after = stored(u);
        ASSERT_TRUE(after);
        // The merge changes the row in place: the local id stays even when the incoming side wins.
        EXPECT_EQ(after->id, before->id);
        EXPECT_EQ(after->title, QString::fromUtf8(c.title));
        EXPECT_EQ(after->deleted, c.deleted);
        EXPECT_EQ(after->deleteTime ? std::optional<qint64>(after->deleteTime->ms()) : std::nullopt, c.deleteTime);
    }
}

// West of UTC, 1970-01-01 00:00 local comes hours after the epoch: every
// time before it counts as that moment, so neither side is later and the
// stored one stays; a time past it wins.
TEST_F(ProjectServiceTest, TimesBeforeTheLocalEpochCountAsIt)
{
    fixedClock.setZone(QTimeZone(-5 * 3600));
    // Five hours are 18,000,000 ms. The times 2000 and 17,999,999 both count as that moment, a tie
    // that keeps "old"; 18,000,001 lies past it and wins.
    const qint64 localEpoch = 5 * 3600 * 1000;
    const QString u = QUuid::createUuid().toString(QUuid::WithoutBraces);
    wait(service().mergeRows({projectRow(u, "old", 2000)}));
    wait(service().mergeRows({projectRow(u, "new", localEpoch - 1)}));
    EXPECT_EQ(stored(u)->title, "old");
    wait(service().mergeRows({projectRow(u, "later", localEpoch + 1)}));
    EXPECT_EQ(stored(u)->title, "later");
}

TEST_F(ProjectServiceTest, RowsOfOneUuidMergeInTurnAndEmptyTakesNoLock)
{
    const QString u = QStringLiteral("0b6c1d4e-2f3a-4c5b-8d6e-7f8091a2b3c4");
    wait(service().mergeRows({projectRow(u, "a", 2000)}));
    const auto id = stored(u)->id;
    // Each row meets the result of the one before: b at 3000 replaces a, c at 2500 is older than b
    // and loses, d at 4000 wins. The uuid still has one row, with its first id.
    wait(service().mergeRows({projectRow(u, "b", 3000), projectRow(u, "c", 2500), projectRow(u, "d", 4000)}));
    EXPECT_EQ(stored(u)->title, "d");
    EXPECT_EQ(stored(u)->id, id);

    auto &lock = service().mergeLockForTesting();
    // Holding the lock shows who needs it: the empty merge finishes at once, the one with a row
    // waits.
    ASSERT_TRUE(lock.tryLock());
    EXPECT_TRUE(service().mergeRows({}).isReady());
    auto waiting = service().mergeRows({projectRow(u, "e", 5000)});
    settle();
    EXPECT_FALSE(waiting.isReady());
    // Has to come before the wait, since the pending merge can't go on while the test holds the
    // lock.
    lock.unlock();
    wait(std::move(waiting));
    EXPECT_EQ(stored(u)->title, "e");
    settle();
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

} // namespace
