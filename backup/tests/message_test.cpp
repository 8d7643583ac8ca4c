#include "backup/src/models/zoltbak_message_lock.h"
#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "backup/src/service/device/zoltbak_device_service_impl.h"
#include "backup/src/service/message/zoltbak_message_download_service_impl.h"
#include "backup/src/service/message/zoltbak_message_service_impl.h"
#include "backup/src/service/message/zoltbak_message_upload_service_impl.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_utils.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "backup/tests/test_support.h"
#include "base/pending_work.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

using namespace backup;
using namespace backup::test;
using base::test::wait;

namespace {

ZoltbakMessage message(qint64 timestamp, const QString &content)
{
    return {QUuid::createUuid().toString(QUuid::WithoutBraces), content, timestamp};
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class MessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock.setMs(localMs(clock, 2024, 3, 1, 9, 15));
        storage = std::make_shared<CountingStorage>(std::make_shared<FileStorageClient>(dir.filePath("storage")));
        configA = deviceConfig("dev-a", loggerA);
        configB = deviceConfig("dev-b", loggerB);
    }
    ZoltbakConfig deviceConfig(const QString &id, std::shared_ptr<RecordingLogger> &logger)
    {
        logger = std::make_shared<RecordingLogger>();
        ZoltbakConfig config = fileConfig(id, dir.filePath(id), dir.filePath("storage"), &clock, logger);
        config.storage = storage;
        return config;
    }
    void registerDevices()
    {
        for (const ZoltbakConfig &c : {configA, configB})
            ASSERT_TRUE(wait(ZoltbakDeviceService::getInstance(c)->uploadDeviceInfo()));
    }
    ZoltbakMessageReceiver recorder(QStringList &into)
    {
        return std::make_shared<ZoltbakMessageReceiverCallback>([&into](ZoltbakMessage m) -> QCoro::Task<void> {
            into.append(m.content.value_or(QString()));
            co_return;
        });
    }
    QString remoteFolder(const QString &id) const { return dir.filePath("storage/tavrio/public/messages/" + id); }

    QTemporaryDir dir;
    base::FixedClock clock{0, QTimeZone(8 * 3600)};
    std::shared_ptr<CountingStorage> storage;
    std::shared_ptr<RecordingLogger> loggerA, loggerB;
    ZoltbakConfig configA, configB;
};

TEST_F(MessageTest, messagesGoBothWaysOnce)
{
    registerDevices();
    ZoltbakMessageServiceImpl a(configA);
    ZoltbakMessageServiceImpl b(configB);
    QStringList atA, atB;
    a.addMessageReceiver(recorder(atA));
    auto toB = recorder(atB);
    b.addMessageReceiver(toB);
    b.addMessageReceiver(toB); // held once

    wait(a.sendMessage(message(clock.nowMs(), "from a")));
    wait(b.readMessage());
    EXPECT_EQ(atB, QStringList({"from a"}));
    wait(b.sendMessage(message(clock.nowMs(), "from b")));
    wait(a.readMessage());
    EXPECT_EQ(atA, QStringList({"from b"}));

    // Unchanged lock: one small read, no listing, nothing handed over again.
    const int lists = storage->lists;
    wait(b.readMessage());
    EXPECT_EQ(storage->lists, lists + 1) << "only the device list";
    EXPECT_EQ(atB.size(), 1);

    // A fresh reader on B (after a restart) still drops what it handed over.
    ZoltbakMessageServiceImpl restarted(configB);
    QStringList again;
    restarted.addMessageReceiver(recorder(again));
    clock.advanceMs(3001);
    wait(a.sendMessage(message(clock.nowMs(), "second from a")));
    wait(restarted.readMessage());
    EXPECT_EQ(again, QStringList({"second from a"}));
    EXPECT_TRUE(loggerB->errors.isEmpty()) << loggerB->errors.join('\n').toStdString();
}

// A space closed while its message read waits on the storage: the read goes
// on to its end over the reader it started with, not a destroyed one.
TEST_F(MessageTest, aReadOutlivesTheServiceThatStartedIt)
{
    registerDevices();
    ZoltbakMessageServiceImpl a(configA);
    wait(a.sendMessage(message(clock.nowMs(), "from a")));
    QStringList atB;
    auto b = std::make_unique<ZoltbakMessageServiceImpl>(configB);
    b->addMessageReceiver(recorder(atB));
    QPromise<void> gate;
    gate.start();
    storage->listGate = gate.future();
    QCoro::Task<void> reading = b->readMessage();
    // The exit waits for it.
    EXPECT_TRUE(base::PendingWork::pending().contains(QStringLiteral("message read ") + configB.id));
    b.reset();
    gate.finish();
    storage->listGate.reset();
    wait(std::move(reading));
    EXPECT_EQ(atB, QStringList({"from a"}));
    EXPECT_FALSE(base::PendingWork::pending().contains(QStringLiteral("message read ") + configB.id));
}

// The same for a send: the upload goes on to its end over the uploader it
// started with, and the message reaches the other device.
TEST_F(MessageTest, aSendOutlivesTheServiceThatStartedIt)
{
    registerDevices();
    auto a = std::make_unique<ZoltbakMessageServiceImpl>(configA);
    QPromise<void> gate;
    gate.start();
    storage->uploadGate = gate.future();
    QCoro::Task<void> sending = a->sendMessage(message(clock.nowMs(), "from a"));
    EXPECT_TRUE(base::PendingWork::pending().contains(QStringLiteral("message send ") + configA.id));
    a.reset();
    gate.finish();
    storage->uploadGate.reset();
    wait(std::move(sending));
    ZoltbakMessageServiceImpl b(configB);
    QStringList atB;
    b.addMessageReceiver(recorder(atB));
    wait(b.readMessage());
    EXPECT_EQ(atB, QStringList({"from a"}));
}

// A send within the throttle of the last upload goes out later, on a timer:
// that run is pending work until it ends, so the exit (and a test's end) waits
// for it before the log it reports to goes.
TEST_F(MessageTest, aPostponedUploadIsPendingWorkUntilItsRunEnds)
{
    registerDevices();
    ZoltbakMessageServiceImpl a(configA);
    wait(a.sendMessage(message(clock.nowMs(), "first")));
    wait(a.sendMessage(message(clock.nowMs(), "second")));
    EXPECT_TRUE(base::PendingWork::pending().contains(QStringLiteral("message upload ") + configA.id));
    clock.advanceMs(3001);
    ASSERT_FALSE(
        base::PendingWork::drain(std::chrono::seconds(60)).contains(QStringLiteral("message upload ") + configA.id));
    ZoltbakMessageServiceImpl b(configB);
    QStringList atB;
    b.addMessageReceiver(recorder(atB));
    wait(b.readMessage());
    EXPECT_EQ(atB, QStringList({"first", "second"}));
}

TEST_F(MessageTest, messageFilesAndLockFormats)
{
    ZoltbakMessageUploadServiceImpl upload(configA);
    const qint64 before14 = localMs(clock, 2024, 3, 1, 13, 59, 59) + 999;
    wait(upload.addMessage(message(before14, "late")));
    wait(upload.addMessage(message(before14 + 1, "early")));
    wait(upload.addMessage({QString("no-time"), QString("x"), std::nullopt}));
    wait(upload.executeUploadTask());
    const QString local = configA.getLocalMessageRootPath();
    EXPECT_TRUE(QFile::exists(local + "/2024-03-01-13.msg-0"));
    EXPECT_TRUE(QFile::exists(local + "/2024-03-01-14.msg-0"));
    const QString remote = remoteFolder("dev-a");
    const QByteArray lock = readAll(remote + "/msg.lock");
    ASSERT_EQ(lock.size(), 16);
    const ZoltbakMessageLock decoded = ZoltbakMessageLock::fromBytes(lock);
    EXPECT_EQ(decoded.msgTimestamp, before14 + 1);
    EXPECT_EQ(decoded.timestamp, clock.nowMs());
    const QString text = QString::fromUtf8(GZipUtil::decompressBytes(readAll(remote + "/2024-03-01-13.msg-0.gz")));
    EXPECT_TRUE(text.startsWith("{\"uuid\":")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"content\":\"late\",\"timestamp\":"));
    EXPECT_EQ(readAll(remote + "/2024-03-01-13.msg-0.gz.sha256").size(), 64);
    EXPECT_EQ(readAll(configA.getLocalMessageCacheFile()), "");

    EXPECT_THROW(ZoltbakMessageLock::fromBytes(QByteArray(15, 0)), InvalidArgumentError);
    try {
        ZoltbakMessageLock::fromBytes(QByteArray(15, 0));
    } catch (const BackupError &e) {
        EXPECT_EQ(e.message(), "字节数组长度不足，需要至少16字节，实际为15字节");
    }
    EXPECT_EQ(ZoltbakMessageLock::fromBytes(lock + "tail").msgTimestamp, before14 + 1);
}

TEST_F(MessageTest, privateMessagesAreEncrypted)
{
    for (ZoltbakConfig *c : {&configA, &configB}) {
        c->isPrivate = true;
        c->secretKey = "key-1";
        c->secret = "secret";
    }
    registerDevices();
    ZoltbakMessageServiceImpl a(configA);
    ZoltbakMessageServiceImpl b(configB);
    QStringList atB;
    b.addMessageReceiver(recorder(atB));
    wait(a.sendMessage(message(clock.nowMs(), "秘密")));
    const QString remote = dir.filePath("storage/tavrio/private/key-1/messages/dev-a");
    QStringList names = QDir(remote).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, QStringList({"2024-03-01-09.msg-0.gz.enc", "2024-03-01-09.msg-0.gz.enc.sha256", "msg.lock"}));
    wait(b.readMessage());
    EXPECT_EQ(atB, QStringList({"秘密"}));
    EXPECT_TRUE(QDir(configB.getLocalMessageRootPath() + "/dev-a").entryList(QDir::Files).isEmpty());
}

TEST_F(MessageTest, bigFilesRollOverAt128KiB)
{
    ZoltbakMessageUploadServiceImpl upload(configA);
    QDir().mkpath(configA.getLocalMessageRootPath());
    const QString base = configA.getLocalMessageRootPath() + "/2024-03-01-09.msg";
    writeAll(base + "-0", QByteArray(131072, 'x'));
    EXPECT_EQ(upload._calcMsgFileIndex(base), base + "-0");
    writeAll(base + "-0", QByteArray(131073, 'x'));
    EXPECT_EQ(upload._calcMsgFileIndex(base), base + "-1");
    writeAll(base + "-1", QByteArray(131073, 'x'));
    EXPECT_EQ(upload._calcMsgFileIndex(base), base + "-2");
    QFile::remove(base + "-0");
    QFile::remove(base + "-1");

    registerDevices();
    ZoltbakMessageServiceImpl a(configA);
    wait(a.sendMessage(message(clock.nowMs(), QString(140000, 'a'))));
    clock.advanceMs(3001);
    wait(a.sendMessage(message(clock.nowMs(), "small")));
    EXPECT_TRUE(QFile::exists(remoteFolder("dev-a") + "/2024-03-01-09.msg-0.gz"));
    EXPECT_TRUE(QFile::exists(remoteFolder("dev-a") + "/2024-03-01-09.msg-1.gz"));
    ZoltbakMessageServiceImpl b(configB);
    QStringList atB;
    b.addMessageReceiver(recorder(atB));
    wait(b.readMessage());
    EXPECT_EQ(atB.size(), 2);
}

TEST_F(MessageTest, sendsWithinThreeSecondsWaitForTheTimer)
{
    ZoltbakMessageUploadServiceImpl upload(configA);
    wait(upload.addMessage(message(clock.nowMs(), "one")));
    wait(upload.executeUploadTask());
    clock.advanceMs(1000);
    // Started before the run is postponed, so a slow machine between here and
    // the loop below cannot make the wait look shorter than it was.
    QElapsedTimer waited;
    waited.start();
    wait(upload.addMessage(message(clock.nowMs(), "two")));
    wait(upload.executeUploadTask());
    EXPECT_TRUE(readAll(configA.getLocalMessageCacheFile()).contains("\"two\"")) << "queued at once";
    const QString object = remoteFolder("dev-a") + "/2024-03-01-09.msg-0.gz";
    EXPECT_FALSE(GZipUtil::decompressBytes(readAll(object)).contains("two"));
    clock.advanceMs(2001);
    // The postponed run fires 2001 ms later; allow a loaded machine some slack.
    // It ends by emptying the cache file: the service must outlive the run.
    while ((!GZipUtil::decompressBytes(readAll(object)).contains("two")
            || readAll(configA.getLocalMessageCacheFile()) != "")
           && waited.elapsed() < 8000)
        spin(100);
    EXPECT_GE(waited.elapsed(), 1900);
    EXPECT_TRUE(GZipUtil::decompressBytes(readAll(object)).contains("two"));
    EXPECT_EQ(readAll(configA.getLocalMessageCacheFile()), "");
}

TEST_F(MessageTest, failedUploadKeepsTheMessagesQueued)
{
    registerDevices();
    ZoltbakMessageUploadServiceImpl upload(configA);
    storage->failUploads = true;
    wait(upload.addMessage(message(clock.nowMs(), "keep me")));
    EXPECT_THROW(wait(upload.executeUploadTask()), BackupError);
    ASSERT_EQ(upload.queue().size(), 1);
    EXPECT_TRUE(readAll(configA.getLocalMessageCacheFile()).contains("keep me"));
    // Messages queued behind it are appended to the cache, one line each.
    wait(upload.addMessage(message(clock.nowMs(), "and me")));
    wait(upload.addMessage(message(clock.nowMs(), "me too")));

    // After a restart the queue comes back from cache.json and goes out.
    storage->failUploads = false;
    ZoltbakMessageUploadServiceImpl restarted(configA);
    wait(restarted.readCache());
    ASSERT_EQ(restarted.queue().size(), 3);
    wait(restarted.executeUploadTask());
    EXPECT_TRUE(restarted.queue().isEmpty());
    ZoltbakMessageServiceImpl b(configB);
    QStringList atB;
    b.addMessageReceiver(recorder(atB));
    wait(b.readMessage());
    EXPECT_EQ(atB, QStringList({"keep me", "and me", "me too"})) << "handed over once, though appended twice";
}

TEST_F(MessageTest, oldRemoteFilesAreRemovedByTheirWriter)
{
    const QString remote = "tavrio/public/messages/dev-a/";
    wait(storage->writeFile(remote + "2024-03-01-06.msg-0.gz", "old"));
    wait(storage->writeFile(remote + "2024-03-01-06.msg-0.gz.sha256", "old"));
    wait(storage->writeFile(remote + "notes.txt", "other"));
    clock.setMs(localMs(clock, 2024, 3, 1, 9, 1));
    ZoltbakMessageUploadServiceImpl upload(configA);
    wait(upload.addMessage(message(clock.nowMs(), "now")));
    wait(upload.executeUploadTask());
    QStringList names = QDir(remoteFolder("dev-a")).entryList(QDir::Files);
    names.sort();
    EXPECT_EQ(names, QStringList({"2024-03-01-09.msg-0.gz", "2024-03-01-09.msg-0.gz.sha256", "msg.lock", "notes.txt"}));
}

TEST_F(MessageTest, readWindowFollowsTheNewestFile)
{
    registerDevices();
    const QString remote = "tavrio/public/messages/dev-a/";
    for (int hour : {7, 8, 9, 10}) {
        const QString name = QString("2024-03-01-%1.msg-0.gz").arg(hour, 2, 10, QChar('0'));
        const QByteArray body = GZipUtil::compressBytes(message(0, QString::number(hour)).toJsonString().toUtf8());
        wait(storage->writeFile(remote + name, body));
        wait(storage->writeFile(remote + name + ".sha256", Sha256Util::sha256Bytes(body).toLatin1()));
    }
    wait(storage->writeFile(remote + "msg.lock", ZoltbakMessageLock{1, 1}.toBytes()));
    ZoltbakMessageServiceImpl b(configB);
    QStringList atB;
    b.addMessageReceiver(recorder(atB));
    wait(b.readMessage());
    atB.sort();
    EXPECT_EQ(atB, QStringList({"10", "8", "9"}));
}

TEST_F(MessageTest, unsafeDeviceIdsFromTheListingAreIgnored)
{
    registerDevices();
    storage->extraListing = {{QString("tavrio/public/devices/.."), true}, {QString("tavrio/public/devices/"), true}};
    const QStringList ids = wait(ZoltbakDeviceService::getInstance(configB)->queryDeviceIdList());
    EXPECT_EQ(ids, QStringList({"dev-a", "dev-b"}));
}

TEST_F(MessageTest, readTimerNeverRunsFasterThanFiveSeconds)
{
    const struct
    {
        int interval;
        int expectedMs;
    } cases[] = {{0, 5000}, {3, 5000}, {5, 5000}, {12, 12000}};
    for (const auto &c : cases) {
        ZoltbakConfig config = configA;
        config.realTimeInterval = c.interval;
        ZoltbakMessageServiceImpl service(config);
        service.startTimer();
        EXPECT_TRUE(service.isTimerActive());
        EXPECT_EQ(service.timerIntervalMs(), c.expectedMs) << c.interval;
    }
    ZoltbakClientServiceImpl client(configA);
    client.setMessageTimerInterval(30);
    EXPECT_EQ(client.messageService().timerIntervalMs(), 30000);
    client.setMessageTimerInterval(2);
    EXPECT_EQ(client.messageService().timerIntervalMs(), 5000);
    EXPECT_TRUE(client.messageService().isTimerActive());
}

namespace {

const QString kFolderA = QStringLiteral("tavrio/public/messages/dev-a");

// A message file of dev-a at `hour` holding `text`, with its true checksum.
QString placeFile(ZoltbakStorageClientService &storage, int hour, const QByteArray &text)
{
    const QString path = kFolderA + QString("/2024-03-01-%1.msg-0.gz").arg(hour, 2, 10, QChar('0'));
    const QByteArray body = GZipUtil::compressBytes(text);
    wait(storage.writeFile(path, body));
    wait(storage.writeFile(path + ".sha256", Sha256Util::sha256Bytes(body).toLatin1()));
    return path;
}

QByteArray messageText(const QString &content, qint64 timestamp)
{
    return message(timestamp, content).toJsonString().toUtf8();
}

} // namespace

// A file whose checksum matches but whose lines are no messages is data not
// read: the pass says so, its bytes are not fetched again while they stay,
// and the true file is read once it is back.
TEST_F(MessageTest, aFileWhoseLinesCannotBeReadFailsThePassUntilItChanges)
{
    registerDevices();
    const QString path = placeFile(*storage, 9, "this is not the json you want {{{");
    wait(storage->writeFile(kFolderA + "/msg.lock", ZoltbakMessageLock{clock.nowMs(), clock.nowMs()}.toBytes()));
    ZoltbakMessageServiceImpl b(configB);
    QStringList atB;
    b.addMessageReceiver(recorder(atB));
    const QString reason =
        "消息读取失败: 设备 dev-a 的消息文件 2024-03-01-09.msg-0.gz：第 1 行无法读取（不是有效的消息）";
    EXPECT_EQ(failureOf(b.readMessage()), reason);
    const int downloads = storage->downloads;
    EXPECT_EQ(failureOf(b.readMessage()), reason) << "still not read";
    EXPECT_EQ(storage->downloads, downloads) << "the same bytes are not fetched again";

    // The true file back, under the same lock.
    placeFile(*storage, 9, messageText("EditE3", clock.nowMs()));
    EXPECT_EQ(failureOf(b.readMessage()), QString());
    EXPECT_EQ(atB, QStringList({"EditE3"}));
}

// A file of more than two hours ago that answers 404 is taken as removed by
// its writer only once its listing or lock says so; one they still name stays
// unread, the pass says so, and it is read once it can be.
TEST_F(MessageTest, anOldFileItsWriterStillNamesIsReadOnceItCan)
{
    registerDevices();
    const struct
    {
        const char *name;
        const char *lost; // ".sha256" or ""
        const char *cause;
    } cases[] = {
        {"its checksum lost", ".sha256", "校验文件不存在（404）"},
        {"its body lost", "", "不存在（404）"},
    };
    int hour = 18;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clock.setMs(localMs(clock, 2024, 3, 1, hour, 50));
        const QString path = placeFile(*storage, hour, messageText(c.name, clock.nowMs()));
        wait(storage->writeFile(kFolderA + "/msg.lock", ZoltbakMessageLock{clock.nowMs(), clock.nowMs()}.toBytes()));
        // Read after two more hours, the writer gone quiet.
        clock.setMs(localMs(clock, 2024, 3, 1, hour + 2, 30));
        storage->notFound = {path + c.lost};
        ZoltbakMessageServiceImpl b(configB);
        QStringList atB;
        b.addMessageReceiver(recorder(atB));
        const QString failure = failureOf(b.readMessage());
        EXPECT_TRUE(failure.contains("设备 dev-a 的消息文件 " + path.section('/', -1) + "：" + c.cause))
            << failure.toStdString();
        EXPECT_TRUE(atB.isEmpty());
        storage->notFound.clear();
        EXPECT_EQ(failureOf(b.readMessage()), QString());
        EXPECT_EQ(atB, QStringList({c.name}));
        ++hour;
        // The next case on a storage and a reader of its own.
        QDir(remoteFolder("dev-a")).removeRecursively();
        QDir(dir.filePath("dev-b")).removeRecursively();
    }
}

TEST_F(MessageTest, anOldFileItsWriterRemovedIsNotWaitedFor)
{
    registerDevices();
    const struct
    {
        const char *name;
        bool lockMovesOn;
    } cases[] = {{"gone from its listing", false}, {"its lock moved on", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZoltbakMessageServiceImpl b(configB);
        QStringList atB;
        b.addMessageReceiver(recorder(atB));
        clock.setMs(localMs(clock, 2024, 3, 1, 9, 50));
        const QString path = placeFile(*storage, 9, messageText("old", clock.nowMs()));
        placeFile(*storage, 10, messageText("new", clock.nowMs()));
        wait(storage->writeFile(kFolderA + "/msg.lock", ZoltbakMessageLock{clock.nowMs(), clock.nowMs()}.toBytes()));
        clock.setMs(localMs(clock, 2024, 3, 1, 11, 30));
        // The writer's run after the reader's listing: its lock first, then the old files.
        storage->beforeRequest = [&](const QString &asked) {
            if (asked != path + ".sha256")
                return;
            if (c.lockMovesOn)
                wait(storage->writeFile(kFolderA + "/msg.lock",
                                        ZoltbakMessageLock{clock.nowMs(), clock.nowMs()}.toBytes()));
            else
                QFile::remove(remoteFolder("dev-a") + "/" + path.section('/', -1));
        };
        storage->notFound = {path + ".sha256"};
        EXPECT_EQ(failureOf(b.readMessage()), QString());
        EXPECT_EQ(atB, QStringList({"new"}));
        storage->beforeRequest = {};
        storage->notFound.clear();
        QDir(remoteFolder("dev-a")).removeRecursively();
        QDir(dir.filePath("dev-b")).removeRecursively();
    }
}

// A lock the reader read before, gone now, or none where message files lie,
// reads failed; a device with neither is listed once and then only its lock
// is read, as is one whose lock names no message file.
TEST_F(MessageTest, aMissingLockReadsAsWhatItsFolderSays)
{
    registerDevices();
    ZoltbakMessageServiceImpl b(configB);
    QStringList atB;
    b.addMessageReceiver(recorder(atB));
    // Nothing sent: listed once.
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(failureOf(b.readMessage()), QString()) << pass;
    EXPECT_EQ(storage->listsOf.value(kFolderA), 1);

    // A lock and no message file: listed once until the lock moves on.
    wait(storage->writeFile(kFolderA + "/msg.lock", ZoltbakMessageLock{clock.nowMs(), clock.nowMs()}.toBytes()));
    for (int pass = 0; pass < 3; ++pass)
        EXPECT_EQ(failureOf(b.readMessage()), QString()) << pass;
    EXPECT_EQ(storage->listsOf.value(kFolderA), 2);

    // Message files and the lock lost.
    clock.advanceMs(1000);
    placeFile(*storage, 9, messageText("sent", clock.nowMs()));
    QFile::remove(remoteFolder("dev-a") + "/msg.lock");
    EXPECT_EQ(failureOf(b.readMessage()), "消息读取失败: 设备 dev-a 的 msg.lock 不存在（404）");
    // A reader that never read the lock goes by the folder: files of this
    // hour may be a first run still on its way, its lock coming after them;
    // files of more than two hours ago have lost theirs.
    QDir(dir.filePath("dev-b")).removeRecursively();
    ZoltbakMessageServiceImpl unknowing(configB);
    EXPECT_EQ(failureOf(unknowing.readMessage()), QString());
    const int listed = storage->listsOf.value(kFolderA);
    clock.advanceMs(3 * 3600 * 1000);
    EXPECT_EQ(failureOf(unknowing.readMessage()),
              "消息读取失败: 设备 dev-a 的 msg.lock 不存在（404），而消息文件夹中有两小时前的消息文件");
    EXPECT_EQ(storage->listsOf.value(kFolderA), listed + 1) << "looked at again while its lock may come";

    // The lock back: read.
    wait(storage->writeFile(kFolderA + "/msg.lock", ZoltbakMessageLock{clock.nowMs(), clock.nowMs()}.toBytes()));
    EXPECT_EQ(failureOf(b.readMessage()), QString());
    EXPECT_EQ(atB, QStringList({"sent"}));
}

// Its lock was read in the folder: a listing that answers 404 is no answer.
TEST_F(MessageTest, aMessageFolderMissingUnderItsLockReadsFailed)
{
    registerDevices();
    placeFile(*storage, 9, messageText("sent", clock.nowMs()));
    wait(storage->writeFile(kFolderA + "/msg.lock", ZoltbakMessageLock{clock.nowMs(), clock.nowMs()}.toBytes()));
    storage->notFound = {kFolderA};
    ZoltbakMessageServiceImpl b(configB);
    QStringList atB;
    b.addMessageReceiver(recorder(atB));
    EXPECT_EQ(failureOf(b.readMessage()), "消息读取失败: 设备 dev-a 的消息文件夹无法读取：不存在（404）");
    storage->notFound.clear();
    EXPECT_EQ(failureOf(b.readMessage()), QString());
    EXPECT_EQ(atB, QStringList({"sent"}));
}
