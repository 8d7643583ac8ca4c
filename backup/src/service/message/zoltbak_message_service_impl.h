#pragma once

#include "backup/src/config/zoltbak_config.h"
#include "backup/src/models/zoltbak_message.h"
#include "backup/src/service/message/zoltbak_message_receiver.h"

#include <qcoro/qcorotask.h>

#include <QTimer>

#include "base/async_mutex.h"

#include <functional>
#include <memory>
#include <optional>

namespace backup {

class ZoltbakMessageUploadServiceImpl;
class ZoltbakMessageDownloadServiceImpl;

class ZoltbakMessageService
{
public:
    virtual ~ZoltbakMessageService();
    virtual void startTimer() = 0;
    virtual QCoro::Task<void> readMessage() = 0;
    virtual QCoro::Task<void> sendMessage(ZoltbakMessage message) = 0;
    virtual void addMessageReceiver(ZoltbakMessageReceiver receiver) = 0;
};

// Sends messages at once and reads the other devices' messages on a timer
// (never more often than every 5 s) and on demand, never two reads at once.
class ZoltbakMessageServiceImpl final : public ZoltbakMessageService
{
public:
    static constexpr int minimumIntervalSeconds = 5;

    explicit ZoltbakMessageServiceImpl(ZoltbakConfig config);
    ~ZoltbakMessageServiceImpl() override;

    void startTimer() override;
    // One pass of its own, after any pass under way; fails with
    // "消息读取失败: " and why when the other devices' messages were not all read.
    QCoro::Task<void> readMessage() override;
    QCoro::Task<void> sendMessage(ZoltbakMessage message) override;
    // Uploads what an earlier send left queued (its upload failed); fails as a send does.
    QCoro::Task<void> sendQueued();
    void addMessageReceiver(ZoltbakMessageReceiver receiver) override;
    // Told after each timed pass: why it did not read everything, or nothing
    // when it did. Nobody waits on those passes, so this is all that tells.
    using TimedReadListener = std::function<void(const std::optional<QString> &failure)>;
    void setTimedReadListener(TimedReadListener listener) { _timedReadListener = std::move(listener); }

    // The facade hands over its new configuration when the interval changes.
    void setConfig(ZoltbakConfig config);
    int timerIntervalMs() const;
    bool isTimerActive() const;
    bool isReading() const { return _isReading; }
    ZoltbakMessageUploadServiceImpl &uploadService() { return *_uploadService; }
    ZoltbakMessageDownloadServiceImpl &downloadService() { return *_downloadService; }

private:
    QCoro::Task<void> startUpload();
    // A tick: skipped while a pass runs; its outcome goes to the listener.
    QCoro::Task<void> readOnTimer();
    QCoro::Task<void> readPass();

    ZoltbakConfig _config;
    // Both shared with a run under way, which goes on through its remaining
    // steps after this service is gone instead of resuming into a destroyed one.
    std::shared_ptr<ZoltbakMessageUploadServiceImpl> _uploadService;
    std::shared_ptr<ZoltbakMessageDownloadServiceImpl> _downloadService;
    MessageReceivers _messageReceivers;
    TimedReadListener _timedReadListener;
    std::unique_ptr<QTimer> _timer;
    bool _isReading = false;
    std::shared_ptr<base::AsyncMutex> _readLock = std::make_shared<base::AsyncMutex>();
    // Expires with the service: a coroutine resumed after it is gone stops
    // before it touches a member.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

} // namespace backup
