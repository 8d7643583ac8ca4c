#include "backup/src/service/message/zoltbak_message_download_service_impl.h"

#include "backup/src/logger/zoltbak_logger.h"
#include "backup/src/service/device/zoltbak_device_service_impl.h"
#include "backup/src/service/message/message_file_name.h"
#include "backup/src/service/storage/storage_activity.h"
#include "backup/src/service/storage/storage_failure.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/content_limits.h"
#include "backup/src/utils/file_line_reader_util.h"
#include "backup/src/utils/file_utils.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "base/background.h"
#include "base/clock.h"
#include "base/safe_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <deque>
#include <optional>
#include <vector>

namespace backup {

namespace {

const QString tag = QStringLiteral("DownloadService");

bool isMessageFileName(const QString &name)
{
    return name.contains(QStringLiteral(".msg-")) && !name.endsWith(QStringLiteral(".sha256"));
}

// How a reason names a device: its id is long, and its start tells it apart.
QString deviceText(const QString &deviceId)
{
    return QString(QStringLiteral("设备 ") + deviceId.left(8));
}

// The lock is two times of the writer; bytes that give none it could have
// written (cut short, or not a lock at all) must not be kept as read, or
// a lock "newer" than any real one would hide the device's later messages.
ZoltbakMessageLock checkedLock(const QByteArray &bytes, qint64 nowMs, const QString &lockPath)
{
    const QString lockText = QString(storedObjectText(lockPath) + u' ');
    if (bytes.isEmpty())
        throw BackupError(QString(lockText + QStringLiteral("为空")));
    if (bytes.size() < 16)
        throw BackupError(QString(lockText + QStringLiteral("内容不完整（") + QString::number(bytes.size())
                                  + QStringLiteral(" 字节，应为 16 字节）")));
    const ZoltbakMessageLock lock = ZoltbakMessageLock::fromBytes(bytes);
    // Devices' clocks differ; a month ahead is more than any of them is off.
    const qint64 latest = nowMs + 30LL * 24 * 3600 * 1000;
    for (const auto &time : {lock.timestamp, lock.msgTimestamp}) {
        if (time && (*time < 0 || *time > latest))
            throw BackupError(QString(lockText + QStringLiteral("内容无效，不是消息锁（文件已损坏）")));
    }
    return lock;
}

} // namespace

ZoltbakMessageDownloadService::~ZoltbakMessageDownloadService() = default;

ZoltbakMessageDownloadServiceImpl::ZoltbakMessageDownloadServiceImpl(ZoltbakConfig config) : _config(std::move(config))
{
    _loadCaches();
}

QString ZoltbakMessageDownloadServiceImpl::cachePath(const QString &name) const
{
    return QString(_config.getLocalMessageRootPath() + u'/' + name);
}

struct ZoltbakMessageDownloadServiceImpl::DevicePass
{
    QString folder;
    QString lockPath;
    QByteArray lockBytes;
    Storage storage;
    // Looked at again once a file of more than two hours answered 404.
    bool lookedAgain = false;
    bool lockMovedOn = false;
    QSet<QString> listedAgain;
};

QCoro::Task<QStringList> ZoltbakMessageDownloadServiceImpl::_listDevices(std::exception_ptr &failure)
{
    const std::shared_ptr<StorageOwed> owed = _config.owed;
    const auto devices = ZoltbakDeviceService::getInstance(_config);
    const bool ownWritten = devices->hasWrittenOwnRecord();
    // A record written while the listing ran may be missing from it.
    const int writesBefore = owed->recordWrites;
    const bool writingBefore = owed->recordWritesRunning > 0;
    QStringList ids;
    std::exception_ptr listFailure;
    try {
        ids = co_await devices->queryDeviceIdList();
    } catch (...) {
        listFailure = std::current_exception();
    }
    const bool writtenMeanwhile = writingBefore || owed->recordWritesRunning > 0 || owed->recordWrites != writesBefore;
    const QString listText = storedObjectText(_config.getRemoteDeviceRootPath());
    // WebDAV answers 404 for the folder of a space no device has joined yet,
    // where S3 lists nothing; once this device's own record went up there,
    // nothing there means the storage lost it.
    const bool lostOwn = ownWritten && !writtenMeanwhile
                         && (listFailure ? isNotFound(listFailure) : !ids.contains(_config.id));
    if (lostOwn) {
        owed->deviceRecord = true;
        owed->data = true;
        const QString cause = listFailure ? failureCause(listFailure) : QStringLiteral("其中没有本设备");
        _config.log().error(QString(QStringLiteral("存储中已没有本设备的设备信息: ") + cause), tag);
        failure = std::make_exception_ptr(
            BackupError(QString(listText + QStringLiteral("无法读取：") + cause
                                + QStringLiteral("（存储中已没有本设备写入的数据，下次同步时重新写入）"))));
        co_return ids;
    }
    if (listFailure && !isNotFound(listFailure)) {
        _config.log().error(QString(QStringLiteral("读取设备列表失败: ") + errorText(listFailure)), tag);
        failure = std::make_exception_ptr(
            BackupError(QString(listText + QStringLiteral("无法读取：") + failureCause(listFailure))));
    }
    co_return ids;
}

QCoro::Task<void> ZoltbakMessageDownloadServiceImpl::readMessage(MessageReceivers receivers)
{
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::messageRead);
    if (!storage) {
        _config.log().error(QStringLiteral("未配置存储服务"), tag);
        throw BackupError(QStringLiteral("未配置存储服务"));
    }
    std::exception_ptr listFailure;
    const QStringList ids = co_await _listDevices(listFailure);
    // Without a listing there is no device to read; a listing that lacks
    // this device's own record still names the others.
    if (listFailure && ids.isEmpty())
        std::rethrow_exception(listFailure);
    const QString root = _config.getRemoteMessageRootPath();
    std::vector<QCoro::Task<FileOutcome>> devices;
    for (const QString &id : ids) {
        if (id != _config.id)
            devices.push_back(_readDeviceMessage(root, id, storage, receivers));
    }
    std::exception_ptr firstFailure = listFailure;
    int failed = listFailure ? 1 : 0;
    for (auto &device : devices) {
        if (const std::exception_ptr error = (co_await std::move(device)).error) {
            if (failed++ == 0)
                firstFailure = error;
        }
    }
    _cleanOldFileSha256Cache();
    _cleanOldProcessedMessageUuids();
    _saveCaches();
    // What was read stays read; the devices that failed are read again next
    // time, and the pass does not read as done meanwhile.
    if (failed == 1)
        std::rethrow_exception(firstFailure);
    if (failed > 1)
        throw BackupError(QString(errorText(firstFailure) + QStringLiteral("（共 ") + QString::number(failed)
                                  + QStringLiteral(" 台设备未能读取）")));
}

QCoro::Task<void> ZoltbakMessageDownloadServiceImpl::_checkLockless(QString folder, QString lockPath, QString deviceId,
                                                                    Storage storage)
{
    const QString missing = QString(storedObjectText(lockPath) + u' ' + storageStatusText(404));
    // Its writer never removes its lock: one read before and gone now was lost.
    if (_deviceLockCache.contains(deviceId))
        throw BackupError(missing);
    if (_locklessDevices.contains(deviceId))
        co_return;
    QList<ZoltbakStorageFile> entries;
    std::exception_ptr listFailure;
    try {
        entries = co_await storage->listFiles(folder);
    } catch (...) {
        listFailure = std::current_exception();
    }
    if (listFailure && !isNotFound(listFailure))
        throw BackupError(QString(storedObjectText(folder) + QStringLiteral("无法读取：") + failureCause(listFailure)));
    std::optional<QDateTime> latest;
    for (const ZoltbakStorageFile &entry : entries) {
        const QString name = entry.path ? FileUtils::getFileName(*entry.path) : QString();
        if (entry.isDir.value_or(false) || !isMessageFileName(name))
            continue;
        const auto hour = parseMessageFileHour(name, _config);
        if (hour && (!latest || *hour > *latest))
            latest = hour;
    }
    // Nothing sent yet: the folder is not listed again until a lock is there.
    if (!latest) {
        _locklessDevices.insert(deviceId);
        co_return;
    }
    // The lock is written after the files of a run: one that sent these has
    // ended long before two hours, so their lock was lost. Newer ones may
    // still be on their way with it; the folder is looked at again next pass.
    if (*latest < _config.nowLocal().addSecs(-2 * 3600))
        throw BackupError(QString(missing + QStringLiteral("，而消息文件夹中有两小时前的消息文件")));
}

QCoro::Task<ZoltbakMessageDownloadServiceImpl::FileOutcome> ZoltbakMessageDownloadServiceImpl::_readDeviceMessage(
    QString root, QString deviceId, Storage storage, MessageReceivers receivers)
{
    std::exception_ptr failure;
    const QString device = deviceText(deviceId);
    // Every failure below says in its text what failed of which device.
    try {
        if (!base::isSafeName(deviceId))
            throw BackupError(QString(device + QStringLiteral("：非法的设备 id")));
        auto pass = std::make_shared<DevicePass>();
        pass->folder = QString(root + u'/' + deviceId);
        pass->lockPath = QString(pass->folder + QStringLiteral("/msg.lock"));
        pass->storage = storage;
        const QString folder = pass->folder;
        const QString lockPath = pass->lockPath;
        std::optional<QByteArray> lockBytes;
        std::exception_ptr lockFailure;
        try {
            lockBytes = co_await storage->readFile(lockPath);
        } catch (...) {
            lockFailure = std::current_exception();
        }
        if (lockFailure)
            throw BackupError(
                QString(storedObjectText(lockPath) + QStringLiteral(" 无法读取：") + failureCause(lockFailure)));
        if (!lockBytes) {
            co_await _checkLockless(folder, lockPath, deviceId, storage);
            co_return FileOutcome{};
        }
        _locklessDevices.remove(deviceId);
        pass->lockBytes = *lockBytes;
        const ZoltbakMessageLock lock = checkedLock(*lockBytes, _config.nowMs(), lockPath);
        if (auto cached = _deviceLockCache.constFind(deviceId); cached != _deviceLockCache.constEnd()) {
            const bool writeNewer = lock.timestamp && (!cached->timestamp || *lock.timestamp > *cached->timestamp);
            const bool messageNewer = lock.msgTimestamp
                                      && (!cached->msgTimestamp || *lock.msgTimestamp > *cached->msgTimestamp);
            if (!writeNewer && !messageNewer)
                co_return FileOutcome{};
        }
        QList<ZoltbakStorageFile> entries;
        std::exception_ptr listFailure;
        try {
            entries = co_await storage->listFiles(folder);
        } catch (...) {
            listFailure = std::current_exception();
        }
        // The lock was read there: a folder that is not there is no answer.
        if (listFailure)
            throw BackupError(
                QString(storedObjectText(folder) + QStringLiteral("无法读取：") + failureCause(listFailure)));
        std::optional<QDateTime> latest;
        for (const ZoltbakStorageFile &entry : entries) {
            if (entry.isDir.value_or(false) || !entry.path)
                continue;
            const QString name = FileUtils::getFileName(*entry.path);
            if (!isMessageFileName(name))
                continue;
            const auto hour = parseMessageFileHour(name, _config);
            if (hour && (!latest || *hour > *latest))
                latest = hour;
        }
        // Its writer removed its old files, and wrote none since: read
        // again only once its lock moves on.
        if (!latest) {
            _deviceLockCache.insert(deviceId, lock);
            co_return FileOutcome{};
        }
        const QDateTime start = latest->addSecs(-2 * 3600);
        // A few files at a time: a device's files read all at once held every
        // message of the last hours in memory together.
        constexpr std::size_t kFilesAtOnce = 4;
        std::deque<QCoro::Task<FileOutcome>> files;
        std::exception_ptr firstFailure;
        auto awaitOldest = [&]() -> QCoro::Task<void> {
            std::exception_ptr error = (co_await std::move(files.front())).error;
            files.pop_front();
            if (error && !firstFailure)
                firstFailure = error;
        };
        for (const ZoltbakStorageFile &entry : entries) {
            if (entry.isDir.value_or(false) || !entry.path)
                continue;
            if (files.size() >= kFilesAtOnce)
                co_await awaitOldest();
            files.push_back(_readDeviceMessageFile(*entry.path, start, *latest, pass, receivers, deviceId));
        }
        while (!files.empty())
            co_await awaitOldest();
        if (firstFailure)
            std::rethrow_exception(firstFailure);
        _deviceLockCache.insert(deviceId, lock);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return FileOutcome{};
    const QString reason = errorText(failure);
    _config.log().error(QString(QStringLiteral("处理设备消息失败: ") + deviceId + QStringLiteral(", 错误: ") + reason),
                        tag);
    co_return FileOutcome{std::make_exception_ptr(BackupError(reason))};
}

QCoro::Task<bool> ZoltbakMessageDownloadServiceImpl::_removedByWriter(std::shared_ptr<DevicePass> pass, QString path)
{
    if (!pass->lookedAgain) {
        // What cannot be looked at again is not taken for removed: the file
        // stays unread and the pass says so.
        try {
            const auto lock = co_await pass->storage->readFile(pass->lockPath);
            const auto entries = co_await pass->storage->listFiles(pass->folder);
            QSet<QString> listed;
            for (const ZoltbakStorageFile &entry : entries) {
                if (!entry.isDir.value_or(false) && entry.path)
                    listed.insert(*entry.path);
            }
            pass->lockMovedOn = lock != pass->lockBytes;
            pass->listedAgain = listed;
            pass->lookedAgain = true;
        } catch (...) {
            co_return false;
        }
    }
    // The writer removes its old files in a run that writes its lock first.
    co_return pass->lockMovedOn || !pass->listedAgain.contains(path);
}

QCoro::Task<ZoltbakMessageDownloadServiceImpl::FileOutcome> ZoltbakMessageDownloadServiceImpl::_readDeviceMessageFile(
    QString path, QDateTime start, QDateTime end, std::shared_ptr<DevicePass> pass, MessageReceivers receivers,
    QString deviceId)
{
    const QString name = FileUtils::getFileName(path);
    if (!isMessageFileName(name) || !base::isSafeName(name))
        co_return FileOutcome{};
    const auto hour = parseMessageFileHour(name, _config);
    if (!hour || *hour < start || *hour > end)
        co_return FileOutcome{};
    const QString sidecarPath = QString(path + QStringLiteral(".sha256"));
    // The writer removes its files of more than two hours ago, each with its
    // checksum: one of those gone between the listing and its read was read
    // before or is no longer wanted. One its listing and lock still name is
    // not removed, and stays to be read.
    const bool mayBeRemoved = *hour < _config.nowLocal().addSecs(-2 * 3600);
    std::optional<QByteArray> sidecar;
    std::exception_ptr failure;
    try {
        sidecar = co_await pass->storage->readFile(sidecarPath);
    } catch (...) {
        failure = sidecarUnreadable(std::current_exception(), sidecarPath);
    }
    if (!failure && !sidecar && mayBeRemoved && co_await _removedByWriter(pass, path))
        co_return FileOutcome{};
    QString expected;
    if (!failure) {
        // A file without its checksum is not read, and the device's lock is
        // not kept as read, so it is read once the checksum is there.
        try {
            expected = sidecarDigest(sidecar, true);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!failure) {
        if (auto it = _fileSha256Cache.constFind(path); it != _fileSha256Cache.constEnd() && *it == expected)
            co_return FileOutcome{};
        // These bytes were read whole and could not be taken: read again
        // once they change, and until then the pass says so.
        if (auto it = _unreadableFiles.constFind(path); it != _unreadableFiles.constEnd() && it->checksum == expected) {
            failure = std::make_exception_ptr(UnreadableContentError(it->cause));
        } else {
            try {
                co_await _downloadAndParseMessageFile(path, receivers, deviceId, expected);
                _fileSha256Cache.insert(path, expected);
                _unreadableFiles.remove(path);
            } catch (const ContentTooLargeError &e) {
                failure = std::current_exception();
                _unreadableFiles.insert(path, {expected, errorText(e)});
            } catch (const UnreadableContentError &e) {
                failure = std::current_exception();
                _unreadableFiles.insert(path, {expected, errorText(e)});
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure && mayBeRemoved && isNotFound(failure) && co_await _removedByWriter(pass, path))
                co_return FileOutcome{};
        }
    }
    if (!failure)
        co_return FileOutcome{};
    // Not read: the device's lock is not recorded, so the file is fetched
    // again at the next pass.
    const QString cause = failureCause(failure);
    _config.log().error(QString(QStringLiteral("下载消息文件失败: ") + path + QStringLiteral(", 错误: ") + cause), tag);
    co_return FileOutcome{
        std::make_exception_ptr(BackupError(QString(storedObjectText(path) + QStringLiteral("：") + cause)))};
}

bool ZoltbakMessageDownloadServiceImpl::isProcessed(const QString &uuid) const
{
    for (const QSet<QString> &uuids : _processedMessageUuids) {
        if (uuids.contains(uuid))
            return true;
    }
    return false;
}

QCoro::Task<void> ZoltbakMessageDownloadServiceImpl::_downloadAndParseMessageFile(QString path,
                                                                                  MessageReceivers receivers,
                                                                                  QString deviceId, QString expected)
{
    _config.log().debug(QString(QStringLiteral("下载消息文件: ") + path), tag);
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::messageRead);
    if (!storage) {
        _config.log().error(QStringLiteral("未配置存储服务"), tag);
        throw BackupError(QStringLiteral("未配置存储服务"));
    }
    const QString folder = base::requireInside(_config.getLocalMessageRootPath(), deviceId);
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        throw fileSystemError(QStringLiteral("无法创建文件夹"), folder);
    const QString name = FileUtils::getFileName(path);
    const QString target = base::requireInside(folder, name);
    co_await storage->downloadFile(path, target);
    auto job1 = [target] { return qMakePair(Sha256Util::sha256File(target), QFileInfo(target).size()); };
    const auto [actual, size] = co_await base::runInBackground(job1);
    if (actual != expected) {
        FileUtils::deleteFile(target);
        throw BackupError(digestMismatch(size));
    }
    QString toParse = target;
    if (_config.hasSecretKey()) {
        toParse = target.endsWith(QStringLiteral(".enc")) ? target.chopped(4)
                                                          : QString(target + QStringLiteral(".plain"));
        const QString secretKey = _config.secretKey.value_or(QString());
        const QString secret = _config.secret.value_or(QString());
        std::exception_ptr failure;
        try {
            auto job2 = [=] { ZoltbakCryptUtil(secretKey, secret).decryptFile(target, toParse); };
            co_await base::runInBackground(job2);
        } catch (...) {
            failure = std::current_exception();
        }
        FileUtils::deleteFile(target);
        if (failure)
            std::rethrow_exception(failure);
    }
    // Streamed line by line within caps: a message file is written by another
    // device or anyone with access to the server, and may be a gzip bomb.
    // The messages of the good lines are handed over; a line that is no
    // message is data not read, so the file does not count as read (and is
    // read again once it changes). A receiver that failed may take the
    // message next time, so the file is not taken as read then either.
    std::exception_ptr receiverFailure;
    int unreadable = 0;
    QString firstUnreadable;
    auto badLine = [&](int number, const QString &reason) {
        _config.log().error(QString(QStringLiteral("解析消息失败: ") + path + QStringLiteral(" 第 ")
                                    + QString::number(number) + QStringLiteral(" 行, 错误: ") + reason),
                            tag);
        if (unreadable++ == 0)
            firstUnreadable = QString(QStringLiteral("第 ") + QString::number(number) + QStringLiteral(" 行无法读取（")
                                      + reason + QStringLiteral("）"));
    };
    const FileLineReaderUtil::LineCallback onLine = [&](QString line, int number) -> QCoro::Task<void> {
        if (line.isEmpty())
            co_return;
        std::optional<ZoltbakMessage> message;
        try {
            message = ZoltbakMessage::fromJson(base::parseJson(line));
        } catch (...) {
        }
        line = QString(); // the message holds its own copy of the content
        // Every message its writer sends has an id; one without is no message of it.
        if (!message || !message->uuid) {
            badLine(number, QStringLiteral("不是有效的消息"));
            co_return;
        }
        if (isProcessed(*message->uuid))
            co_return;
        std::exception_ptr lineFailure;
        try {
            for (const auto &receiver : receivers)
                co_await (*receiver)(*message);
            if (message->timestamp) {
                const QDateTime time = QDateTime::fromMSecsSinceEpoch(*message->timestamp, _config.clock().zone());
                _processedMessageUuids[FileUtils::getTimeFilePath(time)].insert(*message->uuid);
            }
        } catch (...) {
            lineFailure = std::current_exception();
        }
        if (lineFailure) {
            // Rows of it that cannot be read stay so until the file changes;
            // any other failure may pass, and the file is read at the next pass.
            bool unreadableRows = false;
            try {
                std::rethrow_exception(lineFailure);
            } catch (const UnreadableContentError &e) {
                unreadableRows = true;
                badLine(number, errorText(e));
            } catch (...) {
            }
            if (!unreadableRows) {
                _config.log().error(QString(QStringLiteral("解析消息失败: ") + errorText(lineFailure)), tag);
                if (!receiverFailure)
                    receiverFailure = lineFailure;
            }
        }
    };
    StorageActivity::rowsHandedOver(_config.id, StorageStep::messageRead, StoredKind::message);
    FileLineReaderUtil::Options options;
    options.maxLineLength = limits::kMaxMessageLineLength;
    options.onBadLine = badLine;
    std::exception_ptr failure;
    try {
        co_await FileLineReaderUtil::readGzipLines(toParse, limits::kMaxMessageFileTextSize, onLine, options);
    } catch (...) {
        failure = std::current_exception();
    }
    FileUtils::deleteFile(toParse);
    if (failure)
        std::rethrow_exception(failure);
    if (receiverFailure)
        std::rethrow_exception(receiverFailure);
    if (unreadable == 1)
        throw UnreadableContentError(firstUnreadable);
    if (unreadable > 1)
        throw UnreadableContentError(QString(firstUnreadable + QStringLiteral("，共 ") + QString::number(unreadable)
                                             + QStringLiteral(" 行无法读取")));
}

void ZoltbakMessageDownloadServiceImpl::_cleanOldFileSha256Cache()
{
    const QDateTime cutOff = _config.nowLocal().addSecs(-2 * 3600);
    for (auto it = _fileSha256Cache.begin(); it != _fileSha256Cache.end();) {
        const auto hour = parseMessageFileHour(FileUtils::getFileName(it.key()), _config);
        if (!hour || *hour < cutOff)
            it = _fileSha256Cache.erase(it);
        else
            ++it;
    }
    for (auto it = _unreadableFiles.begin(); it != _unreadableFiles.end();) {
        const auto hour = parseMessageFileHour(FileUtils::getFileName(it.key()), _config);
        if (!hour || *hour < cutOff)
            it = _unreadableFiles.erase(it);
        else
            ++it;
    }
}

void ZoltbakMessageDownloadServiceImpl::_cleanOldProcessedMessageUuids()
{
    const QDateTime cutOff = _config.nowLocal().addSecs(-2 * 3600);
    for (auto it = _processedMessageUuids.begin(); it != _processedMessageUuids.end();) {
        const QStringList parts = it.key().split(u'-');
        bool keep = parts.size() == 4;
        int fields[4] = {};
        for (int i = 0; keep && i < 4; ++i)
            fields[i] = parts[i].toInt(&keep);
        if (keep) {
            const QDateTime hour = _config.localDateTime(fields[0], fields[1], fields[2], fields[3]);
            keep = hour.isValid() && hour >= cutOff;
        }
        if (keep)
            ++it;
        else
            it = _processedMessageUuids.erase(it);
    }
}

void ZoltbakMessageDownloadServiceImpl::_saveCaches()
{
    try {
        base::Json json = base::Json::object();
        for (auto it = _processedMessageUuids.constBegin(); it != _processedMessageUuids.constEnd(); ++it) {
            base::Json list = base::Json::array();
            for (const QString &uuid : it.value())
                list.push_back(base::toStd(uuid));
            json[base::toStd(it.key())] = list;
        }
        FileUtils::writeText(cachePath(QStringLiteral("processed_uuids.json")), base::jsonToString(json));
    } catch (const std::exception &e) {
        _config.log().error(QString(QStringLiteral("保存已处理消息 uuid 缓存失败: ") + errorText(e)));
    }
    try {
        base::Json json = base::Json::object();
        for (auto it = _fileSha256Cache.constBegin(); it != _fileSha256Cache.constEnd(); ++it)
            json[base::toStd(it.key())] = base::toStd(it.value());
        FileUtils::writeText(cachePath(QStringLiteral("file_sha256_cache.json")), base::jsonToString(json));
    } catch (const std::exception &e) {
        _config.log().error(QString(QStringLiteral("保存文件 sha256 缓存失败: ") + errorText(e)));
    }
    try {
        base::Json json = base::Json::object();
        for (auto it = _deviceLockCache.constBegin(); it != _deviceLockCache.constEnd(); ++it)
            json[base::toStd(it.key())] = it.value().toJson();
        FileUtils::writeText(cachePath(QStringLiteral("device_lock_cache.json")), base::jsonToString(json));
    } catch (const std::exception &e) {
        _config.log().error(QString(QStringLiteral("保存设备锁缓存失败: ") + errorText(e)));
    }
}

void ZoltbakMessageDownloadServiceImpl::_loadCaches()
{
    auto load = [&](const QString &name) -> std::optional<base::Json> {
        const QString path = cachePath(name);
        if (!QFile::exists(path))
            return std::nullopt;
        base::Json json = base::parseJson(FileUtils::readText(path));
        if (!json.is_object())
            throw BackupError(QStringLiteral("not a JSON object"));
        return json;
    };
    try {
        if (auto json = load(QStringLiteral("processed_uuids.json"))) {
            for (auto it = json->begin(); it != json->end(); ++it) {
                QSet<QString> uuids;
                for (const auto &uuid : it.value())
                    uuids.insert(base::fromStd(uuid.get<std::string>()));
                _processedMessageUuids.insert(base::fromStd(it.key()), uuids);
            }
        }
    } catch (const std::exception &e) {
        _config.log().error(QString(QStringLiteral("加载已处理消息 uuid 缓存失败: ") + errorText(e)));
    }
    try {
        if (auto json = load(QStringLiteral("file_sha256_cache.json"))) {
            QMap<QString, QString> loaded;
            for (auto it = json->begin(); it != json->end(); ++it)
                loaded.insert(base::fromStd(it.key()), base::fromStd(it.value().get<std::string>()));
            _fileSha256Cache = loaded;
        }
    } catch (const std::exception &e) {
        _config.log().error(QString(QStringLiteral("加载文件 sha256 缓存失败: ") + errorText(e)));
    }
    try {
        if (auto json = load(QStringLiteral("device_lock_cache.json"))) {
            for (auto it = json->begin(); it != json->end(); ++it)
                _deviceLockCache.insert(base::fromStd(it.key()), ZoltbakMessageLock::fromJson(it.value()));
        }
    } catch (const std::exception &e) {
        _config.log().error(QString(QStringLiteral("加载设备锁缓存失败: ") + errorText(e)));
    }
}

} // namespace backup
