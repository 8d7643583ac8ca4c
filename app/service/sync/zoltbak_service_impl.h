#pragma once

#include "app/entity/backup_data_row.h"
#include "app/entity/space_config.h"
#include "app/service/sync/pending_pushes.h"
#include "app/service/sync/zoltbak_receivers.h"
#include "app/service/sync/zoltbak_sync_message.h"
#include "base/async_mutex.h"

#include <QHash>
#include <QList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace backup {
class ZoltbakClientService;
}
namespace local_store {
struct ZoltFileInfo;
}

namespace tavrio {

// Connects one space's content to the backup engine: changed rows become
// block lines and sync messages; the space's receivers get what other
// devices wrote; the sync queue's transfers run through it.
class ZoltbakServiceImpl final : public std::enable_shared_from_this<ZoltbakServiceImpl>
{
public:
    using ClientFactory = std::function<QCoro::Task<std::shared_ptr<backup::ZoltbakClientService>>(SpaceConfig)>;
    using CompletedHook = std::function<void(const QString &spaceId)>;
    // Told when rows this device changed (of a kind, when known) could not be sent to the storage.
    using SendFailedHook =
        std::function<void(const QString &spaceId, std::optional<ZoltbakDataType> type, const QString &reason)>;
    // Told after each timed read of the other devices' messages: why it did not read them all, or nothing.
    using TimedReadHook = std::function<void(const QString &spaceId, const std::optional<QString> &failure)>;
    // What a transfer does when one of its kind runs already.
    enum class WhenBusy { wait, skip };
    // Told after each file of an upload of every file: how many of how many.
    using FileProgress = std::function<QCoro::Task<void>(int done, int total)>;

    static inline const QString kKeyRefused = QStringLiteral("空间密钥错误：无法解密此空间已有的数据，请检查密钥");
    static inline const QString kNoClient = QStringLiteral("无法创建存储客户端，请检查空间的服务器配置");
    static inline const QString kMessageQueued = QStringLiteral("同步消息已排队，尚未上传到存储");

    // Throws InvalidArgumentError("spaceId不能为空") for an empty id.
    static ZoltbakServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();
    // Takes a deleted space's bridge out of the registry: it hears no more
    // messages, and its client with the message engine ends once the work
    // under way lets go of it. The handle tells when that happened.
    static std::weak_ptr<ZoltbakServiceImpl> release(const QString &spaceId);
    // The engine client maker (ZoltbakUtil by default) and the receivers of
    // each space; the receivers come with the content services.
    static void setClientFactory(ClientFactory factory);
    static void setReceiversFactory(ZoltbakReceiversFactory factory);
    // Told when a download or a received message completed (the sync-state notifier).
    static void setCompletedHook(CompletedHook hook);
    static void setSendFailedHook(SendFailedHook hook);
    static void setTimedReadHook(TimedReadHook hook);
    static void restartAllMessageTimers(int seconds);

    explicit ZoltbakServiceImpl(QString spaceId);
    ~ZoltbakServiceImpl();

    QCoro::Task<bool> initializeClient();
    // For the sync queue's transfers: the client, or a failure saying why
    // there is none (the key refused, the storage unreachable for the key
    // check, no client for the configuration), so the task does not read as
    // done. Nothing for a space without a record.
    QCoro::Task<void> requireClient();
    QCoro::Task<bool> sendData(std::vector<base::Json> rows, ZoltbakDataType type, QString fromSpaceId);
    // False when the message could not be stored; a stored one may still
    // wait in the queue for its upload.
    QCoro::Task<bool> sendMessage(ZoltbakSyncMessage message);
    // Messages sent that are not on the storage yet (put off, or their upload failed).
    bool hasUnsentMessages() const;
    // The lines are stored, then uploaded unless an upload runs already;
    // false when they were not stored.
    QCoro::Task<bool> addBackupDataList(QList<BackupDataRow> rows, bool endedHoursOnly = true);
    // A transfer asked while another runs waits for it and then runs itself:
    // finding the other one running is not having done the work. A push's
    // upload skips instead; its lines go with the upload under way or the next.
    QCoro::Task<void> uploadAllData(bool endedHoursOnly, WhenBusy whenBusy = WhenBusy::wait);
    QCoro::Task<void> downloadAllData();
    QCoro::Task<void> reloadAllData();
    // A file that reached the storage has its remote path recorded in its
    // record's url and its record sent: the other devices fetch it once
    // that arrives, and until then read its absence as "on its way".
    QCoro::Task<void> uploadFile(QString fileUuid);
    // Every file of the space that the storage does not hold yet, one after
    // the other, from one listing of the storage; a file that fails does not
    // stop the others, and the call fails after them saying how many failed.
    QCoro::Task<void> uploadFiles(FileProgress progress = {});
    QCoro::Task<QList<local_store::ZoltFileInfo>> downloadFiles(QStringList fileUuids);
    // The same, telling which files could not be fetched and why, one text
    // each, and which are not on the storage yet: their records carry no
    // remote path, so their sender has not finished sending them.
    struct FileDownloads
    {
        QList<local_store::ZoltFileInfo> updated;
        QStringList failures;
        QStringList onTheirWay;
    };
    QCoro::Task<FileDownloads> fetchFiles(QStringList fileUuids);

    bool hasClient() const { return _client != nullptr; }
    // Why the space's storage is not used: its key cannot read what the
    // other devices stored. Cleared once a changed configuration is accepted.
    const std::optional<QString> &keyRefusal() const { return _keyRefusal; }

    // Whether the path is one of this space's own asset files, the only
    // files its uploads send.
    QCoro::Task<bool> holdsAsset(QString path);

private:
    // What became of a message: not stored, on the storage, or stored in the
    // queue with its upload put off (it is not on the storage yet).
    enum class Delivery { failed, uploaded, queued };
    // `rowTexts`, when given, are the texts of the rows the message carries in their place.
    QCoro::Task<Delivery> deliverMessage(ZoltbakSyncMessage message, std::vector<QString> rowTexts = {});
    // Every coroutine holds the bridge while it runs: its locks are held
    // across suspensions, and a reset of the bridges must not free them.
    std::shared_ptr<ZoltbakServiceImpl> keepAlive();
    static QCoro::Task<void> receiveFor(std::weak_ptr<ZoltbakServiceImpl> bridge, backup::ZoltbakMessage message);
    QCoro::Task<bool> isConfigured() const;
    // The records of `uuids` name `remote` as where their file is stored, and
    // go to the other devices; `sent`: this device has just put the file there.
    QCoro::Task<void> recordStored(QStringList uuids, QString remote, bool sent);
    QCoro::Task<void> settlePending(ZoltbakDataType type, PendingPushes::Versions versions);
    // Pushes what the journal says this device still owes the change log;
    // once per bridge, when its client is built.
    QCoro::Task<void> replayPendingPushes();
    QCoro::Task<void> onMessageReceive(backup::ZoltbakMessage message);
    // Where this space's own files lie: only those may leave for its storage,
    // since records arrive from other devices with any path.
    QCoro::Task<QStringList> assetFolders() const;
    static bool isOwnAsset(const QStringList &folders, const QString &path);
    // Moves a downloaded asset from the client's folder to its place among the assets.
    static QCoro::Task<void> placeDownload(QString downloaded, QString target);
    void notifyCompleted();
    void notifySendFailed(std::optional<ZoltbakDataType> type, const QString &reason);
    // The sync tasks fail, not complete, while the key is refused.
    void throwIfKeyRefused() const;

    QString _spaceId;
    std::shared_ptr<backup::ZoltbakClientService> _client;
    std::shared_ptr<ZoltbakReceivers> _receivers;
    bool _initialized = false;
    base::AsyncMutex _initLock;
    bool _replayStarted = false;
    std::optional<QString> _keyRefusal;
    // Why the last build of the client failed, when it did, as the person reads it.
    std::optional<QString> _initFailure;
    // Why the last hand-over of rows or messages did not reach the storage.
    std::optional<QString> _sendFailure;
    // The server and key configuration that was refused, so a push does not
    // ask the storage again until one of them changes.
    QString _refusedConfig;
    base::AsyncMutex _downloadLock;
    base::AsyncMutex _uploadLock;
    base::AsyncMutex _blockWriteLock;
    base::AsyncMutex _messageLock;
    // Pushed rows are written out off this thread: they still reach the
    // merge store in the order they were pushed.
    base::AsyncMutex _recordLock;
    QHash<QString, std::shared_ptr<base::AsyncMutex>> _fileLocks;
};

} // namespace tavrio
