// Download and reload of block objects: part of ZoltbakBlockDataServiceImpl.
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"

#include "backup/src/logger/zoltbak_logger.h"
#include "backup/src/service/data/zoltbak_data_receiver.h"
#include "backup/src/service/index/zoltbak_block_indexes_service.h"
#include "backup/src/service/storage/storage_activity.h"
#include "backup/src/service/storage/storage_failure.h"
#include "backup/src/service/storage/storage_http.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/content_limits.h"
#include "backup/src/utils/file_line_reader_util.h"
#include "backup/src/utils/file_utils.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/heap_release.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "base/background.h"
#include "base/json_util.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtDebug>

#include <utility>

// Closures passed to coroutines are named locals first: GCC 12 destroys a
// closure temporary of a co_await expression twice.

namespace backup {

namespace {

// The storage itself did not answer: every later object would fail the same
// way, and the run must not end as if it had been read.
bool unreachable(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const StorageNetworkError &) {
        return true;
    } catch (...) {
        return false;
    }
}

// The storage gone ends the run; its reason still names what was asked for.
[[noreturn]] void rethrowNamed(const std::exception_ptr &failure, const QString &what)
{
    try {
        std::rethrow_exception(failure);
    } catch (const StorageNetworkError &e) {
        const QString text = QString(what + QStringLiteral("：") + (e.cause().isEmpty() ? e.message() : e.cause()));
        throw StorageNetworkError(text, e.timedOut(), text);
    }
}

bool stopped(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SyncStoppedError &) {
        return true;
    } catch (...) {
        return false;
    }
}

QString strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw BackupError(QStringLiteral("UTF-8 解码失败"));
    return text;
}

// Block lines are rows as JSON objects; an empty line is harmless and passed on.
// Runs on the worker thread that cuts the lines.
QString checkBlockLine(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    qsizetype first = 0;
    while (first < bytes.size() && (bytes[first] == ' ' || bytes[first] == '\t' || bytes[first] == '\r'))
        ++first;
    if (first < bytes.size() && bytes[first] == '{' && base::Json::accept(bytes.begin(), bytes.end()))
        return {};
    return QStringLiteral("不是 JSON 对象");
}

} // namespace

QCoro::Task<void> ZoltbakBlockDataServiceImpl::downloadAllData(DataReceivers receivers)
{
    co_await _downloadAll(std::move(receivers), false);
}

QCoro::Task<void> ZoltbakBlockDataServiceImpl::reloadAllData(DataReceivers receivers)
{
    co_await _downloadAll(std::move(receivers), true);
}

QCoro::Task<QList<ZoltbakStorageFile>> ZoltbakBlockDataServiceImpl::_listIndexes(
    std::shared_ptr<ZoltbakStorageClientService> storage, QString &lostOwn)
{
    auto indexes = ZoltbakBlockIndexesService::getInstance(_config);
    // An index written while the listing ran may be missing from it.
    const int uploadsBefore = indexes->uploadsBegun();
    const bool uploadingBefore = indexes->uploading();
    const bool ownWritten = indexes->wasUploaded();
    const QString folder = _config.getRemoteBlockIndexDir();
    QList<ZoltbakStorageFile> entries;
    std::exception_ptr failure;
    try {
        entries = co_await storage->listFiles(folder);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool writtenMeanwhile = uploadingBefore || indexes->uploading() || indexes->uploadsBegun() != uploadsBefore;
    bool ownListed = false;
    for (const ZoltbakStorageFile &entry : entries)
        ownListed = ownListed || (entry.path && entry.path->section(u'/', -1) == _config.id);
    // WebDAV answers 404 where no device has uploaded yet, where S3 lists
    // nothing; once this device's own index went up, nothing there means the
    // storage lost it, and the next upload writes it again.
    if (ownWritten && !writtenMeanwhile && (failure ? isNotFound(failure) : !ownListed)) {
        _config.owed->data = true;
        const QString cause = failure ? failureCause(failure) : QStringLiteral("其中没有本设备的索引");
        _config.log().error(QString(QStringLiteral("存储中已没有本设备的索引: ") + cause));
        lostOwn = QString(storedObjectText(folder) + QStringLiteral("无法读取：") + cause
                          + QStringLiteral("（存储中已没有本设备写入的数据，下次同步时重新写入）"));
        co_return entries;
    }
    if (failure && !isNotFound(failure)) {
        if (unreachable(failure))
            rethrowNamed(failure, storedObjectText(folder));
        throw BackupError(QString(storedObjectText(folder) + QStringLiteral("无法读取：") + failureCause(failure)));
    }
    co_return entries;
}

QCoro::Task<void> ZoltbakBlockDataServiceImpl::_downloadAll(DataReceivers receivers, bool reload)
{
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::blockDownload);
    if (!storage)
        throw BackupError(QStringLiteral("storage is null"));
    QString lostOwn;
    const QList<ZoltbakStorageFile> entries = co_await _listIndexes(storage, lostOwn);
    qInfo().noquote() << (reload ? "待下载设备列表:" : "待下载文件列表:") << entries.size();
    // What could not be read: the run goes on with the other objects and
    // then fails naming them, so the sync does not read as done while a
    // device's data stayed behind. Those objects are fetched again next time.
    int failed = 0;
    QString firstFailure;
    const auto remember = [&](const QString &what, const std::exception_ptr &error) {
        if (failed++ == 0)
            firstFailure = QString(what + QStringLiteral("：") + failureCause(error));
    };
    if (!lostOwn.isEmpty()) {
        failed = 1;
        firstFailure = lostOwn;
    }
    int position = 0;
    for (const ZoltbakStorageFile &entry : entries) {
        ++position;
        if (reload)
            qInfo().noquote() << "下载设备数据:" << position;
        if (entry.isDir.value_or(false) || !entry.path)
            continue;
        const bool own = entry.path->section(u'/', -1) == _config.id;
        // This device's own blocks hold what it wrote itself: they are
        // fetched (compaction reads the local copies) but only a reload
        // hands their rows over again.
        const DataReceivers takers = !reload && own ? DataReceivers{} : receivers;
        // One device's broken index must not keep every later device from syncing.
        DeviceIndex parsed;
        std::exception_ptr indexFailure;
        try {
            parsed = co_await _readDeviceIndex(storage, *entry.path);
        } catch (...) {
            indexFailure = std::current_exception();
        }
        const QString indexText = storedObjectText(*entry.path);
        if (indexFailure) {
            if (unreachable(indexFailure))
                rethrowNamed(indexFailure, indexText);
            // Listed a moment ago: this device's own gone now was lost.
            if (own && isNotFound(indexFailure))
                _config.owed->data = true;
            _config.log().error(QString(QStringLiteral("读取设备索引失败，本次跳过: ") + *entry.path
                                        + QStringLiteral(", 错误: ") + errorText(indexFailure)));
            remember(indexText, indexFailure);
            continue;
        }
        // The blocks its good lines name are read; the index does not read as read.
        if (parsed.badCount > 0) {
            QString cause = QString(QStringLiteral("第 ") + QString::number(parsed.firstBad)
                                    + QStringLiteral(" 行无法读取（不是有效的索引行）"));
            if (parsed.badCount > 1)
                cause += QString(QStringLiteral("，共 ") + QString::number(parsed.badCount)
                                 + QStringLiteral(" 行无法读取"));
            _config.log().error(
                QString(QStringLiteral("设备索引中有无法读取的行: ") + *entry.path + QStringLiteral(", ") + cause));
            remember(indexText, std::make_exception_ptr(UnreadableContentError(cause)));
        }
        const IndexEntries index = std::move(parsed.entries);
        if (reload)
            qInfo().noquote() << "待下载文件列表:" << index.size();
        for (const auto &[path, checksum] : index) {
            // Between two blocks: what was taken in so far is merged.
            stopIfExiting();
            if (reload)
                qInfo().noquote() << "下载设备文件:" << path;
            std::exception_ptr failure;
            try {
                co_await downloadData(path, checksum, takers, reload);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!failure)
                continue;
            const QString blockText = storedObjectText(path);
            if (unreachable(failure))
                rethrowNamed(failure, blockText);
            if (stopped(failure))
                std::rethrow_exception(failure);
            // Only this block is looked for at the next upload: a storage
            // that answers 404 wrongly costs one small read for each.
            if (own && isNotFound(failure))
                _config.owed->blocks.insert(path);
            _config.log().error(QString(QStringLiteral("下载数据失败(reload all data)：") + path + QStringLiteral(": ")
                                        + errorText(failure)));
            remember(blockText, failure);
        }
    }
    if (failed == 1)
        throw BackupError(firstFailure);
    if (failed > 1)
        throw BackupError(QString(firstFailure + QStringLiteral("（共 ") + QString::number(failed)
                                  + QStringLiteral(" 个文件未能读取）")));
}

QCoro::Task<ZoltbakBlockDataServiceImpl::DeviceIndex> ZoltbakBlockDataServiceImpl::_readDeviceIndex(
    std::shared_ptr<ZoltbakStorageClientService> storage, QString path)
{
    const auto bytes = co_await storage->readFile(path);
    // Listed a moment ago and replaced, never removed, by its device: gone
    // now, it is not an empty index.
    if (!bytes)
        throw MissingObjectError(storageStatusText(404));
    const QByteArray compressed = *bytes;
    auto job1 = [compressed] {
        DeviceIndex index;
        index.entries = IndexUtil::readIndexMap(
            strictUtf8(GZipUtil::decompressBytes(compressed, limits::kMaxIndexTextSize)), index.firstBad,
            index.badCount);
        return index;
    };
    co_return co_await base::runInBackground(job1);
}

QCoro::Task<void> ZoltbakBlockDataServiceImpl::downloadData(QString remotePath, std::optional<QString> expected,
                                                            DataReceivers receivers, bool reload)
{
    const auto local = readLocalSha256(remotePath);
    if (!reload && expected && local == expected)
        co_return;
    // Read whole before and not to be taken: not fetched again until the index names other bytes.
    if (const auto it = _unreadableBlocks.constFind(remotePath);
        expected && it != _unreadableBlocks.constEnd() && it->first == *expected)
        throw UnreadableContentError(it->second);
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::blockDownload);
    if (!storage)
        throw BackupError(QStringLiteral("storage is null"));
    const QString sidecarPath = QString(remotePath + QStringLiteral(".sha256"));
    std::optional<QByteArray> sidecar;
    std::exception_ptr sidecarFailure;
    try {
        sidecar = co_await storage->readFile(sidecarPath);
    } catch (...) {
        sidecarFailure = sidecarUnreadable(std::current_exception(), sidecarPath);
    }
    if (sidecarFailure)
        std::rethrow_exception(sidecarFailure);
    const QString remoteChecksum = sidecarDigest(sidecar, false);
    if (expected && remoteChecksum != *expected)
        throw BackupError(QStringLiteral("校验值与设备索引不符（数据文件被替换，或索引、校验文件有误）"));
    if (!reload && local == remoteChecksum)
        co_return;

    const QString copyPath = _localCopyPath(remotePath);
    co_await storage->downloadFile(remotePath, copyPath);
    auto job2 = [copyPath] { return qMakePair(Sha256Util::sha256File(copyPath), QFileInfo(copyPath).size()); };
    const auto [actual, size] = co_await base::runInBackground(job2);
    if (actual != remoteChecksum)
        throw BackupError(digestMismatch(size));

    const QString decryptedPath = QString(copyPath + QStringLiteral(".dec"));
    std::exception_ptr failure;
    try {
        const bool decrypting = _config.hasBothKeys();
        const QString secretKey = _config.secretKey.value_or(QString());
        const QString secret = _config.secret.value_or(QString());
        if (decrypting) {
            auto job3 = [=] { ZoltbakCryptUtil(secretKey, secret).decryptFile(copyPath, decryptedPath); };
            co_await base::runInBackground(job3);
        }
        if (!receivers.isEmpty())
            StorageActivity::rowsHandedOver(_config.id, StorageStep::blockDownload, StoredKind::block);
        QList<ZoltbakDataLine> batch;
        batch.reserve(batchSize);
        qsizetype batchLength = 0;
        auto handOver = [&]() -> QCoro::Task<void> {
            // The last receiver takes the batch itself, so the lines go as
            // soon as it is done with them instead of after its merges.
            for (qsizetype i = 0; i < receivers.size(); ++i) {
                if (i + 1 < receivers.size())
                    co_await receivers.at(i)->onReceive(batch);
                else
                    co_await receivers.at(i)->onReceive(std::exchange(batch, {}));
            }
            batch.clear();
            batch.reserve(batchSize);
            batchLength = 0;
            releaseFreedHeap();
        };
        // A bad line is the writer's fault and stays bad: the good lines are
        // handed over, and the block does not read as read; it is fetched
        // again once the index names other bytes.
        int badLines = 0;
        QString firstBad;
        auto skipLine = [&](int number, const QString &reason) {
            _config.log().error(QString(QStringLiteral("跳过无效的数据行: ") + remotePath + QStringLiteral(" 第 ")
                                        + QString::number(number) + QStringLiteral(" 行, 错误: ") + reason));
            if (badLines++ == 0)
                firstBad = QString(QStringLiteral("第 ") + QString::number(number) + QStringLiteral(" 行无法读取（")
                                   + reason + QStringLiteral("）"));
        };
        const FileLineReaderUtil::LineCallback onLine = [&](QString line, int) -> QCoro::Task<void> {
            batchLength += line.size();
            batch.append({std::nullopt, std::move(line)});
            if (batch.size() == batchSize || batchLength >= limits::kMaxBlockBatchLength) {
                // Between two batches: a large block does not hold the exit
                // for its whole length; unrecorded, it is read again next time.
                stopIfExiting();
                co_await handOver();
            }
        };
        FileLineReaderUtil::Options options;
        options.maxLineLength = limits::kMaxBlockLineLength;
        options.checkLine = checkBlockLine;
        options.onBadLine = skipLine;
        const QString source = decrypting ? decryptedPath : copyPath;
        co_await FileLineReaderUtil::readGzipLines(source, _maxBlockTextSize, onLine, options);
        if (!batch.isEmpty())
            co_await handOver();
        for (const auto &receiver : receivers)
            co_await receiver->onReceiveEnd();
        if (badLines > 0) {
            QString cause = firstBad;
            if (badLines > 1)
                cause += QString(QStringLiteral("，共 ") + QString::number(badLines) + QStringLiteral(" 行无法读取"));
            throw UnreadableContentError(cause);
        }
        writeLocalSha256(remotePath, remoteChecksum);
        _unreadableBlocks.remove(remotePath);
    } catch (const ContentTooLargeError &e) {
        // The same bytes would be refused again: not fetched again until they change.
        failure = std::current_exception();
        _unreadableBlocks.insert(remotePath, {remoteChecksum, e.message()});
    } catch (const UnreadableContentError &e) {
        failure = std::current_exception();
        _unreadableBlocks.insert(remotePath, {remoteChecksum, e.message()});
    } catch (...) {
        failure = std::current_exception();
    }
    FileUtils::deleteFile(decryptedPath);
    if (failure)
        std::rethrow_exception(failure);
}

std::optional<QString> ZoltbakBlockDataServiceImpl::readLocalSha256(const QString &remotePath)
{
    const QString key = Sha256Util::sha256(remotePath);
    if (auto it = _localSha256Cache.constFind(key); it != _localSha256Cache.constEnd())
        return *it;
    const QString path = QString(_localCopyPath(remotePath) + QStringLiteral(".sha256"));
    if (!QFile::exists(path))
        return std::nullopt;
    const QString checksum = FileUtils::readText(path);
    _localSha256Cache.insert(key, checksum);
    return checksum;
}

void ZoltbakBlockDataServiceImpl::writeLocalSha256(const QString &remotePath, const QString &checksum)
{
    FileUtils::writeText(QString(_localCopyPath(remotePath) + QStringLiteral(".sha256")), checksum);
    _localSha256Cache.insert(Sha256Util::sha256(remotePath), checksum);
}

} // namespace backup
