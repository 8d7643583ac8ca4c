/*
 * Holds the steps that importers share: reading rows from a source database, merging them into a
 * space and copying files into its asset folder. readRows yields rows in their pushed form;
 * importKindRows hands such rows to writeRows, which merges them, rebuilds tag relations, queues
 * them for the other devices and tells open pages. A row that cannot be read is counted and
 * skipped, while a failed write counts its whole batch as failed. adoptFile copies a file first
 * and then points its existing record at the copy.
 */
#include "app/service/import/base_importer.h"

#include "app/entity/backup_data_row.h"
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/import/import_kinds.h"
#include "app/service/import/source_database.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/pushed_rows.h"
#include "app/service/sync/received_rows_merger.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/utils/space_util.h"
#include "base/background.h"
#include "base/console.h"
#include "base/error.h"
#include "base/safe_path.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>
#include <exception>

namespace tavrio {

BaseImporter::~BaseImporter() = default;

void BaseImporter::log(ImportLogLevel level, const QString &message) const
{
    // The callbacks are optional: with none set, the report is dropped.
    if (onLog)
        onLog(level, message);
}

void BaseImporter::updateProgress(const QString &message, double progress) const
{
    // The callback takes the progress first, the reverse of this method's own order.
    if (onProgress)
        onProgress(progress, message);
}

void BaseImporter::updateTotal(qint64 total) const
{
    if (onTotalChanged)
        onTotalChanged(total);
}

QCoro::Task<void> BaseImporter::writeRows(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows,
                                          bool endedHoursOnly)
{
    if (rows.empty())
        co_return;
    // Has to come before the rows are serialised and copied below, so that the queued, announced
    // and merged forms all carry the emptied url.
    if (type == ZoltbakDataType::file)
        ZoltFileServiceImpl::markNotStoredHere(rows);
    QList<BackupDataRow> backup;
    backup.reserve(qsizetype(rows.size()));
    const QString name = zoltbakDataTypeName(type);
    for (const auto &row : rows)
        backup.append(BackupDataRow{name, base::jsonToString(row)});
    // The merge takes the rows by move; the tags and the page notice work from this copy.
    std::vector<base::Json> announced = rows;
    // A merge that throws ends the step here, with nothing queued or announced.
    co_await DataKindRegistry::instance().kind(type).merge(spaceId, std::move(rows));
    // Rows merged here bypass the receivers, which build tag relations and
    // tell open pages; the import does both itself.
    ReceivedTagTargets tagTargets;
    tagTargets.collect(type, announced);
    std::exception_ptr tagFailure;
    try {
        if (!tagTargets.isEmpty())
            co_await tagTargets.rebuild(spaceId);
    } catch (...) {
        // Kept for the end of the method: co_await cannot stand in a catch handler, so the sending
        // goes on outside it.
        tagFailure = std::current_exception();
    }
    // The rows are in the space whatever became of their tags: they go to
    // the other devices all the same, and the step fails after.
    co_await ZoltbakServiceImpl::getInstance(spaceId).addBackupDataList(std::move(backup), endedHoursOnly);
    // By now the rows are merged and queued, so a failed notice is printed and does not fail the
    // import.
    try {
        co_await DataChangeNotifier::instance().notifyUpdate(type, std::move(announced));
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("发布数据变更事件失败: ") + base::errorMessage(e));
    }
    if (tagFailure)
        std::rethrow_exception(tagFailure);
}

QCoro::Task<BaseImporter::SourceRows> BaseImporter::readRows(SourceDatabase &db, const ImportKind &kind,
                                                              std::optional<qint64> userId) const
{
    SourceRows read;
    // A source without this table gives an empty result and no error.
    if (!co_await db.hasTable(kind.table))
        co_return read;
    // Each row as its service pushes it to the other devices (an item's note
    // as the body its row names), so the space it comes into holds what
    // synchronisation would have brought.
    const DataKind &stored = DataKindRegistry::instance().kind(kind.type);
    auto job = [&stored, userId](SQLite::Database &raw) {
        // The user id is bound to the placeholder and not written into the SQL. Without an id no
        // user condition is passed.
        if (userId)
            return readPushedRows(raw, stored, QStringLiteral("k.userId = ?"), {*userId});
        return readPushedRows(raw, stored, QString());
    };
    auto rows = co_await db.run(job);
    read.rows.reserve(rows.size());
    for (auto &row : rows) {
        if (row.error) {
            // The unreadable count lets the caller tell skipped rows from a source that had none.
            ++read.unreadable;
            log(ImportLogLevel::warning, kind.label + QStringLiteral("数据无法读取，跳过: ") + *row.error);
            continue;
        }
        read.rows.push_back(std::move(row.row));
    }
    co_return read;
}

QCoro::Task<StepResult> BaseImporter::importKindRows(const ImportKind &kind, std::vector<base::Json> rows)
{
    // Counted before the move below gives the rows away: 5 rows end as {5, 0} on success and {0,
    // 5} on failure.
    const qint64 n = qint64(rows.size());
    try {
        co_await writeRows(SpaceUtil::getCurrentSpaceId(), kind.type, std::move(rows));
    } catch (const std::exception &e) {
        // A failed tag rebuild also arrives here, so rows counted as failed may already be in the
        // space.
        log(ImportLogLevel::error, kind.failureText() + base::errorMessage(e));
        co_return StepResult{0, n};
    }
    log(ImportLogLevel::success, kind.successText(n));
    co_return StepResult{n, 0};
}

QCoro::Task<QString> BaseImporter::copyIntoAssets(QString spaceId, QString uuid, QString name, QString source)
{
    // Backslashes count as separators too, so both pics\a.png and pics/a.png give a.png.
    auto lastSegment = [](QString path) { return path.replace(u'\\', u'/').section(u'/', -1); };
    QString fileName = lastSegment(name);
    // A record's name that is refused as a file name gives way to the last segment of the source
    // path.
    if (!base::isSafeName(fileName))
        fileName = lastSegment(source);
    const QString target = co_await ZoltWebAssetsFileManager(spaceId).getAssetFilePath(uuid, fileName);
    // With links resolved, a source that already is the target needs no copy.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        co_return target;
    // The paths are captured by value, so the background job does not depend on this coroutine's
    // variables.
    co_await base::runInBackground([source, target] {
        // Copied beside the target first: a copy that fails leaves what is there.
        const QString part = target + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128);
        // QFile::copy does not overwrite, hence the fresh random suffix, which also keeps copies
        // running at the same time apart. The part file lies in the target's folder, so the rename
        // stays within one file system; on POSIX systems it replaces an existing target in one
        // step.
        const bool placed = QFile::copy(source, part)
                            && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData())
                                   == 0;
        if (!placed) {
            // Clears what a failed copy or rename left behind before the error goes to the caller.
            QFile::remove(part);
            throw base::Error(QStringLiteral("无法复制文件到空间资源目录: ") + target);
        }
    });
    co_return target;
}

QCoro::Task<QString> BaseImporter::adoptFile(QString spaceId, QString uuid, QString source)
{
    // Looks the service up again at each use, so no reference to it is held across the waits.
    const auto files = [&spaceId]() -> ZoltFileServiceImpl & { return ZoltFileServiceImpl::getInstance(spaceId); };
    auto record = co_await files().queryFile(uuid);
    // The record has to be in the space before its file is adopted; this method never creates one.
    if (!record)
        throw base::Error(QStringLiteral("文件记录不存在: ") + uuid);
    const QString copy = co_await copyIntoAssets(spaceId, uuid, record->name.value_or(QString()), source);
    // An unchanged path costs no write. A new one is saved without a push, since it only has
    // meaning on this device.
    if (record->path != copy) {
        record->path = copy;
        co_await files().updateFileNotSend(*record);
    }
    co_return copy;
}

ImportResult ImportResult::succeeded(qint64 imported, const QMap<ZoltbakDataType, qint64> &counts, qint64 failed,
                                     std::optional<qint64> total)
{
    ImportResult result;
    result.success = true;
    result.imported = imported;
    result.failed = failed;
    // Without a given total it is the sum: 8 imported and 2 failed give 10.
    result.total = total.value_or(imported + failed);
    // The counts are stored under the types' names, the same names writeRows puts on queued rows.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        result.typeCounts.insert(zoltbakDataTypeName(it.key()), it.value());
    return result;
}

ImportResult ImportResult::failure(const QString &error)
{
    ImportResult result;
    result.errorMessage = error;
    return result;
}

QString ImportResult::toString() const
{
    // A failure without a message prints empty parentheses.
    if (!success)
        return QStringLiteral("ImportResult.failure(") + errorMessage.value_or(QString()) + u')';
    return QStringLiteral("ImportResult.success(imported: %1, failed: %2, total: %3)").arg(imported).arg(failed).arg(total);
}

} // namespace tavrio
