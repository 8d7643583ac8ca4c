/*
 * Reads a space archive back into the current space. importFromZip checks the file, opens it,
 * reads the manifest and then walks a fixed table of steps, each importing one section. Record
 * sections go through a writer per kind that merges rows in batches, notifies open pages and
 * queues the rows for backup; files take a separate path that writes bytes to disk before their
 * database row. Tag targets gathered along the way are turned into relations at the tags step,
 * after the rows they refer to. A bad entry is logged and listed as skipped, so it does not stop
 * the rest.
 */
#include "app/service/archive/zip_import_service.h"
#include "base/app_context.h"

#include "app/service/archive/archive_kinds.h"
#include "app/service/archive/space_archive_reader.h"
#include "app/service/archive/tag_relation_entries.h"
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/row_readers.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/project/project_service.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/received_rows_merger.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/utils/sha256_util.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/error.h"
#include "base/safe_path.h"
#include "local_store/src/models/zolt_file_info.h"
#include "local_store/src/services/local_tag_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <cstdio>
#include <string_view>

namespace tavrio {

namespace {

using S = ArchiveSection;
using T = ZoltbakDataType;

// Holds the replacement for the backup hand-over. While it is empty, handOver below uses the
// backup service; keeping it in a function-local static gives setHandOverForTesting and handOver
// the same object.
ZipImportService::HandOver &handOverHook()
{
    static ZipImportService::HandOver hook;
    return hook;
}

// Both parameters are taken by value, so the coroutine frame owns them and they stay valid while
// it is suspended. A failure is passed on to the caller, and both callers catch it and keep their
// queue.
QCoro::Task<void> handOver(QString spaceId, QList<BackupDataRow> rows)
{
    if (handOverHook()) {
        co_await handOverHook()(spaceId, std::move(rows));
        co_return;
    }
    co_await ZoltbakServiceImpl::getInstance(spaceId).addBackupDataList(std::move(rows), false);
}

struct Step
{
    S section;
    // A pointer to the counter in ZipDataStats serves twice: it reads the manifest's number to
    // decide whether the step runs, and it picks the total to add to. When null, the step runs
    // whatever the manifest says and its count is not reported.
    qint64 ZipDataStats::*count;
    const char *text;
    // Logged when the last hand-over of the section fails; hand-overs made while rows are still
    // coming in use the kind's own text instead.
    const char *finalHandOver;
    const char *failure;
};

// The order matters. Tags come last because that step also builds the relations, which need the
// tag rows and the targets collected by the steps before it. importFromZip runs the steps in this
// order, and _importKinds searches the table by section, so a section should appear once.
const Step kSteps[] = {
    {S::notes, &ZipDataStats::noteCount, "正在导入笔记...", "同步笔记到zoltbak失败: ", "导入笔记失败: "},
    {S::tasks, &ZipDataStats::taskCount, "正在导入任务...", "同步任务数据到zoltbak失败: ", "导入任务失败: "},
    {S::docs, &ZipDataStats::docCount, "正在导入文档...", "同步文档数据到zoltbak失败: ", "导入文档失败: "},
    {S::links, &ZipDataStats::linkCount, "正在导入链接...", "同步链接数据到zoltbak失败: ", "导入链接失败: "},
    {S::files, &ZipDataStats::fileCount, "正在导入文件...", "同步文件到zoltbak失败: ", "导入文件失败: "},
    {S::projects, nullptr, "正在导入项目...", "同步项目数据到zoltbak失败: ", "导入项目失败: "},
    {S::tags, nullptr, "正在导入标签...", "同步标签到zoltbak失败: ", "导入标签失败: "},
};

// Writes rows of one kind: the sync merge for synchronised kinds, the project
// service for the project tables.
QCoro::Task<void> writeRows(const QString &spaceId, T type, std::vector<base::Json> rows)
{
    // The project tables are written through this service, everything else through the merge of
    // the registered kind. The rows are consumed, so a caller that may need them again has to read
    // them from the archive once more.
    ProjectService &projects = ProjectService::forSpace();
    switch (type) {
    case T::project: co_await projects.mergeRows(std::move(rows)); co_return;
    case T::projectModule:
        // Rows are written one by one, so a throw on the second of three leaves the first one
        // stored. The retry in KindWriter::flush then starts again from the first row and sends
        // that one through here a second time. The same goes for the three cases below.
        for (const auto &row : rows)
            co_await projects.createModule(ZoltProjectModule::fromJson(row));
        co_return;
    case T::projectSkill:
        for (const auto &row : rows)
            co_await projects.createSkill(ZoltProjectSkill::fromJson(row));
        co_return;
    case T::projectIssue:
        for (const auto &row : rows)
            co_await projects.createIssue(ZoltProjectIssue::fromJson(row));
        co_return;
    case T::projectPermission:
        for (const auto &row : rows)
            co_await projects.updatePermission(ZoltProjectPermission::fromJson(row));
        co_return;
    default: co_await DataKindRegistry::instance().kind(type).merge(spaceId, std::move(rows)); co_return;
    }
}

// Names the same five project kinds that writeRows handles itself, so the two switches have to
// change together. A kind that gives false here is neither screened before the write nor announced
// after it, which also means it is not queued for the backup hand-over.
bool mergesThroughSync(T type)
{
    switch (type) {
    case T::project:
    case T::projectModule:
    case T::projectSkill:
    case T::projectIssue:
    case T::projectPermission: return false;
    default: return true;
    }
}

base::Json readObject(const SpaceArchiveReader &archive, const ArchiveEntry &entry)
{
    base::Json json;
    // Only parser errors are translated here. An error thrown by the archive while inflating the
    // entry passes through with its own text.
    try {
        // Parsed from the inflated bytes: the parser refuses text that is not
        // UTF-8, and a large entry is never held as text besides.
        json = base::parseJson(archive.read(entry));
    } catch (const base::Json::exception &e) {
        // The two causes are told apart by the exception's message: one that mentions UTF-8 is
        // reported as an encoding problem, any other as invalid JSON.
        if (std::string_view(e.what()).find("UTF-8") != std::string_view::npos)
            throw base::Error(QStringLiteral("不是有效的UTF-8文本"));
        throw base::Error(QStringLiteral("不是有效的JSON"));
    }
    // Valid JSON can also be an array, a number or null. Callers look fields up by key, so those
    // are refused here once for everyone.
    if (!json.is_object())
        throw base::Error(QStringLiteral("不是JSON对象"));
    return json;
}

// One kind's rows on their way: merged in batches, handed over in lists of
// at most the batch size. The merge takes the rows; what comes after it
// reads the written entries again, so no row is held twice while it merges.
class KindWriter
{
public:
    // The archive, the kind and the tag targets are kept as references, so they must outlive the
    // writer. The tag targets are shared by the writers of the whole import.
    KindWriter(QString spaceId, const SpaceArchiveReader &archive, const ArchiveKind &kind,
               ReceivedTagTargets &tagTargets)
        : _spaceId(std::move(spaceId)), _archive(archive), _kind(kind), _tagTargets(tagTargets)
    {
    }

    const ArchiveKind &kind() const { return _kind; }
    const QList<ZipImportSkip> &skipped() const { return _skipped; }
    void skip(const QString &name, const QString &reason)
    {
        base::printLine(_kind.importFailure() + name + QStringLiteral(" - ") + reason);
        _skipped.append({_kind.noun + u' ' + name, reason});
    }

    // Row and entry are pushed together so that equal indexes belong together; flush relies on
    // this to name the entry of a bad row. The entry pointer refers into the archive reader and is
    // not owned here.
    void add(const ArchiveEntry &entry, base::Json row)
    {
        _entries.push_back(&entry);
        _rows.push_back(std::move(row));
    }
    bool full() const { return _rows.size() >= size_t(ZipImportService::kBatchSize); }

    // Merges the batch as one; when that fails, row by row, so one bad row
    // costs only itself. Gives the rows written.
    QCoro::Task<qint64> flush()
    {
        if (_rows.empty())
            co_return 0;
        // The batch is moved into locals before the first suspension, which leaves the writer
        // empty and ready for new rows whatever happens to this batch.
        std::vector<base::Json> rows = std::move(_rows);
        std::vector<const ArchiveEntry *> entries = std::move(_entries);
        _rows.clear();
        _entries.clear();
        // The sync merge leaves out rows its store cannot read without failing:
        // they are screened here so they are listed and not counted as written.
        if (mergesThroughSync(_kind.type)) {
            std::vector<base::Json> readable;
            std::vector<const ArchiveEntry *> readableEntries;
            // Rows and entries are filtered in step so their indexes still match. With entries a,
            // b and c where b is unreadable, b is listed as skipped and both lists go on as a and
            // c.
            for (size_t i = 0; i < rows.size(); ++i) {
                if (const auto reason = content::unreadableReason(_kind.type, rows[i])) {
                    skip(entries[i]->name, QStringLiteral("数据行无法读取（") + *reason + QStringLiteral("）"));
                    continue;
                }
                readable.push_back(std::move(rows[i]));
                readableEntries.push_back(entries[i]);
            }
            rows = std::move(readable);
            entries = std::move(readableEntries);
            if (rows.empty())
                co_return 0;
        }
        // Collects the entries whose rows really got in. Its size is the count given back, and it
        // is what gets announced.
        std::vector<const ArchiveEntry *> written;
        // C++ does not allow co_await inside a catch handler, so the handler only sets this flag
        // and the awaited retry runs after it.
        bool batchFailed = false;
        try {
            co_await writeRows(_spaceId, _kind.type, std::move(rows));
            written = entries;
        } catch (const std::exception &) {
            batchFailed = true;
        }
        if (batchFailed) {
            // The rows were moved into the failed write, so each one is parsed from the archive
            // again and written as a batch of one. If 1 of 50 rows is bad, 49 end up in written
            // and the bad one is listed with its own error.
            for (const ArchiveEntry *entry : entries) {
                try {
                    std::vector<base::Json> one;
                    one.push_back(readObject(_archive, *entry));
                    co_await writeRows(_spaceId, _kind.type, std::move(one));
                    written.push_back(entry);
                } catch (const std::exception &e) {
                    skip(entry->name, QStringLiteral("写入失败（") + base::errorMessage(e) + QStringLiteral("）"));
                }
            }
        }
        if (mergesThroughSync(_kind.type))
            co_await announce(written);
        co_return qint64(written.size());
    }

    QCoro::Task<void> handOverPending(const QString &failure)
    {
        if (_pending.isEmpty())
            co_return;
        try {
            // Passes a copy, so the queue is still complete if the hand-over throws; it is cleared
            // only after the await has succeeded.
            co_await handOver(_spaceId, _pending);
            _pending.clear();
        } catch (const std::exception &e) {
            // Kept: the next row of the kind tries again.
            base::printLine(failure + base::errorMessage(e));
        }
    }

private:
    // Tells open pages and synchronisation of the written rows, read again
    // from the archive.
    QCoro::Task<void> announce(const std::vector<const ArchiveEntry *> &written)
    {
        // Rows are parsed again here because the merge consumed the first copies. Each goes to two
        // places: as text into the backup queue, and as JSON to the tag targets and the open
        // pages.
        std::vector<base::Json> announced;
        announced.reserve(written.size());
        const QString type = zoltbakDataTypeName(_kind.type);
        for (const ArchiveEntry *entry : written) {
            try {
                base::Json row = readObject(_archive, *entry);
                // The text is made before the row is moved into the announced list; the other way
                // round would queue an emptied value.
                _pending.append(BackupDataRow{type, base::jsonToString(row)});
                announced.push_back(std::move(row));
            } catch (const std::exception &e) {
                // Read once already: only the file changing under the import gets here.
                base::printLine(_kind.handOverFailure() + entry->name + QStringLiteral(" - ") + base::errorMessage(e));
            }
        }
        // Their tag relations are built once the rows they name are in.
        _tagTargets.collect(_kind.type, announced);
        // Open pages show what was imported, as they show what sync brings.
        if (!announced.empty()) {
            // The rows are already stored at this point, so a failed notification is only logged
            // and changes neither the count nor the skipped list.
            try {
                co_await DataChangeNotifier::instance().notifyUpdate(_kind.type, std::move(announced));
            } catch (const std::exception &e) {
                base::printLine(QStringLiteral("发布数据变更事件失败: ") + base::errorMessage(e));
            }
        }
        // Below the batch size the rows wait here. _importKinds hands over what remains at the end
        // of its section, so nothing may drop a writer before that call.
        if (_pending.size() >= ZipImportService::kBatchSize)
            co_await handOverPending(_kind.handOverFailure());
    }

    QString _spaceId;
    const SpaceArchiveReader &_archive;
    const ArchiveKind &_kind;
    ReceivedTagTargets &_tagTargets;
    // Parallel to _entries: the same index means the same record, and both are emptied together in
    // flush.
    std::vector<base::Json> _rows;
    std::vector<const ArchiveEntry *> _entries;
    // Rows already written locally but not yet taken by the backup service. It outlives single
    // flushes, so a failed hand-over is tried again with later rows.
    QList<BackupDataRow> _pending;
    QList<ZipImportSkip> _skipped;
};

// Tells whether a text from the archive can stand as one folder or file name. "a..b" passes, while
// "", ".", ".." and "a/b" do not. The null character is refused as well because the rename in
// writeReplacing takes C strings, which would end at it.
bool isPlainComponent(const QString &part)
{
    return !part.isEmpty() && part != u'.' && part != QStringLiteral("..") && !part.contains(u'/')
           && !part.contains(u'\\') && !part.contains(QChar(0));
}

// A missing key and an explicit null both count as no value, while a value of another type throws,
// which makes _importFiles skip that file.
std::optional<QString> optionalText(const base::Json &meta, const char *key)
{
    const auto it = meta.find(key);
    if (it == meta.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw base::Error(QStringLiteral("%1 不是文本").arg(QString::fromLatin1(key)));
    return QString::fromStdString(it->get<std::string>());
}

// More lenient than optionalText: a value of the wrong type is treated as missing. A text such as
// "5" or a fraction such as 5.5 gives no value and the file is still imported.
std::optional<qint64> optionalInt(const base::Json &meta, const char *key)
{
    const auto it = meta.find(key);
    if (it == meta.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

// Writes bytes next to the target and renames them over it, so a link planted
// at the target is replaced, never followed.
void writeReplacing(const QString &target, const QByteArray &bytes)
{
    // The temporary file sits in the target's own folder because a rename cannot cross file
    // systems. The random name, with NewOnly below, keeps the write from landing in a file that
    // already exists.
    const QString temp = QFileInfo(target).absolutePath() + QStringLiteral("/.")
                         + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw base::Error(QStringLiteral("无法写入 ") + temp);
    // A short write counts as a failure, and flush is part of the test because buffered bytes may
    // fail only when they reach the disk.
    const bool ok = out.write(bytes) == bytes.size() && out.flush();
    out.close();
    // When the write failed, the rename is not attempted and an existing target stays as it was.
    // Either failure removes the temporary file before throwing.
    if (!ok || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temp);
        throw base::Error(QStringLiteral("无法写入 ") + target);
    }
}

// Builds the row handed to backup from the record just stored, not from the archive's metadata, so
// path, size and hash describe the local copy. Unset values become null rather than missing keys,
// and the local id and userId are not included.
base::Json fileRow(const local_store::ZoltFileInfo &info)
{
    auto text = [](const std::optional<QString> &v) { return v ? base::Json(v->toStdString()) : base::Json(); };
    auto number = [](const std::optional<qint64> &v) { return v ? base::Json(*v) : base::Json(); };
    base::Json row = base::Json::object();
    row["uuid"] = info.uuid.toStdString();
    row["name"] = text(info.name);
    row["path"] = text(info.path);
    row["size"] = number(info.size);
    row["mimeType"] = text(info.mimeType);
    row["hash"] = text(info.hash);
    row["storageType"] = text(info.storageType);
    row["usage"] = text(info.usage);
    row["associationId"] = text(info.associationId);
    row["url"] = text(info.url);
    row["createdOn"] = number(info.createdOn);
    row["createdBy"] = text(info.createdBy);
    row["modifiedOn"] = number(info.modifiedOn);
    row["modifiedBy"] = text(info.modifiedBy);
    row["deleted"] = false;
    return row;
}

// A rebuild that fails is listed with what the import left out, so the
// result never reads as a clean success.
QCoro::Task<QList<ZipImportSkip>> rebuildTagTargets(QString spaceId, ReceivedTagTargets &targets)
{
    // Failures come back as a list entry instead of an exception, so the tags step carries on with
    // the relation entries and the import still returns its totals.
    try {
        co_await targets.rebuild(spaceId);
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("导入标签关联失败: ") + base::errorMessage(e));
        co_return QList<ZipImportSkip>{
            {QStringLiteral("标签关联"), QStringLiteral("写入失败（") + base::errorMessage(e) + QStringLiteral("）")}};
    }
    co_return QList<ZipImportSkip>{};
}

// The rebuild drops and adds relations again: pages that read tags while it
// ran read them once more now.
void announceTagLinks()
{
    DataChangeHub::noteLocalWrite(ZoltbakDataType::tag, {}, DataChangeFlag::updated);
}

// The relations entries; archives written before them carry none, and then
// the relations come from the tags texts alone.
QCoro::Task<QList<ZipImportSkip>> importTagRelations(const SpaceArchiveReader &archive, QString spaceId)
{
    QList<ZipImportSkip> skipped;
    QList<local_store::TagRelationEntry> entries;
    // Each entry is read under its own try, so an unreadable one is listed and the others are
    // still imported.
    for (const ArchiveEntry *entry : archive.withPrefix(kTagRelationPrefix, QStringLiteral(".json"))) {
        try {
            entries.append(readTagRelationEntry(readObject(archive, *entry)));
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("导入标签关联失败: ") + entry->name + QStringLiteral(" - ")
                            + base::errorMessage(e));
            skipped.append({QStringLiteral("标签关联 ") + entry->name, base::errorMessage(e)});
        }
    }
    if (entries.isEmpty())
        co_return skipped;
    // The readable relations are stored with a single call, so a failure here is listed once for
    // all of them and not per entry.
    try {
        const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
        co_await local_store::LocalTagService::getInstance(path).importTagRelations(std::move(entries));
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("导入标签关联失败: ") + base::errorMessage(e));
        skipped.append(
            {QStringLiteral("标签关联"), QStringLiteral("写入失败（") + base::errorMessage(e) + QStringLiteral("）")});
    }
    co_return skipped;
}

} // namespace

ZipImportService &ZipImportService::instance()
{
    // Runs on each call, not just on the one that creates the service below.
    base::AppContext::checkLookup("ZipImportService");
    static ZipImportService service;
    return service;
}

// Replaces the hand-over for the whole process until it is set again; an empty hook brings back
// the backup service.
void ZipImportService::setHandOverForTesting(HandOver hook)
{
    handOverHook() = std::move(hook);
}

// Cancelling is optional: without a callback the answer is always no.
bool ZipImportService::_checkCancelled(const ZipImportConfig &config)
{
    return config.isCancelled && config.isCancelled();
}

_ZipValidationResult ZipImportService::_validateZipFile(const QString &path)
{
    // Only existence and size are checked; whether the content is an archive shows when it is
    // opened. Existence comes first because QFileInfo reports size 0 for a missing file, which
    // would otherwise be called empty. A file of exactly kMaxFileSize is accepted.
    try {
        const QFileInfo info(path);
        if (!info.exists())
            return {false, QStringLiteral("文件不存在")};
        if (info.size() > kMaxFileSize)
            return {false, QStringLiteral("文件过大（最大100MB）")};
        if (info.size() == 0)
            return {false, QStringLiteral("文件为空")};
        return {};
    } catch (const std::exception &e) {
        return {false, QStringLiteral("验证失败: ") + base::errorMessage(e)};
    }
}

// Gives nothing both for an archive without a manifest and for one whose manifest cannot be read.
// The two differ in the text put into why, which may be null when the caller does not need it.
std::optional<ZipManifest> ZipImportService::_readManifest(const SpaceArchiveReader &archive, QString *why)
{
    const QString name = QStringLiteral("manifest.json");
    const ArchiveEntry *entry = archive.find(name);
    if (!entry) {
        if (why)
            *why = kNoManifest;
        return std::nullopt;
    }
    try {
        return ZipManifest::fromJson(readObject(archive, *entry));
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("读取manifest失败: ") + base::errorMessage(e));
        if (why)
            *why = kNoManifest + QStringLiteral("（") + name + QStringLiteral("：") + base::errorMessage(e)
                   + QStringLiteral("）");
        return std::nullopt;
    }
}

QCoro::Task<std::optional<ZipManifest>> ZipImportService::readManifest(QString zipPath)
{
    co_return (co_await readPreview(std::move(zipPath))).manifest;
}

QCoro::Task<ZipArchivePreview> ZipImportService::readPreview(QString zipPath)
{
    ZipArchivePreview preview;
    try {
        // The same checks as in importFromZip, in the same order, so the preview refuses a file
        // for the same reason the import would.
        const _ZipValidationResult valid = _validateZipFile(zipPath);
        if (!valid.isValid) {
            preview.error = valid.errorMessage.value_or(QStringLiteral("无效的ZIP文件"));
            co_return preview;
        }
        std::unique_ptr<SpaceArchiveReader> archive;
        try {
            archive = SpaceArchiveReader::open(zipPath);
        } catch (const std::exception &e) {
            // The import refuses it with the same words.
            preview.error = QStringLiteral("无效的ZIP文件：") + base::errorMessage(e);
            co_return preview;
        }
        preview.manifest = _readManifest(*archive, &preview.error);
    } catch (const std::exception &e) {
        // Catches what the inner handlers let through. The manifest is reset so that a preview
        // with this error never carries one.
        base::printLine(QStringLiteral("读取manifest失败: ") + base::errorMessage(e));
        preview.manifest.reset();
        preview.error = kNoManifest;
    }
    co_return preview;
}

QCoro::Task<ZipImportResult> ZipImportService::importFromZip(QString zipPath, ZipImportConfig config)
{
    // Failures are returned as a result, not thrown. A failure or cancellation partway does not
    // undo what earlier steps wrote.
    try {
        // Called without testing whether it is set, unlike isCancelled, so the caller has to
        // supply a usable onProgress.
        config.onProgress(0.0, QStringLiteral("正在读取ZIP文件..."));
        const _ZipValidationResult valid = _validateZipFile(zipPath);
        if (!valid.isValid)
            co_return ZipImportResult::failure(valid.errorMessage.value_or(QStringLiteral("无效的ZIP文件")));
        std::unique_ptr<SpaceArchiveReader> archive;
        try {
            archive = SpaceArchiveReader::open(zipPath);
        } catch (const std::exception &e) {
            // Refused or not a ZIP file at all: the reason is said, in Chinese, with the refusal.
            base::printLine(QStringLiteral("拒绝导入ZIP文件: ") + base::errorMessage(e));
            co_return ZipImportResult::failure(QStringLiteral("无效的ZIP文件：") + base::errorMessage(e));
        }
        config.onProgress(0.1, QStringLiteral("正在读取清单文件..."));
        const auto manifest = _readManifest(*archive);
        if (!manifest)
            co_return ZipImportResult::failure(QStringLiteral("无法读取清单文件"));
        if (!manifest->isVersionCompatible())
            co_return ZipImportResult::failure(QStringLiteral("不兼容的版本: ") + manifest->version);

        // A step with a counter runs only if the manifest gives at least 1 for it: with noteCount
        // 0 the notes entries are not even looked at. Projects and tags have no counter and are
        // always planned.
        std::vector<const Step *> planned;
        for (const auto &step : kSteps)
            if (!step.count || manifest->dataStats.*(step.count) >= 1)
                planned.push_back(&step);
        ZipDataStats total;
        QList<ZipImportSkip> skipped;
        // Filled by _importKinds across the steps and used up by the rebuild, so it must live for
        // the whole loop.
        ReceivedTagTargets tagTargets;
        const QString spaceId = SpaceUtil::getCurrentSpaceId();
        for (size_t i = 0; i < planned.size(); ++i) {
            const Step &step = *planned[i];
            if (_checkCancelled(config)) {
                // What was written keeps its tags.
                co_await rebuildTagTargets(spaceId, tagTargets);
                announceTagLinks();
                co_return ZipImportResult::failure(QStringLiteral("导入已取消"));
            }
            // The first tenth is used up by opening the file and reading the manifest, and the
            // rest is shared equally among the planned steps. With all seven planned, the fourth
            // one (i = 3) starts at 0.1 + 0.9 * 3 / 7, about 0.49.
            config.onProgress(0.1 + 0.9 * double(i) / double(planned.size()), QString::fromUtf8(step.text));
            SectionOutcome outcome;
            // Files have their own path because each needs two entries, metadata and content, and
            // bytes on disk besides the row.
            if (step.section == S::files)
                outcome = co_await _importFiles(*archive);
            else
                outcome = co_await _importKinds(*archive, int(step.section), config, tagTargets);
            // The rebuild runs before the relation entries because it drops relations as well as
            // adding them, and could otherwise undo what those entries brought.
            if (step.section == S::tags) {
                // Relations name their tag, so they follow the tag rows.
                outcome.skipped += co_await rebuildTagTargets(spaceId, tagTargets);
                outcome.skipped += co_await importTagRelations(*archive, spaceId);
                announceTagLinks();
            }
            if (step.count)
                total.*(step.count) += outcome.entries;
            skipped += outcome.skipped;
        }
        config.onProgress(1.0, QStringLiteral("导入完成"));
        co_return ZipImportResult::success(total, skipped);
    } catch (const std::exception &e) {
        co_return ZipImportResult::failure(QStringLiteral("导入失败: ") + base::errorMessage(e));
    }
}

QCoro::Task<ZipImportService::SectionOutcome> ZipImportService::_importKinds(const SpaceArchiveReader &archive,
                                                                             int sectionIndex,
                                                                             const ZipImportConfig &config,
                                                                             ReceivedTagTargets &tagTargets)
{
    const auto section = S(sectionIndex);
    // The result is dereferenced without a check, which holds because importFromZip passes the
    // section of a row taken from this same table.
    const Step &step = *std::find_if(std::begin(kSteps), std::end(kSteps),
                                     [&](const Step &s) { return s.section == section; });
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    // Declared outside the try so that the pending rows and skipped lists of every writer survive
    // an exception. Holding them by pointer keeps a writer at its address when the vector grows.
    std::vector<std::unique_ptr<KindWriter>> writers;
    qint64 count = 0;
    bool cancelled = false;
    try {
        for (const ArchiveKind *kind : archiveKindsOf(section)) {
            auto &writer = *writers.emplace_back(std::make_unique<KindWriter>(spaceId, archive, *kind, tagTargets));
            for (const ArchiveEntry *entry : archive.withPrefix(kind->prefix, QStringLiteral(".json"))) {
                // Once cancelled, the flag spares further calls to the callback and ends the loop
                // for each remaining kind. Rows already gathered are still flushed below;
                // importFromZip asks again before its next step and reports the cancellation
                // there.
                if (cancelled || _checkCancelled(config)) {
                    cancelled = true;
                    break;
                }
                try {
                    base::Json row = readObject(archive, *entry);
                    // A deleted row of such a kind is passed over silently: it is neither counted
                    // nor listed as skipped.
                    if (kind->importSkipsDeleted && jsonFlag(row, "deleted"))
                        continue;
                    // A refused row is listed with its reason and never reaches a batch, so it
                    // cannot make a batch write fail.
                    if (const auto why = kind->refusal(row))
                        writer.skip(entry->name, *why);
                    else
                        writer.add(*entry, std::move(row));
                } catch (const std::exception &e) {
                    writer.skip(entry->name, base::errorMessage(e));
                }
                if (writer.full())
                    count += co_await writer.flush();
            }
            count += co_await writer.flush();
        }
    } catch (const std::exception &e) {
        // Bad entries and failed writes are dealt with further in, so an exception that gets here
        // ends the section. Notes then report 0, while other sections keep the number flushed so
        // far.
        base::printLine(QString::fromUtf8(step.failure) + base::errorMessage(e));
        if (section == S::notes)
            count = 0;
    }
    SectionOutcome outcome{count, {}};
    for (auto &writer : writers) {
        // Runs after a cancellation or an error too, because the rows in the queue are already in
        // the local store.
        co_await writer->handOverPending(QString::fromUtf8(step.finalHandOver));
        outcome.skipped += writer->skipped();
    }
    co_return outcome;
}

QCoro::Task<ZipImportService::SectionOutcome> ZipImportService::_importFiles(const SpaceArchiveReader &archive)
{
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    qint64 count = 0;
    QList<ZipImportSkip> skipped;
    auto skip = [&skipped](const QString &item, const QString &reason) {
        base::printLine(QStringLiteral("导入文件失败: ") + item + QStringLiteral(" - ") + reason);
        skipped.append({QStringLiteral("文件 ") + item, reason});
    };
    QList<BackupDataRow> pending;
    // The captures live in the lambda object and not in the coroutine frame, so the lambda has to
    // outlive each call. It does, as a local that is awaited on the spot.
    auto handOverPending = [&]() -> QCoro::Task<void> {
        if (pending.isEmpty())
            co_return;
        try {
            co_await handOver(spaceId, pending);
            pending.clear();
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("同步文件到zoltbak失败: ") + base::errorMessage(e));
        }
    };
    try {
        // Keeps the order in which each uuid first appears, since a QHash has none. If entries
        // name x, y and x again, the files are imported as x, y, and x uses the metadata read
        // last.
        QStringList order;
        QHash<QString, base::Json> metadata;
        for (const ArchiveEntry *entry : archive.withPrefix(QStringLiteral("files/meta/"), QStringLiteral(".json"))) {
            try {
                base::Json meta = readObject(archive, *entry);
                const auto uuid = optionalText(meta, "uuid");
                if (!uuid) {
                    skip(entry->name, QStringLiteral("文件信息缺少 uuid"));
                    continue;
                }
                if (!metadata.contains(*uuid))
                    order.append(*uuid);
                metadata.insert(*uuid, std::move(meta));
            } catch (const std::exception &e) {
                skip(entry->name, QStringLiteral("文件信息无法读取（") + base::errorMessage(e) + QStringLiteral("）"));
            }
        }
        // Contents are indexed now and inflated one at a time below.
        QHash<QString, const ArchiveEntry *> contents;
        // The 14 is the length of "files/content/", so files/content/ab12.bin is indexed under
        // ab12 and can be matched with the uuid in the metadata.
        for (const ArchiveEntry *entry : archive.withPrefix(QStringLiteral("files/content/"), QStringLiteral(".bin")))
            contents.insert(entry->name.mid(14).remove(QStringLiteral(".bin")), entry);

        // co_await binds tighter than the plus, so the suffix is added to the awaited path and not
        // to the task.
        const QString assetsRoot = co_await ZoltWebAssetsFileManager(spaceId).getRootDir() + QStringLiteral("/assets");
        const auto files = [&]() -> ZoltFileServiceImpl & { return ZoltFileServiceImpl::getInstance(spaceId); };
        for (const QString &uuid : order) {
            const base::Json &meta = metadata[uuid];
            // Gives a null pointer when the archive has no content for the uuid; such a file is
            // listed as skipped and gets no row.
            const ArchiveEntry *content = contents.value(uuid);
            if (!content) {
                skip(uuid, QStringLiteral("压缩包中没有该文件的内容"));
                continue;
            }
            try {
                QString name = optionalText(meta, "name").value_or(uuid + QStringLiteral(".bin"));
                // Keeps what follows the last separator of either kind: "docs/a/b.txt" becomes
                // "b.txt". With no separator both searches give -1, so the cut starts at 0 and the
                // name stays whole. A name ending in a separator becomes empty and is refused just
                // below.
                name = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
                if (!isPlainComponent(uuid) || !isPlainComponent(name))
                    throw base::Error(QStringLiteral("文件名无效"));
                // The folder is checked with links followed, once it exists too, so a
                // uuid folder linking out of the assets folder is refused; a link at
                // the file's own place is replaced below, never followed.
                const QString folder = base::requireInside(assetsRoot, uuid);
                if (!QDir().mkpath(folder))
                    throw base::Error(QStringLiteral("无法创建文件夹 ") + folder);
                base::requireInside(assetsRoot, uuid);
                const QString target = folder + u'/' + name;
                // The bytes are inflated and on disk before the database is touched, so a failure
                // here skips the file without creating or changing its row.
                const QByteArray bytes = archive.read(*content);
                writeReplacing(target, bytes);

                const auto live = co_await files().queryFile(uuid);
                local_store::ZoltFileInfo info;
                info.uuid = uuid;
                info.name = name;
                info.path = target;
                info.size = bytes.size();
                info.mimeType = optionalText(meta, "mimeType");
                // What was written, not what the archive claims.
                info.hash = Sha256Util::sha256Bytes(bytes);
                info.usage = optionalText(meta, "usage");
                info.associationId = optionalText(meta, "associationId");
                // Where the exporting space stored it says nothing of this one.
                info.url = QStringLiteral("");
                info.createdOn = optionalInt(meta, "createdOn");
                info.createdBy = optionalText(meta, "createdBy");
                info.modifiedOn = optionalInt(meta, "modifiedOn");
                info.modifiedBy = optionalText(meta, "modifiedBy");
                info.storageType = optionalText(meta, "storageType").value_or(QStringLiteral("local"));
                // An existing row that is not deleted is updated under its own id and user. If
                // there is none, or it is marked deleted, the record goes through createFile
                // without those two values.
                if (live && !live->deleted) {
                    info.id = live->id;
                    info.userId = live->userId;
                    co_await files().updateFileNotSend(info);
                } else {
                    co_await files().createFile(info);
                }
                pending.append(BackupDataRow{QStringLiteral("file"), base::jsonToString(fileRow(info))});
                if (pending.size() >= kBatchSize)
                    co_await handOverPending();
                ++count;
            } catch (const std::exception &e) {
                skip(uuid, base::errorMessage(e));
            }
        }
    } catch (const std::exception &e) {
        // Reached when something outside the single files fails, such as finding the assets
        // folder. Files already imported stay counted, and the interruption is listed among the
        // skipped items.
        base::printLine(QStringLiteral("导入文件失败: ") + base::errorMessage(e));
        skipped.append(
            {QStringLiteral("文件"), QStringLiteral("导入中断（") + base::errorMessage(e) + QStringLiteral("）")});
    }
    // Sends the last partial batch. It stands after the try so that files stored before an
    // interruption are handed over too.
    co_await handOverPending();
    co_return SectionOutcome{count, skipped};
}

} // namespace tavrio
