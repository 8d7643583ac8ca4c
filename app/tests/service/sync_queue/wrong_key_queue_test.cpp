/*
 * Runs two sync queues, one with the right secret and one with a wrong one, against a real WebDAV
 * folder, and follows what each leaves there and in its own database. The queues' pauses come from
 * manual timers that driveUntil fires, so the test turns over quickly while the network traffic
 * stays real. First A fills the remote folder, then join checks and B's syncs are tried against
 * that content, and finally B's key is corrected. The steps depend on each other: a key can be
 * refused only once the folder holds something to test it on.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_key_check.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/sync_state_notifier.h"
#include "app/service/sync/sync_timers.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/sync_steps.h"
#include "app/tests/support/webdav_space.h"
#include "app/utils/space_util.h"
#include "backup/tests/remote_peers.h"
#include "base/error.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/services/instance_map.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

using namespace tavrio;
using base::test::wait;

namespace {

using test::settle;

// Two devices in one encrypted space over one WebDAV folder; B was given the
// right key id with a wrong secret.
class WrongKeyQueueTest : public ::testing::Test
{
protected:
    // With no WebDAV server, GTEST_SKIP returns from here and the test body is not run, though
    // TearDown still is. remoteRoot and serverUrl have to be set before space() is called, since
    // it builds each config from serverUrl.
    void SetUp() override
    {
        auto *peer = backup::test::WebDavPeer::instance();
        if (!peer)
            GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
        const auto folder = peer->makeFolder("wrongkey");
        remoteRoot = folder.localPath;
        serverUrl = folder.url;
        start();
        wait(SpaceConfigService::instance().addConfig(space(a, kRight)));
        wait(SpaceConfigService::instance().addConfig(space(b, QStringLiteral("猜错的密钥"))));
    }
    // The global timers pointer is cleared at the end because it refers to a member that dies with
    // the fixture.
    void TearDown() override
    {
        settle(200);
        test::resetAppSingletonsForTesting();
        SyncTimers::setCurrentForTesting(nullptr);
    }
    // A fresh process over the same homes.
    void start()
    {
        // Nothing here adds a space config, so after a restart both spaces have to come from what
        // the config home already holds.
        test::resetAppSingletonsForTesting();
        SyncTimers::setCurrentForTesting(&timers);
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceReceivers::install();
        SyncStateNotifier::connectBridge();
    }
    // Each id gets a local home of its own but the same server and the same key id, so two configs
    // differ in their key only by the secret.
    SpaceConfig space(const QString &id, const QString &secret) const
    {
        SpaceConfig space = test::webDavSpace(id, home.file(id), serverUrl);
        space.keyConfig = base::jsonToString(base::Json{{"isPublic", false}, {"secretKey", "kid-1"}, {"secret", base::toStd(secret)}});
        return space;
    }
    // Fires the queue's pauses as they come until both queues are idle and `done` holds.
    bool driveUntil(const std::function<bool()> &done, int ms = 30000)
    {
        // Real time bounds the loop, while the queue's own pauses are skipped by the manual
        // timers. When no timer can be advanced, the short sleep leaves room for work still in
        // progress. `done` is evaluated only after both queues are idle, so a `done` that returns
        // true simply means "wait for idle".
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
    // One round lets `from` sync and come to rest before `to` downloads. If `done` does not hold
    // within 5 seconds another round starts, up to ten, but a queue that never comes to rest after
    // the first half ends the attempt at once.
    bool syncRoundsUntil(const QString &from, const QString &to, const std::function<bool()> &done)
    {
        for (int round = 0; round < 10; ++round) {
            wait(SyncServiceImpl::getInstance(from).syncData(SyncOperation::syncTimer));
            if (!driveUntil([] { return true; }))
                return false;
            wait(SyncServiceImpl::getInstance(to).syncData(SyncOperation::download));
            if (driveUntil(done, 5000))
                return true;
        }
        return false;
    }
    // Reads the device's database directly, so the result shows what was really stored locally.
    // Sorting makes comparisons independent of row order, and a null title counts as an empty one.
    QStringList noteTitles(const QString &id)
    {
        const QString path = wait(SpaceUtil::getDatabasePath(id));
        QStringList titles;
        for (const auto &row : wait(local_store::queryRows(path, "SELECT title FROM zolt_note WHERE deleted = 0", {})))
            titles << row.optText("title").value_or(QString());
        titles.sort();
        return titles;
    }
    // A failed ASSERT_TRUE marks the test as failed but returns only from this helper; the caller
    // carries on.
    void createNote(const QString &id, const QString &title)
    {
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteContent = QStringLiteral("[]");
        ASSERT_TRUE(wait(NoteServiceImpl::getInstance(id).createNote(note)));
    }
    // Paths keep their leading slash: with root "/r", the file "/r/x/y" becomes "/x/y". Two equal
    // lists mean the same file names, not the same contents.
    QStringList remoteFiles()
    {
        QStringList out;
        QDirIterator it(remoteRoot, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next().mid(remoteRoot.size());
        out.sort();
        return out;
    }
    // The refusal a join with the key would get, or "" when it is let in.
    QString joinRefusal(const QString &secret)
    {
        // A third id that is never added as a config, so the answer rests on the remote folder and
        // the secret. An exception other than base::Error passes through and fails the test.
        SpaceConfig joining = space(QStringLiteral("cccccccc-0000-4000-8000-0000000000c3"), secret);
        try {
            wait(SpaceKeyCheck::requireReadable(joining));
            return {};
        } catch (const base::Error &e) {
            return e.message();
        }
    }

    const QString kRight = QStringLiteral("正确的密钥");
    base::test::TempHome home;
    ManualSyncTimers timers;
    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-0000000000a3");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-0000000000b3");
    QString remoteRoot;
    QString serverUrl;
};

} // namespace

TEST_F(WrongKeyQueueTest, AWrongSecretIsToldFailsTheSyncAndWritesNothingUntilTheKeyIsRight)
{
    // Before anything is stored, any key is the space's first.
    EXPECT_EQ(joinRefusal(QStringLiteral("随便")), QString());
    createNote(a, QStringLiteral("A 的笔记"));
    // Both kinds of file must be there, at least two under the key's data folder and at least one
    // encrypted message, before the refusals below mean anything.
    auto stored = [&] {
        return remoteFiles().filter("/tavrio/private/kid-1/data/").size() >= 2
            && !remoteFiles().filter(QRegularExpression("/messages/.*\\.gz\\.enc$")).isEmpty();
    };
    // One sync need not produce all of that, so A may take up to 20 rounds.
    for (int round = 0; round < 20 && !stored(); ++round) {
        wait(SyncServiceImpl::getInstance(a).syncData(SyncOperation::syncTimer));
        ASSERT_TRUE(driveUntil([] { return true; }));
    }
    ASSERT_TRUE(stored()) << remoteFiles().join('\n').toStdString();
    // The space is configured with isPublic false, so no path may contain a public folder.
    for (const QString &file : remoteFiles())
        EXPECT_FALSE(file.contains("/public/")) << file.toStdString();

    struct Join
    {
        QString secret;
        QString refusal;
    };
    // The third secret is the right one plus a trailing space; its refusal shows that secrets are
    // not trimmed.
    for (const Join &join : {Join{kRight, QString()}, Join{QStringLiteral("猜错的密钥"), ZoltbakServiceImpl::kKeyRefused},
                             Join{QString(kRight + " "), ZoltbakServiceImpl::kKeyRefused}})
        EXPECT_EQ(joinRefusal(join.secret), join.refusal) << join.secret.toStdString();

    // B, already joined with the wrong secret, writes a note and syncs.
    createNote(b, QStringLiteral("B 的笔记"));
    // Taken while both queues are idle and before B's first sync, so a file that B adds or removes
    // shows up as a difference.
    const QStringList before = remoteFiles();
    const QStringList tasks = wait(SyncServiceImpl::getInstance(b).fullSync());
    // Without a task the loop below would have nothing to check.
    ASSERT_FALSE(tasks.isEmpty());
    ASSERT_TRUE(driveUntil([] { return true; }));
    for (const SyncTask &task : wait(SyncServiceImpl::getInstance(b).getAllTasks())) {
        EXPECT_EQ(task.status, SyncTaskStatus::failed) << task.toString().toStdString();
        EXPECT_EQ(task.errorMessage, ZoltbakServiceImpl::kKeyRefused) << task.toString().toStdString();
    }
    EXPECT_EQ(ZoltbakServiceImpl::getInstance(b).keyRefusal(), ZoltbakServiceImpl::kKeyRefused);
    // A later sync from the timer must not get past the refusal either.
    wait(SyncServiceImpl::getInstance(b).syncData(SyncOperation::syncTimer));
    ASSERT_TRUE(driveUntil([] { return true; }));
    EXPECT_EQ(remoteFiles(), before) << "B wrote to the storage under a key that cannot read it";
    // B keeps its own note despite the failed sync, and A's has not come in.
    EXPECT_EQ(noteTitles(b), QStringList{"B 的笔记"});

    // The key put right, B reads A's note, and after a restart A gets B's.
    wait(SpaceConfigService::instance().updateConfig(space(b, kRight)));
    ASSERT_TRUE(syncRoundsUntil(a, b, [&] { return noteTitles(b).size() == 2; })) << noteTitles(b).join(',').toStdString();
    // Checked before the restart, so it is the config update and the syncs after it that lift the
    // refusal, not a new process.
    EXPECT_EQ(ZoltbakServiceImpl::getInstance(b).keyRefusal(), std::nullopt);
    start();
    // B's note was written under the wrong secret, yet it still has to reach A. The expected
    // titles are in sorted order, as noteTitles returns them.
    EXPECT_TRUE(syncRoundsUntil(b, a, [&] { return noteTitles(a) == QStringList{"A 的笔记", "B 的笔记"}; }))
        << noteTitles(a).join(',').toStdString();
}
