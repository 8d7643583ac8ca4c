#pragma once

#include "app/service/file/file_manager_records.h"

#include <QHash>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace tavrio {

// The file manager's scan without cache: every live note, document content
// and task item of the space read once, matched against the live file
// records given at the start.
class FileDirectScan final
{
public:
    // One referencing item and the uuids its content names.
    struct Item
    {
        QString uuid;
        std::optional<QString> name;
        QStringList fileUuids;
    };

    FileDirectScan(QString spaceId, QList<local_store::ZoltFileInfo> liveFiles);

    QCoro::Task<FileManagerResult> run();

private:
    struct TaskItem
    {
        QString uuid;
        std::optional<QString> name;
        QString taskId;
    };

    QCoro::Task<void> readTaskItems();
    QCoro::Task<void> scanTaskFiles();
    QCoro::Task<void> scanTaskNotes();
    QCoro::Task<void> scanContents(ReferenceType type, QString sqlText);
    void addItems(ReferenceType type, const QList<Item> &items);
    void add(ReferenceType type, const QString &sourceId, const std::optional<QString> &sourceName,
             const QString &fileUuid);

    QString _spaceId;
    QString _path;
    QList<local_store::ZoltFileInfo> _liveFiles;
    QHash<QString, qsizetype> _liveIndex;
    QList<TaskItem> _taskItems;
    QList<ReferencedFile> _referenced;
    QHash<QString, qsizetype> _referencedIndex;
};

} // namespace tavrio
