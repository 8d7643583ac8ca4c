/*
 * Exercises block backup end to end, from rows appended to hourly local files through upload,
 * checksum and index to the receivers of a second device. Two devices with separate local folders
 * share one storage folder inside a temporary directory, under a clock that moves only when a test
 * moves it. Many tests let one device upload, then damage or rewrite files in the storage and
 * check what the other hands over, returns as its failure and logs. The shared index instances are
 * reset around each test so that none sees another's entries.
 */
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"
#include "backup/src/service/data/zoltbak_block_file_upload_cache_impl.h"
#include "backup/src/service/index/zoltbak_block_indexes_service.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_utils.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/index_util.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "backup/tests/test_support.h"
#include "base/json_util.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace backup;
using namespace backup::test;
using base::test::wait;

namespace {

// Paths are relative to the root and sorted, because QDirIterator promises no order. Block file
// names begin with the date and a two-digit hour, so index 0 is the earliest hour, which several
// tests rely on.
QStringList filesUnder(const QString &root, const QString &suffix = {})
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (suffix.isEmpty() || path.endsWith(suffix))
            files.append(QDir(root).relativeFilePath(path));
    }
    files.sort();
    return files;
}

// The same arguments give the same rows, so tests call this again to build what they expect:
// rows(2)[1].line is {"uuid":"row-1","n":1}. Without a time, a row falls into the hour the clock
// shows.
QList<ZoltbakDataLine> rows(int count, const QString &prefix = "row", std::optional<QDateTime> time = std::nullopt)
{
    QList<ZoltbakDataLine> lines;
    for (int i = 0; i < count; ++i)
        lines.append({time, QString(R"({"uuid":"%1-%2","n":%2})").arg(prefix).arg(i)});
    return lines;
}

} // namespace

// Both configs name the same storage root, which is how one device's uploads reach the other, but
// each has its own local root and logger. They hold the address of the fixture's clock, so a test
// can move time after its services are built.
class BlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Index instances outlive the service that asked for them. Resetting here and in TearDown
        // keeps an instance tied to a deleted temporary folder from serving the next test.
        ZoltbakBlockIndexesService::resetForTesting();
        clock.setMs(localMs(clock, 2024, 5, 6, 9, 30));
        loggerA = std::make_shared<RecordingLogger>();
        loggerB = std::make_shared<RecordingLogger>();
        configA = fileConfig("dev-a", dir.filePath("a"), storageRoot(), &clock, loggerA);
        configB = fileConfig("dev-b", dir.filePath("b"), storageRoot(), &clock, loggerB);
    }
    void TearDown() override { ZoltbakBlockIndexesService::resetForTesting(); }

    QString storageRoot() const { return dir.filePath("storage"); }
    // Passing no secret sets only the key id: data then goes under the private root but is not
    // encrypted.
    void makePrivate(const std::optional<QString> &secret)
    {
        for (ZoltbakConfig *c : {&configA, &configB}) {
            c->isPrivate = true;
            c->secretKey = "key-1";
            c->secret = secret;
        }
    }
    QString cacheJson(const ZoltbakConfig &config) const
    {
        return QString::fromUtf8(readAll(config.getLocalPublicBlockDir() + "/block_file_cache.json"));
    }

    QTemporaryDir dir;
    // The zone is fixed at UTC+8, so the hours in file and folder names do not depend on the
    // machine's own zone.
    base::FixedClock clock{0, QTimeZone(8 * 3600)};
    std::shared_ptr<RecordingLogger> loggerA, loggerB;
    ZoltbakConfig configA, configB;
};

TEST_F(BlockTest, appendsGroupLinesPerHourFile)
{
    ZoltbakBlockDataServiceImpl service(configA);
    wait(service.addBackupDataList({}));
    // An empty list must leave no trace, not even a cache file.
    EXPECT_FALSE(QFile::exists(configA.getLocalPublicBlockDir() + "/block_file_cache.json"));

    const QDateTime nine = configA.localDateTime(2024, 5, 6, 9).addSecs(60);
    const QDateTime ten = configA.localDateTime(2024, 5, 6, 10).addSecs(60);
    // The two rows for nine o'clock are not adjacent, yet they must end up in one file in the
    // order given.
    wait(service.addBackupDataList({{nine, "a"}, {ten, "b"}, {nine, "c"}}));
    wait(service.addBackupDataList({{std::nullopt, "d"}})); // now is 09:30
    const QStringList files = filesUnder(configA.getLocalPublicBlockDir(), ".txt");
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[0].startsWith("2024-05-06-09-"));
    // Rows are joined by line breaks with none after the last. The later call has to put a break
    // before "d", or the file would end in "cd".
    EXPECT_EQ(readAll(configA.getLocalPublicBlockDir() + "/" + files[0]), "a\nc\nd");
    EXPECT_EQ(readAll(configA.getLocalPublicBlockDir() + "/" + files[1]), "b");
    const base::Json cache = base::parseJson(cacheJson(configA));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.begin().key(), "2024-05-06-09");
    EXPECT_EQ(cacheJson(configA).count(' '), 0) << "compact JSON";
}

// Passing true asks for finished hours only, passing false for all files. The nine o'clock file is
// not yet offered at 10:00:00 sharp, but is one second later, while the file for ten stays back
// because its hour is still running.
TEST_F(BlockTest, finishedHoursBecomeEligibleOnlyAfterTheirHour)
{
    ZoltbakBlockDataServiceImpl service(configA);
    wait(service.addBackupDataList(rows(1, "nine", configA.localDateTime(2024, 5, 6, 9))));
    wait(service.addBackupDataList(rows(1, "ten", configA.localDateTime(2024, 5, 6, 10))));
    auto &cache = service.blockFileUploadCache();
    clock.setMs(localMs(clock, 2024, 5, 6, 10, 0, 0));
    EXPECT_EQ(wait(cache.getUploadFiles(true)).size(), 0);
    clock.advanceMs(1000);
    const QStringList finished = wait(cache.getUploadFiles(true));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(FileUtils::getFileName(finished[0]).startsWith("2024-05-06-09-"));
    EXPECT_EQ(wait(cache.getUploadFiles(false)).size(), 2);
}

TEST_F(BlockTest, uploadedBlockIsGzipWithChecksumAndIndexEntry)
{
    ZoltbakBlockDataServiceImpl service(configA);
    wait(service.addBackupDataList(rows(3)));
    const QString localFile = configA.getLocalPublicBlockDir() + "/"
                              + filesUnder(configA.getLocalPublicBlockDir(), ".txt")[0];
    // The local name is "2024-05-06-09-", 14 characters, then the uuid and ".txt". Cutting both
    // ends leaves the uuid that also names the remote object.
    const QString uuid = FileUtils::getFileName(localFile).mid(14).chopped(4);
    wait(service.uploadBlockData(false));

    // The remote hour folder has no leading zero: 9 here, against 09 in the local file name.
    const QString remote = "tavrio/public/data/2024-05-06/9/" + uuid + ".gz";
    const QString object = storageRoot() + "/" + remote;
    ASSERT_TRUE(QFile::exists(object));
    // Reads the object with an outside program, so an error shared by our own compressing and
    // decompressing code could not hide. The check is skipped where the tool is not installed.
    if (hasTool("zcat")) {
        EXPECT_EQ(runTool("zcat", {object}),
                  rows(3)[0].line.toUtf8() + "\n" + rows(3)[1].line.toUtf8() + "\n" + rows(3)[2].line.toUtf8());
    }
    const QByteArray sidecar = readAll(object + ".sha256");
    EXPECT_EQ(sidecar.size(), 64);
    if (hasTool("sha256sum")) {
        // sha256sum prints the digest first and the file name after it, hence the cut to 64
        // characters.
        EXPECT_EQ(runTool("sha256sum", {object}).left(64), sidecar);
    }
    const QString index = QString::fromUtf8(
        GZipUtil::decompressBytes(readAll(storageRoot() + "/tavrio/public/indexes/data/dev-a")));
    // The index names the digest of the compressed object as stored, not of the rows in it, so it
    // equals the sidecar's content.
    EXPECT_EQ(index, QString::fromLatin1(sidecar) + " " + remote + "\n");
    EXPECT_EQ(QString::fromUtf8(readAll(configA.getLocalBlockIndexPath())), index);
    EXPECT_FALSE(QFile::exists(localFile));
    // The temporaries are gone; what was sent stays as the block's local copy.
    const QString copy = Sha256Util::sha256(remote);
    // The local copy is named by the hash of its remote path, which turns a path with folders into
    // one flat file name.
    QStringList kept = filesUnder(configA.getLocalBlockSaveDir());
    kept.sort();
    EXPECT_EQ(kept, QStringList({copy, copy + ".sha256"}));
    EXPECT_EQ(readAll(configA.getLocalBlockSaveDir() + "/" + copy), readAll(object));
}

TEST_F(BlockTest, encryptionFollowsTheKeys)
{
    makePrivate(std::nullopt); // key id without secret: plain gzip under the private root
    {
        ZoltbakBlockDataServiceImpl service(configA);
        wait(service.addBackupDataList(rows(2)));
        wait(service.uploadBlockData(false));
        const QStringList objects = filesUnder(storageRoot() + "/tavrio/private/key-1/data", ".gz");
        ASSERT_EQ(objects.size(), 1);
        EXPECT_NO_THROW(GZipUtil::decompressBytes(readAll(storageRoot() + "/tavrio/private/key-1/data/" + objects[0])));
    }
    // The second half must start from nothing: the first block left in the storage would make the
    // object count 2, and the shared index instance would still list it.
    QDir(storageRoot()).removeRecursively();
    QDir(dir.filePath("a")).removeRecursively();
    ZoltbakBlockIndexesService::resetForTesting();
    makePrivate(QString("secret"));
    ZoltbakBlockDataServiceImpl service(configA);
    wait(service.addBackupDataList(rows(2)));
    wait(service.uploadBlockData(false));
    const QString base = storageRoot() + "/tavrio/private/key-1/data/";
    const QStringList objects = filesUnder(base, ".gz");
    ASSERT_EQ(objects.size(), 1);
    const QString object = base + objects[0];
    // The sidecar covers the encrypted bytes, so a device can check an object before it decrypts
    // it.
    EXPECT_EQ(QString::fromLatin1(readAll(object + ".sha256")), Sha256Util::sha256File(object));
    // Blocks are compressed first and encrypted second. Reading therefore has to decrypt first,
    // and gunzipping the raw object must fail.
    EXPECT_THROW(GZipUtil::decompressBytes(readAll(object)), BackupError);
    ZoltbakCryptUtil("key-1", "secret").decryptFile(object, dir.filePath("dec.gz"));
    EXPECT_EQ(GZipUtil::decompressBytes(readAll(dir.filePath("dec.gz"))),
              (rows(2)[0].line + "\n" + rows(2)[1].line).toUtf8());
}

TEST_F(BlockTest, secondDeviceReceivesRowsInBatchesOf500)
{
    ZoltbakBlockDataServiceImpl a(configA);
    wait(a.addBackupDataList(rows(1200)));
    // Another hour means another block, and batches do not span blocks: 1200 rows give 500, 500
    // and 200, the other block a single batch of 500.
    wait(a.addBackupDataList(rows(500, "other", configA.localDateTime(2024, 5, 6, 8))));
    wait(a.uploadBlockData(false));

    ZoltbakBlockDataServiceImpl b(configB);
    auto receiver = std::make_shared<RecordingReceiver>();
    wait(b.downloadAllData({receiver}));
    QList<int> sizes = receiver->batchSizes;
    // Sorted because the test does not depend on which block arrives first.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, QList<int>({200, 500, 500, 500}));
    // The end is signalled once for each block, not for each batch.
    EXPECT_EQ(receiver->ends, 2);
    EXPECT_EQ(receiver->lines().size(), 1700);
    EXPECT_TRUE(receiver->lines().contains(rows(1200)[1199].line));

    // Nothing changed remotely: nothing is handed over again.
    auto again = std::make_shared<RecordingReceiver>();
    wait(b.downloadAllData({again}));
    EXPECT_EQ(again->ends, 0);
    // A reload hands everything over again.
    wait(b.reloadAllData({again}));
    EXPECT_EQ(again->lines().size(), 1700);
    EXPECT_TRUE(loggerB->errors.isEmpty()) << loggerB->errors.join('\n').toStdString();
}

// Both receivers must see the same 1200 rows in the same order, although the last one is handed
// its batches in a different way.
TEST_F(BlockTest, theLastReceiverTakesEachBatchItself)
{
    ZoltbakBlockDataServiceImpl a(configA);
    wait(a.addBackupDataList(rows(1200)));
    wait(a.uploadBlockData(false));

    ZoltbakBlockDataServiceImpl b(configB);
    auto first = std::make_shared<RecordingReceiver>();
    auto last = std::make_shared<RecordingReceiver>();
    wait(b.downloadAllData({first, last}));
    EXPECT_EQ(first->lines(), last->lines());
    EXPECT_EQ(last->lines().size(), 1200);
    // Nothing of the engine keeps the last receiver's lines alive while it works on them.
    EXPECT_EQ(last->soleOwner, QList<bool>(last->batches.size(), true));
}

// Both devices hold the same key id and secret, so the rows must survive compression, encryption,
// index lookup and decryption unchanged in number.
TEST_F(BlockTest, encryptedBlocksTravelBetweenDevices)
{
    makePrivate(QString("secret"));
    ZoltbakBlockDataServiceImpl a(configA);
    wait(a.addBackupDataList(rows(10)));
    wait(a.uploadBlockData(false));
    ZoltbakBlockDataServiceImpl b(configB);
    auto receiver = std::make_shared<RecordingReceiver>();
    wait(b.downloadAllData({receiver}));
    EXPECT_EQ(receiver->lines().size(), 10);
}

TEST_F(BlockTest, badBlocksAreNotHandedOver)
{
    ZoltbakBlockDataServiceImpl a(configA);
    wait(a.addBackupDataList(rows(5)));
    wait(a.uploadBlockData(false));
    const QString base = storageRoot() + "/tavrio/public/data/2024-05-06/9/";
    const QString object = base + filesUnder(base, ".gz")[0];
    const QByteArray good = readAll(object);

    struct Case
    {
        const char *name;
        std::function<void()> damage;
        const char *error;
    };
    // The first case alters the object while its sidecar stays valid. The second adds one byte to
    // the sidecar, which makes 65 where exactly 64 hex digits are expected. The third removes the
    // sidecar altogether.
    const Case cases[] = {
        {"object differs from its checksum", [&] { writeAll(object, good + "x"); }, "内容与校验值不符"},
        {"sidecar with a line break", [&] { writeAll(object + ".sha256", readAll(object + ".sha256") + "\n"); },
         "校验文件的内容不是有效的校验值"},
        {"sidecar missing", [&] { QFile::remove(object + ".sha256"); }, "校验文件不存在（404）"},
    };
    const QByteArray goodSidecar = readAll(object + ".sha256");
    for (const Case &c : cases) {
        // Each case starts from an intact object and sidecar; otherwise the damage of the case
        // before would still be there and could cause the failure instead.
        writeAll(object, good);
        writeAll(object + ".sha256", goodSidecar);
        c.damage();
        auto logger = std::make_shared<RecordingLogger>();
        ZoltbakConfig config = configB;
        config.logger = logger;
        // Its own local folder makes each case a first download, with nothing remembered from
        // earlier cases.
        config.localRoot = dir.filePath(QString("b-") + c.name);
        ZoltbakBlockDataServiceImpl b(config);
        auto receiver = std::make_shared<RecordingReceiver>();
        // The run does not read as done while the block stayed behind.
        const QString failure = failureOf(b.downloadAllData({receiver}));
        // The message has to name the block's file, so that the person can tell which one stayed
        // behind.
        EXPECT_TRUE(failure.startsWith("数据文件 ") && failure.contains(".gz："))
            << c.name << ": " << failure.toStdString();
        EXPECT_TRUE(failure.contains(c.error)) << c.name << ": " << failure.toStdString();
        EXPECT_EQ(receiver->ends, 0) << c.name;
        EXPECT_TRUE(receiver->lines().isEmpty()) << c.name;
        EXPECT_TRUE(logger->hasError(c.error)) << c.name << ": " << logger->errors.join('\n').toStdString();
    }
    EXPECT_TRUE(QFile::exists(object)) << "nothing remote is deleted";
}

TEST_F(BlockTest, wrongKeyAndTruncatedEncryptedBlocksFail)
{
    makePrivate(QString("secret"));
    ZoltbakBlockDataServiceImpl a(configA);
    wait(a.addBackupDataList(rows(50)));
    wait(a.uploadBlockData(false));

    // The key id stays the same, so this device still finds the objects under the same private
    // root and only the derived key differs.
    ZoltbakConfig wrong = configB;
    wrong.secret = "not the secret";
    auto receiver = std::make_shared<RecordingReceiver>();
    {
        ZoltbakBlockDataServiceImpl b(wrong);
        EXPECT_FALSE(failureOf(b.downloadAllData({receiver})).isEmpty());
    }
    EXPECT_EQ(receiver->ends, 0);
    // The copied config shares its logger with configB, so the failure shows up here. It is
    // cleared before the second half, which must log an error of its own.
    EXPECT_FALSE(loggerB->errors.isEmpty());

    // Cut the object and re-sign it, so only the record format can catch it.
    const QString base = storageRoot() + "/tavrio/private/key-1/data/2024-05-06/9/";
    const QString object = base + filesUnder(base, ".gz")[0];
    // The file is one record: a 4-byte length L and L bytes. Cutting 7 leaves L - 3 bytes, less
    // than L, which gives the invalid length error expected below. Cutting 4 or fewer would leave
    // at least L bytes and end in the incomplete data error instead.
    writeAll(object, readAll(object).chopped(7));
    const QString digest = Sha256Util::sha256File(object);
    writeAll(object + ".sha256", digest.toLatin1());
    const QString indexPath = storageRoot() + "/tavrio/private/key-1/indexes/data/dev-a";
    QString index = QString::fromUtf8(GZipUtil::decompressBytes(readAll(indexPath)));
    // Replaces only the 64 digits of the checksum and keeps the blank, the path and the line
    // break. With the index left as it was, the mismatch with the new digest could be what stops
    // the block.
    index = digest + index.mid(64);
    writeAll(indexPath, GZipUtil::compressBytes(index.toUtf8()));
    loggerB->errors.clear();
    ZoltbakBlockDataServiceImpl b(configB);
    EXPECT_TRUE(failureOf(b.downloadAllData({receiver})).contains("无效的块长度: "));
    EXPECT_EQ(receiver->ends, 0);
    EXPECT_TRUE(loggerB->hasError("无效的块长度: ")) << loggerB->errors.join('\n').toStdString();
}

TEST_F(BlockTest, indexWithGarbageLinesKeepsTheGoodEntries)
{
    ZoltbakBlockDataServiceImpl a(configA);
    wait(a.addBackupDataList(rows(4)));
    wait(a.uploadBlockData(false));
    const QString indexPath = storageRoot() + "/tavrio/public/indexes/data/dev-a";
    const QString index = QString::fromUtf8(GZipUtil::decompressBytes(readAll(indexPath)));
    writeAll(indexPath, GZipUtil::compressBytes(("garbage\n\n" + index + "zz tavrio/public/data/nope.gz\n").toUtf8()));
    writeAll(storageRoot() + "/tavrio/public/indexes/data/broken", "not gzip");

    ZoltbakBlockDataServiceImpl b(configB);
    auto receiver = std::make_shared<RecordingReceiver>();
    // The good entries arrive; the run still names what it could not read,
    // the index's lines that are no entry among it.
    const QString failure = failureOf(b.downloadAllData({receiver}));
    // The two files are the index of dev-a with its bad lines and the index named broken, which is
    // not gzip at all.
    EXPECT_TRUE(failure.endsWith("（共 2 个文件未能读取）")) << failure.toStdString();
    EXPECT_TRUE(loggerB->hasError("设备索引中有无法读取的行: tavrio/public/indexes/data/dev-a, 第 1 行无法读取"
                                  "（不是有效的索引行），共 2 行无法读取"))
        << loggerB->errors.join('\n').toStdString();
    EXPECT_EQ(receiver->lines().size(), 4);
    EXPECT_TRUE(loggerB->hasError("读取设备索引失败，本次跳过: tavrio/public/indexes/data/broken"));
}

// A cut index of one device is skipped for the run; every other device's blocks are still read.
TEST_F(BlockTest, truncatedIndexSkipsOnlyItsDevice)
{
    placeDeviceBlocks(storageRoot(), "aaa", {GZipUtil::compressBytes(R"({"uuid":"x"})")});
    const QString cutPath = storageRoot() + "/tavrio/public/indexes/data/aaa";
    const QByteArray whole = readAll(cutPath);
    // A gzip stream ends in 8 bytes of checksum and length. Cutting 9 also takes the last byte of
    // the compressed data, so the stream itself is incomplete.
    writeAll(cutPath, whole.left(whole.size() - 9));
    placeDeviceBlocks(storageRoot(), "zzz", {GZipUtil::compressBytes(R"({"uuid":"z"})")});
    ZoltbakBlockDataServiceImpl b(configB);
    // The second pass shows that the cut index is tried and reported again, while the other
    // device's block, already handed over, is not repeated; hence the empty list.
    for (int pass = 0; pass < 2; ++pass) {
        auto receiver = std::make_shared<RecordingReceiver>();
        loggerB->errors.clear();
        EXPECT_TRUE(failureOf(b.downloadAllData({receiver})).startsWith("设备 aaa 的索引：压缩数据不完整")) << pass;
        EXPECT_EQ(receiver->lines(), pass == 0 ? QStringList({R"({"uuid":"z"})"}) : QStringList()) << pass;
        EXPECT_TRUE(
            loggerB->hasError("读取设备索引失败，本次跳过: tavrio/public/indexes/data/aaa, 错误: 压缩数据不完整"))
            << loggerB->errors.join('\n').toStdString();
    }
    writeAll(cutPath, whole);
    auto receiver = std::make_shared<RecordingReceiver>();
    wait(b.downloadAllData({receiver}));
    EXPECT_EQ(receiver->lines(), QStringList({R"({"uuid":"x"})"})) << "read again once repaired";
}

// Big rows go over in smaller batches, so a batch never holds 500 rows of megabytes.
TEST_F(BlockTest, batchesOfBigLinesAreBoundedBySize)
{
    const QByteArray line = "{\"a\":\"" + QByteArray(1 << 20, 'a') + "\"}\n";
    placeDeviceBlocks(storageRoot(), "big", {test::gzipRepeated({}, line, 10)});
    ZoltbakBlockDataServiceImpl b(configB);
    auto receiver = std::make_shared<RecordingReceiver>();
    wait(b.downloadAllData({receiver}));
    // Ten rows are far from the limit of 500, so only their size can split them. Each line has
    // 1048584 bytes without its line break, and eight of them come to 8388672, just over 8 MiB.
    EXPECT_EQ(receiver->batchSizes, QList<int>({8, 2}));
    EXPECT_TRUE(loggerB->errors.isEmpty()) << loggerB->errors.join('\n').toStdString();
}

// Bad lines are left out and logged; the good ones arrive, the block reads
// as not read naming its first bad line, and it is not fetched again until it changes.
TEST_F(BlockTest, badLinesFailTheBlockWhoseGoodLinesStillArrive)
{
    // The second good line starts with a blank, and it has to arrive with that blank: lines are
    // checked as JSON but handed over unchanged.
    const QByteArray good1 = R"({"uuid":"g1"})";
    const QByteArray good2 = R"( {"uuid":"g2","n":[1,2]})";
    const QByteArray text = good1 + "\n{\"uuid\":\n[1,2]\n\n\xff\xfe\n" + good2;
    // A 20 MiB line after the good ones, built compressed.
    const QByteArray longLine = test::gzipRepeated(text + "\n{\"a\":\"", QByteArray(1 << 20, 'a'), 20, "\"}\n" + good1);
    placeDeviceBlocks(storageRoot(), "evil", {longLine});
    // The wrapper counts downloads, which lets the end of the test show that the second run
    // repeats the failure without fetching the block again.
    auto counting = std::make_shared<CountingStorage>(std::make_shared<FileStorageClient>(storageRoot()));
    configB.storage = counting;
    ZoltbakBlockDataServiceImpl b(configB);
    auto receiver = std::make_shared<RecordingReceiver>();
    const QString reason = "数据文件 evil-0.gz：第 2 行无法读取（不是 JSON 对象），共 4 行无法读取";
    EXPECT_EQ(failureOf(b.downloadAllData({receiver})), reason);
    EXPECT_EQ(receiver->lines(), QStringList({good1, "", good2, good1}));
    EXPECT_EQ(receiver->ends, 1);
    const QString prefix = "跳过无效的数据行: tavrio/public/data/2024-05-06/9/evil-0.gz 第 ";
    // The long line measures 20 times 1048576 bytes plus 8 for the JSON around them, 20971528 in
    // all and above the limit of 16777216.
    for (const QString &line : {"2 行, 错误: 不是 JSON 对象", "3 行, 错误: 不是 JSON 对象",
                                "5 行, 错误: UTF-8 解码失败", "7 行, 错误: 行过长: 20971528 字节，上限 16777216 字节"})
        EXPECT_TRUE(loggerB->hasError(prefix + line)) << line.toStdString() << "\n"
                                                      << loggerB->errors.join('\n').toStdString();
    // And the block's own line, naming why it is not read.
    EXPECT_EQ(loggerB->errors.size(), 5);
    const int downloads = counting->downloads;
    auto again = std::make_shared<RecordingReceiver>();
    EXPECT_EQ(failureOf(b.downloadAllData({again})), reason);
    EXPECT_EQ(again->ends, 0);
    EXPECT_EQ(counting->downloads, downloads);
}

TEST_F(BlockTest, failingReceiverGetsTheWholeBlockAgain)
{
    ZoltbakBlockDataServiceImpl a(configA);
    wait(a.addBackupDataList(rows(1200)));
    wait(a.uploadBlockData(false));
    ZoltbakBlockDataServiceImpl b(configB);
    auto receiver = std::make_shared<RecordingReceiver>();
    // The failure comes from the receiver, not from the data, so the block itself is intact and
    // has to be offered again in the next run.
    receiver->failOnBatch = 1;
    EXPECT_FALSE(failureOf(b.downloadAllData({receiver})).isEmpty());
    EXPECT_EQ(receiver->ends, 0);
    // The failed run must leave no text file in the folder of local copies.
    EXPECT_TRUE(filesUnder(configB.getLocalBlockSaveDir(), ".txt").isEmpty());
    auto retry = std::make_shared<RecordingReceiver>();
    wait(b.downloadAllData({retry}));
    // The batches add up to all 1200 rows: the retry starts at the first row, not at the batch
    // that failed. A receiver must therefore cope with rows it has seen before.
    EXPECT_EQ(retry->batchSizes, QList<int>({500, 500, 200}));
}

TEST_F(BlockTest, linesAppendedDuringAnUploadAreNotLost)
{
    ZoltbakBlockDataServiceImpl a(configA);
    wait(a.addBackupDataList(rows(2000, "first")));
    // Start the upload of the current hour and append while it runs.
    auto upload = a.uploadBlockData(false);
    auto append = a.addBackupDataList(rows(3, "late"));
    wait(std::move(upload));
    wait(std::move(append));
    // Takes along whatever the first upload did not include. The total of 2003 holds however the
    // two interleave, and also shows that no row was sent twice.
    wait(a.uploadBlockData(false));

    ZoltbakBlockDataServiceImpl b(configB);
    auto receiver = std::make_shared<RecordingReceiver>();
    wait(b.downloadAllData({receiver}));
    EXPECT_EQ(receiver->lines().size(), 2003);
    EXPECT_TRUE(receiver->lines().contains(rows(3, "late")[2].line));
}

TEST_F(BlockTest, failedUploadKeepsTheRemainingFiles)
{
    ZoltbakBlockDataServiceImpl a(configA);
    // Three hours give three files, uploaded from the earliest on; the test lets the middle one
    // fail.
    for (int hour : {5, 6, 7})
        wait(a.addBackupDataList(rows(1, QString::number(hour), configA.localDateTime(2024, 5, 6, hour))));
    const QStringList files = filesUnder(configA.getLocalPublicBlockDir(), ".txt");
    // A folder where the second hour's folder would go makes its upload fail.
    const QString uuid6 = files[1].mid(14).chopped(4);
    QDir().mkpath(storageRoot() + "/tavrio/public/data/2024-05-06/6/" + uuid6 + ".gz");
    EXPECT_THROW(wait(a.uploadBlockData(false)), std::exception);
    // Only the file that was uploaded is gone. The failed one and the one behind it stay on disk,
    // and the cache still offers both for the next upload.
    EXPECT_FALSE(QFile::exists(configA.getLocalPublicBlockDir() + "/" + files[0]));
    EXPECT_TRUE(QFile::exists(configA.getLocalPublicBlockDir() + "/" + files[1]));
    EXPECT_TRUE(QFile::exists(configA.getLocalPublicBlockDir() + "/" + files[2]));
    EXPECT_TRUE(loggerA->hasError("上传block文件失败: "));
    EXPECT_EQ(wait(a.blockFileUploadCache().getUploadFiles(false)).size(), 2);
}

TEST_F(BlockTest, cacheDropsEntriesOfDeletedFiles)
{
    {
        ZoltbakBlockDataServiceImpl a(configA);
        wait(a.addBackupDataList(rows(1, "x", configA.localDateTime(2024, 5, 6, 7))));
        wait(a.addBackupDataList(rows(1, "y", configA.localDateTime(2024, 5, 6, 8))));
    }
    // The first service has gone out of scope by now, so the file disappears between two runs, and
    // the next service finds a cache entry without a file.
    const QStringList files = filesUnder(configA.getLocalPublicBlockDir(), ".txt");
    QFile::remove(configA.getLocalPublicBlockDir() + "/" + files[0]);
    ZoltbakBlockDataServiceImpl again(configA);
    EXPECT_EQ(wait(again.blockFileUploadCache().getUploadFiles(false)).size(), 1);
    // The entry has to vanish from the JSON on disk as well as from the returned list.
    EXPECT_EQ(base::parseJson(cacheJson(configA)).size(), 1u);
}

TEST(IndexUtilTest, readsIndexText)
{
    const QString c1(64, 'a'), c2(64, 'b'), c3(64, 'c');
    int firstBad = 0;
    int badCount = 0;
    const auto entries = IndexUtil::readIndexMap(
        c1 + " a/b c.gz\nnoblank\n" + c2 + " x.gz\r\nABC x.gz\n" + c3 + " a/b c.gz\n", firstBad, badCount);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], qMakePair(QString("a/b c.gz"), c3));
    // Only the line feed ends a line, so a carriage return stays part of the path.
    EXPECT_EQ(entries[1], qMakePair(QString("x.gz\r"), c2));
    // A line without a blank, or whose checksum is none, is left out and counted.
    EXPECT_EQ(firstBad, 2);
    EXPECT_EQ(badCount, 2);
    EXPECT_TRUE(IndexUtil::readIndexMap("").isEmpty());
}

TEST(BlockIndexesServiceTest, localFileAndSharedInstances)
{
    ZoltbakBlockIndexesService::resetForTesting();
    QTemporaryDir dir;
    ZoltbakConfig config;
    config.id = "dev";
    config.localRoot = dir.path();
    auto service = ZoltbakBlockIndexesService::getInstance(config);
    ZoltbakConfig other = config;
    other.id = "other";
    // The two configs differ only in their id and share the local root, so they must get the same
    // instance; two of them would overwrite each other's index file.
    EXPECT_EQ(ZoltbakBlockIndexesService::getInstance(other), service);
    wait(service->addIndex("p 1", "c1"));
    wait(service->addIndex("p2", "c2"));
    // Adding a path again replaces its checksum, and removing an unknown path, as the next call
    // does, is no error.
    wait(service->addIndex("p2", "c3"));
    wait(service->removeIndex("absent"));
    wait(service->writeIndexes());
    QStringList lines = QString::fromUtf8(readAll(config.getLocalBlockIndexPath())).split('\n');
    // Each entry ends in a line break, so splitting leaves an empty last piece. The rest is sorted
    // because the order in the file is not part of what is tested.
    EXPECT_EQ(lines.takeLast(), "");
    lines.sort();
    EXPECT_EQ(lines, QStringList({"c1 p 1", "c3 p2"}));
    wait(service->uploadIndexes()); // no storage: nothing happens

    // Dropping the instance forces the next one to read the file instead of answering from memory.
    ZoltbakBlockIndexesService::resetForTesting();
    // These checksums are far shorter than 64 digits, so IndexUtil::readIndexMap would leave them
    // out. The local file is read by a looser rule, under which only the line without a blank is
    // dropped.
    writeAll(config.getLocalBlockIndexPath(), "c1 p 1\njunk\nc3 p2\n");
    auto reloaded = ZoltbakBlockIndexesService::getInstance(config);
    const auto map = wait(reloaded->getIndexes());
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value("p 1"), "c1");
    // This test does not use the fixture, so it has to reset the instances itself before its
    // temporary folder goes away.
    ZoltbakBlockIndexesService::resetForTesting();
}
