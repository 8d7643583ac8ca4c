/*
 * Gathers backup rows into hourly text files, turns each file into a gzip block, encrypted when
 * both keys are set, and puts back blocks the storage has lost. Rows enter through
 * addBackupDataList, which appends them to upload cache files; uploadBlockData later takes those
 * files to the storage through _uploadSingleBlockFile. Appending and uploading share _appendLock,
 * held for one group or one file at a time. An upload leaves its payload as the block's local
 * copy, and restoreOwnData reads that copy when the stored block is gone. Where no good copy
 * exists, it packs the rows into a new block and drops the old one from the index.
 */
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"

#include "backup/src/logger/zoltbak_logger.h"
#include "backup/src/service/data/zoltbak_block_file_upload_cache_impl.h"
#include "backup/src/service/data/zoltbak_data_receiver.h"
#include "backup/src/service/index/zoltbak_block_indexes_service.h"
#include "backup/src/service/storage/storage_activity.h"
#include "backup/src/service/storage/storage_failure.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/content_limits.h"
#include "backup/src/utils/file_utils.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "base/background.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace backup {

ZoltbakDataReceiver::~ZoltbakDataReceiver() = default;

ZoltbakBlockDataServiceImpl::ZoltbakBlockDataServiceImpl(ZoltbakConfig config)
    : _config(std::move(config)), _maxBlockTextSize(limits::kMaxBlockTextSize)
{
}

ZoltbakBlockDataServiceImpl::~ZoltbakBlockDataServiceImpl() = default;

// Created on first use and kept, so appending and uploading work on the same cache object.
ZoltbakBlockFileUploadCacheImpl &ZoltbakBlockDataServiceImpl::blockFileUploadCache()
{
    if (!_blockFileUploadCache)
        _blockFileUploadCache = std::make_unique<ZoltbakBlockFileUploadCacheImpl>(_config);
    return *_blockFileUploadCache;
}

// Each call gives a new random name. The file sits in the same folder as the local copies, so a
// finished payload becomes a copy by a plain rename.
QString ZoltbakBlockDataServiceImpl::_tempPath(const QString &suffix) const
{
    const QString dir = _config.getLocalBlockSaveDir();
    if (!QDir(dir).exists() && !QDir().mkpath(dir))
        throw fileSystemError(QStringLiteral("无法创建文件夹"), dir);
    return QString(dir + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix);
}

// Named by the hash of the remote path, not of the content: one block always maps to one flat file
// name, and a newer version takes the place of the older. The recorded checksum lies beside it
// with .sha256 appended.
QString ZoltbakBlockDataServiceImpl::_localCopyPath(const QString &remotePath) const
{
    const QString dir = _config.getLocalBlockSaveDir();
    if (!QDir(dir).exists() && !QDir().mkpath(dir))
        throw fileSystemError(QStringLiteral("无法创建文件夹"), dir);
    return QString(dir + u'/' + Sha256Util::sha256(remotePath));
}

QCoro::Task<void> ZoltbakBlockDataServiceImpl::addBackupDataList(QList<ZoltbakDataLine> lines)
{
    if (lines.isEmpty())
        co_return;
    // The time is that of the group's first line and stands for the whole hour when the cache file
    // is looked up.
    struct Group
    {
        QString key;
        QDateTime time;
        QStringList texts;
    };
    QList<Group> groups;
    // Read once, so undated lines of one call share an hour even if the clock passes a full hour
    // during the loop.
    const QDateTime now = _config.nowLocal();
    for (const ZoltbakDataLine &line : lines) {
        const QDateTime time = line.time ? *line.time : now;
        const QString key = FileUtils::getTimeFilePath(time);
        // Lines at 10:05, 11:02 and 10:50 give two groups, 10 o'clock with two lines and 11
        // o'clock with one; the order of lines within an hour is kept.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group &g) { return g.key == key; });
        if (it == groups.end())
            groups.append({key, time, {line.line}});
        else
            it->texts.append(line.line);
    }
    auto &cache = blockFileUploadCache();
    for (const Group &group : groups) {
        // Taken anew for each group, so an upload can run between two hours. If a later group
        // fails, the earlier ones are already appended.
        auto guard = co_await _appendLock.scopedLock();
        // Looked up under the lock: an upload may have just removed the hour's file.
        const QString path = co_await cache.getCurrentCacheFile(group.time);
        FileUtils::appendLines(path, group.texts);
    }
}

// Stops at the first file that fails and rethrows. Files done before it have left the cache, while
// the failed one and those after it stay for the next upload.
QCoro::Task<void> ZoltbakBlockDataServiceImpl::uploadBlockData(bool finishedOnly)
{
    auto &cache = blockFileUploadCache();
    const QStringList paths = co_await cache.getUploadFiles(finishedOnly);
    if (paths.isEmpty())
        co_return;
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::blockUpload);
    if (!storage)
        throw BackupError(QStringLiteral("storage is null"));
    auto indexes = ZoltbakBlockIndexesService::getInstance(_config);
    for (const QString &path : paths) {
        // Between two files: the rest waits in the upload cache.
        stopIfExiting();
        std::exception_ptr failure;
        try {
            // Held from compression until the file is gone, so no line appended
            // meanwhile lands in a file that is about to be deleted.
            auto guard = co_await _appendLock.scopedLock();
            co_await _uploadSingleBlockFile(path, storage, indexes);
            // Reached only when the upload did not throw, which includes a file that was already
            // missing.
            co_await cache.removeFile(path);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            _config.log().error(QString(QStringLiteral("上传block文件失败: ") + path + QStringLiteral(", 错误: ")
                                        + errorText(failure)));
            std::rethrow_exception(failure);
        }
    }
}

// The remote name comes from the local file name, so a retry after a failure writes to the same
// remote path instead of leaving a second block.
QCoro::Task<void> ZoltbakBlockDataServiceImpl::_uploadSingleBlockFile(
    QString localPath, std::shared_ptr<ZoltbakStorageClientService> storage,
    std::shared_ptr<ZoltbakBlockIndexesService> indexes)
{
    if (!QFile::exists(localPath))
        co_return;
    const QString name = FileUtils::getFileName(localPath);
    const auto time = _parseDateTimeFromFileName(name);
    if (!time)
        throw BackupError(QString(QStringLiteral("无法从文件名解析日期时间: ") + name));
    const QString hourDir = _config.getRemoteBlockHourDir(*time);
    const auto uuid = _extractUuidFromFileName(name);
    if (!uuid)
        throw BackupError(QString(QStringLiteral("无法从文件名提取uuid: ") + name));
    const QString remotePath = QString(hourDir + u'/' + *uuid + QStringLiteral(".gz"));

    const bool encrypting = _config.hasBothKeys();
    const QString gzipPath = _tempPath(QStringLiteral(".gz"));
    const QString encryptedPath = encrypting ? _tempPath(QStringLiteral(".enc")) : QString();
    const QString payload = encrypting ? encryptedPath : gzipPath;
    std::exception_ptr failure;
    try {
        const QString secretKey = _config.secretKey.value_or(QString());
        const QString secret = _config.secret.value_or(QString());
        auto job1 = [=] {
            GZipUtil::compressFile(localPath, gzipPath);
            if (encrypting)
                ZoltbakCryptUtil(secretKey, secret).encryptFile(gzipPath, encryptedPath);
            // The digest covers the bytes as stored, after encryption, so a download can check
            // them before it decrypts.
            return Sha256Util::sha256File(payload);
        };
        const QString checksum = co_await base::runInBackground(job1);
        co_await storeNamed(remotePath, storage->uploadFile(remotePath, payload));
        const QString sidecar = QString(remotePath + QStringLiteral(".sha256"));
        co_await storeNamed(sidecar, storage->writeFile(sidecar, checksum.toUtf8()));
        // The index comes after block and sidecar because devices find blocks through it: an entry
        // published earlier could name an object that is not there yet. A failure before this step
        // leaves a block no index entry was added for, and the retry overwrites it.
        co_await indexes->addIndex(remotePath, checksum);
        co_await indexes->writeIndexes();
        co_await indexes->uploadIndexes();
        // Kept as the block's local copy, as a download of it would leave it:
        // compaction reads it, and a storage that loses it is given it again.
        const QString copy = _localCopyPath(remotePath);
        // QFile::rename does not replace an existing file, so an older copy has to go first. A
        // failed rename is no error, as the block is already stored; its checksum is then not
        // recorded.
        QFile::remove(copy);
        if (QFile::rename(payload, copy))
            writeLocalSha256(remotePath, checksum);
    } catch (...) {
        failure = std::current_exception();
    }
    // On success the payload has moved away, and only the plain gzip of an encrypted block is left
    // to delete; after a failure either file may remain.
    FileUtils::deleteFile(gzipPath);
    FileUtils::deleteFile(encryptedPath);
    if (failure)
        std::rethrow_exception(failure);
}

// Checks this device's index entries against the storage, reading only the small sidecar of each.
// Without a set each entry is checked; an empty set checks none. An entry whose sidecar does not
// match is uploaded again from the local copy or, without a good one, counted as lost.
QCoro::Task<void> ZoltbakBlockDataServiceImpl::restoreOwnData(std::optional<QSet<QString>> only)
{
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::restore);
    if (!storage)
        throw BackupError(QStringLiteral("storage is null"));
    auto indexes = ZoltbakBlockIndexesService::getInstance(_config);
    const QHash<QString, QString> entries = co_await indexes->getIndexes();
    // The blocks lost without a copy, and when the rows they held were last changed.
    QStringList lostPaths;
    QList<QPair<QDateTime, QDateTime>> lostSpans;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        stopIfExiting();
        const QString path = it.key();
        if (only && !only->contains(path))
            continue;
        const QString checksum = it.value();
        const QString sidecar = QString(path + QStringLiteral(".sha256"));
        // A failed read fails the upload, and the next one looks again.
        std::optional<QByteArray> stored;
        std::exception_ptr readFailure;
        try {
            stored = co_await storage->readFile(sidecar);
        } catch (...) {
            readFailure = std::current_exception();
        }
        if (readFailure)
            std::rethrow_exception(storeFailure(sidecarUnreadable(readFailure, sidecar), path));
        // A missing sidecar is an empty optional, not an exception, and is handled like one
        // holding another digest.
        if (stored && QString::fromUtf8(*stored).trimmed() == checksum)
            continue;
        const QString copy = _localCopyPath(path);
        // Hashes the copy's actual bytes instead of using the recorded checksum, so a damaged copy
        // is not stored under a digest it does not have.
        auto job1 = [copy] { return QFile::exists(copy) ? Sha256Util::sha256File(copy) : QString(); };
        if (co_await base::runInBackground(job1) == checksum) {
            // Block first, sidecar second: if this is cut short, the sidecar still does not match
            // and the next pass repeats both.
            co_await storeNamed(path, storage->uploadFile(path, copy));
            co_await storeNamed(sidecar, storage->writeFile(sidecar, checksum.toUtf8()));
            _config.log().debug(QString(QStringLiteral("已重新写入存储中丢失的数据文件: ") + path));
            continue;
        }
        // A path without a readable time still leaves the index, but gives no span to fetch rows
        // for.
        lostPaths << path;
        if (const auto parsed = _parseDateTimeFromPath(path)) {
            // An hour's block, or one merged from a day or a year of them.
            const QDate date = parsed->time.date();
            // An hourly block of 2024-05-01 13:00 gives 13:00 to 14:00. A merged one dated
            // 2024-05-01 gives 2024-01-01 to 2025-01-01, since its path does not tell how much it
            // covers.
            const QDateTime from = parsed->isHourly ? parsed->time : _config.localDateTime(date.year(), 1, 1);
            lostSpans.append({from, parsed->isHourly ? from.addSecs(3600) : from.addYears(1)});
        }
    }
    // Their rows go up again before they leave the index: a pass that fails
    // on the way finds them lost again at the next upload.
    if (!lostSpans.isEmpty() && _lostRowsSource) {
        // Spans are passed on unmerged, so two lost merged blocks of one year ask for that year
        // twice.
        const QStringList lines = co_await _lostRowsSource(lostSpans);
        if (!lines.isEmpty())
            co_await _uploadPackedAgain(lines, storage, indexes);
    }
    // Nobody can read them any more: out of the index, so no device fails on them for good.
    for (const QString &path : std::as_const(lostPaths)) {
        co_await indexes->removeIndex(path);
        _config.log().error(QString(QStringLiteral("存储中丢失的数据文件在本机没有副本，已从索引中移除: ") + path));
    }
    // Done even when no block was lost, because the index object itself may be what the storage no
    // longer has.
    co_await indexes->writeIndexes();
    co_await indexes->uploadIndexes();
    // Counted only once the shortened index is uploaded; a pass that fails earlier adds nothing.
    _lostBlocks += int(lostPaths.size());
}

// Packs the rows into one block under the current hour, whatever hours they came from. The text
// file is written outside the upload cache under a fresh name, so _appendLock is not needed, and
// it is deleted on success and failure alike.
QCoro::Task<void> ZoltbakBlockDataServiceImpl::_uploadPackedAgain(QStringList lines,
                                                                  std::shared_ptr<ZoltbakStorageClientService> storage,
                                                                  std::shared_ptr<ZoltbakBlockIndexesService> indexes)
{
    // A block of this hour, as the upload cache names one.
    const QString dir = _config.getLocalBlockSaveDir();
    if (!QDir(dir).exists() && !QDir().mkpath(dir))
        throw fileSystemError(QStringLiteral("无法创建文件夹"), dir);
    // The name must keep the form year-month-day-hour-uuid.txt, because _uploadSingleBlockFile
    // reads both the hour folder and the block name back from it.
    const QString path = QString(dir + u'/' + FileUtils::getTimeFilePath(_config.nowLocal()) + u'-'
                                 + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".txt"));
    std::exception_ptr failure;
    try {
        co_await base::runInBackground([path, lines] { FileUtils::appendLines(path, lines); });
        co_await _uploadSingleBlockFile(path, storage, indexes);
        _config.log().debug(QString(QStringLiteral("已从本机数据重新打包丢失的数据文件: ")
                                    + QString::number(lines.size()) + QStringLiteral(" 行")));
    } catch (...) {
        failure = std::current_exception();
    }
    FileUtils::deleteFile(path);
    if (failure)
        std::rethrow_exception(failure);
}

// Returns what follows the fourth hyphen, so the UUID's own hyphens survive:
// 2024-05-01-13-ab-cd.txt gives ab-cd. The rest is only checked for not being empty.
std::optional<QString> ZoltbakBlockDataServiceImpl::_extractUuidFromFileName(const QString &name)
{
    QString base = name;
    if (base.endsWith(u".txt"))
        base.chop(4);
    qsizetype position = -1;
    for (int i = 0; i < 4; ++i) {
        position = base.indexOf(u'-', position + 1);
        if (position < 0)
            return std::nullopt;
    }
    const QString uuid = base.mid(position + 1);
    if (uuid.isEmpty())
        return std::nullopt;
    return uuid;
}

// Reads the part before the fourth hyphen: in 2024-05-01-13-ab.txt that hyphen is at position 13,
// leaving the fields 2024, 5, 1 and 13. Too few hyphens or a field that is not a number gives
// nullopt, which the upload turns into an error.
std::optional<QDateTime> ZoltbakBlockDataServiceImpl::_parseDateTimeFromFileName(const QString &name) const
{
    QString base = name;
    if (base.endsWith(u".txt"))
        base.chop(4);
    qsizetype position = -1;
    for (int i = 0; i < 4; ++i) {
        position = base.indexOf(u'-', position + 1);
        if (position < 0)
            return std::nullopt;
    }
    const QStringList parts = base.left(position).split(u'-');
    if (parts.size() != 4)
        return std::nullopt;
    int fields[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        fields[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QDateTime time = _config.localDateTime(fields[0], fields[1], fields[2], fields[3]);
    // Four good numbers can still name no real time, such as month 13.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

} // namespace backup
