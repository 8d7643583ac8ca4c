#pragma once

#include "backup/src/config/zoltbak_config.h"
#include "backup/src/models/zoltbak_data_line.h"
#include "backup/src/utils/index_util.h"
#include "base/async_mutex.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace backup {

class ZoltbakBlockFileUploadCacheImpl;
class ZoltbakBlockIndexesService;
class ZoltbakDataReceiver;
class ZoltbakStorageClientService;

using DataReceivers = QList<std::shared_ptr<ZoltbakDataReceiver>>;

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
    QCoro::Task<void> downloadData(QString remotePath, std::optional<QString> expected,
                                   DataReceivers receivers, bool reload = false);
    std::optional<QString> readLocalSha256(const QString &remotePath);
    void writeLocalSha256(const QString &remotePath, const QString &checksum);

    QCoro::Task<void> mergeBlockData();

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
    // None when the storage has no such object.
    QCoro::Task<std::optional<IndexEntries>> _readDeviceIndex(std::shared_ptr<ZoltbakStorageClientService> storage,
                                                              QString path);
    QCoro::Task<bool> _mergeGroup(QString label, bool isYear, IndexEntries inputs,
                                  std::shared_ptr<ZoltbakStorageClientService> storage,
                                  std::shared_ptr<ZoltbakBlockIndexesService> indexes);
    QCoro::Task<std::optional<QString>> _downloadFileForMerge(QString remotePath, QString checksum,
                                                              std::shared_ptr<ZoltbakStorageClientService> storage);
    std::optional<QDateTime> _parseDate(const QString &text) const;
    QString _localCopyPath(const QString &remotePath) const;
    QString _tempPath(const QString &suffix) const;

    ZoltbakConfig _config;
    base::AsyncMutex _appendLock;
    QHash<QString, QString> _localSha256Cache;
    qint64 _maxBlockTextSize;
    std::unique_ptr<ZoltbakBlockFileUploadCacheImpl> _blockFileUploadCache;
};

} // namespace backup
