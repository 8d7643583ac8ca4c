#include "app/service/file/file_reference_scan_helper.h"

#include "app/service/file/content_file_uuid_extractor.h"
#include "app/service/file/scan_rows.h"
#include "app/utils/space_util.h"
#include "base/background.h"
#include "base/box/box.h"
#include "base/box/box_store.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/instance_map.h"
#include "base/sql/sql.h"
#include "local_store/src/services/instance_map.h"

namespace tavrio {

using local_store::ZoltFileInfo;
using scan_rows::textOf;

namespace {

const QString kRichText = QStringLiteral("richtext");

// Where each kind of referencing row lives and which column names the item.
struct ReferenceSource
{
    ZoltbakDataType type;
    QString table;
    QString sourceColumn;
    QString label;
    // Failures of the note and document sources are printed; the others stay quiet.
    bool reportsFailures;
};

const QList<ReferenceSource> &referenceSources()
{
    static const QList<ReferenceSource> sources{
        {ZoltbakDataType::taskNodeFile, QStringLiteral("zolt_task_node_file"), QStringLiteral("taskNodeId"),
         QStringLiteral("任务节点文件"), false},
        {ZoltbakDataType::taskNodeNote, QStringLiteral("zolt_task_node_note"), QStringLiteral("taskNodeId"),
         QStringLiteral("任务节点笔记"), false},
        {ZoltbakDataType::note, QStringLiteral("zolt_note"), QStringLiteral("uuid"), QStringLiteral("笔记"), true},
        {ZoltbakDataType::docNodeContent, QStringLiteral("zolt_doc_node_content"), QStringLiteral("docNodeId"),
         QStringLiteral("文档内容"), true},
    };
    return sources;
}

const ReferenceSource *sourceOf(ZoltbakDataType type)
{
    for (const auto &source : referenceSources())
        if (source.type == type)
            return &source;
    return nullptr;
}

ZoltbakDataType cachedTypeOf(const QString &name)
{
    for (const auto &source : referenceSources())
        if (zoltbakDataTypeName(source.type) == name)
            return source.type;
    return ZoltbakDataType::note;
}

QStringList uuidsOfRow(ZoltbakDataType type, const base::RowMap &row, const QHash<QString, QString> &recordContents)
{
    switch (type) {
    case ZoltbakDataType::note:
        return ContentFileUuidExtractor::extractFileUuids(
            textOf(row, QStringLiteral("noteContent")),
            scan_rows::optTextOf(row, QStringLiteral("noteType")).value_or(kRichText));
    case ZoltbakDataType::docNodeContent:
        return ContentFileUuidExtractor::extractFileUuids(
            textOf(row, QStringLiteral("docNodeContent")),
            scan_rows::optTextOf(row, QStringLiteral("docNodeType")).value_or(kRichText));
    case ZoltbakDataType::taskNodeNote: {
        const QString recordId = textOf(row, QStringLiteral("recordId"));
        if (recordId.isEmpty() || !recordContents.contains(recordId))
            return {};
        return ContentFileUuidExtractor::extractFileUuids(recordContents.value(recordId), kRichText);
    }
    case ZoltbakDataType::taskNodeFile: {
        const QString fileId = textOf(row, QStringLiteral("fileId"));
        return fileId.isEmpty() ? QStringList{} : QStringList{fileId};
    }
    default:
        return {};
    }
}

// Runs off the UI thread: values in, values out.
FileReferenceMap referencesOfPage(ZoltbakDataType type, const QString &sourceColumn, const QList<base::RowMap> &rows,
                                  const QHash<QString, QString> &recordContents)
{
    FileReferenceMap found;
    for (const base::RowMap &row : rows) {
        const QString sourceUuid = textOf(row, sourceColumn);
        if (sourceUuid.isEmpty())
            continue;
        const QStringList uuids = uuidsOfRow(type, row, recordContents);
        if (uuids.isEmpty())
            continue;
        const auto details = std::make_shared<const base::Json>(scan_rows::jsonOf(row));
        const auto name = type == ZoltbakDataType::note ? scan_rows::optTextOf(row, QStringLiteral("title"))
                                                         : std::nullopt;
        for (const QString &uuid : uuids)
            found.append(FileReferenceInfo{uuid, type, sourceUuid, name, details});
    }
    return found;
}

// The contents of the note records the task-note rows of one page point at.
QCoro::Task<QHash<QString, QString>> recordContentsOf(QString path, QList<base::RowMap> rows)
{
    QList<base::SqlValue> ids;
    for (const base::RowMap &row : rows) {
        const QString id = textOf(row, QStringLiteral("recordId"));
        if (!id.isEmpty())
            ids.append(id);
    }
    QHash<QString, QString> contents;
    if (ids.isEmpty())
        co_return contents;
    const QString text = QString(QStringLiteral("SELECT uuid, content FROM zolt_task_node_note_record WHERE uuid IN (")
                                 + base::sql::placeholders(ids.size()) + u')');
    const auto records = co_await local_store::queryRows(path, text, ids);
    for (const base::RowMap &record : records) {
        const QString uuid = textOf(record, QStringLiteral("uuid"));
        if (!contents.contains(uuid))
            contents.insert(uuid, textOf(record, QStringLiteral("content")));
    }
    co_return contents;
}

QCoro::Task<qint64> countRows(QString path, QString sqlText, QList<base::SqlValue> args)
{
    const auto rows = co_await local_store::queryRows(path, sqlText, args);
    co_return rows.isEmpty() ? 0 : scan_rows::optIntOf(rows.first(), QStringLiteral("count")).value_or(0);
}

int pageCount(qint64 rows)
{
    return int((rows + FileReferenceScanHelper::kPageSize - 1) / FileReferenceScanHelper::kPageSize);
}

QString cachedText(const base::Box *box, const QString &key)
{
    return box->get(key).toString();
}

} // namespace

FileReferenceScanHelper &FileReferenceScanHelper::getInstance(const QString &spaceId)
{
    return base::InstanceMap<FileReferenceScanHelper>::get(spaceId,
                                                           [&] { return new FileReferenceScanHelper(spaceId); });
}

void FileReferenceScanHelper::resetForTesting()
{
    base::InstanceMap<FileReferenceScanHelper>::reset();
}

FileReferenceScanHelper::FileReferenceScanHelper(QString spaceId)
    : _spaceId(std::move(spaceId))
{
}

FileReferenceScanHelper::~FileReferenceScanHelper() = default;

QCoro::Task<void> FileReferenceScanHelper::openCache()
{
    if (_opened)
        co_return;
    bool openedHere = false;
    {
        auto guard = co_await _openLock.scopedLock();
        if (!_opened) {
            const QString folder = co_await SpaceUtil::getDataDownloadCacheDir(_spaceId);
            _cache = co_await base::BoxStore::instance().openBox(folder, kBoxName);
            _opened = true;
            openedHere = true;
        }
    }
    if (!openedHere)
        co_return;
    bool isNumber = false;
    int version = cachedText(_cache, kVersionKey).toInt(&isNumber);
    if (!isNumber)
        version = 0;
    if (version == kCacheVersion)
        co_return;
    // An older layout cannot be read; a newer one is taken as it stands.
    if (version < kCacheVersion)
        clearBox();
    _cache->put(kVersionKey, QString::number(kCacheVersion));
}

void FileReferenceScanHelper::clearBox()
{
    _cache->clear();
    _cache->put(kLastScanTimeKey, QStringLiteral("0"));
}

QCoro::Task<void> FileReferenceScanHelper::clearCache()
{
    co_await openCache();
    clearBox();
}

QStringList FileReferenceScanHelper::cachedFileUuids() const
{
    QStringList uuids;
    if (!_cache)
        return uuids;
    const auto list = base::tryParseJson(cachedText(_cache, kFilesKey));
    if (!list || !list->is_array())
        return uuids;
    for (const auto &item : *list)
        if (item.is_string())
            uuids.append(base::fromStd(item.get<std::string>()));
    return uuids;
}

QCoro::Task<FileReferenceScanResult> FileReferenceScanHelper::scanAllDataReferences(StageProgress progress)
{
    co_await openCache();
    co_await scanFilesToCache([progress](int percent) {
        if (progress)
            progress(QStringLiteral("文件表"), percent);
    });
    FileReferenceScanResult result;
    result.referenceMap = co_await scanReferenceInfos(progress);
    const auto records = co_await queryFilesByUuids(cachedFileUuids());
    for (const ZoltFileInfo &record : records)
        if (!result.referenceMap.contains(record.uuid))
            result.unreferencedFiles.append(record);
    co_return result;
}

QCoro::Task<void> FileReferenceScanHelper::scanFilesToCache(RowProgress progress)
{
    co_await openCache();
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    const qint64 count = co_await countRows(path, QStringLiteral("SELECT COUNT(*) as count FROM zolt_file_info WHERE deleted = ?"),
                                            {qint64(0)});
    base::Json uuids = base::Json::array();
    qint64 read = 0;
    for (int page = 0; page < pageCount(count); ++page) {
        const QList<base::SqlValue> args{qint64(0), qint64(kPageSize), qint64(page) * kPageSize};
        const auto rows = co_await local_store::queryRows(
            path, QStringLiteral("SELECT * FROM zolt_file_info WHERE deleted = ? LIMIT ? OFFSET ?"), args);
        for (const base::RowMap &row : rows) {
            uuids.push_back(base::toStd(scan_rows::fileRecordOf(row).uuid));
            ++read;
            if (progress)
                progress(int(qMin<qint64>(read * 100 / count, 100)));
        }
    }
    _cache->put(kFilesKey, base::jsonToString(uuids));
}

QCoro::Task<FileReferenceMap> FileReferenceScanHelper::scanSource(ZoltbakDataType type)
{
    const ReferenceSource *source = sourceOf(type);
    if (!source)
        co_return FileReferenceMap{};
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    const auto report = [source](const std::exception &error) {
        if (source->reportsFailures)
            base::printLine(QString(QStringLiteral("FileReferenceScanHelper: 扫描") + source->label
                                    + QStringLiteral("失败: ") + base::errorMessage(error)));
    };
    qint64 count = 0;
    try {
        count = co_await countRows(path, QString(QStringLiteral("SELECT COUNT(*) as count FROM ") + source->table), {});
    } catch (const std::exception &error) {
        report(error);
        co_return FileReferenceMap{};
    }
    FileReferenceMap found;
    const QString pageSql = QString(QStringLiteral("SELECT * FROM ") + source->table + QStringLiteral(" LIMIT ? OFFSET ?"));
    const auto readPage = [path, pageSql](int page) {
        return local_store::queryRows(path, pageSql, {qint64(kPageSize), qint64(page) * kPageSize});
    };
    const int pages = pageCount(count);
    try {
        auto reading = readPage(0);
        for (int page = 0; page < pages; ++page) {
            QList<base::RowMap> rows = co_await std::move(reading);
            // The next page is read while this one is searched.
            if (page + 1 < pages)
                reading = readPage(page + 1);
            QHash<QString, QString> contents;
            if (type == ZoltbakDataType::taskNodeNote)
                contents = co_await recordContentsOf(path, rows);
            const QString column = source->sourceColumn;
            found.join(co_await base::runInBackground([type, column, rows = std::move(rows), contents] {
                return referencesOfPage(type, column, rows, contents);
            }));
        }
    } catch (const std::exception &error) {
        // What the pages before the failing one found stands.
        report(error);
    }
    co_return found;
}

QCoro::Task<FileReferenceMap> FileReferenceScanHelper::scanReferenceInfos(StageProgress progress)
{
    co_await openCache();
    FileReferenceMap joined;
    const auto &sources = referenceSources();
    for (qsizetype k = 0; k < sources.size(); ++k) {
        if (progress)
            progress(sources[k].label, int((k + 1) * 100 / sources.size()));
        joined.join(co_await scanSource(sources[k].type));
    }
    for (const QString &key : _cache->keys())
        if (key.startsWith(kRefsPrefix))
            _cache->remove(key);
    for (const QString &uuid : joined.fileUuids()) {
        base::Json list = base::Json::array();
        for (const FileReferenceInfo &info : joined.referencesOf(uuid))
            list.push_back(FileReferenceSource{info.sourceUuid, info.sourceName, zoltbakDataTypeName(info.sourceType)}
                               .toJson());
        _cache->put(kRefsPrefix + uuid, base::jsonToString(list));
    }
    _cache->put(kLastScanTimeKey, QString::number(base::Clock::current().nowMs()));
    co_return joined;
}

QCoro::Task<QList<ZoltFileInfo>> FileReferenceScanHelper::queryFilesByUuids(QStringList uuids)
{
    QList<ZoltFileInfo> records;
    if (uuids.isEmpty())
        co_return records;
    try {
        const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
        for (qsizetype from = 0; from < uuids.size(); from += kPageSize) {
            const QStringList chunk = uuids.mid(from, kPageSize);
            QList<base::SqlValue> args;
            for (const QString &uuid : chunk)
                args.append(uuid);
            args.append(qint64(0));
            const QString text = QString(QStringLiteral("SELECT * FROM zolt_file_info WHERE uuid IN (")
                                         + base::sql::placeholders(chunk.size()) + QStringLiteral(") AND deleted = ?"));
            const auto rows = co_await local_store::queryRows(path, text, args);
            for (const base::RowMap &row : rows)
                records.append(scan_rows::fileRecordOf(row));
        }
    } catch (const std::exception &) {
        records.clear();
    }
    co_return records;
}

QCoro::Task<FileReferenceScanResult> FileReferenceScanHelper::queryDataReferences()
{
    co_await openCache();
    FileReferenceScanResult result;
    if (!_cache)
        co_return result;
    for (const QString &key : _cache->keys()) {
        if (!key.startsWith(kRefsPrefix))
            continue;
        const QString uuid = key.mid(kRefsPrefix.size());
        const QString value = cachedText(_cache, key);
        if (value.isEmpty())
            continue;
        QList<FileReferenceInfo> references;
        try {
            const base::Json list = base::parseJson(value);
            if (!list.is_array())
                continue;
            for (const auto &item : list) {
                const auto source = FileReferenceSource::fromJson(item);
                references.append(
                    FileReferenceInfo{uuid, cachedTypeOf(source.sourceType), source.sourceUuid, source.sourceName, {}});
            }
        } catch (const std::exception &) {
            continue;
        }
        for (auto &info : references)
            result.referenceMap.append(std::move(info));
    }
    const auto records = co_await queryFilesByUuids(cachedFileUuids());
    for (const ZoltFileInfo &record : records)
        if (!result.referenceMap.contains(record.uuid))
            result.unreferencedFiles.append(record);
    co_return result;
}

QCoro::Task<std::optional<CachedSpaceUsage>> FileReferenceScanHelper::calculateSpaceUsageFromCache()
{
    co_await openCache();
    const QStringList uuids = cachedFileUuids();
    if (!_cache || uuids.isEmpty())
        co_return std::nullopt;
    const auto records = co_await queryFilesByUuids(uuids);
    CachedSpaceUsage usage;
    for (const ZoltFileInfo &record : records) {
        usage.usedSpace += record.size.value_or(0);
        const QString references = cachedText(_cache, kRefsPrefix + record.uuid);
        if (!references.isEmpty() && references != QStringLiteral("[]"))
            ++usage.referencedFileCount;
    }
    usage.totalFileCount = int(records.size());
    usage.unreferencedFileCount = usage.totalFileCount - usage.referencedFileCount;
    bool isNumber = false;
    const qint64 scanned = cachedText(_cache, kLastScanTimeKey).toLongLong(&isNumber);
    if (isNumber)
        usage.lastScanTime = QDateTime::fromMSecsSinceEpoch(scanned, Qt::LocalTime);
    co_return usage;
}

QCoro::Task<void> FileReferenceScanHelper::deleteFileReference(QString fileUuid)
{
    co_await openCache();
    const QString oldPrefix = QString(kOldRefPrefix + fileUuid + u'.');
    for (const QString &key : _cache->keys())
        if (key.startsWith(oldPrefix))
            _cache->remove(key);
    _cache->remove(kRefsPrefix + fileUuid);
}

} // namespace tavrio
