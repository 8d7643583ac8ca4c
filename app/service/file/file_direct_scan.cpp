#include "app/service/file/file_direct_scan.h"

#include "app/service/file/content_file_uuid_extractor.h"
#include "app/service/file/file_reference_scan_helper.h"
#include "app/service/file/scan_rows.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "base/background.h"
#include "base/console.h"
#include "base/error.h"
#include "base/sql/sql.h"
#include "local_store/src/services/instance_map.h"

namespace tavrio {

using local_store::ZoltFileInfo;
using scan_rows::textOf;

namespace {

constexpr int kPageSize = FileReferenceScanHelper::kPageSize;

// Live rows of the local user, as the content services read them.
const QString kTaskItemsSql = QStringLiteral(
    "SELECT uuid, name, taskId FROM zolt_task_node WHERE deleted = 0 AND userId = 0 ORDER BY id LIMIT ? OFFSET ?");
const QString kNotesSql = QStringLiteral(
    "SELECT uuid, title, noteContent AS content FROM zolt_note WHERE deleted = 0 ORDER BY id LIMIT ? OFFSET ?");
const QString kDocumentsSql = QStringLiteral(
    "SELECT uuid, title, docNodeContent AS content FROM zolt_doc_node_content WHERE deleted = 0 AND docRepoId IN "
    "(SELECT uuid FROM zolt_doc_repository WHERE deleted = 0) ORDER BY id LIMIT ? OFFSET ?");

QCoro::Task<QList<base::RowMap>> readPage(QString path, QString sqlText, int page)
{
    const QList<base::SqlValue> args{qint64(kPageSize), qint64(page) * kPageSize};
    co_return co_await local_store::queryRows(path, sqlText, args);
}

QString inList(qsizetype n)
{
    return QString(u'(' + base::sql::placeholders(n) + u')');
}

void report(const QString &source, const std::exception &error)
{
    base::printLine(QString(QStringLiteral("FileManagerService: 扫描") + source + QStringLiteral("失败: ")
                            + base::errorMessage(error)));
}

} // namespace

FileDirectScan::FileDirectScan(QString spaceId, QList<ZoltFileInfo> liveFiles)
    : _spaceId(std::move(spaceId)), _liveFiles(std::move(liveFiles))
{
    for (qsizetype i = 0; i < _liveFiles.size(); ++i)
        _liveIndex.insert(_liveFiles[i].uuid, i);
}

QCoro::Task<FileManagerResult> FileDirectScan::run()
{
    _path = co_await SpaceUtil::getDatabasePath(_spaceId);
    co_await readTaskItems();
    co_await scanTaskFiles();
    co_await scanTaskNotes();
    co_await scanContents(ReferenceType::note, kNotesSql);
    co_await scanContents(ReferenceType::document, kDocumentsSql);

    FileManagerResult result;
    result.referencedFiles = std::move(_referenced);
    for (const ZoltFileInfo &file : std::as_const(_liveFiles)) {
        result.totalSize += file.size.value_or(0);
        if (!_referencedIndex.contains(file.uuid))
            result.unreferencedFiles.append(file);
    }
    co_return result;
}

void FileDirectScan::add(ReferenceType type, const QString &sourceId, const std::optional<QString> &sourceName,
                         const QString &fileUuid)
{
    const auto live = _liveIndex.constFind(fileUuid);
    if (live == _liveIndex.constEnd())
        return;
    auto at = _referencedIndex.constFind(fileUuid);
    if (at == _referencedIndex.constEnd()) {
        at = _referencedIndex.insert(fileUuid, _referenced.size());
        _referenced.append(ReferencedFile{_liveFiles[*live], {}});
    }
    // Each item is read once per source and its uuids come without repeats,
    // so a type and source never reach one file twice.
    _referenced[*at].references.append(FileReferenceType{type, sourceId, sourceName});
}

void FileDirectScan::addItems(ReferenceType type, const QList<Item> &items)
{
    for (const Item &item : items)
        for (const QString &uuid : item.fileUuids)
            add(type, item.uuid, item.name, uuid);
}

QCoro::Task<void> FileDirectScan::readTaskItems()
{
    try {
        for (int page = 0;; ++page) {
            const auto rows = co_await readPage(_path, kTaskItemsSql, page);
            for (const base::RowMap &row : rows)
                _taskItems.append(TaskItem{textOf(row, QStringLiteral("uuid")),
                                           scan_rows::optTextOf(row, QStringLiteral("name")),
                                           textOf(row, QStringLiteral("taskId"))});
            if (rows.size() < kPageSize)
                break;
        }
    } catch (const std::exception &error) {
        // Both task sources end here; the items read so far still count.
        report(QStringLiteral("任务节点"), error);
    }
}

QCoro::Task<void> FileDirectScan::scanTaskFiles()
{
    // A file attached to any item of a task counts for every item of it, so
    // each task's files are asked for once.
    auto &tasks = TaskServiceImpl::getInstance(_spaceId);
    QHash<QString, QStringList> filesOfTask;
    for (const TaskItem &item : std::as_const(_taskItems)) {
        if (item.taskId.isEmpty())
            continue;
        auto known = filesOfTask.constFind(item.taskId);
        if (known == filesOfTask.constEnd()) {
            QStringList uuids;
            try {
                const auto files = co_await tasks.queryTaskFile(item.uuid, true);
                for (const auto &file : files)
                    if (file.fileId && !file.fileId->isEmpty() && !uuids.contains(*file.fileId))
                        uuids.append(*file.fileId);
            } catch (const std::exception &error) {
                report(QStringLiteral("任务节点文件"), error);
                continue;
            }
            known = filesOfTask.insert(item.taskId, uuids);
        }
        for (const QString &uuid : *known)
            add(ReferenceType::taskFile, item.uuid, item.name, uuid);
    }
}

QCoro::Task<void> FileDirectScan::scanTaskNotes()
{
    for (qsizetype from = 0; from < _taskItems.size(); from += kPageSize) {
        const QList<TaskItem> page = _taskItems.mid(from, kPageSize);
        try {
            // The item's note is its first live note row and that row's live record.
            QList<base::SqlValue> itemIds;
            for (const TaskItem &item : page)
                itemIds.append(item.uuid);
            const auto notes = co_await local_store::queryRows(
                _path,
                QString(QStringLiteral("SELECT taskNodeId, recordId FROM zolt_task_node_note WHERE deleted = 0 AND "
                                       "userId = 0 AND taskNodeId IN ")
                        + inList(itemIds.size()) + QStringLiteral(" ORDER BY id")),
                itemIds);
            QHash<QString, QString> recordOfItem;
            QList<base::SqlValue> recordIds;
            for (const base::RowMap &note : notes) {
                const QString item = textOf(note, QStringLiteral("taskNodeId"));
                if (recordOfItem.contains(item))
                    continue;
                const QString record = textOf(note, QStringLiteral("recordId"));
                recordOfItem.insert(item, record);
                if (!record.isEmpty())
                    recordIds.append(record);
            }
            if (recordIds.isEmpty())
                continue;
            const auto records = co_await local_store::queryRows(
                _path,
                QString(QStringLiteral("SELECT uuid, content FROM zolt_task_node_note_record WHERE deleted = 0 AND "
                                       "userId = 0 AND uuid IN ")
                        + inList(recordIds.size())),
                recordIds);
            QHash<QString, QString> contentOfRecord;
            for (const base::RowMap &record : records)
                contentOfRecord.insert(textOf(record, QStringLiteral("uuid")), textOf(record, QStringLiteral("content")));
            const auto items = co_await base::runInBackground([page, recordOfItem, contentOfRecord] {
                QList<Item> found;
                for (const TaskItem &item : page) {
                    const QString record = recordOfItem.value(item.uuid);
                    if (record.isEmpty() || !contentOfRecord.contains(record))
                        continue;
                    found.append(Item{item.uuid, item.name,
                                      ContentFileUuidExtractor::extractDirectScanUuids(contentOfRecord.value(record))});
                }
                return found;
            });
            addItems(ReferenceType::taskNote, items);
        } catch (const std::exception &error) {
            report(QStringLiteral("任务节点笔记"), error);
            break;
        }
    }
}

QCoro::Task<void> FileDirectScan::scanContents(ReferenceType type, QString sqlText)
{
    try {
        auto reading = readPage(_path, sqlText, 0);
        for (int page = 0;; ++page) {
            QList<base::RowMap> rows = co_await std::move(reading);
            const bool last = rows.size() < kPageSize;
            // The next page is read while this one is searched.
            if (!last)
                reading = readPage(_path, sqlText, page + 1);
            const auto items = co_await base::runInBackground([rows = std::move(rows)] {
                QList<Item> found;
                for (const base::RowMap &row : rows)
                    found.append(Item{textOf(row, QStringLiteral("uuid")),
                                      scan_rows::optTextOf(row, QStringLiteral("title")),
                                      ContentFileUuidExtractor::extractDirectScanUuids(
                                          textOf(row, QStringLiteral("content")))});
                return found;
            });
            addItems(type, items);
            if (last)
                break;
        }
    } catch (const std::exception &error) {
        report(type == ReferenceType::note ? QStringLiteral("笔记") : QStringLiteral("文档"), error);
    }
}

} // namespace tavrio
