#pragma once

#include "backup/src/config/zoltbak_config.h"
#include "backup/src/models/zoltbak_data_line.h"
#include "backup/src/models/zoltbak_message.h"
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"
#include "backup/src/service/file/zoltbak_file_service_impl.h"
#include "backup/src/service/key/zoltbak_key_check.h"
#include "backup/src/service/message/zoltbak_message_receiver.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace backup {

class ZoltbakBlockDataServiceImpl;
class ZoltbakDataReceiver;
class ZoltbakDeviceServiceImpl;
class ZoltbakMessageServiceImpl;

class ZoltbakClientService
{
public:
    virtual ~ZoltbakClientService();

    virtual bool isSecretClient() const = 0;
    virtual QString getRemoteAssetsPath(const QString &name) const = 0;
    virtual QCoro::Task<void> uploadDeviceInfo() = 0;
    virtual void startMessageTimer() = 0;
    virtual void setMessageTimerInterval(int seconds) = 0;
    virtual void addDataReceiver(std::shared_ptr<ZoltbakDataReceiver> receiver) = 0;
    virtual void addMessageReceiver(ZoltbakMessageReceiver callback) = 0;
    virtual QCoro::Task<void> sendMessage(ZoltbakMessage message) = 0;
    // Told when messages sent earlier failed to reach the storage in a run
    // nobody waits for; they stay queued. A client without one tells nothing.
    virtual void setSendFailureListener(std::function<void(const QString &reason)> listener);
    // Told after each timed read of the other devices' messages: why it did
    // not read them all, or nothing when it did. A client without one tells nothing.
    virtual void setTimedReadListener(std::function<void(const std::optional<QString> &failure)> listener);
    // Where the rows of blocks the storage lost with no copy here are packed
    // from again. A client without one cannot give them back.
    virtual void setLostRowsSource(LostRowsSource source);
    // Messages sent are still queued, their upload put off by the throttle:
    // they are not on the storage yet. A client without a queue has none.
    virtual bool hasUnsentMessages() const;
    // Uploads the messages still queued, those an earlier send failed to store among them.
    virtual QCoro::Task<void> sendUnsentMessages();
    virtual QCoro::Task<void> readMessage() = 0;
    virtual QCoro::Task<std::optional<QString>> uploadAssets(QString localPath) = 0;
    // The same for a file the storage's listing did not hold: it is sent
    // without asking the storage for its digest first.
    virtual QCoro::Task<std::optional<QString>> uploadNewAsset(QString localPath);
    // Either of them, telling whether the file went to the storage; a client
    // that cannot tell says it did.
    virtual QCoro::Task<std::optional<ZoltbakAssetUpload>> sendAsset(QString localPath, bool askStored);
    // The names of the objects stored in the remote assets folder, so an
    // upload of every file sends only those the storage does not hold; none
    // when the client cannot tell (every file is then sent).
    virtual QCoro::Task<std::optional<QStringList>> storedAssetNames();
    virtual QCoro::Task<std::optional<QString>> downloadFile(QString remotePath) = 0;
    virtual QCoro::Task<void> addBackupDataList(QList<ZoltbakDataLine> lines) = 0;
    virtual QCoro::Task<void> uploadAllData(bool finishedOnly) = 0;
    virtual QCoro::Task<void> downloadAllData() = 0;
    virtual QCoro::Task<void> reloadAllData() = 0;
    virtual QCoro::Task<void> mergeHistoryData() = 0;
    // Whether the space's key reads what is stored under it; a client that
    // encrypts nothing has nothing to check.
    virtual QCoro::Task<ZoltbakKeyVerdict> checkSpaceKey();
};

// The one object through which the application drives the engine for a space.
// The long data operations run at most once at a time (a call made while one
// runs returns at once); a failure goes to the configuration's logger and on
// to the caller, so a sync that did not reach the storage is not taken for done.
class ZoltbakClientServiceImpl final : public ZoltbakClientService
{
public:
    explicit ZoltbakClientServiceImpl(ZoltbakConfig config);
    ~ZoltbakClientServiceImpl() override;

    bool isSecretClient() const override;
    QString getRemoteAssetsPath(const QString &name) const override;
    QCoro::Task<void> uploadDeviceInfo() override;
    void startMessageTimer() override;
    void setMessageTimerInterval(int seconds) override;
    void addDataReceiver(std::shared_ptr<ZoltbakDataReceiver> receiver) override;
    void addMessageReceiver(ZoltbakMessageReceiver callback) override;
    QCoro::Task<void> sendMessage(ZoltbakMessage message) override;
    void setSendFailureListener(std::function<void(const QString &reason)> listener) override;
    void setTimedReadListener(std::function<void(const std::optional<QString> &failure)> listener) override;
    void setLostRowsSource(LostRowsSource source) override;
    bool hasUnsentMessages() const override;
    QCoro::Task<void> sendUnsentMessages() override;
    QCoro::Task<void> readMessage() override;
    QCoro::Task<std::optional<QString>> uploadAssets(QString localPath) override;
    QCoro::Task<std::optional<QString>> uploadNewAsset(QString localPath) override;
    QCoro::Task<std::optional<ZoltbakAssetUpload>> sendAsset(QString localPath, bool askStored) override;
    QCoro::Task<std::optional<QStringList>> storedAssetNames() override;
    QCoro::Task<std::optional<QString>> downloadFile(QString remotePath) override;
    QCoro::Task<void> addBackupDataList(QList<ZoltbakDataLine> lines) override;
    QCoro::Task<void> uploadAllData(bool finishedOnly) override;
    QCoro::Task<void> downloadAllData() override;
    QCoro::Task<void> reloadAllData() override;
    QCoro::Task<void> mergeHistoryData() override;
    // Once read under a key, the device does not ask the storage again for it.
    QCoro::Task<ZoltbakKeyVerdict> checkSpaceKey() override;

    const ZoltbakConfig &config() const { return _config; }
    ZoltbakBlockDataServiceImpl &dataService() { return *_dataService; }
    ZoltbakMessageServiceImpl &messageService() { return *_messageService; }
    ZoltbakDeviceServiceImpl &deviceService() { return *_deviceService; }

private:
    template <typename Run>
    QCoro::Task<void> guarded(bool &flag, QString failureText, Run run);
    // The blocks, after this device's record when it has not gone up yet.
    QCoro::Task<void> uploadBlocks(bool finishedOnly);

    QList<std::shared_ptr<ZoltbakDataReceiver>> _dataReceivers;
    ZoltbakConfig _config;
    std::unique_ptr<ZoltbakBlockDataServiceImpl> _dataService;
    std::unique_ptr<ZoltbakFileServiceImpl> _fileService;
    std::unique_ptr<ZoltbakMessageServiceImpl> _messageService;
    std::unique_ptr<ZoltbakDeviceServiceImpl> _deviceService;
    std::function<void(const QString &reason)> _sendFailureListener;
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
    bool _uploading = false;
    bool _downloading = false;
    bool _merging = false;
};

} // namespace backup
