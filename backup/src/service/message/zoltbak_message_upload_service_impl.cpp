/*
 * Keeps outgoing messages in a queue mirrored by a local cache file, and uploads them in runs. A
 * run moves the queue into local hour files, compresses and, with a secret key, encrypts those
 * files, stores each with its checksum, and writes msg.lock last. _uploadLock keeps adding,
 * running and restoring the lock apart; _cacheLock guards the queue and its file for short steps
 * and is taken after _uploadLock where both are needed. Messages that did not reach storage return
 * to the front of the queue.
 */
#include "backup/src/service/message/zoltbak_message_upload_service_impl.h"

#include "backup/src/logger/zoltbak_logger.h"
#include "backup/src/service/message/message_file_name.h"
#include "backup/src/service/storage/storage_activity.h"
#include "backup/src/service/storage/storage_failure.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_utils.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "base/background.h"
#include "base/clock.h"
#include "base/pending_work.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

namespace backup {

ZoltbakMessageUploadService::~ZoltbakMessageUploadService() = default;

ZoltbakMessageUploadServiceImpl::ZoltbakMessageUploadServiceImpl(ZoltbakConfig config) : _config(std::move(config)) {}

ZoltbakMessageUploadServiceImpl::~ZoltbakMessageUploadServiceImpl() = default;

// Has to come before the first addMessage: on an empty queue that call rewrites the cache file
// from the queue alone, which would drop the lines a previous run left.
QCoro::Task<void> ZoltbakMessageUploadServiceImpl::readCache()
{
    auto guard = co_await _cacheLock.scopedLock();
    const QString path = _config.getLocalMessageCacheFile();
    if (!QFile::exists(path))
        co_return;
    QList<ZoltbakMessage> loaded;
    for (const QString &line : FileUtils::readLines(path)) {
        if (line.isEmpty())
            continue;
        loaded.append(ZoltbakMessage::fromJson(base::parseJson(line)));
    }
    // Replaced only after the whole file has been read, so an exception part way leaves the queue
    // as it was.
    _msgQueue = loaded;
}

QCoro::Task<void> ZoltbakMessageUploadServiceImpl::addMessage(ZoltbakMessage message)
{
    // During a run the queue lacks messages that the cache file still lists, so appending a line
    // then would break the match between the two. Waiting for the run avoids that.
    auto upload = co_await _uploadLock.scopedLock();
    bool appended = false;
    {
        auto cache = co_await _cacheLock.scopedLock();
        // Outside an upload run the cache file holds exactly the queue, so a
        // new message is one more line: rewriting the whole queue on every
        // message made a burst of writes quadratic.
        if (!_msgQueue.isEmpty() && QFileInfo::exists(_config.getLocalMessageCacheFile())) {
            FileUtils::appendLine(_config.getLocalMessageCacheFile(), message.toJsonString());
            appended = true;
        }
        _msgQueue.append(message);
    }
    if (!appended)
        co_await _writeMsgCache();
}

// Takes _cacheLock itself, so addMessage and _uploadRun let go of theirs before they call it.
QCoro::Task<void> ZoltbakMessageUploadServiceImpl::_writeMsgCache()
{
    auto cache = co_await _cacheLock.scopedLock();
    QStringList lines;
    for (const ZoltbakMessage &message : _msgQueue)
        lines.append(message.toJsonString());
    FileUtils::writeLines(_config.getLocalMessageCacheFile(), lines);
}

QCoro::Task<std::optional<ZoltbakMessage>> ZoltbakMessageUploadServiceImpl::_removeFirstMsg()
{
    auto cache = co_await _cacheLock.scopedLock();
    if (_msgQueue.isEmpty())
        co_return std::nullopt;
    co_return _msgQueue.takeFirst();
}

QCoro::Task<void> ZoltbakMessageUploadServiceImpl::executeUploadTask()
{
    if (_msgQueue.isEmpty())
        co_return;
    const qint64 now = _config.nowMs();
    if (_lastUploadTime && now - *_lastUploadTime < throttleMs) {
        // One postponed run takes every message queued until then; a timer per
        // message would fire a burst of runs that each postpone themselves again.
        if (_postponed)
            co_return;
        _postponed = true;
        // A call 300 ms after the last start waits throttleMs - 299 ms, which puts the postponed
        // run just past the window.
        const qint64 delay = throttleMs + 1 - (now - *_lastUploadTime);
        // Pending from now to the run's end: the exit (and a test's end) waits for the
        // postponed run as for the send that postponed it, before the log it reports to goes.
        auto pending = std::make_shared<base::PendingWork::Ticket>(
            base::PendingWork::begin(QString(QStringLiteral("message upload ") + _config.id)));
        // The callback is dropped if _timerContext is destroyed first. The coroutine lambda takes
        // its values as parameters because those are copied into the coroutine's frame, whereas
        // captures would die with the lambda at the first suspension.
        QTimer::singleShot(std::chrono::milliseconds(delay), &_timerContext, [this, pending] {
            // Reset before the run starts, because executeUploadTask may have to postpone again.
            _postponed = false;
            // A shared service stays while the run it starts goes on.
            [](std::shared_ptr<ZoltbakMessageUploadServiceImpl>, ZoltbakMessageUploadServiceImpl *service,
               std::shared_ptr<base::PendingWork::Ticket>) -> QCoro::Task<void> {
                co_await service->_executeLogged();
            }(weak_from_this().lock(), this, pending);
        });
        co_return;
    }
    // Set before waiting for the lock, so calls arriving meanwhile are throttled instead of lining
    // up runs of their own. It also counts when the run fails.
    _lastUploadTime = now;
    auto guard = co_await _uploadLock.scopedLock();
    co_await _uploadRun();
}

// The timer callback does not wait for the postponed run, so its failure goes to the log and the
// listener instead of a caller.
QCoro::Task<void> ZoltbakMessageUploadServiceImpl::_executeLogged()
{
    try {
        co_await executeUploadTask();
    } catch (const std::exception &e) {
        const QString reason = QString(QStringLiteral("消息上传失败: ") + errorText(e));
        _config.log().error(reason, QStringLiteral("MessageService"));
        if (_failureListener)
            _failureListener(reason);
    }
}

// Tries basePath-0, basePath-1 and so on, and takes the first file that is absent or not above
// maxFileBytes. The size is checked before the append, so a file may end up over the limit by its
// last message; the next message then gets the next number.
QString ZoltbakMessageUploadServiceImpl::_calcMsgFileIndex(const QString &basePath) const
{
    // Files of an hour only grow, so the search resumes at the last file
    // chosen instead of looking at every full one again for each message.
    int &first = _msgFileIndex[basePath];
    for (int n = first;; ++n) {
        const QString candidate = QString(basePath + u'-' + QString::number(n));
        const QFileInfo info(candidate);
        if (!info.exists() || info.size() <= maxFileBytes) {
            first = n;
            return candidate;
        }
    }
}

QCoro::Task<void> ZoltbakMessageUploadServiceImpl::_uploadRun()
{
    // Each file once, in order of first use. The list prepared is filled in the same order, so one
    // index serves both.
    QStringList touched;
    QHash<QString, QList<ZoltbakMessage>> messagesOfFile;
    // Taken off the queue but not yet in storage; they go back in front on failure.
    QList<ZoltbakMessage> pending;
    std::exception_ptr failure;
    try {
        const QString root = _config.getLocalMessageRootPath();
        for (;;) {
            auto message = co_await _removeFirstMsg();
            if (!message)
                break;
            // Without a timestamp there is no hour to file the message under; it is left out of
            // pending and so does not return to the queue.
            if (!message->timestamp)
                continue;
            pending.append(*message);
            const QDateTime time = QDateTime::fromMSecsSinceEpoch(*message->timestamp, _config.clock().zone());
            const QString file = _calcMsgFileIndex(
                QString(root + u'/' + FileUtils::getTimeFilePath(time) + QStringLiteral(".msg")));
            // Keeps the newest message time even when messages arrive out of order: 500 followed
            // by 300 stays 500.
            _msgLock.msgTimestamp = std::max(_msgLock.msgTimestamp.value_or(*message->timestamp), *message->timestamp);
            _msgLock.timestamp = _config.nowMs();
            FileUtils::appendLine(file, message->toJsonString());
            if (!touched.contains(file))
                touched.append(file);
            messagesOfFile[file].append(*message);
        }

        const bool encrypting = _config.hasSecretKey();
        const QString secretKey = _config.secretKey.value_or(QString());
        const QString secret = _config.secret.value_or(QString());
        QList<QPair<QString, QString>> prepared; // (file to send, checksum)
        // The whole hour file is packed again, earlier messages included, since the upload goes to
        // the same remote name. The checksum is taken over the bytes sent, after any encryption.
        for (const QString &file : touched) {
            auto job1 = [=] {
                const QString gzip = QString(file + QStringLiteral(".gz"));
                GZipUtil::compressFile(file, gzip);
                QString send = gzip;
                if (encrypting) {
                    send = QString(file + QStringLiteral(".gz.enc"));
                    ZoltbakCryptUtil(secretKey, secret).encryptFile(gzip, send);
                }
                return qMakePair(send, Sha256Util::sha256File(send));
            };
            prepared.append(co_await base::runInBackground(job1));
        }
        auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::messageSend);
        const QString remoteFolder = _config.getRemoteCurrentMessagePath();
        for (qsizetype i = 0; i < prepared.size(); ++i) {
            if (!storage)
                throw BackupError(QStringLiteral("未配置存储服务"));
            const QString remote = QString(remoteFolder + u'/' + FileUtils::getFileName(prepared[i].first));
            co_await storeNamed(remote, storage->uploadFile(remote, prepared[i].first));
            const QString sidecar = QString(remote + QStringLiteral(".sha256"));
            co_await storeNamed(sidecar, storage->writeFile(sidecar, prepared[i].second.toUtf8()));
            // Only now, with file and checksum both stored, do its messages leave pending. If the
            // second of three files fails, the first one's messages are not queued again but those
            // of the other two are.
            for (const ZoltbakMessage &done : messagesOfFile.value(touched[i])) {
                pending.removeIf([&](const ZoltbakMessage &m) {
                    return m.uuid == done.uuid && m.timestamp == done.timestamp && m.content == done.content;
                });
            }
        }
        if (!storage)
            throw BackupError(QStringLiteral("未配置存储服务"));
        // Readers look at msg.lock first, so writing it earlier would announce messages that are
        // not in storage yet.
        const QString lock = QString(remoteFolder + QStringLiteral("/msg.lock"));
        co_await storeNamed(lock, storage->writeFile(lock, _msgLock.toBytes()));
    } catch (...) {
        failure = std::current_exception();
    }
    // In front, to keep the order: with A and B taken and C still queued, the queue becomes A, B,
    // C again.
    if (!pending.isEmpty()) {
        auto cache = co_await _cacheLock.scopedLock();
        _msgQueue = pending + _msgQueue;
    }
    // Until this point the cache file still lists the messages taken, so a process that ends
    // mid-run finds them again through readCache. The error waits in failure because C++ allows no
    // co_await inside a catch block.
    co_await _writeMsgCache();
    if (failure)
        std::rethrow_exception(failure);
    // The messages are stored: a clean-up that fails leaves old files for
    // the next run, and does not make the send read as failed.
    std::exception_ptr cleanFailure;
    try {
        co_await _deleteOldMsg();
    } catch (...) {
        cleanFailure = std::current_exception();
    }
    if (cleanFailure)
        _config.log().error(QString(QStringLiteral("清理旧消息文件失败: ") + errorText(cleanFailure)),
                            QStringLiteral("MessageService"));
}

// Writes msg.lock without sending messages. A known newest message time is kept and only the
// lock's own timestamp moves to now; with none known, both become now.
QCoro::Task<void> ZoltbakMessageUploadServiceImpl::restoreLock()
{
    auto guard = co_await _uploadLock.scopedLock();
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::restore);
    if (!storage)
        throw BackupError(QStringLiteral("未配置存储服务"));
    const qint64 now = _config.nowMs();
    _msgLock.timestamp = now;
    if (!_msgLock.msgTimestamp)
        _msgLock.msgTimestamp = now;
    const QString lock = QString(_config.getRemoteCurrentMessagePath() + QStringLiteral("/msg.lock"));
    co_await storeNamed(lock, storage->writeFile(lock, _msgLock.toBytes()));
}

QCoro::Task<void> ZoltbakMessageUploadServiceImpl::_deleteOldMsg()
{
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::messageSend);
    if (!storage)
        throw BackupError(QStringLiteral("未配置存储服务"));
    const auto entries = co_await storage->listFiles(_config.getRemoteCurrentMessagePath());
    // At 15:30 the cut-off is 13:30: an entry whose parsed hour is 13:00 is deleted, one of 14:00
    // stays. Names that yield no hour are left alone.
    const QDateTime cutOff = _config.nowLocal().addSecs(-2 * 3600);
    QStringList old;
    for (const ZoltbakStorageFile &entry : entries) {
        if (entry.isDir.value_or(false) || !entry.path)
            continue;
        const auto hour = parseMessageFileHour(FileUtils::getFileName(*entry.path), _config);
        if (hour && *hour < cutOff && !old.contains(*entry.path))
            old.append(*entry.path);
    }
    // A failed deletion is logged and the loop goes on, so one stuck file does not keep the
    // others.
    for (const QString &path : old) {
        std::exception_ptr failure;
        try {
            co_await storage->deleteFile(path);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            _config.log().error(
                QString(QStringLiteral("删除文件失败: ") + path + QStringLiteral(", 错误: ") + errorText(failure)));
    }
}

} // namespace backup
