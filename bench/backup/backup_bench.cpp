// Pushes 100,000 note-sized rows (about 1 KiB of JSON each) through block
// upload into a local storage folder on one device and downloads them on a
// second one, encrypted as a private space is. The baseline, measured in the
// same run over the same bytes, is `gzip -c` followed by `openssl enc`.

#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"
#include "backup/src/service/data/zoltbak_data_receiver.h"
#include "backup/src/service/index/zoltbak_block_indexes_service.h"
#include "base/json_util.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

namespace {

// 100,000 rows make 100 batches of 1,000 in the push loop. The same count is the divisor for the
// push rate and the number the exit code is checked against.
constexpr int rowCount = 100000;

class CountingReceiver final : public backup::ZoltbakDataReceiver
{
public:
    // Only adds up sizes and finishes without suspending, so the measured download time holds next
    // to no cost on the consumer's side.
    QCoro::Task<void> onReceive(QList<backup::ZoltbakDataLine> lines) override
    {
        rows += lines.size();
        for (const auto &line : lines)
            bytes += line.line.size();
        co_return;
    }
    QCoro::Task<void> onReceiveEnd() override { co_return; }
    qint64 rows = 0;
    qint64 bytes = 0;
};

// Returns one row as JSON text, the note nested under "data". The words come from the caller's
// generator and repeat for a given seed; the uuid is new on every run.
QString noteRow(QRandomGenerator &random, int n)
{
    static const char *words[] = {"会议", "记录", "project", "deadline", "设计", "review", "文档", "sync",
                                  "任务", "release", "测试", "notes", "客户", "budget", "计划", "draft"};
    QString content;
    // The length counts UTF-16 units and is tested before each word. The longest word takes 9
    // units with its space, so the content ends between 700 and 708 units. The two-character
    // Chinese words take 7 bytes each in UTF-8 with the space, which brings a row closer to 1 KiB.
    while (content.size() < 700) {
        content += QString::fromUtf8(words[random.bounded(16)]);
        content += u' ';
    }
    base::Json data = base::Json::object();
    data["uuid"] = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    data["title"] = QString("笔记 %1").arg(n).toStdString();
    data["content"] = content.toStdString();
    data["tags"] = "work,daily";
    // One millisecond per row gives each row its own time: row 5 gets 1714960000005.
    data["createTime"] = 1714960000000 + n;
    data["updateTime"] = 1714960000000 + n;
    data["deleted"] = 0;
    base::Json row = base::Json::object();
    row["dataType"] = "note";
    row["data"] = data;
    return base::jsonToString(row);
}

// The two devices must agree on the key, the secret and the storage folder, or the second could
// not read what the first wrote. Only the id and the local root made from it differ, so dev-b
// starts without dev-a's local files.
backup::ZoltbakConfig config(const QString &id, const QString &root, const QString &storage)
{
    backup::ZoltbakConfig c;
    c.id = id;
    c.localRoot = root + "/" + id;
    c.isPrivate = true;
    c.secretKey = "bench-key";
    c.secret = "bench-secret";
    c.storageType = "file";
    base::Json settings = base::Json::object();
    settings["basePath"] = storage.toStdString();
    c.storageConfig = QString::fromStdString(settings.dump());
    return c;
}

double runBaseline(const QString &input, const QString &dir)
{
    QElapsedTimer timer;
    timer.start();
    QProcess gzip;
    gzip.setStandardOutputFile(dir + "/baseline.gz");
    gzip.start("gzip", {"-c", input});
    // -1 waits without a time limit. gzip has to be finished here because openssl reads its output
    // file, not a pipe.
    gzip.waitForFinished(-1);
    QProcess openssl;
    // 64 hex digits are the 32 bytes of an AES-256 key and 32 digits the 16-byte IV. With -K the
    // key is used as given, so no key derivation is timed.
    openssl.start("openssl", {"enc", "-aes-256-ctr", "-K", QString(64, 'a'), "-iv", QString(32, 'b'), "-in",
                              dir + "/baseline.gz", "-out", dir + "/baseline.enc"});
    openssl.waitForFinished(-1);
    if (gzip.exitCode() != 0 || openssl.exitCode() != 0)
        std::fprintf(stderr, "baseline tools failed\n");
    return timer.nsecsElapsed() / 1e9;
}

// Undoes the two steps in the opposite order. It reads the baseline.enc that runBaseline leaves in
// the same folder, so it has to run after it.
double runReverseBaseline(const QString &dir)
{
    QElapsedTimer timer;
    timer.start();
    QProcess openssl;
    openssl.start("openssl", {"enc", "-d", "-aes-256-ctr", "-K", QString(64, 'a'), "-iv", QString(32, 'b'), "-in",
                              dir + "/baseline.enc", "-out", dir + "/baseline.dec.gz"});
    openssl.waitForFinished(-1);
    QProcess gzip;
    gzip.setStandardOutputFile(dir + "/baseline.txt");
    gzip.start("gzip", {"-dc", dir + "/baseline.dec.gz"});
    gzip.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString storage = dir.filePath("storage");
    const backup::ZoltbakConfig a = config("dev-a", dir.path(), storage);
    const backup::ZoltbakConfig b = config("dev-b", dir.path(), storage);

    QRandomGenerator random(42);
    QList<backup::ZoltbakDataLine> rows;
    rows.reserve(rowCount);
    qint64 rowBytes = 0;
    // All rows are built before the timer starts, so making the JSON is not part of the push time.
    // The size is counted in UTF-8 bytes.
    for (int i = 0; i < rowCount; ++i) {
        rows.append({std::nullopt, noteRow(random, i)});
        rowBytes += rows.back().line.toUtf8().size();
    }

    backup::ZoltbakBlockDataServiceImpl upload(a);
    QElapsedTimer timer;
    timer.start();
    // Each batch is waited for before the next is handed over; the last one starts at row 99,000.
    for (int i = 0; i < rowCount; i += 1000)
        base::test::wait(upload.addBackupDataList(rows.mid(i, 1000)));
    const double appendSeconds = timer.nsecsElapsed() / 1e9;

    // Keep the block text for the baseline before the upload removes it.
    QString blockFile;
    QDirIterator it(a.getLocalPublicBlockDir(), {"*.txt"}, QDir::Files);
    if (it.hasNext())
        blockFile = it.next();
    const QString baselineInput = dir.filePath("baseline-input.txt");
    QFile::copy(blockFile, baselineInput);

    // Restarting here keeps the copy of the block file out of both the append and the upload time.
    timer.restart();
    base::test::wait(upload.uploadBlockData(false));
    const double uploadSeconds = timer.nsecsElapsed() / 1e9;

    backup::ZoltbakBlockDataServiceImpl download(b);
    auto receiver = std::make_shared<CountingReceiver>();
    timer.restart();
    base::test::wait(download.downloadAllData({receiver}));
    const double downloadSeconds = timer.nsecsElapsed() / 1e9;

    // Without both tools the two times stay 0, and the ratio lines below, which divide by them,
    // are not printed.
    const bool tools = !QStandardPaths::findExecutable("gzip").isEmpty()
        && !QStandardPaths::findExecutable("openssl").isEmpty();
    const double baseline = tools ? runBaseline(baselineInput, dir.path()) : 0;
    const double reverse = tools ? runReverseBaseline(dir.path()) : 0;

    const double pushSeconds = appendSeconds + uploadSeconds;
    std::printf("rows: %d, JSON bytes: %.1f MiB (%.0f bytes/row), received rows: %lld\n", rowCount,
                rowBytes / 1048576.0, double(rowBytes) / rowCount, static_cast<long long>(receiver->rows));
    std::printf("push (append %.3f s + compress/encrypt/upload %.3f s): %.3f s, %.0f rows/s\n", appendSeconds,
                uploadSeconds, pushSeconds, rowCount / pushSeconds);
    std::printf("download on second device (check/decrypt/unpack/hand over): %.3f s, %.0f rows/s\n",
                downloadSeconds, receiver->rows / downloadSeconds);
    if (tools) {
        std::printf("baseline gzip -c + openssl enc: %.3f s (upload step / baseline = %.2fx, whole push / baseline = %.2fx)\n",
                    baseline, uploadSeconds / baseline, pushSeconds / baseline);
        std::printf("reverse baseline openssl enc -d + gzip -dc: %.3f s (download / reverse = %.2fx)\n", reverse,
                    downloadSeconds / reverse);
    }
    backup::ZoltbakBlockIndexesService::resetForTesting();
    // Success means that as many rows arrived as were sent; their contents are not compared.
    return receiver->rows == rowCount ? 0 : 1;
}
