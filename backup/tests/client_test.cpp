/*
 * Drives the client, device and file services end to end over one folder-backed storage, with two
 * configurations acting as two devices that meet only in that folder. Both share one fixed clock
 * and one counting storage wrapper, through which tests compare call counts, hold a listing or an
 * upload at a gate, or have paths answered as not found. Typically one device writes, the test
 * waits for the task, then another device reads, and the result is compared with what a recording
 * receiver got or with the files in the folder. The block index service keeps static state, so the
 * fixture resets it before and after a test.
 */
#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"
#include "backup/src/service/device/zoltbak_device_service_impl.h"
#include "backup/src/service/file/zoltbak_file_service_impl.h"
#include "backup/src/service/index/zoltbak_block_indexes_service.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/tests/test_support.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace backup;
using namespace backup::test;
using base::test::wait;

class ClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZoltbakBlockIndexesService::resetForTesting();
        clock.setMs(localMs(clock, 2024, 5, 6, 9, 30));
        // Both configs get this same wrapper, so its counters and gates cover the traffic of both
        // devices together. Tests therefore compare with a count taken just before the step they
        // look at.
        storage = std::make_shared<CountingStorage>(std::make_shared<FileStorageClient>(dir.filePath("storage")));
        // The tuples hold pointers to the fixture members, so the loop fills configA and loggerA
        // themselves. The id serves both as device name and as the name of the device's local
        // directory.
        for (auto [config, logger, id] :
             {std::tuple{&configA, &loggerA, "dev-a"}, std::tuple{&configB, &loggerB, "dev-b"}}) {
            *logger = std::make_shared<RecordingLogger>();
            *config = fileConfig(id, dir.filePath(id), dir.filePath("storage"), &clock, *logger);
            // Has to follow the assignment above, which replaces the whole config and would drop a
            // storage set earlier.
            config->storage = storage;
        }
    }
    void TearDown() override { ZoltbakBlockIndexesService::resetForTesting(); }

    // Members are destroyed in reverse order, so the directory, declared first, is removed only
    // after the storage and configs that point into it are gone.
    QTemporaryDir dir;
    // A fixed offset of eight hours keeps the dates and hours in remote paths independent of the
    // machine's own time zone.
    base::FixedClock clock{0, QTimeZone(8 * 3600)};
    std::shared_ptr<CountingStorage> storage;
    std::shared_ptr<RecordingLogger> loggerA, loggerB;
    ZoltbakConfig configA, configB;
};

TEST_F(ClientTest, twoDevicesShareOneFolder)
{
    ZoltbakClientServiceImpl a(configA);
    ZoltbakClientServiceImpl b(configB);
    auto receiver = std::make_shared<RecordingReceiver>();
    b.addDataReceiver(receiver);
    // Registering the same receiver twice must count once; a second delivery would double the
    // batches and the ends checked below.
    b.addDataReceiver(receiver);
    QList<ZoltbakDataLine> lines;
    for (int i = 0; i < 1200; ++i)
        lines.append({std::nullopt, QString(R"({"dataType":"note","row":%1})").arg(i)});
    wait(a.addBackupDataList(lines));
    wait(a.uploadAllData(false));
    wait(b.downloadAllData());
    // 1200 lines arrive in batches of at most 500: two full ones and the remaining 200.
    EXPECT_EQ(receiver->batchSizes, QList<int>({500, 500, 200}));
    EXPECT_EQ(receiver->ends, 1);

    // Reading messages goes through the device list, so both devices publish their records before
    // one writes to the other.
    wait(a.uploadDeviceInfo());
    wait(b.uploadDeviceInfo());
    QStringList atA;
    a.addMessageReceiver(std::make_shared<ZoltbakMessageReceiverCallback>([&](ZoltbakMessage m) -> QCoro::Task<void> {
        atA.append(*m.content);
        co_return;
    }));
    wait(b.sendMessage({QString("m-1"), QString("hello"), clock.nowMs()}));
    wait(a.readMessage());
    EXPECT_EQ(atA, QStringList({"hello"}));
}

TEST_F(ClientTest, guardsKeepOneRunAtATime)
{
    ZoltbakClientServiceImpl a(configA);
    QList<ZoltbakDataLine> lines;
    for (int i = 0; i < 3000; ++i)
        lines.append({std::nullopt, QString("{\"row\":%1}").arg(i)});
    wait(a.addBackupDataList(lines));
    wait(a.uploadAllData(false));

    ZoltbakClientServiceImpl b(configB);
    auto receiver = std::make_shared<RecordingReceiver>();
    b.addDataReceiver(receiver);
    // The reload is held at its first listing, so it still runs when the download comes.
    QPromise<void> gate;
    gate.start();
    storage->listGate = gate.future();
    // A QCoro task runs eagerly until it first suspends, so the reload is already under way when
    // the download is called.
    auto reload = b.reloadAllData();
    wait(b.downloadAllData()); // returns at once while the reload runs
    EXPECT_EQ(receiver->ends, 0);
    gate.finish();
    storage->listGate.reset();
    wait(std::move(reload));
    // The single end comes from the reload. A download that had queued behind it instead of
    // returning would have made it two.
    EXPECT_EQ(receiver->ends, 1);

    // Two overlapping uploads send each file once.
    wait(a.addBackupDataList(lines));
    // Taken after the lines are added, so the difference belongs to the two overlapping uploads
    // alone.
    const int uploads = storage->uploads;
    auto first = a.uploadAllData(false);
    auto second = a.uploadAllData(false);
    wait(std::move(first));
    wait(std::move(second));
    EXPECT_EQ(storage->uploads, uploads + 1);
}

TEST_F(ClientTest, failuresAreLoggedPassedOnAndTheFlagIsCleared)
{
    // A copy, so configA keeps its storage. The copy still shares loggerA, which is where the
    // logged errors are counted.
    ZoltbakConfig none = configA;
    none.storage.reset();
    none.storageType.reset();
    ZoltbakClientServiceImpl client(none);
    // The second round proves the running flag is cleared on failure: had it stayed set, the call
    // would return at once, as in the guard test, and reach ADD_FAILURE.
    for (int i = 0; i < 2; ++i) {
        try {
            wait(client.downloadAllData());
            ADD_FAILURE() << "a download without storage read as done";
        } catch (const BackupError &e) {
            EXPECT_EQ(e.message(), QString("数据下载失败: storage is null"));
        }
    }
    EXPECT_EQ(loggerA->errors.count("[BackupService] 数据下载失败: storage is null"), 2);
    wait(client.mergeHistoryData()); // empty index: nothing to do
    EXPECT_THROW(client.getRemoteAssetsPath("a.png"), BackupError);
    ZoltbakConfig empty = configA;
    empty.secretKey = "";
    EXPECT_FALSE(ZoltbakClientServiceImpl(empty).isSecretClient());
}

TEST_F(ClientTest, deviceRecordNamesTheRealPlatform)
{
    qputenv("COMPUTERNAME", "");
    qputenv("USERNAME", "alice");
    ZoltbakDeviceServiceImpl devices(configA);
    ASSERT_TRUE(wait(devices.uploadDeviceInfo()));
    const base::Json record = base::parseJson(
        readAll(dir.filePath("storage/tavrio/public/devices/dev-a/device_info.json")));
    QStringList keys;
    for (auto it = record.begin(); it != record.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    // This order is not alphabetical, so the check pins the order in which the keys are written as
    // well as their set, and needs base::Json to keep it.
    EXPECT_EQ(keys, QStringList({"deviceId", "platform", "model", "osVersion", "deviceName", "updateTimestamp"}));
#if defined(Q_OS_LINUX)
    EXPECT_EQ(record["platform"], "linux");
#endif
    EXPECT_NE(record["model"], "windows");
    EXPECT_EQ(record["deviceName"], "alice");
    EXPECT_EQ(record["updateTimestamp"], clock.nowMs());
    EXPECT_FALSE(QFile::exists(configA.getLocalDeviceRootPath() + "/temp_device_info.json"));
    // A newly built service that has uploaded nothing still finds the record, so the cache cannot
    // live only in the object that did the upload.
    EXPECT_EQ(ZoltbakDeviceServiceImpl(configA).deviceInfoCache().value("dev-a").deviceName, QString("alice"));
    // The environment belongs to the whole process, so the variables are taken out again for the
    // tests that follow.
    qunsetenv("USERNAME");
    qunsetenv("COMPUTERNAME");

    ZoltbakConfig none = configA;
    none.storage.reset();
    none.storageType.reset();
    // Without storage this upload reports false, whereas the client's download throws.
    EXPECT_FALSE(wait(ZoltbakDeviceServiceImpl(none).uploadDeviceInfo()));
}

// The app can drop a space's services while a device record is on its way up.
// The upload is held at its start, so the service goes while it is under way
// however fast the storage answers.
TEST_F(ClientTest, aDeviceRecordUploadOutlivingItsServiceEndsWithoutIt)
{
    QPromise<void> gate;
    gate.start();
    storage->uploadGate = gate.future();
    auto devices = std::make_unique<ZoltbakDeviceServiceImpl>(configA);
    QCoro::Task<bool> upload = devices->uploadDeviceInfo();
    // The task is suspended at the gate here. Once resumed it must finish without touching members
    // of the service, which no longer exist.
    devices.reset();
    gate.finish();
    // False does not mean that nothing was sent: the record still reaches the storage, and the
    // temporary local file is still removed.
    EXPECT_FALSE(wait(std::move(upload)));
    EXPECT_TRUE(QFile::exists(dir.filePath("storage/tavrio/public/devices/dev-a/device_info.json")));
    EXPECT_FALSE(QFile::exists(configA.getLocalDeviceRootPath() + "/temp_device_info.json"));
}

TEST_F(ClientTest, publicAssetsUploadOnceAndDownloadChecked)
{
    ZoltbakFileServiceImpl a(configA);
    writeAll(dir.filePath("pic.png"), QByteArray(5000, 'p'));
    const ZoltbakAssetUpload first = wait(a.uploadFile(dir.filePath("pic.png")));
    const QString remote = first.remote;
    EXPECT_EQ(remote, "tavrio/public/assets/pic.png");
    EXPECT_TRUE(first.sent);
    const int uploads = storage->uploads;
    const ZoltbakAssetUpload again = wait(a.uploadFile(dir.filePath("pic.png")));
    EXPECT_EQ(again.remote, remote);
    EXPECT_FALSE(again.sent);
    EXPECT_EQ(storage->uploads, uploads) << "unchanged asset is not sent again";

    ZoltbakFileServiceImpl b(configB);
    const QString local = wait(b.downloadFile(remote));
    EXPECT_EQ(local, configB.getLocalFileSavePath("pic.png"));
    EXPECT_EQ(readAll(local), QByteArray(5000, 'p'));
    const int calls = storage->calls;
    EXPECT_EQ(wait(b.downloadFile(remote)), local);
    // Counts calls rather than uploads: the repeated download is answered from the local file
    // without even fetching the digest from storage.
    EXPECT_EQ(storage->calls, calls) << "present with a matching digest";

    writeAll(dir.filePath("storage/tavrio/public/assets/bad.bin"), "content");
    // 64 hex digits have the shape of a SHA-256 digest, so it is the comparison that fails. The 7
    // bytes in the expected message are the length of "content".
    writeAll(dir.filePath("storage/tavrio/public/assets/bad.bin.sha256"), QByteArray(64, 'a'));
    try {
        wait(b.downloadFile("tavrio/public/assets/bad.bin"));
        ADD_FAILURE();
    } catch (const BackupError &e) {
        EXPECT_EQ(e.message(), "内容与校验值不符（文件不完整或已损坏，下载了 7 字节）");
    }
    // Neither the file nor its digest may stay behind, or a later download could take the bad file
    // for one already present.
    EXPECT_FALSE(QFile::exists(configB.getLocalFileSavePath("bad.bin")));
    EXPECT_FALSE(QFile::exists(configB.getLocalFileSavePath("bad.bin") + ".sha256"));
    // The last part of the path becomes the local file name, so a parent reference or a missing
    // name has to be refused.
    for (const char *bad : {"tavrio/public/assets/..", "tavrio/public/assets/"})
        EXPECT_THROW(wait(b.downloadFile(bad)), BackupError) << bad;
}

TEST_F(ClientTest, privateAssetsTravelEncrypted)
{
    // Both devices need the same private settings for b to read what a wrote. Of the two values,
    // only secretKey shows up in the remote path.
    for (ZoltbakConfig *c : {&configA, &configB}) {
        c->isPrivate = true;
        c->secretKey = "key-1";
        c->secret = "secret";
    }
    ZoltbakFileServiceImpl a(configA);
    writeAll(dir.filePath("doc.pdf"), QByteArray(70000, 'd'));
    const QString remote = wait(a.uploadFile(dir.filePath("doc.pdf"))).remote;
    EXPECT_EQ(remote, "tavrio/private/key-1/assets/doc.pdf.enc");
    EXPECT_TRUE(QDir(configA.getLocalSecretAssetPath()).entryList(QDir::Files).isEmpty());
    const QString stored = dir.filePath("storage/" + remote);
    // The digest covers the encrypted object as stored, so it can be checked before anything is
    // decrypted.
    EXPECT_EQ(QString::fromLatin1(readAll(stored + ".sha256")), Sha256Util::sha256File(stored));

    ZoltbakFileServiceImpl b(configB);
    const QString local = wait(b.downloadFile(remote));
    EXPECT_TRUE(local.endsWith("/assets/doc.pdf"));
    EXPECT_EQ(readAll(local), QByteArray(70000, 'd'));
    EXPECT_FALSE(QFile::exists(local + ".enc"));
}

// A storage that lost what this device wrote reads failed where this device's
// own records say something should be, and the next upload writes it again:
// its record, its blocks from their local copies, its index and its lock. A
// block it holds no copy of leaves its index, so nobody fails on it for good.
TEST_F(ClientTest, aStorageThatLostThisDevicesDataReadsFailedAndIsGivenItAgain)
{
    const struct
    {
        const char *name;
        bool answers404; // WebDAV's answer for a folder that is not there; S3 lists nothing
    } cases[] = {{"lists nothing", false}, {"answers 404", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from nothing. Files or an index instance left by the first would let
        // the second pass or fail for the wrong reason.
        QDir(dir.filePath("storage")).removeRecursively();
        for (const char *id : {"dev-a", "dev-c"})
            QDir(dir.filePath(id)).removeRecursively();
        ZoltbakBlockIndexesService::resetForTesting();
        ZoltbakClientServiceImpl a(configA);
        wait(a.uploadDeviceInfo());
        QList<ZoltbakDataLine> lines;
        // Different hours put the two lines into separate blocks, so one can be lost while the
        // other survives.
        for (int hour : {7, 8})
            lines.append(
                {QDateTime(QDate(2024, 5, 6), QTime(hour, 0), clock.zone()), QString(R"({"hour":%1})").arg(hour)});
        wait(a.addBackupDataList(lines));
        wait(a.uploadAllData(false));
        // The copy of the hour 7 block is gone from this device too.
        QString copyOf7;
        for (const QString &path : wait(ZoltbakBlockIndexesService::getInstance(configA)->getIndexes()).keys()) {
            // A local copy is named by the SHA-256 of its remote path, so the index key leads
            // straight to the file.
            if (path.contains("/2024-05-06/7/"))
                copyOf7 = configA.getLocalBlockSaveDir() + "/" + Sha256Util::sha256(path);
        }
        // Also proves that the loop found the block and that the upload had kept a local copy of
        // it.
        ASSERT_TRUE(QFile::remove(copyOf7));

        QDir(dir.filePath("storage/tavrio")).removeRecursively();
        if (c.answers404)
            storage->notFound = {configA.getRemoteDeviceRootPath(), configA.getRemoteBlockIndexDir()};
        const QString lost = "（存储中已没有本设备写入的数据，下次同步时重新写入）";
        const QString messages = failureOf(a.readMessage());
        EXPECT_TRUE(messages.startsWith("消息读取失败: 设备列表无法读取：") && messages.endsWith(lost))
            << messages.toStdString();
        const QString blocks = failureOf(a.downloadAllData());
        EXPECT_TRUE(blocks.startsWith("数据下载失败: 索引列表无法读取：") && blocks.endsWith(lost))
            << blocks.toStdString();

        // The simulated 404 ends here, so the following upload and reads meet the folder as it
        // really is.
        storage->notFound.clear();
        // No line was added since the last upload, so everything written now is a repair.
        wait(a.uploadAllData(false));
        const QString tree = dir.filePath("storage/tavrio/public/");
        for (const QString &object :
             {"devices/dev-a/device_info.json", "indexes/data/dev-a", "messages/dev-a/msg.lock"})
            EXPECT_TRUE(QFile::exists(tree + object)) << object.toStdString();
        // The hour 7 block has neither a stored object nor a local copy and counts as lost; hour 8
        // is restored from its copy.
        EXPECT_EQ(a.dataService().lostBlocks(), 1);
        EXPECT_EQ(failureOf(a.readMessage()), QString());
        EXPECT_EQ(failureOf(a.downloadAllData()), QString());

        // Another device reads all that could be given again.
        ZoltbakConfig configC = fileConfig("dev-c", dir.filePath("dev-c"), dir.filePath("storage"), &clock);
        configC.storage = storage;
        ZoltbakClientServiceImpl other(configC);
        auto receiver = std::make_shared<RecordingReceiver>();
        other.addDataReceiver(receiver);
        wait(other.downloadAllData());
        EXPECT_EQ(receiver->lines(), QStringList({R"({"hour":8})"}));
    }
}
