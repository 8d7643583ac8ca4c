#pragma once

#include "app/entity/backup_data_row.h"
#include "app/service/sync/zoltbak_sync_message.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace tavrio {

// The transfers a space's sync queue asks of its backup bridge.
class SyncBridge
{
public:
    using Factory = std::function<std::shared_ptr<SyncBridge>(const QString &spaceId)>;
    // How many files of how many an upload of every file has sent so far.
    using FileProgress = std::function<QCoro::Task<void>(int done, int total)>;

    virtual ~SyncBridge();
    virtual QCoro::Task<void> uploadAllData(bool endedHoursOnly) = 0;
    virtual QCoro::Task<void> downloadAllData() = 0;
    virtual QCoro::Task<void> reloadAllData() = 0;
    virtual QCoro::Task<void> uploadFile(QString fileUuid) = 0;
    virtual QCoro::Task<void> uploadFiles() = 0;
    // Every file the storage does not hold yet, telling how far it got; a
    // bridge that cannot tell sends them all.
    virtual QCoro::Task<void> uploadMissingFiles(FileProgress progress);
    virtual QCoro::Task<void> downloadFiles(QStringList fileUuids) = 0;
    // False when the message or the rows were not stored.
    virtual QCoro::Task<bool> sendMessage(ZoltbakSyncMessage message) = 0;
    virtual QCoro::Task<bool> addBackupDataList(QList<BackupDataRow> rows, bool endedHoursOnly) = 0;

    // The space's backup bridge (ZoltbakServiceImpl) unless a test installed another.
    static std::shared_ptr<SyncBridge> of(const QString &spaceId);
    static void setFactoryForTesting(Factory factory);
};

} // namespace tavrio
