#pragma once

#include "backup/src/config/zoltbak_config.h"
#include "backup/src/logger/zoltbak_logger.h"
#include "backup/src/service/data/zoltbak_data_receiver.h"
#include "base/clock.h"

#include <QByteArray>
#include <QFuture>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace backup::test {

// Keeps every line, so tests can look for a failure text.
class RecordingLogger final : public ZoltbakLogger
{
public:
    void debug(const QString &message, const QString &tag) override;
    void error(const QString &message, const QString &tag) override;
    bool hasError(const QString &part) const;

    QStringList debugs;
    QStringList errors;
};

// Keeps each batch and counts the block ends.
class RecordingReceiver final : public ZoltbakDataReceiver
{
public:
    QCoro::Task<void> onReceive(QList<ZoltbakDataLine> lines) override;
    QCoro::Task<void> onReceiveEnd() override;
    QStringList lines() const;

    QList<int> batchSizes;
    QList<QStringList> batches;
    // Per batch: whether this receiver held the only reference to its list.
    QList<bool> soleOwner;
    int ends = 0;
    int failOnBatch = -1; // throws on that batch number (from 0)
};

// The text of the error `task` ends with; empty when it ends well.
QString failureOf(QCoro::Task<void> task);

// Runs a program with arguments (no shell), returns its stdout; fails the test on a non-zero exit.
QByteArray runTool(const QString &program, const QStringList &arguments, const QByteArray &input = {});
bool hasTool(const QString &program);

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &bytes);

// A gzip stream of head, piece repeated count times, then tail, built without
// inflating anything: a small file that expands to gigabytes (a gzip bomb).
QByteArray gzipRepeated(const QByteArray &head, const QByteArray &piece, qint64 count, const QByteArray &tail = {});

// Stores gzip block objects of another device under the public root of a
// file storage, with their sidecars and that device's index naming them in order.
// Gives the remote paths.
QStringList placeDeviceBlocks(const QString &storageRoot, const QString &deviceId, const QList<QByteArray> &objects);

// Peak resident memory of this process since the last reset (Linux), or -1.
void resetPeakRss();
qint64 peakRssBytes();

// Processor time of every thread of this process in ms: what the work costs,
// however long a busy machine keeps it waiting.
qint64 processCpuMs();

// A configuration over a local storage folder shared by all devices of a test.
ZoltbakConfig fileConfig(const QString &id, const QString &localRoot, const QString &storageRoot, base::Clock *clock,
                         std::shared_ptr<RecordingLogger> logger = {});

// Local ms of a calendar time in the clock's zone.
qint64 localMs(const base::Clock &clock, int year, int month, int day, int hour, int minute = 0, int second = 0);

} // namespace backup::test

#include "backup/src/service/storage/zoltbak_storage_client_service.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace backup::test {

// Forwards to a real client, counts calls and can fail uploads or rewrite listings.
class CountingStorage final : public ZoltbakStorageClientService
{
public:
    explicit CountingStorage(std::shared_ptr<ZoltbakStorageClientService> inner) : _inner(std::move(inner)) {}

    QCoro::Task<void> createFolder(QString path) override;
    QCoro::Task<void> deleteFile(QString path) override;
    QCoro::Task<void> deleteFolder(QString path) override;
    QCoro::Task<QList<ZoltbakStorageFile>> listFiles(QString path) override;
    QCoro::Task<void> downloadFile(QString remotePath, QString localPath) override;
    QCoro::Task<std::optional<QByteArray>> readFile(QString path) override;
    QCoro::Task<void> uploadFile(QString remotePath, QString localPath) override;
    QCoro::Task<void> writeFile(QString path, QByteArray bytes) override;

    int calls = 0;
    int lists = 0;
    int uploads = 0;
    int downloads = 0;
    bool failUploads = false;
    // While set and unfinished, uploads wait for it before they start.
    std::optional<QFuture<void>> uploadGate;
    // While set and unfinished, listings wait for it before they start.
    std::optional<QFuture<void>> listGate;
    QList<ZoltbakStorageFile> extraListing;
    // Listings per path asked for.
    QHash<QString, int> listsOf;
    // Paths answered 404 (listings and reads), as WebDAV does for what is not there.
    QSet<QString> notFound;
    // Called with each path before it is listed or read.
    std::function<void(const QString &path)> beforeRequest;

private:
    std::shared_ptr<ZoltbakStorageClientService> _inner;
};

} // namespace backup::test
