// Storage is written by other devices and by anyone with write access to the
// server: gzip bombs, endless lines and cut files must cost a bounded amount of
// memory and time, and the good content beside them must still arrive.
#include "backup/src/models/zoltbak_message_lock.h"
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"
#include "backup/src/service/device/zoltbak_device_service_impl.h"
#include "backup/src/service/index/zoltbak_block_indexes_service.h"
#include "backup/src/service/message/zoltbak_message_download_service_impl.h"
#include "backup/src/service/storage/file_storage_client.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/tests/test_support.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>

using namespace backup;
using namespace backup::test;
using base::test::wait;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIO_TEST_SANITIZED 1
#endif
#endif

namespace {

#ifdef TAVRIO_TEST_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr qint64 MiB = 1024 * 1024;

// 1.3 MiB of gzip that inflates to 1.25 GiB of zero bytes.
QByteArray zeroBomb()
{
    return gzipRepeated({}, QByteArray(MiB, '\0'), 1280);
}

QByteArray messageLine(const QString &uuid, const QString &content, qint64 timestamp)
{
    return ZoltbakMessage{uuid, content, timestamp}.toJsonString().toUtf8();
}

// Counts lines instead of keeping them, so the test itself stays small.
class CountingReceiver final : public ZoltbakDataReceiver
{
public:
    QCoro::Task<void> onReceive(QList<ZoltbakDataLine> lines) override
    {
        for (const auto &line : lines) {
            ++count;
            if (line.line.size() < 100)
                small.append(line.line);
        }
        co_return;
    }
    QCoro::Task<void> onReceiveEnd() override
    {
        ++ends;
        co_return;
    }
    int count = 0;
    int ends = 0;
    QStringList small;
};

} // namespace

class HostileStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZoltbakBlockIndexesService::resetForTesting();
        clock.setMs(localMs(clock, 2024, 3, 1, 9, 15));
        storage = std::make_shared<CountingStorage>(std::make_shared<FileStorageClient>(storageRoot()));
        logger = std::make_shared<RecordingLogger>();
        config = fileConfig("dev-b", dir.filePath("b"), storageRoot(), &clock, logger);
        config.storage = storage;
    }
    void TearDown() override { ZoltbakBlockIndexesService::resetForTesting(); }

    QString storageRoot() const { return dir.filePath("storage"); }
    QString errors() const { return logger->errors.join('\n'); }

    // Message files of another device, named by their place in the list, with a lock that shows them.
    void placeMessages(const QString &deviceId, const QList<QByteArray> &files)
    {
        ZoltbakConfig other = fileConfig(deviceId, dir.filePath(deviceId), storageRoot(), &clock);
        other.storage = storage;
        ASSERT_TRUE(wait(ZoltbakDeviceService::getInstance(other)->uploadDeviceInfo()));
        const QString folder = "tavrio/public/messages/" + deviceId + "/";
        for (int i = 0; i < files.size(); ++i) {
            const QString name = folder + "2024-03-01-09.msg-" + QString::number(i) + ".gz";
            wait(storage->writeFile(name, files[i]));
            wait(storage->writeFile(name + ".sha256", Sha256Util::sha256Bytes(files[i]).toLatin1()));
        }
        wait(storage->writeFile(folder + "msg.lock", ZoltbakMessageLock{clock.nowMs(), clock.nowMs()}.toBytes()));
    }

    QTemporaryDir dir;
    base::FixedClock clock{0, QTimeZone(8 * 3600)};
    std::shared_ptr<CountingStorage> storage;
    std::shared_ptr<RecordingLogger> logger;
    ZoltbakConfig config;
};

// The figure asked for: peak memory of one whole download and message pass over
// every kind of bomb stays far below the 1.25 GiB they inflate to.
TEST_F(HostileStorageTest, bombsEverywhereKeepMemoryBoundedAndGoodContentArrives)
{
    const QByteArray bomb = zeroBomb();
    const qint64 now = clock.nowMs();
    // An index that is a bomb, a device whose first block is one, and a good device after both.
    QDir().mkpath(storageRoot() + "/tavrio/public/indexes/data");
    writeAll(storageRoot() + "/tavrio/public/indexes/data/aaa-bomb", bomb);
    placeDeviceBlocks(storageRoot(), "bbb-evil", {bomb, GZipUtil::compressBytes(R"({"uuid":"after-bomb"})")});
    placeDeviceBlocks(storageRoot(), "ccc-good", {GZipUtil::compressBytes(R"({"uuid":"good"})")});
    // Message files: a bomb, one 256 MiB line, a 12 MiB line between good messages, a good file.
    const QByteArray head = QByteArray(R"({"uuid":"huge","timestamp":1,"content":")");
    placeMessages("dev-c", {
                               bomb,
                               gzipRepeated(head, QByteArray(MiB, 'a'), 256, "\"}"),
                               gzipRepeated(messageLine("m1", "before", now) + "\n" + head, QByteArray(MiB, 'a'), 12,
                                            "\"}\n" + messageLine("m2", "after", now)),
                               GZipUtil::compressBytes(messageLine("m3", "good", now)),
                           });

    resetPeakRss();
    const qint64 before = peakRssBytes();
    QElapsedTimer timer;
    timer.start();
    const qint64 cpuStart = processCpuMs();
    auto receiver = std::make_shared<CountingReceiver>();
    ZoltbakBlockDataServiceImpl blocks(config);
    // What was refused is named: neither run reads as done.
    const QString blockFailure = failureOf(blocks.downloadAllData({receiver}));
    EXPECT_TRUE(blockFailure.startsWith("设备 aaa-bomb 的索引：") && blockFailure.endsWith("（共 2 个文件未能读取）"))
        << blockFailure.toStdString();
    QStringList messages;
    auto recorder = std::make_shared<ZoltbakMessageReceiverCallback>([&](ZoltbakMessage m) -> QCoro::Task<void> {
        messages.append(m.content.value_or(QString()).left(100));
        co_return;
    });
    ZoltbakMessageDownloadServiceImpl download(config);
    const QString messageFailure = failureOf(download.readMessage({recorder}));
    EXPECT_TRUE(messageFailure.startsWith("设备 dev-c 的消息文件 2024-03-01-09.msg-")) << messageFailure.toStdString();
    const qint64 cpu = processCpuMs() - cpuStart;
    const qint64 elapsed = timer.elapsed();
    const qint64 peak = peakRssBytes();
    std::printf("hostile storage pass: peak RSS %.1f MiB (%.1f MiB at start, +%.1f MiB), %lld ms, %lld ms cpu\n",
                double(peak) / MiB, double(before) / MiB, double(peak - before) / MiB, qlonglong(elapsed),
                qlonglong(cpu));

    receiver->small.sort();
    EXPECT_EQ(receiver->small, QStringList({R"({"uuid":"after-bomb"})", R"({"uuid":"good"})"}));
    EXPECT_EQ(receiver->count, 2);
    messages.sort();
    EXPECT_EQ(messages, QStringList({"after", "before", "good"}));
    for (const QString &part : {
             QString(
                 "读取设备索引失败，本次跳过: tavrio/public/indexes/data/aaa-bomb, 错误: 解压后的内容超过上限 16 MiB"),
             QString("下载数据失败(reload all data)：tavrio/public/data/2024-05-06/9/bbb-evil-0.gz: "
                     "解压后的内容超过上限 512 MiB"),
             QString("下载消息文件失败: tavrio/public/messages/dev-c/2024-03-01-09.msg-0.gz, 错误: "
                     "解压后的内容超过上限 16 MiB"),
             QString("下载消息文件失败: tavrio/public/messages/dev-c/2024-03-01-09.msg-1.gz, 错误: "
                     "解压后的内容超过上限 16 MiB"),
             QString("解析消息失败: tavrio/public/messages/dev-c/2024-03-01-09.msg-2.gz 第 2 行, 错误: 行过长: "
                     + QString::number(head.size() + 12 * MiB + 2) + " 字节"),
         })
        EXPECT_TRUE(logger->hasError(part)) << part.toStdString() << "\n" << errors().toStdString();
    // The sanitisers keep freed memory in quarantine, so the figure means nothing there.
    if (peak > 0 && !kSanitized) {
        EXPECT_LT(peak - before, 160 * MiB) << "inflating any one bomb whole would take 512 MiB or more";
    }
    // Processor time, not wall time: a loaded machine stretches the latter
    // tenfold, while the quadratic reader spent minutes of the former.
    EXPECT_LT(cpu, kSanitized ? 90000 : 20000) << "a hang guard: the quadratic reader took minutes";

    // Refused bytes are not fetched again, and still read as not read; the
    // cut index is retried, and costs little.
    const int downloads = storage->downloads;
    auto again = std::make_shared<CountingReceiver>();
    EXPECT_EQ(failureOf(blocks.downloadAllData({again})),
              "设备 aaa-bomb 的索引：解压后的内容超过上限 16 MiB（共 2 个文件未能读取）");
    EXPECT_EQ(again->count, 0);
    EXPECT_EQ(storage->downloads, downloads);
    EXPECT_TRUE(failureOf(download.readMessage({recorder})).startsWith("设备 dev-c 的消息文件 2024-03-01-09.msg-"));
    EXPECT_EQ(storage->downloads, downloads);
    EXPECT_FALSE(download.fileSha256Cache().contains("tavrio/public/messages/dev-c/2024-03-01-09.msg-0.gz"));
}

// After a refused message file the device's next good message still arrives;
// the refused one is not fetched again until it changes, and reads as not read.
TEST_F(HostileStorageTest, nextGoodMessageArrivesAfterARefusedFile)
{
    const qint64 now = clock.nowMs();
    placeMessages("dev-c", {zeroBomb()});
    QStringList messages;
    auto recorder = std::make_shared<ZoltbakMessageReceiverCallback>([&](ZoltbakMessage m) -> QCoro::Task<void> {
        messages.append(m.content.value_or(QString()));
        co_return;
    });
    ZoltbakMessageDownloadServiceImpl download(config);
    EXPECT_FALSE(failureOf(download.readMessage({recorder})).isEmpty()) << "the refused file is named once";
    EXPECT_TRUE(messages.isEmpty());
    const int downloads = storage->downloads;

    clock.advanceMs(60000);
    placeMessages("dev-c", {zeroBomb(), GZipUtil::compressBytes(messageLine("m1", "next", now))});
    EXPECT_EQ(failureOf(download.readMessage({recorder})),
              "设备 dev-c 的消息文件 2024-03-01-09.msg-0.gz：解压后的内容超过上限 16 MiB")
        << "still not read, and still said";
    EXPECT_EQ(messages, QStringList({"next"}));
    EXPECT_EQ(storage->downloads, downloads + 1) << "the refused file is not fetched again";
}
