#pragma once

#include "backup/src/config/zoltbak_config.h"
#include "backup/src/models/zoltbak_data_line.h"
#include "backup/src/models/zoltbak_storage_file.h"
#include "backup/src/utils/index_util.h"
#include "base/async_mutex.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace backup {

class ZoltbakBlockFileUploadCacheImpl;
class ZoltbakBlockIndexesService;
class ZoltbakDataReceiver;
class ZoltbakStorageClientService;

using DataReceivers = QList<std::shared_ptr<ZoltbakDataReceiver>>;
// The block lines of the rows the local store holds whose last change falls
// in one of the spans [from, to): what a block lost with no local copy held.
using LostRowsSource = std::function<QCoro::Task<QStringList>(QList<QPair<QDateTime, QDateTime>> spans)>;

// Block files of changed rows: append, upload, download, reload, compaction.
class ZoltbakBlockDataServiceImpl final
{
public:
    static constexpr int batchSize = 500;

    explicit ZoltbakBlockDataServiceImpl(ZoltbakConfig config);
    ~ZoltbakBlockDataServiceImpl();

    QCoro::Task<void> addBackupDataList(QList<ZoltbakDataLine> lines);
    QCoro::Task<void> uploadBlockData(bool finishedOnly);

    QCoro::Task<void> downloadAllData(DataReceivers receivers);
    QCoro::Task<void> reloadAllData(DataReceivers receivers);
    QCoro::Task<void> downloadData(QString remotePath, std::optional<QString> expected, DataReceivers receivers,
                                   bool reload = false);
    std::optional<QString> readLocalSha256(const QString &remotePath);
    void writeLocalSha256(const QString &remotePath, const QString &checksum);

    QCoro::Task<void> mergeBlockData();
    // After the storage was found to have lost what this device wrote: every
    // block of its index (or those of `only`) that the storage no longer
    // holds is written again from its local copy, and the index after them.
    // Blocks without a copy leave the index and are counted in lostBlocks;
    // the rows they held are packed again from the local store into a new
    // block, so a device that joins later still reads every row.
    QCoro::Task<void> restoreOwnData(std::optional<QSet<QString>> only = std::nullopt);
    void setLostRowsSource(LostRowsSource source) { _lostRowsSource = std::move(source); }
    int lostBlocks() const { return _lostBlocks; }

    ZoltbakBlockFileUploadCacheImpl &blockFileUploadCache();
    // Lets tests reach the cap on block text with small blocks.
    void setMaxBlockTextSizeForTesting(qint64 size) { _maxBlockTextSize = size; }

    struct PathParseResult
    {
        QDateTime time;
        bool isHourly = false;
    };
    std::optional<PathParseResult> _parseDateTimeFromPath(const QString &path) const;
    std::optional<QDateTime> _parseDateTimeFromFileName(const QString &name) const;
    static std::optional<QString> _extractUuidFromFileName(const QString &name);
    static bool _isDateFormat(const QString &text);
    static bool _isHourFormat(const QString &text);

private:
    QCoro::Task<void> _uploadSingleBlockFile(QString localPath, std::shared_ptr<ZoltbakStorageClientService> storage,
                                             std::shared_ptr<ZoltbakBlockIndexesService> indexes);
    QCoro::Task<void> _downloadAll(DataReceivers receivers, bool reload);
    // Uploads `lines` as a new block of this hour and indexes it.
    QCoro::Task<void> _uploadPackedAgain(QStringList lines, std::shared_ptr<ZoltbakStorageClientService> storage,
                                         std::shared_ptr<ZoltbakBlockIndexesService> indexes);
    struct DeviceIndex
    {
        IndexEntries entries;
        // Lines that name no block: the first (1-based) and how many.
        int firstBad = 0;
        int badCount = 0;
    };
    QCoro::Task<DeviceIndex> _readDeviceIndex(std::shared_ptr<ZoltbakStorageClientService> storage, QString path);
    // The index folder's listing; fails where the storage lost this device's own index.
    QCoro::Task<QList<ZoltbakStorageFile>> _listIndexes(std::shared_ptr<ZoltbakStorageClientService> storage,
                                                        QString &lostOwn);
    // `failures` takes each input it could not read or merge, named.
    QCoro::Task<bool> _mergeGroup(QString label, bool isYear, IndexEntries inputs,
                                  std::shared_ptr<ZoltbakStorageClientService> storage,
                                  std::shared_ptr<ZoltbakBlockIndexesService> indexes, QStringList &failures);
    // The local copy of an input that is the indexed object; throws naming
    // the object when none can be had.
    QCoro::Task<QString> _downloadFileForMerge(QString remotePath, QString checksum,
                                               std::shared_ptr<ZoltbakStorageClientService> storage);
    std::optional<QDateTime> _parseDate(const QString &text) const;
    QString _localCopyPath(const QString &remotePath) const;
    QString _tempPath(const QString &suffix) const;

    ZoltbakConfig _config;
    base::AsyncMutex _appendLock;
    QHash<QString, QString> _localSha256Cache;
    // Blocks read whole whose content could not be taken: remote path ->
    // (checksum, why). Read again only once the index names other bytes.
    QHash<QString, QPair<QString, QString>> _unreadableBlocks;
    int _lostBlocks = 0;
    LostRowsSource _lostRowsSource;
    qint64 _maxBlockTextSize;
    std::unique_ptr<ZoltbakBlockFileUploadCacheImpl> _blockFileUploadCache;
};

} // namespace backup
