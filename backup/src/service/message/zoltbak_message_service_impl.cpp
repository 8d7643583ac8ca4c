/*
 * Ties the sending and the reading side of the message channel together. A send puts its message
 * in the upload service's queue and then asks for an upload; timer ticks and explicit reads both
 * end in readPass, where _readLock lets one pass run at a time. Coroutines that need a member
 * after a suspension keep a weak reference to _alive and test it on resuming, and those that call
 * the upload or download service hold their own shared pointer to it.
 */
#include "backup/src/service/message/zoltbak_message_service_impl.h"

#include "backup/src/logger/zoltbak_logger.h"
#include "backup/src/service/message/zoltbak_message_download_service_impl.h"
#include "backup/src/service/message/zoltbak_message_upload_service_impl.h"
#include "backup/src/utils/backup_error.h"
#include "base/async_mutex.h"
#include "base/pending_work.h"

namespace backup {

ZoltbakMessageService::~ZoltbakMessageService() = default;

ZoltbakMessageServiceImpl::ZoltbakMessageServiceImpl(ZoltbakConfig config)
    : _config(std::move(config)), _uploadService(std::make_shared<ZoltbakMessageUploadServiceImpl>(_config)),
      _downloadService(std::make_shared<ZoltbakMessageDownloadServiceImpl>(_config))
{
    // A QCoro task starts running when it is called, so readCache is under way before the
    // constructor returns. The task is not awaited, which is why startUpload logs its own
    // failures.
    startUpload();
}

ZoltbakMessageServiceImpl::~ZoltbakMessageServiceImpl() = default;

QCoro::Task<void> ZoltbakMessageServiceImpl::startUpload()
{
    // What a previous run left queued goes out first.
    const base::PendingWork::Ticket pending = base::PendingWork::begin(
        QString(QStringLiteral("message upload ") + _config.id));
    const std::weak_ptr<const bool> alive = _alive;
    const std::shared_ptr<ZoltbakMessageUploadServiceImpl> upload = _uploadService;
    try {
        co_await upload->readCache();
        if (alive.expired())
            co_return;
        co_await upload->executeUploadTask();
    } catch (const std::exception &e) {
        if (alive.expired())
            co_return;
        _config.log().error(QString(QStringLiteral("消息上传失败: ") + errorText(e)), QStringLiteral("MessageService"));
    }
}

// A timer already running keeps its interval until startTimer is called again, and the upload and
// download services are not handed the new configuration.
void ZoltbakMessageServiceImpl::setConfig(ZoltbakConfig config)
{
    _config = std::move(config);
}

int ZoltbakMessageServiceImpl::timerIntervalMs() const
{
    // Seconds to milliseconds with a floor: an interval of 2 gives 5000, one of 30 gives 30000.
    return std::max(_config.realTimeInterval, minimumIntervalSeconds) * 1000;
}

bool ZoltbakMessageServiceImpl::isTimerActive() const
{
    return _timer && _timer->isActive();
}

void ZoltbakMessageServiceImpl::startTimer()
{
    _timer.reset();
    _timer = std::make_unique<QTimer>();
    _timer->setInterval(timerIntervalMs());
    // The timer is its own context object, so replacing or destroying it also removes the
    // connection that captures this.
    QObject::connect(_timer.get(), &QTimer::timeout, _timer.get(), [this] { readOnTimer(); });
    _timer->start();
    readOnTimer();
}

QCoro::Task<void> ZoltbakMessageServiceImpl::readOnTimer()
{
    // Without this test, ticks during a slow pass would queue on _readLock and run back to back
    // afterwards. A skipped tick tells the listener nothing.
    if (_readLock->isLocked()) {
        _config.log().debug(QStringLiteral("消息读取进行中，跳过本次读取"), QStringLiteral("MessageService"));
        co_return;
    }
    const std::weak_ptr<const bool> alive = _alive;
    std::optional<QString> failure;
    try {
        co_await readPass();
    } catch (...) {
        // Logged by the pass; the next tick reads again.
        failure = errorText(std::current_exception());
    }
    if (!alive.expired() && _timedReadListener)
        _timedReadListener(failure);
}

QCoro::Task<void> ZoltbakMessageServiceImpl::readMessage()
{
    // Asked by a sync that reports what it did: a pass under way may have
    // listed the files before the change it wants, so it waits and reads anew.
    co_await readPass();
}

QCoro::Task<void> ZoltbakMessageServiceImpl::readPass()
{
    // Shared with the pass, so a waiter resumes into a lock that still
    // exists after this service is gone.
    const std::shared_ptr<base::AsyncMutex> lock = _readLock;
    const std::weak_ptr<const bool> alive = _alive;
    // Pending work: the exit (and a test's end) waits for a read under way
    // before the services its receivers and its log use go.
    const base::PendingWork::Ticket pending = base::PendingWork::begin(
        QString(QStringLiteral("message read ") + _config.id));
    auto guard = co_await lock->scopedLock();
    if (alive.expired())
        co_return;
    _isReading = true;
    std::exception_ptr failure;
    // Copies, so the pass can outlive the service, and a receiver added while it runs first takes
    // part in the next pass.
    const std::shared_ptr<ZoltbakMessageDownloadServiceImpl> download = _downloadService;
    const MessageReceivers receivers = _messageReceivers;
    try {
        co_await download->readMessage(receivers);
    } catch (...) {
        failure = std::current_exception();
    }
    // With the service gone there is no _config to log through, so the error goes on as it is,
    // without the prefix.
    if (alive.expired()) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    _isReading = false;
    if (!failure)
        co_return;
    const QString reason = QString(QStringLiteral("消息读取失败: ") + errorText(failure));
    _config.log().error(reason, QStringLiteral("MessageService"));
    throw BackupError(reason);
}

QCoro::Task<void> ZoltbakMessageServiceImpl::sendMessage(ZoltbakMessage message)
{
    const base::PendingWork::Ticket pending = base::PendingWork::begin(
        QString(QStringLiteral("message send ") + _config.id));
    const std::weak_ptr<const bool> alive = _alive;
    const std::shared_ptr<ZoltbakMessageUploadServiceImpl> upload = _uploadService;
    // Queued and cached before an upload is tried, so when the upload throws, an unsent message
    // stays for a later run. Completion does not prove storage: executeUploadTask may only have
    // postponed its run.
    co_await upload->addMessage(std::move(message));
    if (alive.expired())
        co_return;
    co_await upload->executeUploadTask();
}

QCoro::Task<void> ZoltbakMessageServiceImpl::sendQueued()
{
    const base::PendingWork::Ticket pending = base::PendingWork::begin(
        QString(QStringLiteral("message send ") + _config.id));
    const std::shared_ptr<ZoltbakMessageUploadServiceImpl> upload = _uploadService;
    co_await upload->executeUploadTask();
}

void ZoltbakMessageServiceImpl::addMessageReceiver(ZoltbakMessageReceiver receiver)
{
    if (receiver && !_messageReceivers.contains(receiver))
        _messageReceivers.append(std::move(receiver));
}

} // namespace backup
