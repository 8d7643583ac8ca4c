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
    struct DevicePass;
    // A file's content that could not be taken, and why, for as long as its checksum stays.
    struct Unreadable
    {
        QString checksum;
        QString cause;
    };
    // The device ids the storage lists, or the failure that the listing or
    // this device's own record missing from it makes of the pass.
    QCoro::Task<QStringList> _listDevices(std::exception_ptr &failure);
    // The error of a device whose messages were not all read.
    QCoro::Task<FileOutcome> _readDeviceMessage(QString root, QString deviceId, Storage storage,
                                                MessageReceivers receivers);
    // A device without a lock: nothing sent yet, unless its folder says otherwise.
    QCoro::Task<void> _checkLockless(QString folder, QString lockPath, QString deviceId, Storage storage);
    QCoro::Task<FileOutcome> _readDeviceMessageFile(QString path, QDateTime start, QDateTime end,
                                                    std::shared_ptr<DevicePass> pass, MessageReceivers receivers,
                                                    QString deviceId);
    // Whether a file of more than two hours that answered 404 was removed by
    // its writer: gone from its listing, or its lock moved on since the pass read it.
    QCoro::Task<bool> _removedByWriter(std::shared_ptr<DevicePass> pass, QString path);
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
    QMap<QString, Unreadable> _unreadableFiles;
    // Devices without a lock whose folder held no message file: not listed again until a lock is there.
    QSet<QString> _locklessDevices;
};

} // namespace backup
