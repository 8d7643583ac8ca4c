// Two homes through the fault proxy in front of the rclone WebDAV server: a
// storage that lost what was written, an old message its writer still names,
// a lock with no message files, and a storage slow to answer, each read on B's
// real status bar and in the stored rows.
#include "app/service/content/content_support.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/widgets/status_bar/storage_answers.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "backup/src/service/storage/storage_activity.h"
#include "backup/src/utils/gzip_util.h"
#include "base/clock.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QToolTip>
#include <QUrl>

namespace tavrio::test {

using base::test::wait;
using Request = backup::test::ScriptedHttpServer::Request;
using Reply = backup::test::ScriptedHttpServer::Reply;

namespace {

QString pathOf(const Request &request)
{
    return QUrl::fromPercentEncoding(request.target);
}

} // namespace

class LostAndSlowStorageTest : public ProxiedWebDavHomesTest
{
protected:
    void TearDown() override
    {
        if (proxy)
            proxy->releaseHeld();
        ProxiedWebDavHomesTest::TearDown();
        base::Clock::setCurrentForTesting(nullptr);
    }
    bool settled(const QString &space)
    {
        for (const SyncTask &task : tasks(space)) {
            if (task.status != SyncTaskStatus::completed)
                return false;
        }
        return true;
    }
    QString messageFolder(const QString &space) const { return QStringLiteral("tavrio/public/messages/") + space; }
    // A member: the timers that run as the test ends still ask it the time.
    MovedClock clock;
    // Runs the event loop until `done`, whatever runs meanwhile (driveUntil
    // waits for the work to end, which a held request keeps from happening).
    static bool until(const std::function<bool()> &done, int ms)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (done())
                return true;
            QThread::msleep(2);
        }
        return false;
    }
};

// The space's whole folder deleted on the storage while both homes run: A's
// sync reads failed saying its data is gone, the next one writes its record,
// index, blocks and lock again; B reads A's edit, and its own loss too, and
// gives the storage its own back.
TEST_F(LostAndSlowStorageTest, ADeletedSpaceFolderReadsFailedAndEachHomeWritesItsOwnAgain)
{
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QString note = createNote(a, QStringLiteral("删除前"));
    // Its hour's block goes up too, as it would once the hour ends.
    wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
    ASSERT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::completed);
    ASSERT_EQ(runTask(b, SyncOperation::sync).status, SyncTaskStatus::completed);
    ASSERT_EQ(noteTitle(b, note), QStringLiteral("删除前"));

    wait(storage->deleteFolder(QStringLiteral("tavrio")));
    editNote(a, note, QStringLiteral("删除后"));
    const QString lost = QStringLiteral("存储中已没有本设备写入的数据，下次同步时重新写入");
    const SyncTask found = runTask(a, SyncOperation::sync);
    EXPECT_EQ(found.status, SyncTaskStatus::failed);
    EXPECT_TRUE(found.errorMessage.value_or(QString()).contains(lost)) << found.toString().toStdString();
    const SyncTask mended = runTask(a, SyncOperation::sync);
    EXPECT_EQ(mended.status, SyncTaskStatus::completed) << mended.errorMessage.value_or(QString()).toStdString();
    for (const QString &key : QStringList{QStringLiteral("devices/") + a + QStringLiteral("/device_info.json"),
                                          QStringLiteral("indexes/data/") + a,
                                          QStringLiteral("messages/") + a + QStringLiteral("/msg.lock")})
        EXPECT_TRUE(wait(storage->readFile(QStringLiteral("tavrio/public/") + key))) << key.toStdString();
    EXPECT_FALSE(keysUnder(*storage, QStringLiteral("tavrio/public/data"), QStringLiteral(".gz")).isEmpty())
        << "A's blocks are written again";

    // The edit's message, put off by the one just before it, is up.
    ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
    // B reads A's edit, and that its own record is gone.
    StatusBarWindow shown(b);
    const SyncTask bFound = runTask(b, SyncOperation::download);
    EXPECT_EQ(bFound.status, SyncTaskStatus::failed);
    EXPECT_TRUE(bFound.errorMessage.value_or(QString()).contains(lost)) << bFound.toString().toStdString();
    EXPECT_EQ(noteTitle(b, note), QStringLiteral("删除后"));
    EXPECT_TRUE(driveUntil([&] { return shown.bar->controller()->failureReason().contains(lost); }));
    EXPECT_EQ(runTask(b, SyncOperation::sync).status, SyncTaskStatus::completed);
    EXPECT_TRUE(wait(storage->readFile(QStringLiteral("tavrio/public/devices/") + b + "/device_info.json")));
    EXPECT_TRUE(driveUntil([&] { return settled(b) && shown.bar->controller()->failureReason().isEmpty(); }))
        << shown.bar->controller()->failureReason().toStdString();
}

// The storage loses the space's folder and A its copies of the blocks it
// wrote: A's next sync packs the rows those blocks held again from its stored
// rows and uploads them, so C, joining after, reads every row, the edited and
// the deleted ones as they stand.
TEST_F(LostAndSlowStorageTest, BlocksLostWithoutTheirCopiesAreWrittenAgainFromTheStoredRows)
{
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QString kept = createNote(a, QStringLiteral("留下的"));
    const QString edited = createNote(a, QStringLiteral("改之前"));
    const QString deleted = createNote(a, QStringLiteral("要删的"));
    editNote(a, edited, QStringLiteral("改之后"));
    wait(NoteServiceImpl::getInstance(a).deleteNote({deleted}));
    wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
    ASSERT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::completed);
    ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));

    wait(storage->deleteFolder(QStringLiteral("tavrio")));
    int copies = 0;
    for (QDirIterator it(home.file(a), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        if (QFileInfo(file).dir().dirName() == u"download" && QFile::remove(file))
            ++copies;
    }
    ASSERT_GT(copies, 0) << "A kept no copy of its blocks";
    EXPECT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::failed);
    const SyncTask mended = runTask(a, SyncOperation::sync);
    ASSERT_EQ(mended.status, SyncTaskStatus::completed) << mended.errorMessage.value_or(QString()).toStdString();
    ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));

    const QString c = QStringLiteral("cccccccc-0000-4000-8000-0000000000c7");
    SpaceConfig third;
    third.uuid = c;
    third.storagePath = home.file(c);
    third.serverType = serverType;
    third.serverConfig = base::jsonToString(server);
    wait(SpaceConfigService::instance().addConfig(third));
    const SyncTask joined = runTask(c, SyncOperation::download);
    EXPECT_EQ(joined.status, SyncTaskStatus::completed) << joined.errorMessage.value_or(QString()).toStdString();
    EXPECT_EQ(noteTitle(c, kept), QStringLiteral("留下的"));
    EXPECT_EQ(noteTitle(c, edited), QStringLiteral("改之后"));
    const auto gone = rows(c, QStringLiteral("SELECT deleted FROM zolt_note WHERE uuid = ?"), {deleted});
    ASSERT_EQ(gone.size(), 1) << "the deletion did not reach C";
    EXPECT_EQ(gone[0].value(QStringLiteral("deleted")), base::SqlValue(qint64(1)));
}

// A storage that wrongly answers 404: for the index folder, A reads failed,
// its index is written again, and its next upload looks for each of its own
// blocks once, one checksum read each, none of B's; for one of its blocks
// (read again by A once its copies are gone), that block alone. The uploads
// after that read nothing more.
TEST_F(LostAndSlowStorageTest, AWrong404CostsOneReadPerOwnBlockItHidAtOneUpload)
{
    clock.setLocal(15, 9, 10);
    base::Clock::setCurrentForTesting(&clock);
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    // Three hours, three blocks of A; one of B.
    for (int hour : {9, 10, 11}) {
        clock.setLocal(15, hour, 10);
        createNote(a, QStringLiteral("第 %1 点").arg(hour));
        wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
    }
    createNote(b, QStringLiteral("B 的"));
    wait(ZoltbakServiceImpl::getInstance(b).uploadAllData(false));
    ASSERT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::completed);
    ASSERT_EQ(keysUnder(*storage, QStringLiteral("tavrio/public/data"), QStringLiteral(".gz")).size(), 4);
    // A's blocks, as its index names them: a checksum, a space, the path.
    QStringList own;
    const QByteArray index = wait(storage->readFile(QStringLiteral("tavrio/public/indexes/data/") + a)).value_or("");
    for (const QByteArray &line : backup::GZipUtil::decompressBytes(index).split('\n')) {
        if (line.size() > 65)
            own << QString::fromUtf8(line.mid(65));
    }
    ASSERT_EQ(own.size(), 3);
    struct Restores final : backup::StorageActivity::Watcher
    {
        Restores() { backup::StorageActivity::addWatcher(this); }
        ~Restores() override { backup::StorageActivity::removeWatcher(this); }
        void requestBegan(const backup::StorageActivity::Request &request) override
        {
            if (request.step == backup::StorageStep::restore && backup::isRead(request.verb))
                paths << request.path;
        }
        void requestEnded(const backup::StorageActivity::Request &, bool) override {}
        QStringList paths;
    } restores;
    const auto wrong404 = [&](const std::function<bool(const Request &)> &asked) {
        proxy->setFault([asked](const Request &request) -> std::optional<Reply> {
            if (asked(request))
                return Reply{404, "<html><body>404</body></html>", {}};
            return std::nullopt;
        });
        EXPECT_EQ(runTask(a, SyncOperation::download).status, SyncTaskStatus::failed);
        proxy->setFault({});
        EXPECT_EQ(runTask(a, SyncOperation::upload).status, SyncTaskStatus::completed);
    };

    wrong404([](const Request &request) {
        return request.method == "PROPFIND" && pathOf(request).contains(QStringLiteral("/indexes/data"));
    });
    EXPECT_EQ(restores.paths.size(), 3) << restores.paths.join(u' ').toStdString();
    for (const QString &path : std::as_const(restores.paths))
        EXPECT_TRUE(path.endsWith(QStringLiteral(".gz.sha256"))) << path.toStdString();
    for (int round = 0; round < 2; ++round)
        ASSERT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::completed) << round;
    EXPECT_EQ(restores.paths.size(), 3) << "looked for again without a read that found them missing";

    // A starts again without its blocks' copies: its download reads them, and
    // the storage says one of them is not there.
    for (QDirIterator it(home.file(a), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        if (QFileInfo(file).dir().dirName() == u"download")
            QFile::remove(file);
    }
    const std::weak_ptr<ZoltbakServiceImpl> gone = ZoltbakServiceImpl::release(a);
    ASSERT_TRUE(driveUntil([&] { return gone.expired(); }));
    const QString hidden = own.first() + QStringLiteral(".sha256");
    restores.paths.clear();
    wrong404([&](const Request &request) { return request.method == "GET" && pathOf(request).endsWith(hidden); });
    EXPECT_EQ(restores.paths, QStringList{hidden});
    ASSERT_EQ(runTask(a, SyncOperation::sync).status, SyncTaskStatus::completed);
    EXPECT_EQ(restores.paths, QStringList{hidden});
}

// A saves at 20:50 and goes quiet; its message's checksum is lost; B reads
// after 22:00: the file its writer's listing and lock still name is not taken
// for removed. B's sync reads failed naming it, and B reads the edit once the
// checksum is back.
TEST_F(LostAndSlowStorageTest, AnOldMessageItsWriterStillNamesIsReadOnceItCanBe)
{
    clock.setLocal(15, 20, 50);
    base::Clock::setCurrentForTesting(&clock);
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QString note = createNote(a, QStringLiteral("EditE3"));
    ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
    const QStringList sidecars = keysUnder(*storage, messageFolder(a), QStringLiteral(".gz.sha256"));
    ASSERT_EQ(sidecars.size(), 1);
    const QByteArray digest = wait(storage->readFile(sidecars.first())).value_or(QByteArray());
    wait(storage->deleteFile(sidecars.first()));

    clock.setLocal(15, 22, 30);
    const SyncTask first = runTask(b, SyncOperation::download);
    EXPECT_EQ(first.status, SyncTaskStatus::failed);
    const QString reason = first.errorMessage.value_or(QString());
    EXPECT_TRUE(reason.contains(QStringLiteral("的消息文件"))
                && reason.contains(QStringLiteral("校验文件不存在（404）")))
        << reason.toStdString();
    EXPECT_NE(noteTitle(b, note), QStringLiteral("EditE3"));

    wait(storage->writeFile(sidecars.first(), digest));
    const SyncTask second = runTask(b, SyncOperation::download);
    EXPECT_EQ(second.status, SyncTaskStatus::completed) << second.toString().toStdString();
    EXPECT_EQ(noteTitle(b, note), QStringLiteral("EditE3"));
}

// Another device's lock with no message file under it: its folder is listed
// once, and then only the lock is read, until it changes.
TEST_F(LostAndSlowStorageTest, ALockWithoutMessageFilesIsListedOnceUntilItChanges)
{
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    createNote(a, QStringLiteral("锁"));
    ASSERT_TRUE(driveUntil([&] { return !messagesPending(a); }));
    for (const QString &key : keysUnder(*storage, messageFolder(a), QStringLiteral(".gz")))
        wait(storage->deleteFile(key));
    for (const QString &key : keysUnder(*storage, messageFolder(a), QStringLiteral(".sha256")))
        wait(storage->deleteFile(key));
    const auto listings = [&] {
        int count = 0;
        for (const Request &request : proxy->requests())
            count += request.method == "PROPFIND" && pathOf(request).contains(messageFolder(a));
        return count;
    };
    const auto lockReads = [&] {
        int count = 0;
        for (const Request &request : proxy->requests())
            count += request.method == "GET" && pathOf(request).endsWith(messageFolder(a) + "/msg.lock");
        return count;
    };
    const int listedBefore = listings();
    const int readBefore = lockReads();
    for (int pass = 0; pass < 4; ++pass)
        ASSERT_EQ(runTask(b, SyncOperation::download).status, SyncTaskStatus::completed) << pass;
    EXPECT_LE(listings() - listedBefore, 1) << "listed again though its lock stayed";
    EXPECT_GE(lockReads() - readBefore, 4) << "the lock is what each read looks at";
}

// A storage slow to answer: while B's read of A's lock or A's send of its
// message waits for its answer, the status bar of that home says what it is
// waiting for; once the answer comes it says so no more, and the edit is there.
TEST_F(LostAndSlowStorageTest, AReadOrASendOnItsWayReadsOnTheStatusBar)
{
    if (!setUpHomes())
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QString title = QStringLiteral("慢速存储");
    const QString lockPath = messageFolder(a) + QStringLiteral("/msg.lock");
    const struct
    {
        const char *name;
        QString space;
        QString line;
        std::function<bool(const Request &)> holds;
    } cases[] =
        {
            {"read", b, GlobalStatusBar::kReadingPrefix + QStringLiteral("设备 aaaaaaaa 的 msg.lock"),
             [lockPath](const Request &request) {
        return request.method == "GET" && pathOf(request).endsWith(lockPath);
             }},
            {"send", a, GlobalStatusBar::kSendingPrefix + QStringLiteral("设备 aaaaaaaa 的消息文件"),
             [this](const Request &request) {
        return request.method == "PUT" && pathOf(request).contains(messageFolder(a))
               && pathOf(request).endsWith(QStringLiteral(".gz"));
             }},
      };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        proxy->setFault([&c](const Request &request) -> std::optional<Reply> {
            if (c.holds(request))
                return backup::test::FaultyProxy::held();
            return std::nullopt;
        });
        StatusBarWindow shown(c.space);
        ChromeIconButton *button = shown.bar->syncButton();
        // The edit's push and B's timed reads run on their own.
        auto made = std::make_shared<std::optional<cloud_client::ZoltNote>>();
        if (QByteArray(c.name) == "send") {
            cloud_client::ZoltNote draft;
            draft.title = title;
            draft.noteContent = QStringLiteral("[]");
            content::startDetached(
                [](std::shared_ptr<std::optional<cloud_client::ZoltNote>> into, cloud_client::ZoltNote draft,
                   QString space) -> QCoro::Task<void> {
                    *into = co_await NoteServiceImpl::getInstance(space).createNote(draft);
                }(made, draft, a),
                "创建笔记失败: ");
        } else {
            *made = wait(NoteServiceImpl::getInstance(a).createNote([&] {
                cloud_client::ZoltNote draft;
                draft.title = title;
                draft.noteContent = QStringLiteral("[]");
                return draft;
            }()));
        }
        ASSERT_TRUE(until([&] { return proxy->heldCount() > 0 && button->toolTip().contains(c.line); }, 30000))
            << button->toolTip().toStdString();
        EXPECT_EQ(button->property("syncStatus").toInt(), int(SyncStatus::syncing));
        EXPECT_EQ(button->accessibleDescription(), shown.bar->controller()->storageWait() ? GlobalStatusBar::waitLine(
                                                       *shown.bar->controller()->storageWait())
                                                                                          : QString());
        ui_kit::test::saveGallery(&shown.window, QStringLiteral("storage_wait_") + c.name);
        // And the tooltip the person reads over the button.
        QToolTip::showText(button->mapToGlobal(QPoint(0, 0)), button->toolTip(), button);
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->inherits("QTipLabel") && top->isVisible())
                ui_kit::test::saveGallery(top, QStringLiteral("storage_wait_tooltip_") + c.name);
        }
        QToolTip::hideText();

        proxy->setFault({});
        proxy->releaseHeld();
        EXPECT_TRUE(driveUntil(
            [&] {
            return !shown.bar->controller()->storageWait() && *made && noteTitle(b, (*made)->uuid.toString()) == title;
            },
            30000))
            << button->toolTip().toStdString();
        EXPECT_FALSE(button->toolTip().contains(c.line)) << button->toolTip().toStdString();
    }
}

} // namespace tavrio::test
