/*
 * Puts one object in front of the data, file, message and device services and forwards most calls
 * to them. The base class gives the optional features neutral defaults, which the implementation
 * overrides. The four long data operations pass through guarded, which skips overlapping runs by a
 * flag and turns failures into one logged error. An upload first settles what the shared owed
 * state records, then sends new blocks. Download and reload hand the registered receivers to the
 * data service, so receivers must be added before the run that should reach them.
 */
#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "backup/src/service/message/zoltbak_message_upload_service_impl.h"

#include "backup/src/logger/zoltbak_logger.h"
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"
#include "backup/src/service/data/zoltbak_data_receiver.h"
#include "backup/src/service/device/zoltbak_device_service_impl.h"
#include "backup/src/service/file/zoltbak_file_service_impl.h"
#include "backup/src/service/message/zoltbak_message_service_impl.h"
#include "backup/src/service/storage/storage_activity.h"
#include "backup/src/utils/backup_error.h"
#include "base/background.h"

namespace backup {

namespace {

const QString tag = QStringLiteral("BackupService");

} // namespace

ZoltbakClientService::~ZoltbakClientService() = default;

QCoro::Task<ZoltbakKeyVerdict> ZoltbakClientService::checkSpaceKey()
{
    co_return ZoltbakKeyVerdict::nothingToRead;
}

void ZoltbakClientService::setSendFailureListener(std::function<void(const QString &)>) {}

void ZoltbakClientService::setTimedReadListener(std::function<void(const std::optional<QString> &)>) {}

bool ZoltbakClientService::hasUnsentMessages() const
{
    return false;
}

QCoro::Task<void> ZoltbakClientService::sendUnsentMessages()
{
    co_return;
}

QCoro::Task<std::optional<QStringList>> ZoltbakClientService::storedAssetNames()
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ZoltbakClientService::uploadNewAsset(QString localPath)
{
    // Falls back to the ordinary upload, so a client that overrides only uploadAssets still
    // handles new files.
    co_return co_await uploadAssets(std::move(localPath));
}

QCoro::Task<std::optional<ZoltbakAssetUpload>> ZoltbakClientService::sendAsset(QString localPath, bool askStored)
{
    // Only the chosen arm is evaluated, so localPath is moved from once although both arms name
    // it.
    const auto remote = askStored ? co_await uploadAssets(std::move(localPath))
                                  : co_await uploadNewAsset(std::move(localPath));
    if (!remote)
        co_return std::nullopt;
    co_return ZoltbakAssetUpload{*remote, true};
}

QCoro::Task<ZoltbakKeyVerdict> ZoltbakClientServiceImpl::checkSpaceKey()
{
    if (!_config.hasSecretKey())
        co_return ZoltbakKeyVerdict::nothingToRead;
    const ZoltbakKeyCheck check(_config);
    // An earlier success ends the check here, without running the full one.
    if (co_await base::runInBackground([check] { return check.verifiedBefore(); }))
        co_return ZoltbakKeyVerdict::readable;
    const ZoltbakKeyVerdict verdict = co_await ZoltbakKeyCheck(_config).run();
    // Only a readable verdict is marked. Any other is returned without a mark, so a failed check
    // is not remembered as a success.
    if (verdict == ZoltbakKeyVerdict::readable)
        co_await base::runInBackground([check] { check.markVerified(); });
    co_return verdict;
}

namespace {

// Takes the configuration by value, so the step is set on a copy and the caller's own stays as it
// was.
ZoltbakConfig forStep(ZoltbakConfig config, StorageStep step)
{
    config.storageStep = step;
    return config;
}

} // namespace

// Members are initialized in the order the class declares them, so _config must stay declared
// before the services. They are built from _config because the parameter has already been moved
// from.
ZoltbakClientServiceImpl::ZoltbakClientServiceImpl(ZoltbakConfig config)
    : _config(std::move(config)), _dataService(std::make_unique<ZoltbakBlockDataServiceImpl>(_config)),
      _fileService(std::make_unique<ZoltbakFileServiceImpl>(forStep(_config, StorageStep::files))),
      _messageService(std::make_unique<ZoltbakMessageServiceImpl>(_config)),
      _deviceService(std::make_unique<ZoltbakDeviceServiceImpl>(_config))
{
}

ZoltbakClientServiceImpl::~ZoltbakClientServiceImpl() = default;

bool ZoltbakClientServiceImpl::isSecretClient() const
{
    return _config.secretKey && !_config.secretKey->isEmpty();
}

QString ZoltbakClientServiceImpl::getRemoteAssetsPath(const QString &name) const
{
    return _fileService->getAssetsPath(name);
}

QCoro::Task<void> ZoltbakClientServiceImpl::uploadDeviceInfo()
{
    // Taken before the wait, since this object may be destroyed while the upload is suspended.
    // Once the pointer has expired, the coroutine returns without touching a member.
    const std::weak_ptr<const bool> alive = _alive;
    const bool uploaded = co_await _deviceService->uploadDeviceInfo();
    if (alive.expired())
        co_return;
    // Nobody waits on this upload: the sync status tells, until an upload sends the record.
    if (!uploaded && _sendFailureListener)
        _sendFailureListener(QString(QStringLiteral("设备信息上传失败: ")
                                     + _deviceService->uploadFailure().value_or(QStringLiteral("未知错误"))));
}

void ZoltbakClientServiceImpl::startMessageTimer()
{
    _messageService->startTimer();
}

void ZoltbakClientServiceImpl::setMessageTimerInterval(int seconds)
{
    // The message service gets the new configuration before its timer is started again, so the
    // start already finds the new interval. The other services are not told of the change.
    _config = _config.copyWith(seconds);
    _messageService->setConfig(_config);
    _messageService->startTimer();
}

void ZoltbakClientServiceImpl::addDataReceiver(std::shared_ptr<ZoltbakDataReceiver> receiver)
{
    // A null receiver or one already in the list is ignored; two receivers are the same only if
    // they are the same object. The list shares ownership, so a receiver lives at least as long as
    // this client.
    if (receiver && !_dataReceivers.contains(receiver))
        _dataReceivers.append(std::move(receiver));
}

void ZoltbakClientService::setLostRowsSource(LostRowsSource) {}

void ZoltbakClientServiceImpl::setLostRowsSource(LostRowsSource source)
{
    _dataService->setLostRowsSource(std::move(source));
}

void ZoltbakClientServiceImpl::addMessageReceiver(ZoltbakMessageReceiver callback)
{
    _messageService->addMessageReceiver(std::move(callback));
}

QCoro::Task<void> ZoltbakClientServiceImpl::sendMessage(ZoltbakMessage message)
{
    co_await _messageService->sendMessage(std::move(message));
}

void ZoltbakClientServiceImpl::setSendFailureListener(std::function<void(const QString &)> listener)
{
    // Kept here for device record failures and passed on for message failures. The copy must come
    // before the move, which may leave the listener empty.
    _sendFailureListener = listener;
    _messageService->uploadService().setFailureListener(std::move(listener));
}

void ZoltbakClientServiceImpl::setTimedReadListener(std::function<void(const std::optional<QString> &)> listener)
{
    _messageService->setTimedReadListener(std::move(listener));
}

bool ZoltbakClientServiceImpl::hasUnsentMessages() const
{
    return !_messageService->uploadService().queue().isEmpty();
}

QCoro::Task<void> ZoltbakClientServiceImpl::sendUnsentMessages()
{
    co_await _messageService->sendQueued();
}

QCoro::Task<void> ZoltbakClientServiceImpl::readMessage()
{
    co_await _messageService->readMessage();
}

QCoro::Task<std::optional<QString>> ZoltbakClientServiceImpl::uploadAssets(QString localPath)
{
    // Drops the part of the result that tells whether the file was sent; sendAsset returns it
    // whole.
    co_return (co_await _fileService->uploadFile(std::move(localPath))).remote;
}

QCoro::Task<std::optional<QString>> ZoltbakClientServiceImpl::uploadNewAsset(QString localPath)
{
    // The false stands where sendAsset passes askStored.
    co_return (co_await _fileService->uploadFile(std::move(localPath), false)).remote;
}

QCoro::Task<std::optional<ZoltbakAssetUpload>> ZoltbakClientServiceImpl::sendAsset(QString localPath, bool askStored)
{
    co_return co_await _fileService->uploadFile(std::move(localPath), askStored);
}

QCoro::Task<std::optional<QStringList>> ZoltbakClientServiceImpl::storedAssetNames()
{
    co_return co_await _fileService->storedNames();
}

QCoro::Task<std::optional<QString>> ZoltbakClientServiceImpl::downloadFile(QString remotePath)
{
    co_return co_await _fileService->downloadFile(std::move(remotePath));
}

QCoro::Task<void> ZoltbakClientServiceImpl::addBackupDataList(QList<ZoltbakDataLine> lines)
{
    co_await _dataService->addBackupDataList(std::move(lines));
}

// The flag is held by reference across the wait, so it must be a member and not a caller's local.
// It is a plain bool, so calls that share one must come from the same thread. The text is both the
// prefix of the error and the name of the task in the skip message.
template <typename Run>
QCoro::Task<void> ZoltbakClientServiceImpl::guarded(bool &flag, QString failureText, Run run)
{
    if (flag) {
        _config.log().debug(QString(QStringLiteral("任务已在运行，本次跳过: ") + failureText), tag);
        co_return;
    }
    flag = true;
    std::exception_ptr failure;
    try {
        co_await run();
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached after success and failure alike, and before anything is thrown, so a failed run does
    // not block the next one.
    flag = false;
    if (!failure)
        co_return;
    // Rethrown only to learn its type. A stop request goes on unchanged and unlogged, while any
    // other exception falls through and reaches the caller as a BackupError that carries only its
    // text.
    try {
        std::rethrow_exception(failure);
    } catch (const SyncStoppedError &) {
        throw;
    } catch (...) {
    }
    const QString reason = QString(failureText + errorText(failure));
    _config.log().error(reason, tag);
    // A sync that did not reach the storage must not read as done.
    throw BackupError(reason);
}

QCoro::Task<void> ZoltbakClientServiceImpl::uploadAllData(bool finishedOnly)
{
    // The lambda is no coroutine itself: it calls a member coroutine and returns its task, so its
    // captures are not needed once that call returns.
    const auto run = [this, finishedOnly] { return uploadBlocks(finishedOnly); };
    co_await guarded(_uploading, QStringLiteral("数据上传失败: "), run);
}

QCoro::Task<void> ZoltbakClientServiceImpl::uploadBlocks(bool finishedOnly)
{
    const std::weak_ptr<const bool> alive = _alive;
    // A copy of the shared pointer keeps the owed state alive through the waits below, whatever
    // happens to _config.
    const std::shared_ptr<StorageOwed> owed = _config.owed;
    // Owed when its upload failed, or when a read found the storage lost it.
    if (owed->deviceRecord) {
        const bool uploaded = co_await _deviceService->uploadDeviceInfo();
        if (alive.expired())
            co_return;
        // Ends the round before any block goes up, so blocks are not sent while the device record
        // is still owed.
        if (!uploaded)
            throw BackupError(_deviceService->uploadFailure().value_or(QStringLiteral("设备信息上传失败")));
    }
    // A read found the storage without what this device wrote: it is written
    // again before anything new, so the others read all of it once more.
    if (owed->data) {
        co_await _dataService->restoreOwnData();
        if (alive.expired())
            co_return;
        co_await _messageService->uploadService().restoreLock();
        if (alive.expired())
            co_return;
        // Cleared only after both restores have finished; if either throws, the flag stays set and
        // the next upload starts the restore again. Single blocks are dropped too, as the full
        // restore stands in for them.
        owed->data = false;
        owed->blocks.clear();
    } else if (!owed->blocks.isEmpty()) {
        // Looked for once: a read that finds them missing again asks for the next round.
        const QSet<QString> blocks = std::exchange(owed->blocks, {});
        std::exception_ptr failure;
        try {
            co_await _dataService->restoreOwnData(blocks);
        } catch (...) {
            failure = std::current_exception();
        }
        if (alive.expired())
            co_return;
        if (failure) {
            // The set was emptied before the wait, so names added meanwhile are in it now, and
            // uniting keeps both. With a and b taken and c added during a failed restore, the next
            // round looks for a, b and c.
            owed->blocks.unite(blocks);
            std::rethrow_exception(failure);
        }
    }
    co_await _dataService->uploadBlockData(finishedOnly);
}

QCoro::Task<void> ZoltbakClientServiceImpl::downloadAllData()
{
    const auto run = [this] { return _dataService->downloadAllData(_dataReceivers); };
    co_await guarded(_downloading, QStringLiteral("数据下载失败: "), run);
}

QCoro::Task<void> ZoltbakClientServiceImpl::reloadAllData()
{
    // Shares its flag with downloadAllData, so a reload asked for during a download is skipped,
    // and the other way round.
    const auto run = [this] { return _dataService->reloadAllData(_dataReceivers); };
    co_await guarded(_downloading, QStringLiteral("数据重新加载失败: "), run);
}

QCoro::Task<void> ZoltbakClientServiceImpl::mergeHistoryData()
{
    const auto run = [this] { return _dataService->mergeBlockData(); };
    co_await guarded(_merging, QStringLiteral("数据合并失败: "), run);
}

} // namespace backup
