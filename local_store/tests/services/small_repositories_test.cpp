/*
 * Runs the log, file record, project and user services against a real SQLite file that belongs to
 * one test. Rows mostly go in through the services, while raw SQL sets up states directly and
 * counts what is physically stored. That split lets a test tell a row that is hidden by its
 * deleted flag from a row that is gone. Stamps come from the fixture's pinned clock, so they are
 * compared exactly.
 */
#include "local_store/tests/services/repository_test.h"

#include <QFile>

#include "local_store/src/services/local_project_service.h"
#include "local_store/src/services/local_system_log_service.h"
#include "local_store/src/services/local_user_service.h"
#include "local_store/src/services/local_zolt_file_info_service.h"

using base::test::wait;

namespace local_store::test {
namespace {

class SmallRepositoriesTest : public RepositoryTest
{
};

// The timestamp is passed in rather than taken from the pinned clock, because the log tests depend
// on order and on an exact cutoff.
SystemLog logEntry(const QString &uuid, const QString &space, LogLevel level, qint64 ms)
{
    SystemLog log;
    log.uuid = uuid;
    log.spaceId = space;
    log.level = level;
    log.message = QStringLiteral("m-") + uuid;
    log.timestamp = base::DateTime::fromMs(ms);
    return log;
}

TEST_F(SmallRepositoriesTest, InstancesAreKeyedPerPathAndUser)
{
    EXPECT_EQ(&LocalSystemLogService::getInstance(path()), &LocalSystemLogService::getInstance(path()));
    EXPECT_NE(&LocalSystemLogService::getInstance(path()), &LocalSystemLogService::getInstance(path() + "x"));
    // Leaving out the user id means user 0: f0 must be the same instance as the one asked for with
    // 0, and a different one from user 3.
    auto &f0 = LocalZoltFileInfoService::getInstance(path());
    auto &f3 = LocalZoltFileInfoService::getInstance(path(), 3);
    EXPECT_NE(&f0, &f3);
    EXPECT_EQ(&f0, &LocalZoltFileInfoService::getInstance(path(), 0));

    ZoltFileInfo a;
    a.uuid = QStringLiteral("a");
    ZoltFileInfo b;
    b.uuid = QStringLiteral("b");
    // Neither record sets userId, so the 0 and 3 that come back are those of the instance that
    // stored them.
    EXPECT_EQ(wait(f0.createFileInfo(a)).userId, 0);
    EXPECT_EQ(wait(f3.createFileInfo(b)).userId, 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT userId FROM zolt_file_info WHERE uuid = 'b'")), 3);
}

TEST_F(SmallRepositoriesTest, LogsFilterByLevelSpaceAndDeletedAndPage)
{
    auto &logs = LocalSystemLogService::getInstance(path());
    wait(logs.insertLog(logEntry("1", "s", LogLevel::info, 1000)));
    wait(logs.insertLog(logEntry("2", "s", LogLevel::error, 2000)));
    wait(logs.insertLog(logEntry("3", "s", LogLevel::warning, 3000)));
    wait(logs.insertLog(logEntry("4", "other", LogLevel::info, 4000)));
    wait(logs.insertLog(logEntry("5", "s", LogLevel::info, 5000)));
    // A NULL deleted flag must count as live and 1 as deleted. In space s that leaves rows 3, 2
    // and 1, newest first; row 5 is hidden and row 4 belongs to another space.
    exec(QStringLiteral("UPDATE system_log SET deleted = NULL WHERE uuid = '1'; UPDATE system_log SET deleted = 1 WHERE uuid = '5'"));

    auto all = wait(logs.queryLogs(std::nullopt, 10, 0, QStringLiteral("s")));
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].uuid, "3");
    EXPECT_EQ(all[2].uuid, "1");
    auto errors = wait(logs.queryLogs(LogLevel::error, 10, 0, QStringLiteral("s")));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].uuid, "2");
    // A limit of 1 with an offset of 1 skips row 3, the newest, and yields row 2.
    auto page = wait(logs.queryLogs(std::nullopt, 1, 1, QStringLiteral("s")));
    ASSERT_EQ(page.size(), 1);
    EXPECT_EQ(page[0].uuid, "2");
}

TEST_F(SmallRepositoriesTest, DeleteOldLogsKeepsOtherSpacesAndTheBoundary)
{
    auto &logs = LocalSystemLogService::getInstance(path());
    wait(logs.insertLog(logEntry("1", "s", LogLevel::info, 1000)));
    wait(logs.insertLog(logEntry("2", "s", LogLevel::info, 2000)));
    wait(logs.insertLog(logEntry("3", "other", LogLevel::info, 1000)));
    // The cutoff is exclusive: of the rows in s, the one at 1000 goes and the one at exactly 2000
    // stays. The other space keeps its row at 1000, so two rows remain in the table, counted
    // without looking at any deleted flag.
    EXPECT_EQ(wait(logs.deleteOldLogs(base::DateTime::fromMs(2000), QStringLiteral("s"))), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM system_log")), 2);
    wait(logs.clearAllLogs(QStringLiteral("s")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM system_log WHERE spaceId = 's'")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM system_log")), 1);
}

TEST_F(SmallRepositoriesTest, FileRecordTimesAndUser)
{
    auto &files = LocalZoltFileInfoService::getInstance(path());
    const qint64 now = clock.nowMs();
    ZoltFileInfo kept;
    kept.uuid = QStringLiteral("k");
    kept.createdOn = 5;
    kept.userId = 9;
    // Creating keeps a createdOn that is already set (5), but stamps modifiedOn with now and
    // replaces userId 9 with the instance's 0.
    auto stored = wait(files.createFileInfo(kept));
    EXPECT_EQ(stored.createdOn, 5);
    EXPECT_EQ(stored.modifiedOn, now);
    EXPECT_EQ(stored.userId, 0);
    ASSERT_TRUE(stored.id);

    ZoltFileInfo fresh;
    fresh.uuid = QStringLiteral("f");
    auto f = wait(files.createFileInfo(fresh));
    EXPECT_EQ(f.createdOn, f.modifiedOn);

    // The clock moves so that the update's stamp differs from the first one. The modifiedOn of 1
    // and the userId of 7 set below must both be overruled, while the name goes through.
    clock.advanceMs(1000);
    stored.userId = 7;
    stored.modifiedOn = 1;
    stored.name = QStringLiteral("n");
    wait(files.updateFileInfo(stored));
    auto back = wait(files.queryFileInfo(QStringLiteral("k")));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->modifiedOn, now + 1000);
    EXPECT_EQ(back->userId, 0);
    EXPECT_EQ(back->name, QStringLiteral("n"));

    ZoltFileInfo noId;
    noId.uuid = QStringLiteral("x");
    // An update needs the row id that createFileInfo handed back; a record without one is refused.
    EXPECT_THROW(wait(files.updateFileInfo(noId)), std::invalid_argument);

    // Deleting only hides the record: the filtered query misses it, the unfiltered one finds it.
    // queryAllFileInfos still counts two, the deleted k and the live f.
    wait(files.deleteFileInfo(QStringLiteral("k")));
    EXPECT_FALSE(wait(files.queryFileInfo(QStringLiteral("k"))));
    EXPECT_TRUE(wait(files.queryFileInfoNoFilter(QStringLiteral("k"))));
    EXPECT_EQ(wait(files.queryAllFileInfos()).size(), 2);
}

TEST_F(SmallRepositoriesTest, MergeOnlyTouchesRowsOfThisUser)
{
    auto &mine = LocalZoltFileInfoService::getInstance(path());
    auto &theirs = LocalZoltFileInfoService::getInstance(path(), 3);
    ZoltFileInfo a;
    a.uuid = QStringLiteral("a");
    a.name = QStringLiteral("old");
    wait(theirs.createFileInfo(a));
    a.name = QStringLiteral("new");
    // The row belongs to user 3, so a merge through user 0 changes nothing. Reading through user 0
    // still finds it, which shows that the lookup by uuid is not limited to the instance's user.
    wait(mine.updateFileInfoFromMerge(a));
    EXPECT_EQ(wait(mine.queryFileInfo(QStringLiteral("a")))->name, QStringLiteral("old"));
    wait(theirs.updateFileInfoFromMerge(a));
    EXPECT_EQ(wait(mine.queryFileInfo(QStringLiteral("a")))->name, QStringLiteral("new"));
}

TEST_F(SmallRepositoriesTest, BatchInsertFilesIsAllOrNothing)
{
    auto &files = LocalZoltFileInfoService::getInstance(path(), 2);
    // This must come before anything else touches the path: an empty batch returns without even
    // creating the database file.
    wait(files.batchInsertFiles({}));
    EXPECT_FALSE(QFile::exists(path()));

    ZoltFileInfo a;
    a.uuid = QStringLiteral("a");
    ZoltFileInfo b;
    b.uuid = QStringLiteral("b");
    wait(files.batchInsertFiles({a, b}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_file_info WHERE userId = 2")), 2);

    ZoltFileInfo c;
    c.uuid = QStringLiteral("c");
    // The trigger makes the second insert of the batch fail. Since c is valid and stands first,
    // finding no c afterwards proves that the whole batch was rolled back.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON zolt_file_info WHEN NEW.uuid = 'boom' BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    ZoltFileInfo boom;
    boom.uuid = QStringLiteral("boom");
    EXPECT_ANY_THROW(wait(files.batchInsertFiles({c, boom})));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_file_info WHERE uuid = 'c'")), 0);
}

TEST_F(SmallRepositoriesTest, ProjectPartsGetTheirRowIds)
{
    auto &projects = LocalProjectService::getInstance(path());
    LocalZoltProject p;
    p.title = QStringLiteral("P");
    wait(projects.batchInsertProjects({p}));
    auto list = wait(projects.queryProjectList());
    ASSERT_EQ(list.size(), 1);

    LocalZoltProjectModule m;
    // The project's uuid exists as soon as the object is made, so the module can refer to it
    // without reading the project back.
    m.projectUuid = p.uuid;
    m.title = QStringLiteral("M");
    auto created = wait(projects.createModule(m));
    ASSERT_TRUE(created.id);
    EXPECT_EQ(created.uuid, m.uuid);
    created.title = QStringLiteral("M2");
    // Creating a module that already carries its stored id and uuid updates that row: the id
    // stays, the title becomes M2 and there is still one module.
    auto again = wait(projects.createModule(created));
    EXPECT_EQ(again.id, created.id);
    auto modules = wait(projects.queryModules(p.uuid));
    ASSERT_EQ(modules.size(), 1);
    EXPECT_EQ(modules[0].title, QStringLiteral("M2"));
}

TEST_F(SmallRepositoriesTest, UsersByIdAndNewestFirst)
{
    // In a new table the first row gets id 1, which is the local user a@x looked up below. The
    // later createTime of 2000 puts b@x first in the list.
    exec(QStringLiteral("INSERT INTO zolt_user (email, isLocal, createTime) VALUES ('a@x', 1, 1000), ('b@x', 0, 2000)"));
    auto &users = LocalUserService::getInstance(path());
    auto all = wait(users.queryAllUsers());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].email, QStringLiteral("b@x"));
    auto one = wait(users.queryUserById(1));
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->isLocal);
    EXPECT_FALSE(wait(users.queryUserById(99)));
}

} // namespace
} // namespace local_store::test

namespace local_store::test {
namespace {

TEST_F(SmallRepositoriesTest, FileUpdateHandsBackTheRecordAsStored)
{
    auto &files = LocalZoltFileInfoService::getInstance(path(), 4);
    ZoltFileInfo info;
    info.uuid = QStringLiteral("u");
    info = wait(files.createFileInfo(info));
    clock.advanceMs(500);
    info.userId = 1;
    ZoltFileInfo stored;
    // The optional second argument receives the record as written: user 4 instead of the 1 passed
    // in, and the stamp of the advanced clock.
    wait(files.updateFileInfo(info, &stored));
    EXPECT_EQ(stored.userId, 4);
    EXPECT_EQ(stored.modifiedOn, clock.nowMs());
    EXPECT_EQ(stored.id, info.id);
}

} // namespace
} // namespace local_store::test
