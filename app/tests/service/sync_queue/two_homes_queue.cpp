/*
 * Drives two spaces, a and b, that keep their files in separate folders under one temporary home
 * and can sync through one shared server. useWebDav or useS3 fills serverType, server and storage;
 * addHomes then registers both spaces, and giveStorage can attach the same server to a space
 * later. Work started in a space goes forward through driveUntil, which pumps Qt events and steps
 * the test timers until both spaces are idle. Results are read back through the services or
 * straight from a space's database.
 */
#include "app/tests/service/sync_queue/two_homes_queue.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/sync_state_notifier.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/sync_steps.h"
#include "app/utils/space_util.h"
#include "backup/src/service/storage/minio_storage_client.h"
#include "backup/src/service/storage/s3_client.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/faulty_proxy.h"
#include "backup/tests/remote_peers.h"
#include "base/pending_work.h"
#include "base/testing/wait.h"
#include "local_store/src/services/instance_map.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QUrl>

namespace tavrio::test {

using base::test::wait;

void TwoHomesQueueTest::SetUp()
{
    resetAppSingletonsForTesting();
    SyncTimers::setCurrentForTesting(&timers);
    wait(ConfigServiceImpl::instance().init(home.file("config")));
    SpaceReceivers::install();
    SyncStateNotifier::connectBridge();
}

void TwoHomesQueueTest::TearDown()
{
    settle(200);
    resetAppSingletonsForTesting();
    // The global timer hook points at a member of this fixture, so it has to be cleared before the
    // fixture is destroyed.
    SyncTimers::setCurrentForTesting(nullptr);
}

bool TwoHomesQueueTest::useWebDav(const QString &through)
{
    auto *peer = backup::test::WebDavPeer::instance();
    if (!peer)
        return false;
    const auto folder = peer->makeFolder("homes");
    serverType = QStringLiteral("webdav");
    // Only the configured address goes through the given prefix, which must not end in a slash
    // because one is added here. The storage client below uses the folder's direct address, so the
    // test's own reads and writes bypass a proxy.
    const QString url = through.isEmpty() ? folder.url : QString(through + u'/' + folder.name);
    server = {{"url", base::toStd(url)}, {"username", "u"}, {"password", "p"}};
    storage = std::make_shared<backup::WebDAVStorageClient>(folder.url, QStringLiteral("u"), QStringLiteral("p"));
    return true;
}

QString TwoHomesQueueTest::webDavServer() const
{
    auto *peer = backup::test::WebDavPeer::instance();
    return peer ? peer->server->baseUrl() : QString();
}

// Returns null when there is no WebDAV peer. The caller must keep the returned proxy alive while
// the spaces sync, since the server config holds its address.
std::unique_ptr<backup::test::FaultyProxy> TwoHomesQueueTest::useWebDavThroughProxy()
{
    const QString upstream = webDavServer();
    if (upstream.isEmpty())
        return nullptr;
    auto proxy = std::make_unique<backup::test::FaultyProxy>(upstream);
    useWebDav(proxy->url());
    return proxy;
}

QString TwoHomesQueueTest::s3Endpoint() const
{
    auto *peer = backup::test::S3Peer::instance();
    return peer ? peer->endpoint() : QString();
}

bool TwoHomesQueueTest::useS3(const QString &endpoint)
{
    auto *peer = backup::test::S3Peer::instance();
    if (!peer)
        return false;
    const QString bucket = backup::test::uniqueName("homes");
    // This client talks to the peer directly even when the spaces get another endpoint, and the
    // bucket must exist before any space syncs to it.
    auto admin = std::make_shared<backup::MinioStorageClient>(peer->endpoint(), QStringLiteral("test"),
                                                              QStringLiteral("test"), bucket, std::nullopt);
    wait(admin->s3().createBucket());
    storage = admin;
    serverType = QStringLiteral("s3");
    server = {{"endpoint", base::toStd(endpoint.isEmpty() ? peer->endpoint() : endpoint)},
              {"accessKey", "test"},
              {"secretKey", "test"},
              {"bucket", base::toStd(bucket)}};
    return true;
}

// Overwrites serverType and server even for a local-only space, so a later giveStorage attaches
// this same server.
void TwoHomesQueueTest::addHomes(const QString &type, const base::Json &config, bool aLocalOnly, bool bLocalOnly)
{
    serverType = type;
    server = config;
    for (const QString &id : {a, b}) {
        SpaceConfig space;
        space.uuid = id;
        space.storagePath = home.file(id);
        // With aLocalOnly set, a is stored without a server while b still gets one; with both
        // flags set, neither does.
        if (!(aLocalOnly && id == a) && !(bLocalOnly && id == b)) {
            space.serverType = serverType;
            space.serverConfig = base::jsonToString(server);
        }
        wait(SpaceConfigService::instance().addConfig(space));
    }
}

// Changes only the server fields of the stored config. A failed ASSERT leaves this helper alone;
// the calling test carries on.
void TwoHomesQueueTest::giveStorage(const QString &space)
{
    auto config = wait(SpaceConfigService::instance().queryConfig(space));
    ASSERT_TRUE(config);
    config->serverType = serverType;
    config->serverConfig = base::jsonToString(server);
    wait(SpaceConfigService::instance().updateConfig(*config));
}

bool TwoHomesQueueTest::messagesPending(const QString &space)
{
    return base::PendingWork::pending().contains(QStringLiteral("message upload ") + space);
}

// The limit ms is real time, while the single-shot timers are stepped forward without waiting for
// their delays. Returns false on timeout, and at once if ms is zero or less.
bool TwoHomesQueueTest::driveUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer real;
    real.start();
    while (real.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // With no timer to step, a short sleep gives other threads time to work instead of
        // spinning.
        if (!timers.advanceToNextSingleShot())
            QThread::msleep(2);
        // The predicate is asked last, only when neither space is syncing and no detached content
        // work runs, so a predicate that just returns true means "wait until idle". It can be
        // called many times.
        if (!SyncServiceImpl::getInstance(a).isRunning() && !SyncServiceImpl::getInstance(b).isRunning()
            && content::runningDetached() == 0 && done())
            return true;
    }
    return false;
}

SyncTask TwoHomesQueueTest::runTask(const QString &space, SyncOperation operation)
{
    const QString id = wait(SyncServiceImpl::getInstance(space).syncData(operation));
    EXPECT_FALSE(id.isEmpty()) << "no storage server for the task";
    std::optional<SyncTask> task;
    EXPECT_TRUE(driveUntil([&] {
        task = wait(SyncServiceImpl::getInstance(space).getTask(id));
        // A task that can't be found also ends the wait, and the caller then gets a default
        // SyncTask. After a timeout the last state read is returned, possibly unfinished.
        return !task || task->isFinished();
    }));
    return task.value_or(SyncTask{});
}

QList<SyncTask> TwoHomesQueueTest::tasks(const QString &space)
{
    return wait(SyncServiceImpl::getInstance(space).getAllTasks());
}

QList<base::RowMap> TwoHomesQueueTest::rows(const QString &space, const QString &sql, const QList<base::SqlValue> &args)
{
    const QString path = wait(SpaceUtil::getDatabasePath(space));
    return wait(local_store::queryRows(path, sql, args));
}

// Reads the first column of the first row, with uuid bound to the single placeholder. No row, a
// NULL and a non-text value all give an empty string, just as empty text does.
QString TwoHomesQueueTest::text(const QString &space, const QString &sql, const QString &uuid)
{
    const auto found = rows(space, sql, {uuid});
    if (found.isEmpty() || !std::holds_alternative<QString>(found[0].entries().first().second))
        return {};
    return std::get<QString>(found[0].entries().first().second);
}

QString TwoHomesQueueTest::createNote(const QString &space, const QString &title)
{
    cloud_client::ZoltNote note;
    note.title = title;
    note.noteContent = QStringLiteral("[]");
    const auto created = wait(NoteServiceImpl::getInstance(space).createNote(note));
    EXPECT_TRUE(created);
    // Its push runs on its own.
    EXPECT_TRUE(driveUntil([] { return true; }));
    // An empty result means creation failed; the EXPECT above records that but does not stop the
    // test.
    return created ? created->uuid.toString() : QString();
}

// Loads the whole note and replaces only its title, so the other fields are written back as read,
// then waits for both spaces to go idle.
void TwoHomesQueueTest::editNote(const QString &space, const QString &uuid, const QString &title)
{
    auto note = wait(NoteServiceImpl::getInstance(space).queryNoteByUuid(uuid));
    ASSERT_TRUE(note);
    note->title = title;
    wait(NoteServiceImpl::getInstance(space).updateNote(*note));
    EXPECT_TRUE(driveUntil([] { return true; }));
}

// A note marked deleted looks the same as one that never arrived: both give an empty title.
QString TwoHomesQueueTest::noteTitle(const QString &space, const QString &uuid)
{
    return text(space, QStringLiteral("SELECT title FROM zolt_note WHERE uuid = ? AND deleted = 0"), uuid);
}

} // namespace tavrio::test
