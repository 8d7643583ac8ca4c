/*
 * Builds what the backup tests lean on: gzip streams that unpack to far more than their own size,
 * a storage folder filled as if by another device, readings of memory and processor time, and
 * doubles that record or disturb the tested code. The recorders append to public lists and
 * counters in order of arrival, and tests read them afterwards. CountingStorage stands in front of
 * another storage client: it counts a request first, may then refuse it or hold it at a gate, and
 * passes it on only after that.
 */
#include "backup/tests/test_support.h"

#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/sha256_util.h"
#include "base/json_util.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <ctime>

namespace backup::test {

namespace {

// Deflates bytes and ends with a full flush: the output is byte-aligned and
// refers to nothing before it, so it can be repeated as it is.
QByteArray deflatePart(z_stream &stream, const QByteArray &bytes, int flush)
{
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    char buffer[1 << 16];
    // A completely filled buffer may mean that more output is pending, so the loop calls again
    // with the same flush value. Spare room means that the input and its flush marker are out.
    do {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        deflate(&stream, flush);
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    } while (stream.avail_out == 0);
    return out;
}

} // namespace

QByteArray gzipRepeated(const QByteArray &head, const QByteArray &piece, qint64 count, const QByteArray &tail)
{
    z_stream stream{};
    // 15 + 16 asks zlib for its largest window with a gzip header and trailer around the data. The
    // header comes out with head, even when head is empty.
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out = deflatePart(stream, head, Z_FULL_FLUSH);
    const QByteArray repeated = deflatePart(stream, piece, Z_FULL_FLUSH);
    QByteArray end = deflatePart(stream, tail, Z_FINISH);
    deflateEnd(&stream);
    end.chop(8); // the trailer counts head, one piece and tail; write the real one
    out.reserve(out.size() + repeated.size() * count + end.size() + 8);
    for (qint64 i = 0; i < count; ++i)
        out += repeated;
    out += end;
    // The checksum of the whole text is found without walking it: crc32_combine joins the CRC so
    // far with that of one piece, given the piece's length, once per copy. The order has to be
    // head, copies, tail.
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(head.constData()), uInt(head.size()));
    const uLong pieceCrc = crc32(0, reinterpret_cast<const Bytef *>(piece.constData()), uInt(piece.size()));
    for (qint64 i = 0; i < count; ++i)
        crc = crc32_combine(crc, pieceCrc, z_off_t(piece.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef *>(tail.constData()), uInt(tail.size()));
    const quint64 size = quint64(head.size()) + quint64(piece.size()) * quint64(count) + quint64(tail.size());
    // The gzip trailer is the CRC and then the length modulo 2^32, both little-endian: a length of
    // 12009 (0x2EE9) is stored as E9 2E 00 00.
    for (const quint32 word : {quint32(crc), quint32(size)}) {
        for (int i = 0; i < 4; ++i)
            out += char((word >> (8 * i)) & 0xff);
    }
    return out;
}

QStringList placeDeviceBlocks(const QString &storageRoot, const QString &deviceId, const QList<QByteArray> &objects)
{
    QStringList paths;
    QByteArray index;
    for (int i = 0; i < objects.size(); ++i) {
        const QString path = QString("tavrio/public/data/2024-05-06/9/" + deviceId + "-" + QString::number(i) + ".gz");
        QDir().mkpath(QFileInfo(storageRoot + "/" + path).path());
        writeAll(storageRoot + "/" + path, objects[i]);
        // The digest is read back from the stored file, so the object must be written first.
        // Sidecar and index line then carry the same value.
        const QByteArray digest = Sha256Util::sha256File(storageRoot + "/" + path).toLatin1();
        writeAll(storageRoot + "/" + path + ".sha256", digest);
        index += digest + ' ' + path.toUtf8() + '\n';
        paths.append(path);
    }
    QDir().mkpath(storageRoot + "/tavrio/public/indexes/data");
    writeAll(storageRoot + "/tavrio/public/indexes/data/" + deviceId, GZipUtil::compressBytes(index));
    return paths;
}

// Writing 5 to clear_refs makes Linux set the high-water mark back to the current resident size.
// If the file can't be opened nothing happens, and later readings still include earlier peaks.
void resetPeakRss()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

qint64 peakRssBytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The kernel reports kB, padded and followed by the unit: "1234 kB" yields 1234 * 1024 =
        // 1263616.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

qint64 processCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Fractions of a millisecond are cut off: 2 s and 345678901 ns give 2345.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void RecordingLogger::debug(const QString &message, const QString &tag)
{
    debugs.append(tag.isEmpty() ? message : QString(u'[' + tag + u"] " + message));
}

void RecordingLogger::error(const QString &message, const QString &tag)
{
    errors.append(tag.isEmpty() ? message : QString(u'[' + tag + u"] " + message));
}

// Matches any substring, the bracketed tag included, since the tag is stored as part of the line.
bool RecordingLogger::hasError(const QString &part) const
{
    for (const QString &line : errors) {
        if (line.contains(part))
            return true;
    }
    return false;
}

QCoro::Task<void> RecordingReceiver::onReceive(QList<ZoltbakDataLine> lines)
{
    // The number of batches kept so far is the number of this one, so -1 never matches. The empty
    // entry moves the count on, so that a repeated delivery succeeds; batchSizes and soleOwner get
    // no entry for the failed batch.
    if (batches.size() == failOnBatch) {
        batches.append(QStringList());
        throw BackupError(QStringLiteral("receiver failed"));
    }
    // Must be asked before any non-const use of lines, which would give a shared list its own copy
    // and turn the answer to true.
    soleOwner.append(lines.isDetached());
    QStringList texts;
    for (const ZoltbakDataLine &line : std::as_const(lines))
        texts.append(line.line);
    batchSizes.append(int(lines.size()));
    batches.append(texts);
    co_return;
}

QCoro::Task<void> RecordingReceiver::onReceiveEnd()
{
    ++ends;
    co_return;
}

QStringList RecordingReceiver::lines() const
{
    QStringList all;
    for (const QStringList &batch : batches)
        all += batch;
    return all;
}

QString failureOf(QCoro::Task<void> task)
{
    try {
        base::test::wait(std::move(task));
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

bool hasTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QByteArray runTool(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(program, arguments);
    if (!input.isEmpty())
        process.write(input);
    // Signals end of input; a program that reads stdin to its end would otherwise keep waiting.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // EXPECT, because ASSERT can't be used in a function that returns a value. The output is
    // returned even after a failure.
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// A file that can't be opened gives the same empty result as an empty file, so tests check
// existence separately.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT leaves only this function: the calling test is marked as failed but runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

ZoltbakConfig fileConfig(const QString &id, const QString &localRoot, const QString &storageRoot, base::Clock *clock,
                         std::shared_ptr<RecordingLogger> logger)
{
    ZoltbakConfig config;
    config.id = id;
    config.localRoot = localRoot;
    config.storageType = QStringLiteral("file");
    base::Json settings = base::Json::object();
    settings["basePath"] = base::toStd(storageRoot);
    config.storageConfig = base::fromStd(settings.dump());
    // Without a logger from the caller a fresh one is made, so the configuration always has one.
    config.logger = logger ? logger : std::make_shared<RecordingLogger>();
    config.clockSource = clock;
    return config;
}

qint64 localMs(const base::Clock &clock, int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), clock.zone()).toMSecsSinceEpoch();
}

} // namespace backup::test

namespace backup::test {

QCoro::Task<void> CountingStorage::createFolder(QString path)
{
    ++calls;
    co_await _inner->createFolder(path);
}

QCoro::Task<void> CountingStorage::deleteFile(QString path)
{
    ++calls;
    co_await _inner->deleteFile(path);
}

QCoro::Task<void> CountingStorage::deleteFolder(QString path)
{
    ++calls;
    co_await _inner->deleteFolder(path);
}

QCoro::Task<QList<ZoltbakStorageFile>> CountingStorage::listFiles(QString path)
{
    ++calls;
    ++lists;
    ++listsOf[path];
    // The hook runs before notFound is looked up, so it can still change the answer to this very
    // request.
    if (beforeRequest)
        beforeRequest(path);
    if (notFound.contains(path))
        throw HttpStatusError(QStringLiteral("列出文件失败: ") + path, 404);
    if (listGate) {
        // Copied out of the optional, so a test may reset or replace listGate while this coroutine
        // is suspended on the old future.
        const QFuture<void> gate = *listGate;
        co_await gate;
    }
    auto entries = co_await _inner->listFiles(path);
    co_return extraListing + entries;
}

QCoro::Task<void> CountingStorage::downloadFile(QString remotePath, QString localPath)
{
    ++calls;
    ++downloads;
    if (beforeRequest)
        beforeRequest(remotePath);
    if (notFound.contains(remotePath))
        throw HttpStatusError(QStringLiteral("下载文件失败: ") + remotePath, 404);
    co_await _inner->downloadFile(remotePath, localPath);
}

// A path in notFound gives an empty optional here, while listFiles and downloadFile throw a 404
// error for it.
QCoro::Task<std::optional<QByteArray>> CountingStorage::readFile(QString path)
{
    ++calls;
    if (beforeRequest)
        beforeRequest(path);
    if (notFound.contains(path))
        co_return std::nullopt;
    co_return co_await _inner->readFile(path);
}

QCoro::Task<void> CountingStorage::uploadFile(QString remotePath, QString localPath)
{
    ++calls;
    ++uploads;
    // Checked before the gate, so a refused upload never waits. It has already been counted in
    // calls and uploads.
    if (failUploads)
        throw BackupError(QStringLiteral("upload refused"));
    if (uploadGate) {
        const QFuture<void> gate = *uploadGate;
        co_await gate;
    }
    co_await _inner->uploadFile(remotePath, localPath);
}

// Shares failUploads with uploadFile, but leaves uploads alone and doesn't wait for uploadGate.
QCoro::Task<void> CountingStorage::writeFile(QString path, QByteArray bytes)
{
    ++calls;
    if (failUploads)
        throw BackupError(QStringLiteral("write refused"));
    co_await _inner->writeFile(path, bytes);
}

} // namespace backup::test
