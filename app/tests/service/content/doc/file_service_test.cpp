/*
 * Exercises the per-space file service through awaited calls and checks what they leave behind:
 * uploaded rows in pushes, change notices in events, and the answers of later queries. Pushes may
 * still be running when a call returns, so the tests settle before counting them and clear the
 * list between setup and the step under test. Rows from elsewhere enter through mergeRows, which
 * must cause neither pushes nor events.
 */
#include "app/tests/service/content/doc/doc_test_support.h"

#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/file/zolt_web_file_service.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>

using namespace tavrio;
using base::test::wait;
using local_store::ZoltFileInfo;

namespace {

class FileServiceTest : public test::DocAreaTest
{
protected:
    ZoltFileServiceImpl &files() { return ZoltFileServiceImpl::getInstance(spaceId); }

    // Leaves the id unset, so the store has to assign it; uuid "f1" gets the name "f1.png".
    static ZoltFileInfo info(const QString &uuid, std::optional<QString> path = std::nullopt)
    {
        ZoltFileInfo f;
        f.uuid = uuid;
        f.name = QString(uuid + QStringLiteral(".png"));
        f.path = std::move(path);
        f.storageType = QStringLiteral("local");
        return f;
    }
    // The folders are made first because QFile::open creates none. A failed ASSERT_TRUE leaves
    // only this helper, and the calling test runs on.
    static void writeFile(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
};

TEST_F(FileServiceTest, CreatingAFilePushesOneRowWithItsIdAndAnnouncesNothing)
{
    const auto stored = wait(files().createFile(info("f1")));
    ASSERT_TRUE(stored.id);
    EXPECT_EQ(stored.createdOn, fixedClock.nowMs());
    settle();
    const auto pushed = pushesOf(ZoltbakDataType::file);
    ASSERT_EQ(pushed.size(), 1);
    ASSERT_EQ(pushed[0].rows.size(), 1u);
    EXPECT_EQ(pushed[0].rows[0]["id"], *stored.id);
    EXPECT_EQ(pushed[0].rows[0]["uuid"], "f1");
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(FileServiceTest, DeletingPushesTheDeletedRowAndAnnouncesADeletion)
{
    wait(files().createFile(info("f1")));
    settle();
    pushes.clear();

    wait(files().deleteFile("f1"));
    settle();
    ASSERT_EQ(pushes.size(), 1);
    EXPECT_EQ(pushes[0].rows[0]["deleted"], 1);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].changeType, DataChangeType::delete_);
    EXPECT_EQ(events[0].dataType, ZoltbakDataType::file);
    EXPECT_EQ(events[0].dataUuids, QStringList{"f1"});
    // The row is marked, not removed: the lookup by uuid hides it while queryAllFiles still counts
    // it.
    EXPECT_FALSE(wait(files().queryFile("f1")));
    EXPECT_EQ(wait(files().queryAllFiles()).size(), 1);

    // Together these two calls add just one push and one event, taking both counts from 1 to 2.
    wait(files().deleteFile("f1"));
    wait(files().deleteFile("unknown"));
    settle();
    EXPECT_EQ(pushes.size(), 2);
    EXPECT_EQ(events.size(), 2);
}

TEST_F(FileServiceTest, UpdatesPushTheStoredRowUnlessLocalOnly)
{
    auto stored = wait(files().createFile(info("f1")));
    settle();
    pushes.clear();

    // Moves time on, so modifiedOn can't match by still holding the creation time.
    fixedClock.advanceMs(1000);
    stored.size = 10;
    wait(files().updateFile(stored));
    settle();
    ASSERT_EQ(pushes.size(), 1);
    EXPECT_EQ(pushes[0].rows[0]["modifiedOn"], fixedClock.nowMs());
    EXPECT_EQ(pushes[0].rows[0]["size"], 10);

    // A local-only update is stored yet leaves the push count at 1. The update of f2, which was
    // never created, throws and pushes nothing either.
    stored.path = QStringLiteral("/here/f1.png");
    wait(files().updateFileNotSend(stored));
    EXPECT_EQ(wait(files().queryFile("f1"))->path, QStringLiteral("/here/f1.png"));
    EXPECT_THROW(wait(files().updateFile(info("f2"))), std::invalid_argument);
    settle();
    EXPECT_EQ(pushes.size(), 1);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(FileServiceTest, AReceivedRowIdNeverOverwritesALocalRow)
{
    // Ids count up from 1 in the fresh space, so local-7 holds id 7, the same id the received row
    // brings along.
    for (int i = 1; i <= 7; ++i)
        wait(files().createFile(info(QString(QStringLiteral("local-") + QString::number(i)))));
    const auto seventh = wait(files().queryFile("local-7"));
    ASSERT_EQ(seventh->id, 7);
    settle();
    pushes.clear();

    auto received = ZoltFileServiceImpl::rowOf(info("remote"));
    received["id"] = 7;
    received["path"] = "/other/device/remote.png";
    received["modifiedOn"] = fixedClock.nowMs();
    wait(files().mergeRows(ZoltbakDataType::file, {received}));
    EXPECT_TRUE(wait(files().queryFile("local-7")));
    const auto merged = wait(files().queryFile("remote"));
    ASSERT_TRUE(merged);
    // The merged row gets another id, so both survive: seven local rows and one received make 8.
    EXPECT_NE(merged->id, 7);
    EXPECT_EQ(wait(files().queryAllFiles()).size(), 8);
    settle();
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(FileServiceTest, MergeTakesTheLockOnlyForRowsAndEachSpaceHasItsOwn)
{
    auto &lock = files().mergeLockForTesting();
    // With the lock held here, an empty merge is ready at once, while a merge with a row stays
    // pending. The lock must be released before the wait below, or that merge could never finish.
    ASSERT_TRUE(lock.tryLock());
    EXPECT_TRUE(files().mergeRows(ZoltbakDataType::file, {}).isReady());
    auto waiting = files().mergeRows(ZoltbakDataType::file, {ZoltFileServiceImpl::rowOf(info("r1"))});
    settle();
    EXPECT_FALSE(waiting.isReady());
    lock.unlock();
    wait(std::move(waiting));
    EXPECT_TRUE(wait(files().queryFile("r1")));

    // The fixture's space id is "sp", so the literal reaches the same instance, also through
    // forSpace.
    EXPECT_EQ(&ZoltFileServiceImpl::getInstance("sp"), &files());
    auto &other = ZoltFileServiceImpl::getInstance("other");
    EXPECT_NE(&other, &files());
    EXPECT_NE(&other.mergeLockForTesting(), &files().mergeLockForTesting());
    EXPECT_EQ(&ZoltFileService::forSpace(QStringLiteral("sp")), &files());
    EXPECT_EQ(files().localUserId(), 0);
}

TEST_F(FileServiceTest, LocalPathOnlyInsideTheAssetFolder)
{
    const QString assets = QString(spacePath + QStringLiteral("/assets"));
    const QString inside = QString(assets + QStringLiteral("/a.png"));
    const QString outside = home.file(QStringLiteral("elsewhere/secret.txt"));
    writeFile(inside);
    writeFile(outside);
    QDir().mkpath(QString(assets + QStringLiteral("/sub")));
    // The link itself lies in the asset folder and only its target is outside, so comparing the
    // path's text would not be enough to refuse it.
    ASSERT_TRUE(QFile::link(outside, QString(assets + QStringLiteral("/link.png"))));

    struct Case
    {
        const char *name;
        std::optional<QString> path;
        bool answered;
    };
    // The dot-dot path also begins with the asset folder's text, but its two steps up leave first
    // that folder and then the space folder.
    const QList<Case> cases = {
        {"inside", inside, true},
        {"absolute elsewhere", outside, false},
        {"dot-dot escape", QString(assets + QStringLiteral("/../../elsewhere/secret.txt")), false},
        {"link out", QString(assets + QStringLiteral("/link.png")), false},
        {"missing file", QString(assets + QStringLiteral("/missing.png")), false},
        {"folder", QString(assets + QStringLiteral("/sub")), false},
        {"relative", QStringLiteral("assets/a.png"), false},
        {"none", std::nullopt, false},
    };
    for (const auto &c : cases) {
        const auto answer = wait(files().localFilePath(info("f", c.path)));
        EXPECT_EQ(answer.has_value(), c.answered) << c.name;
        // An accepted path comes back exactly as it was given.
        if (c.answered)
            EXPECT_EQ(*answer, *c.path) << c.name;
    }
    EXPECT_FALSE(wait(ZoltFileServiceImpl::getInstance("no-such-space").localFilePath(info("f", inside))));
}

TEST_F(FileServiceTest, WebLookupNeedsASignedInAccount)
{
    auto web = ZoltWebFileService::create();
    // The first service is still alive in web, so differing addresses prove that create makes a
    // new object per call.
    EXPECT_NE(web.get(), ZoltWebFileService::create().get());
    EXPECT_THROW(wait(web->queryFileInfo("f1")), std::exception);
}

} // namespace
