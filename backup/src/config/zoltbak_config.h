#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace base {
class Clock;
}

namespace backup {

class ZoltbakLogger;
class ZoltbakStorageClientService;
struct StorageClientHold;
enum class StorageStep;

// What the storage was found to have lost of what this device wrote there;
// the next upload writes it again. One for a client and every copy of its
// configuration, as its readers find the loss and its uploads mend it.
struct StorageOwed
{
    // Its device record: the other devices do not find it without one.
    bool deviceRecord = false;
    // Its index, blocks and lock: each is looked for and what is missing written again.
    bool data = false;
    // Its blocks a read found missing, by remote path: only these are looked
    // for, once, at the next upload (the index and the others are there).
    QSet<QString> blocks;
    // Uploads of its record begun, and whether one is under way: a listing
    // taken meanwhile may lack the record without its being lost.
    int recordWrites = 0;
    int recordWritesRunning = 0;
};

// The configuration of one backup client (one per space) and the one place
// where every remote object name and local cache path of the engine is formed.
struct ZoltbakConfig
{
    QString id;
    QString localRoot;
    QString appName = QStringLiteral("tavrio");
    std::optional<QString> secretKey;
    std::optional<QString> secret;
    bool isPrivate = false;
    int realTimeInterval = 5;
    std::shared_ptr<ZoltbakStorageClientService> storage;
    std::optional<QString> storageType;
    std::optional<QString> storageConfig;
    // Where the client built from storageType and storageConfig is kept for
    // this configuration and its copies; none builds one per request.
    std::shared_ptr<StorageClientHold> storageHold;
    // The step its services' requests are told as (StorageActivity); unnamed hands out the bare client.
    StorageStep storageStep{};
    std::shared_ptr<StorageOwed> owed = std::make_shared<StorageOwed>();
    std::shared_ptr<ZoltbakLogger> logger;
    // Source of "now" and of the local zone; null means base::Clock::current().
    base::Clock *clockSource = nullptr;

    ZoltbakConfig copyWith(std::optional<int> realTimeInterval = std::nullopt) const;

    ZoltbakLogger &log() const;
    const base::Clock &clock() const;
    QDateTime nowLocal() const;
    qint64 nowMs() const;
    // A local date-time of the clock's zone from calendar fields.
    QDateTime localDateTime(int year, int month, int day, int hour = 0) const;

    bool hasSecretKey() const { return secretKey.has_value(); }
    bool hasBothKeys() const { return secretKey.has_value() && secret.has_value(); }

    QString getRemoteAssetPath() const;
    QString getRemoteBlockIndexDir() const;
    QString getRemoteCurrentBlockIndexPath() const;
    QString getRemoteBlockDataDir() const;
    QString getRemoteBlockHourDir(const QDateTime &time) const;
    QString getRemoteMessageRootPath() const;
    QString getRemoteCurrentMessagePath() const;
    QString getRemoteDeviceRootPath() const;
    QString getRemoteDeviceInfoPath(const QString &deviceId) const;

    QString getLocalAssetPath() const;
    QString getLocalFileSavePath(const QString &name) const;
    QString getLocalSecretAssetPath() const;
    QString getLocalPublicBlockDir() const;
    QString getLocalBlockSaveDir() const;
    QString getLocalBlockIndexPath() const;
    QString getLocalMessageRootPath() const;
    QString getLocalMessageCacheFile() const;
    QString getLocalDeviceRootPath() const;
    QString getLocalDeviceInfoCacheFile() const;
    QString getUploadKey() const;

private:
    QString remoteRoot() const;
    QString remoteTree(bool privateTree) const;
    QString localTree(bool privateTree) const;
};

} // namespace backup
