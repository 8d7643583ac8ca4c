#pragma once

#include "backup/src/config/zoltbak_config.h"
#include "backup/src/models/zoltbak_message_lock.h"
#include "backup/src/service/message/zoltbak_message_receiver.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>

#include <exception>
#include <memory>

namespace backup {

class ZoltbakStorageClientService;

class ZoltbakMessageDownloadService
{
public:
    virtual ~ZoltbakMessageDownloadService();
    virtual QCoro::Task<void> readMessage(MessageReceivers receivers) = 0;
};

// The reading side of the message channel: other devices' "msg.lock" first,
// then their message files of the newest three hours, each message once.
class ZoltbakMessageDownloadServiceImpl final : public ZoltbakMessageDownloadService
{
public:
    explicit ZoltbakMessageDownloadServiceImpl(ZoltbakConfig config);

    QCoro::Task<void> readMessage(MessageReceivers receivers) override;

    QMap<QString, QSet<QString>> processedMessageUuids() const { return _processedMessageUuids; }
    QMap<QString, QString> fileSha256Cache() const { return _fileSha256Cache; }
    QMap<QString, ZoltbakMessageLock> deviceLockCache() const { return _deviceLockCache; }

private:
    // QCoro cannot carry an exception_ptr as a value; the wrapper can.
    struct FileOutcome
    {
        std::exception_ptr error;
    };
    using Storage = std::shared_ptr<ZoltbakStorageClientService>;
    // The error of a device whose messages were not all read.
    QCoro::Task<FileOutcome> _readDeviceMessage(QString root, QString deviceId, Storage storage,
                                                MessageReceivers receivers);
    QCoro::Task<FileOutcome> _readDeviceMessageFile(QString path, QDateTime start, QDateTime end, Storage storage,
                                                    MessageReceivers receivers, QString deviceId);
    QCoro::Task<void> _downloadAndParseMessageFile(QString path, MessageReceivers receivers, QString deviceId,
                                                   QString expected);
    bool isProcessed(const QString &uuid) const;
    void _cleanOldFileSha256Cache();
    void _cleanOldProcessedMessageUuids();
    void _loadCaches();
    void _saveCaches();
    QString cachePath(const QString &name) const;

    ZoltbakConfig _config;
    QMap<QString, QSet<QString>> _processedMessageUuids;
    QMap<QString, QString> _fileSha256Cache;
    QMap<QString, ZoltbakMessageLock> _deviceLockCache;
};

} // namespace backup
