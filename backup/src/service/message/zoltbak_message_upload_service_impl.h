#pragma once

#include "backup/src/config/zoltbak_config.h"
#include "backup/src/models/zoltbak_message.h"
#include "backup/src/models/zoltbak_message_lock.h"
#include "base/async_mutex.h"

#include <qcoro/qcorotask.h>

#include <functional>

#include <QHash>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace backup {

class ZoltbakMessageUploadService
{
public:
    virtual ~ZoltbakMessageUploadService();
    virtual QCoro::Task<void> readCache() = 0;
    virtual QCoro::Task<void> addMessage(ZoltbakMessage message) = 0;
    virtual QCoro::Task<void> executeUploadTask() = 0;
};

// The outgoing message channel: queue (mirrored in cache.json), hourly message
// files, their upload and the device's "msg.lock".
class ZoltbakMessageUploadServiceImpl final : public ZoltbakMessageUploadService,
                                              public std::enable_shared_from_this<ZoltbakMessageUploadServiceImpl>
{
public:
    static constexpr qint64 throttleMs = 3000;
    static constexpr qint64 maxFileBytes = 131072;

    explicit ZoltbakMessageUploadServiceImpl(ZoltbakConfig config);
    ~ZoltbakMessageUploadServiceImpl() override;

    QCoro::Task<void> readCache() override;
    QCoro::Task<void> addMessage(ZoltbakMessage message) override;
    QCoro::Task<void> executeUploadTask() override;
    // Writes the lock again after the storage lost it: readers that read it
    // before take its absence for a loss, not for a device that sent nothing.
    QCoro::Task<void> restoreLock();

    // Told why a run nobody waits for (one postponed by the throttle) failed;
    // its messages stay queued for the next run.
    void setFailureListener(std::function<void(const QString &reason)> listener)
    {
        _failureListener = std::move(listener);
    }

    QList<ZoltbakMessage> queue() const { return _msgQueue; }
    ZoltbakMessageLock msgLock() const { return _msgLock; }
    QString _calcMsgFileIndex(const QString &basePath) const;

private:
    QCoro::Task<void> _uploadRun();
    QCoro::Task<void> _executeLogged();
    QCoro::Task<std::optional<ZoltbakMessage>> _removeFirstMsg();
    QCoro::Task<void> _writeMsgCache();
    QCoro::Task<void> _deleteOldMsg();

    ZoltbakConfig _config;
    ZoltbakMessageLock _msgLock;
    base::AsyncMutex _uploadLock;
    base::AsyncMutex _cacheLock;
    QList<ZoltbakMessage> _msgQueue;
    mutable QHash<QString, int> _msgFileIndex;
    std::optional<qint64> _lastUploadTime;
    bool _postponed = false;
    std::function<void(const QString &reason)> _failureListener;
    QObject _timerContext; // postponed runs die with the service
};

} // namespace backup
