#pragma once

#include "app/service/sync/data_change_notifier.h"
#include "app/service/tag/tag_service.h"
#include "base/async_mutex.h"
#include "base/json_util.h"
#include "base/sql/row_map.h"

#include <vector>

namespace local_store {
class LocalTagService;
}

namespace tavrio {

class TagServiceImpl final : public TagService
{
public:
    static TagServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();

    ~TagServiceImpl() override;

    QCoro::Task<void> ensureTagExists(QString name) override;
    QCoro::Task<local_store::ZoltTag> saveTag(local_store::ZoltTag tag) override;
    QCoro::Task<local_store::TagOperationResult> renameTag(QString oldName, QString newName) override;
    QCoro::Task<int> deleteTag(QString name) override;
    QCoro::Task<QList<local_store::ZoltTag>> queryAllTags() override;
    QCoro::Task<QList<local_store::TagStatistics>> getAllTagStatistics(bool sortByUsage) override;
    QCoro::Task<QStringList> queryNoteTags() override;
    QCoro::Task<void> syncTagsFromData(QStringList names) override;

    // Receive side: stores tag rows from elsewhere; neither pushed nor announced.
    QCoro::Task<void> mergeRows(std::vector<base::Json> rows);
    // Starts the hand-over to the backup bridge; tags are never announced on
    // the bus (the change type is not used), only noted to the pages' hub.
    QCoro::Task<void> sendToZoltbak(std::vector<base::Json> rows, DataChangeType changeType);

    const base::AsyncMutex &mergeLock() const { return _mergeLock; }

private:
    explicit TagServiceImpl(QString spaceId);

    QCoro::Task<void> initTagService();
    local_store::LocalTagService &repository() const;
    // Saves a deleted tag back to life under its own uuid and pushes it.
    QCoro::Task<local_store::ZoltTag> revive(local_store::ZoltTag tag);
    void pushTag(const local_store::ZoltTag &tag);
    QCoro::Task<int> removeTagFromAssociatedData(QString name);
    struct ChangedRows
    {
        QList<base::RowMap> notes;
        QList<base::RowMap> tasks;
        QList<base::RowMap> docRepositories;
        QList<base::RowMap> docNodes;
        qsizetype total() const { return notes.size() + tasks.size() + docRepositories.size() + docNodes.size(); }
    };
    QCoro::Task<void> syncUpdatedRecords(ChangedRows rows);

    QString _spaceId;
    QString _databasePath;
    // Empty until resolved; the repository is looked up by it, so a reset of
    // the repository cache never leaves a dangling pointer here.
    base::AsyncMutex _initLock;
    base::AsyncMutex _mergeLock;
};

} // namespace tavrio
