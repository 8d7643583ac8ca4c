#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/space_sync_start.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/sync_state_notifier.h"
#include "app/service/sync/sync_timers.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/service/upgrade/app_upgrade_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/sync_steps.h"
#include "app/utils/space_util.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/remote_peers.h"
#include "base/clock.h"
#include "base/pending_work.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/services/instance_map.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

using namespace tavrio;
using base::test::wait;

namespace {

using test::settle;

QStringList webDavArguments(const QString &root, int port)
{
    return {QStringLiteral("serve"),
            QStringLiteral("webdav"),
            root,
            QStringLiteral("--addr"),
            QStringLiteral("127.0.0.1:%1").arg(port),
            QStringLiteral("--user"),
            QStringLiteral("u"),
            QStringLiteral("--pass"),
            QStringLiteral("p"),
            QStringLiteral("--config"),
            root + "/none.conf",
            QStringLiteral("--log-level"),
            QStringLiteral("ERROR")};
}

// Started again on the port it had, so the queued sync finds it where it was.
std::unique_ptr<backup::test::PeerServer> startWebDav(const QString &root, int port)
{
    return backup::test::PeerServer::start(QStringLiteral("rclone"), webDavArguments(root, port), port);
}

class WebDavQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::resetAppSingletonsForTesting();
        SyncTimers::setCurrentForTesting(&timers);
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceReceivers::install();
        SyncStateNotifier::connectBridge();
    }
    void TearDown() override
    {
        settle(200);
        test::resetAppSingletonsForTesting();
        SyncTimers::setCurrentForTesting(nullptr);
    }

    // Fires the queue's pauses as they come, until both queues are idle and
    // `done` holds; false after `ms` of real time.
    bool driveUntil(const std::function<bool()> &done, int ms = 30000)
    {
        QElapsedTimer real;
        real.start();
        while (real.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!timers.advanceToNextSingleShot())
                QThread::msleep(2);
            if (!SyncServiceImpl::getInstance(a).isRunning() && !SyncServiceImpl::getInstance(b).isRunning() && done())
                return true;
        }
        return false;
    }

    QSet<QString> noteIds(const QString &space)
    {
        const QString path = wait(SpaceUtil::getDatabasePath(space));
        QSet<QString> ids;
        for (const auto &row : wait(local_store::queryRows(path, "SELECT uuid FROM zolt_note WHERE deleted = 0", {})))
            ids << std::get<QString>(row.entries().first().second);
        return ids;
    }

    QString createNote(const QString &title)
    {
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteContent = QStringLiteral("[]");
        auto created = wait(NoteServiceImpl::getInstance(a).createNote(note));
        EXPECT_TRUE(created);
        return created ? created->uuid.toString() : QString();
    }

    base::test::TempHome home;
    ManualSyncTimers timers;
    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-0000000000a1");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-0000000000b1");
};

} // namespace

TEST_F(WebDavQueueTest, QueuedSyncSurvivesTheServerStoppingMidRunAndLosesNothing)
{
    QTemporaryDir root;
    auto server = backup::test::PeerServer::startOnFreePort(
        QStringLiteral("rclone"), [&root](int port) { return webDavArguments(root.path(), port); });
    if (!server)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QString url = server->baseUrl();
    const int port = server->port();
    backup::WebDAVStorageClient admin(url, QStringLiteral("u"), QStringLiteral("p"));
    wait(admin.createFolder("queue"));
    base::Json config = {{"url", base::toStd(url + "/queue")}, {"username", "u"}, {"password", "p"}};
    for (const QString &id : {a, b}) {
        SpaceConfig space;
        space.uuid = id;
        space.storagePath = home.file(id);
        space.serverType = QStringLiteral("webdav");
        space.serverConfig = base::jsonToString(config);
        wait(SpaceConfigService::instance().addConfig(space));
    }

    QSet<QString> written;
    for (int i = 0; i < 3; ++i)
        written << createNote(QStringLiteral("在线笔记%1").arg(i));
    settle(300);

    // The server goes away while A's queued synchronisation is under way.
    const QStringList first = wait(SyncServiceImpl::getInstance(a).fullSync());
    ASSERT_EQ(first.size(), 2);
    ASSERT_TRUE(SyncServiceImpl::getInstance(a).isRunning());
    server.reset();
    for (int i = 0; i < 3; ++i)
        written << createNote(QStringLiteral("离线笔记%1").arg(i));
    ASSERT_TRUE(driveUntil([] { return true; }));
    const auto afterOutage = wait(SyncServiceImpl::getInstance(a).getAllTasks());
    for (const auto &task : afterOutage)
        EXPECT_TRUE(task.isFinished()) << task.toString().toStdString();

    server = startWebDav(root.path(), port);
    ASSERT_TRUE(server) << "the WebDAV server did not come back on its port";

    // Scheduled rounds on A (the current hour included) and downloads on B
    // until B holds every note A wrote, before and during the outage.
    bool arrived = false;
    for (int round = 0; round < 10 && !arrived; ++round) {
        wait(SyncServiceImpl::getInstance(a).syncData(SyncOperation::syncTimer));
        ASSERT_TRUE(driveUntil([] { return true; }));
        wait(SyncServiceImpl::getInstance(b).syncData(SyncOperation::download));
        arrived = driveUntil([&] { return noteIds(b).contains(written); }, 5000);
    }
    EXPECT_TRUE(arrived) << "B has " << noteIds(b).size() << " of " << written.size() << " notes";
    const auto tasksOfB = wait(SyncServiceImpl::getInstance(b).getAllTasks());
    ASSERT_FALSE(tasksOfB.isEmpty());
    for (const auto &task : tasksOfB)
        EXPECT_EQ(task.status, SyncTaskStatus::completed) << task.toString().toStdString();
}

// 立即同步 with the storage gone reads failed with why, for a space that
// synced before and for an encrypted one whose key was never checked here.
TEST_F(WebDavQueueTest, ASyncThatCannotReachTheStorageFailsWithTheReason)
{
    QTemporaryDir root;
    auto server = backup::test::PeerServer::startOnFreePort(
        QStringLiteral("rclone"), [&root](int port) { return webDavArguments(root.path(), port); });
    if (!server)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    const QString url = server->baseUrl();
    backup::WebDAVStorageClient admin(url, QStringLiteral("u"), QStringLiteral("p"));
    wait(admin.createFolder("offline"));
    const base::Json config = {{"url", base::toStd(url + "/offline")}, {"username", "u"}, {"password", "p"}};
    for (const QString &id : {a, b}) {
        SpaceConfig space;
        space.uuid = id;
        space.storagePath = home.file(id);
        space.serverType = QStringLiteral("webdav");
        space.serverConfig = base::jsonToString(config);
        if (id == b)
            space.keyConfig = base::jsonToString(
                base::Json{{"isPublic", false}, {"secretKey", "kid-1"}, {"secret", "从未核对的密钥"}});
        wait(SpaceConfigService::instance().addConfig(space));
    }
    createNote(QStringLiteral("离线前"));
    wait(SyncServiceImpl::getInstance(a).fullSync());
    ASSERT_TRUE(driveUntil([] { return true; }));
    for (const auto &task : wait(SyncServiceImpl::getInstance(a).getAllTasks()))
        ASSERT_EQ(task.status, SyncTaskStatus::completed)
            << task.toString().toStdString() << " " << task.errorMessage.value_or(QString()).toStdString();

    server.reset();
    const struct
    {
        const char *name;
        QString space;
        const char *reason;
    } cases[] = {
        // Whichever object the sync sent first names the refusal.
        {"a space that synced before", a, "连接被拒绝"},
        // The key check reads first, and says what it could not read.
        {"an encrypted space whose key was never checked", b, "无法核对空间密钥：消息文件夹列表：连接被拒绝"},
    };
    for (const auto &c : cases) {
        const QString id = wait(SyncServiceImpl::getInstance(c.space).syncData(SyncOperation::sync));
        ASSERT_FALSE(id.isEmpty()) << c.name;
        std::optional<SyncTask> task;
        ASSERT_TRUE(driveUntil([&] {
            task = wait(SyncServiceImpl::getInstance(c.space).getTask(id));
            return task && task->isFinished();
        })) << c.name;
        EXPECT_EQ(task->status, SyncTaskStatus::failed) << c.name;
        EXPECT_TRUE(task->errorMessage.value_or(QString()).contains(QString::fromUtf8(c.reason)))
            << c.name << ": " << task->errorMessage.value_or(QString()).toStdString();
    }
}

namespace {

// Today at a chosen hour, ticking on from there: each note goes into a block
// of its own hour, and all of them stay hourly blocks (only the days before
// today are compacted into one).
class TodayAtHourClock final : public base::Clock
{
public:
    qint64 nowMicros() const override
    {
        return _midnight + hour * 3600LL * 1000000 + (base::SystemClock().nowMicros() - _started);
    }
    QTimeZone zone() const override { return QTimeZone::systemTimeZone(); }
    int hour = 0;

private:
    const qint64 _started = base::SystemClock().nowMicros();
    const qint64 _midnight = QDateTime(QDate::currentDate(), QTime(0, 0)).toMSecsSinceEpoch() * 1000;
};

} // namespace

// Quitting while a space takes in its first download: the exit's drain ends
// with it at its next block instead of waiting for the whole of it, nothing
// is left pending, what was taken in stays, and the next start goes on from
// there. The same for the first sync a joined space runs as its upgrade.
TEST_F(WebDavQueueTest, QuittingDuringAFirstSyncStopsItAtItsNextBlockAndTheNextStartGoesOn)
{
    QTemporaryDir root;
    auto server = backup::test::PeerServer::startOnFreePort(
        QStringLiteral("rclone"), [&root](int port) { return webDavArguments(root.path(), port); });
    if (!server)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    backup::WebDAVStorageClient admin(server->baseUrl(), QStringLiteral("u"), QStringLiteral("p"));
    wait(admin.createFolder("first"));
    const base::Json config = {
        {"url", base::toStd(server->baseUrl() + "/first")}, {"username", "u"}, {"password", "p"}};
    const QString c = QStringLiteral("cccccccc-0000-4000-8000-0000000000c1");
    const QString d = QStringLiteral("dddddddd-0000-4000-8000-0000000000d1");
    for (const QString &id : {a, b, c, d}) {
        SpaceConfig space;
        space.uuid = id;
        space.storagePath = home.file(id);
        space.serverType = QStringLiteral("webdav");
        space.serverConfig = base::jsonToString(config);
        wait(SpaceConfigService::instance().addConfig(space));
    }
    TodayAtHourClock clock;
    base::Clock::setCurrentForTesting(&clock);
    struct ClockBack
    {
        ~ClockBack() { base::Clock::setCurrentForTesting(nullptr); }
    } clockBack;
    constexpr int kNotes = 40;
    QSet<QString> written;
    for (int i = 0; i < kNotes; ++i) {
        clock.hour = i / 2;
        written << createNote(QStringLiteral("第%1小时").arg(i));
        // Its push, started on its own, writes the line in this hour.
        ASSERT_TRUE(driveUntil([] { return content::runningDetached() == 0; }));
    }
    clock.hour = 23;
    wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));
    settle(200);

    // The exit begins as the first note of a download arrives.
    QObject listening;
    std::optional<QStringList> leftAtExit;
    DataChangeNotifier::instance().addListener(&listening, [&](const DataChangeEvent &event) -> QCoro::Task<void> {
        if (event.dataType == ZoltbakDataType::note && !leftAtExit)
            QTimer::singleShot(0, &listening, [&] {
                if (!leftAtExit)
                    leftAtExit = base::PendingWork::drain(std::chrono::seconds(60));
            });
        co_return;
    });
    const struct
    {
        const char *name;
        QString space;
        std::function<void()> start;
        std::function<bool()> resumed;
    } cases[] =
        {
            {"a download task of the queue", b,
             [&] { ASSERT_FALSE(wait(SyncServiceImpl::getInstance(b).syncData(SyncOperation::download)).isEmpty()); },
             [&] {
        const auto tasks = wait(SyncServiceImpl::getInstance(b).getPendingTasks());
        return tasks.size() == 1 && tasks.first().status == SyncTaskStatus::pending;
             }},
            {"the reload a joined space's upgrade runs", c,
             [&] { content::startDetached(AppUpgradeServiceImpl::getInstance(c).checkAndUpgrade(), "升级失败: "); },
             [&] { return AppUpgradeServiceImpl::getInstance(c).getCurrentVersion() == 0; }},
            // Joined from the space pane (not made current): its tasks were
            // stored before its upgrade began, and wait for the next start.
            {"a join of a space that is not current", d,
             [&] { content::startDetached(startSpaceSync(d), "同步触发失败: "); },
             [&] {
        QStringList waiting;
        for (const SyncTask &task : wait(SyncServiceImpl::getInstance(d).getPendingTasks()))
            waiting << syncTaskTypeName(task.type) + u'/' + syncOperationName(task.operation);
        return waiting == QStringList{"data/upload", "data/download", "file/upload"}
               && AppUpgradeServiceImpl::getInstance(d).getCurrentVersion() == 0;
             }},
      };
    for (const auto &cs : cases) {
        leftAtExit.reset();
        cs.start();
        ASSERT_TRUE(driveUntil([&] { return leftAtExit.has_value(); })) << cs.name;
        EXPECT_EQ(*leftAtExit, QStringList()) << cs.name << ": the exit waited out its bound";
        const int arrived = int(noteIds(cs.space).size());
        EXPECT_GT(arrived, 0) << cs.name;
        EXPECT_LT(arrived, kNotes) << cs.name << ": the download ran to its end under the exit";
        EXPECT_TRUE(cs.resumed()) << cs.name << ": not left to go on at the next start";
    }

    // The next start: the queue's waiting task, and the upgrade again; the
    // start itself goes on with the join of the space that is not current.
    SyncServiceImpl::getInstance(b).executePendingTasks();
    wait(AppUpgradeServiceImpl::getInstance(c).checkAndUpgrade());
    content::startDetached(resumeWaitingQueues(a), "同步触发失败: ");
    const auto joinDone = [&] {
        const auto tasks = wait(SyncServiceImpl::getInstance(d).getAllTasks());
        return !tasks.isEmpty() && std::all_of(tasks.begin(), tasks.end(), [](const SyncTask &t) {
            return t.status == SyncTaskStatus::completed;
        });
    };
    EXPECT_TRUE(driveUntil([&] {
        return noteIds(b) == written && noteIds(c) == written && noteIds(d) == written && joinDone()
               && !SyncServiceImpl::getInstance(d).isRunning();
    }));
    EXPECT_GT(AppUpgradeServiceImpl::getInstance(c).getCurrentVersion(), 0);
    EXPECT_GT(AppUpgradeServiceImpl::getInstance(d).getCurrentVersion(), 0);
    for (const QString &space : {b, d}) {
        for (const auto &task : wait(SyncServiceImpl::getInstance(space).getAllTasks()))
            EXPECT_EQ(task.status, SyncTaskStatus::completed) << task.toString().toStdString();
    }
}

// One block holding many notes: the exit stops its download between two
// batches of its lines, well inside the drain's bound, and the block, not
// recorded as read, comes whole at the next download.
TEST_F(WebDavQueueTest, QuittingInsideABigBlockStopsAtItsNextBatch)
{
    QTemporaryDir root;
    auto server = backup::test::PeerServer::startOnFreePort(
        QStringLiteral("rclone"), [&root](int port) { return webDavArguments(root.path(), port); });
    if (!server)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    backup::WebDAVStorageClient admin(server->baseUrl(), QStringLiteral("u"), QStringLiteral("p"));
    wait(admin.createFolder("big"));
    const base::Json config = {{"url", base::toStd(server->baseUrl() + "/big")}, {"username", "u"}, {"password", "p"}};
    for (const QString &id : {a, b}) {
        SpaceConfig space;
        space.uuid = id;
        space.storagePath = home.file(id);
        space.serverType = QStringLiteral("webdav");
        space.serverConfig = base::jsonToString(config);
        wait(SpaceConfigService::instance().addConfig(space));
    }
    // More than the two merges the receiver keeps going at once.
    constexpr int kNotes = 4000;
    QSet<QString> written;
    QList<BackupDataRow> rows;
    for (int i = 0; i < kNotes; ++i) {
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("大块%1").arg(i);
        note.noteContent = QString(R"([{"insert":"%1\n"}])").arg(QString(200, u'字'));
        note.createTime = note.updateTime = base::DateTime::now();
        written << note.uuid.toString();
        rows.append(BackupDataRow{QStringLiteral("note"), base::fromStd(note.toJson().dump())});
    }
    ASSERT_TRUE(wait(ZoltbakServiceImpl::getInstance(a).addBackupDataList(rows, false)));
    wait(ZoltbakServiceImpl::getInstance(a).uploadAllData(false));

    QObject listening;
    std::optional<QStringList> leftAtExit;
    qint64 drainMs = 0;
    DataChangeNotifier::instance().addListener(&listening, [&](const DataChangeEvent &event) -> QCoro::Task<void> {
        if (event.dataType == ZoltbakDataType::note && !leftAtExit)
            QTimer::singleShot(0, &listening, [&] {
                if (leftAtExit)
                    return;
                QElapsedTimer drain;
                drain.start();
                leftAtExit = base::PendingWork::drain(std::chrono::seconds(60));
                drainMs = drain.elapsed();
            });
        co_return;
    });
    ASSERT_FALSE(wait(SyncServiceImpl::getInstance(b).syncData(SyncOperation::download)).isEmpty());
    ASSERT_TRUE(driveUntil([&] { return leftAtExit.has_value(); }));
    EXPECT_EQ(*leftAtExit, QStringList());
    // The exit's own bound is 5 s: a stop at the block's end would take most of it here.
    EXPECT_LT(drainMs, 4000);
    const int arrived = int(noteIds(b).size());
    EXPECT_GT(arrived, 0);
    EXPECT_LT(arrived, kNotes) << "the block was read to its end under the exit";
    ASSERT_EQ(wait(SyncServiceImpl::getInstance(b).getPendingTasks()).size(), 1);

    SyncServiceImpl::getInstance(b).executePendingTasks();
    EXPECT_TRUE(driveUntil([&] { return noteIds(b) == written; }, 120000));
}
