#include "app/service/archive/zip_export_service.h"
#include "base/app_context.h"

#include "app/service/archive/archive_kinds.h"
#include "app/service/archive/space_archive_writer.h"
#include "app/service/archive/space_rows.h"
#include "app/service/archive/tag_relation_entries.h"
#include "app/service/archive/zip_manifest.h"
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/project/project_service.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/service/tag/row_map_json.h"
#include "app/service/version/app_version_service.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/error.h"
#include "local_store/src/models/zolt_file_info.h"
#include "local_store/src/services/zolt_tag.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace tavrio {

namespace {

using S = ArchiveSection;

QByteArray entryBytes(const base::Json &row)
{
    return QByteArray::fromStdString(row.dump(-1, ' ', false, base::Json::error_handler_t::strict));
}

void addCount(ZipDataStats &stats, S section, qint64 n)
{
    switch (section) {
    case S::notes: stats.noteCount += n; break;
    case S::tasks: stats.taskCount += n; break;
    case S::docs: stats.docCount += n; break;
    case S::links: stats.linkCount += n; break;
    case S::files: stats.fileCount += n; break;
    case S::projects:
    case S::tags: break;
    }
}

// Adds one row's entry; a row that cannot become one is printed and skipped.
bool addRow(SpaceArchiveWriter &zip, const ArchiveKind &kind, const base::Json &row)
{
    try {
        zip.addBytes(kind.entryName(row), entryBytes(row));
        return true;
    } catch (const std::exception &e) {
        base::printLine(kind.exportFailure() + jsonText(row, kind.type == ZoltbakDataType::tag ? "name" : "uuid")
                        + QStringLiteral(" - ") + base::errorMessage(e));
        return false;
    }
}

// A file's place below the space's folder ("assets/<uuid>/<name>"); only the
// file's name when it lies elsewhere.
QString spaceRelativePath(const QString &root, const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (!root.isEmpty() && clean.startsWith(root + u'/'))
        return clean.mid(root.size() + 1);
    return QFileInfo(clean).fileName();
}

struct Section
{
    S section;
    bool ZipExportConfig::*flag;
    const char *text;
    const char *failure;
};

const Section kSections[] = {
    {S::notes, &ZipExportConfig::includeNotes, "正在导出笔记...", "导出笔记失败: "},
    {S::tasks, &ZipExportConfig::includeTasks, "正在导出任务...", "导出任务失败: "},
    {S::docs, &ZipExportConfig::includeDocs, "正在导出文档...", "导出文档失败: "},
    {S::links, &ZipExportConfig::includeLinks, "正在导出链接...", "导出链接失败: "},
    {S::projects, &ZipExportConfig::includeProjects, "正在导出项目...", "导出项目失败: "},
    {S::tags, &ZipExportConfig::includeTags, "正在导出标签...", "导出标签失败: "},
    {S::files, &ZipExportConfig::includeFiles, "正在导出文件...", "导出文件失败: "},
};

} // namespace

ZipExportService &ZipExportService::instance()
{
    base::AppContext::checkLookup("ZipExportService");
    static ZipExportService service;
    return service;
}

QString ZipExportService::getDefaultFileName() const
{
    return archiveFileName(QDateTime::currentDateTime());
}

bool ZipExportService::_checkCancelled(const ZipExportConfig &config)
{
    return config.isCancelled && config.isCancelled();
}

QCoro::Task<ZipExportResult> ZipExportService::exportToZip(QString outputPath, ZipExportConfig config)
{
    try {
        config.onProgress(0.0, QStringLiteral("开始导出..."));
        // The version 关于 shows: nothing else names the build.
        const QString appVersion = QString::fromLatin1(AppVersionService::kCurrentVersion);
        ZipDataStats stats;
        QStringList skipped;
        int steps = 1;
        for (const auto &s : kSections)
            steps += config.*(s.flag) ? 1 : 0;
        // The writer's temporary file goes with it when the export ends early.
        SpaceArchiveWriter zip(outputPath);
        int done = 0;
        for (const auto &s : kSections) {
            if (!(config.*(s.flag)))
                continue;
            if (_checkCancelled(config))
                co_return ZipExportResult::failure(QStringLiteral("导出已取消"));
            config.onProgress(double(done) / steps, QString::fromUtf8(s.text));
            ZipDataStats part;
            try {
                switch (s.section) {
                case S::projects: part = co_await _exportProjects(zip); break;
                case S::tags: part = co_await _exportTags(zip); break;
                case S::files: part = co_await _exportFiles(zip, skipped); break;
                default: part = co_await _exportRows(zip, int(s.section), QString::fromUtf8(s.failure)); break;
                }
            } catch (const std::exception &e) {
                base::printLine(QString::fromUtf8(s.failure) + base::errorMessage(e));
            }
            stats += part;
            ++done;
        }
        config.onProgress(double(done) / steps, QStringLiteral("正在创建清单文件..."));
        // Attachments are read only when the archive is written: one that went
        // away since it was listed leaves with its record instead of failing the export.
        for (const QString &content : zip.dropUnreadableFiles()) {
            const QString uuid = content.mid(QStringLiteral("files/content/").size()).chopped(4);
            zip.remove(QStringLiteral("files/meta/") + uuid + QStringLiteral(".json"));
            --stats.fileCount;
            const QString line = QStringLiteral("文件 ") + uuid + QStringLiteral("：无法读取，已跳过");
            base::printLine(QStringLiteral("导出文件 ") + uuid + QStringLiteral(" 失败: 无法读取"));
            skipped.append(line);
        }
        const ZipManifest manifest = ZipManifest::createDefault(appVersion, stats);
        zip.addBytes(QStringLiteral("manifest.json"), entryBytes(manifest.toJson()));
        config.onProgress(0.95, QStringLiteral("正在压缩文件..."));
        zip.commit();
        config.onProgress(1.0, QStringLiteral("导出完成"));
        co_return ZipExportResult::success(outputPath, stats, skipped);
    } catch (const std::exception &e) {
        co_return ZipExportResult::failure(QStringLiteral("导出失败: ") + base::errorMessage(e));
    }
}

QCoro::Task<ZipDataStats> ZipExportService::_exportRows(SpaceArchiveWriter &zip, int sectionIndex, QString failure)
{
    const auto section = S(sectionIndex);
    const QString path = co_await SpaceUtil::getDatabasePath(SpaceUtil::getCurrentSpaceId());
    qint64 written = 0;
    try {
        for (const ArchiveKind *kind : archiveKindsOf(section)) {
            // Each row as its service pushes it to the other devices, so the
            // archive carries what synchronisation would.
            const DataKindRecordForm &form = *DataKindRegistry::instance().kind(kind->type).record;
            // What belongs to a deleted item goes with it, whichever device deleted it.
            SpaceRowPages pages(path, kind->table, kind->exportLiveOnly, kind->liveOwners());
            for (;;) {
                const auto rows = co_await pages.next();
                if (rows.isEmpty())
                    break;
                for (const auto &row : rows) {
                    base::Json json;
                    try {
                        json = form.pushed(row);
                    } catch (const std::exception &e) {
                        base::printLine(kind->exportFailure() + row.optText(QStringLiteral("uuid")).value_or(QString())
                                        + QStringLiteral(" - ") + base::errorMessage(e));
                        continue;
                    }
                    if (jsonText(json, "uuid").isEmpty())
                        continue;
                    if (addRow(zip, *kind, json))
                        ++written;
                }
            }
        }
    } catch (const std::exception &e) {
        // The notes section counts nothing once it fails; the others what they wrote.
        base::printLine(failure + base::errorMessage(e));
        if (section == S::notes)
            written = 0;
    }
    ZipDataStats counts;
    addCount(counts, section, written);
    co_return counts;
}

QCoro::Task<ZipDataStats> ZipExportService::_exportProjects(SpaceArchiveWriter &zip)
{
    ProjectService &projects = ProjectService::forSpace();
    const auto kinds = archiveKindsOf(S::projects);
    QList<ZoltProject> list;
    try {
        list = co_await projects.queryProjectList();
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("导出项目列表失败: ") + base::errorMessage(e));
    }
    // A deleted project's modules, skills, issues and permissions go with it.
    list.removeIf([](const ZoltProject &project) { return project.deleted; });
    for (const auto &project : list)
        addRow(zip, *kinds[0], project.toJson());
    auto children = [&](const ArchiveKind &kind, const char *listFailure, auto query) -> QCoro::Task<void> {
        for (const auto &project : list) {
            try {
                const auto rows = co_await query(project.uuid);
                for (const auto &row : rows) {
                    const base::Json json = row.toJson();
                    if (!kind.exportLiveOnly || !jsonFlag(json, "deleted"))
                        addRow(zip, kind, json);
                }
            } catch (const std::exception &e) {
                base::printLine(QString::fromUtf8(listFailure) + project.uuid + QStringLiteral(" - ")
                                + base::errorMessage(e));
            }
        }
    };
    co_await children(*kinds[1], "导出项目模块列表失败: ", [&](QString id) { return projects.queryModules(id); });
    co_await children(*kinds[2], "导出项目技能列表失败: ", [&](QString id) { return projects.querySkills(id); });
    co_await children(*kinds[3], "导出项目工单列表失败: ", [&](QString id) { return projects.queryIssues(id); });
    co_await children(*kinds[4], "导出项目权限列表失败: ", [&](QString id) { return projects.queryPermissions(id); });
    co_return ZipDataStats{};
}

QCoro::Task<ZipDataStats> ZipExportService::_exportTags(SpaceArchiveWriter &zip)
{
    const QString path = co_await SpaceUtil::getDatabasePath(SpaceUtil::getCurrentSpaceId());
    const ArchiveKind &kind = *archiveKindsOf(S::tags).front();
    SpaceRowPages pages(path, kind.table, true);
    QHash<QString, QString> names;
    for (;;) {
        const auto rows = co_await pages.next();
        if (rows.isEmpty())
            break;
        for (const auto &row : rows) {
            try {
                const auto tag = local_store::ZoltTag::fromMap(row);
                if (!tag.uuid.isEmpty() && addRow(zip, kind, rowMapToJson(tag.toMap())))
                    names.insert(tag.uuid, tag.name);
            } catch (const std::exception &e) {
                base::printLine(kind.exportFailure() + row.optText(QStringLiteral("name")).value_or(QString())
                                + QStringLiteral(" - ") + base::errorMessage(e));
            }
        }
    }
    // A task's tags, and any target's, live as relations too; they go with
    // the tags they name.
    SpaceRowPages relations(path, QStringLiteral("zolt_tag_relation"), true, liveTagTarget());
    for (;;) {
        const auto rows = co_await relations.next();
        if (rows.isEmpty())
            break;
        for (const auto &row : rows) {
            const auto uuid = row.optText(QStringLiteral("uuid"));
            const auto name = names.constFind(row.optText(QStringLiteral("tagUuid")).value_or(QString()));
            if (!uuid || uuid->isEmpty() || name == names.constEnd())
                continue;
            try {
                zip.addBytes(tagRelationEntryName(*uuid), entryBytes(tagRelationEntry(row, *name)));
            } catch (const std::exception &e) {
                base::printLine(QStringLiteral("导出标签关联失败: ") + *uuid + QStringLiteral(" - ")
                                + base::errorMessage(e));
            }
        }
    }
    co_return ZipDataStats{};
}

QCoro::Task<ZipDataStats> ZipExportService::_exportFiles(SpaceArchiveWriter &zip, QStringList &skipped)
{
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    const auto files = co_await ZoltFileServiceImpl::getInstance(spaceId).queryAllFiles();
    const QString root = QDir::cleanPath(co_await ZoltWebAssetsFileManager(spaceId).getRootDir());
    const auto hasBytes = [](const local_store::ZoltFileInfo &file) {
        const QString path = file.path.value_or(QString());
        return !path.isEmpty() && QFileInfo(path).isFile();
    };
    QStringList missing;
    for (const auto &file : files)
        if (!file.deleted && !hasBytes(file))
            missing.append(file.uuid);
    QHash<QString, local_store::ZoltFileInfo> fetched;
    if (!missing.isEmpty()) {
        try {
            for (const auto &file : co_await ZoltbakServiceImpl::getInstance(spaceId).downloadFiles(missing))
                fetched.insert(file.uuid, file);
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("取回文件失败: ") + base::errorMessage(e));
        }
    }
    ZipDataStats stats;
    for (const auto &listed : files) {
        if (listed.deleted)
            continue;
        const local_store::ZoltFileInfo file = fetched.value(listed.uuid, listed);
        if (!hasBytes(file)) {
            // A record without its bytes would only be skipped by the import.
            base::printLine(QStringLiteral("导出文件 ") + file.uuid + QStringLiteral(" 失败: 本设备上没有文件内容"));
            skipped.append(QStringLiteral("文件 ") + file.name.value_or(file.uuid)
                           + QStringLiteral("：本设备上没有它的内容，也未能从同步存储取回，已跳过"));
            continue;
        }
        try {
            if (!QFileInfo(*file.path).isReadable())
                throw base::Error(QStringLiteral("无法读取 ") + *file.path);
            // The archive travels to other machines: it says where the file lies in
            // the space, never this machine's folders.
            local_store::ZoltFileInfo meta = file;
            meta.path = spaceRelativePath(root, *file.path);
            zip.addBytes(QStringLiteral("files/meta/") + file.uuid + QStringLiteral(".json"),
                         entryBytes(rowMapToJson(meta.toMap())));
            zip.addFile(QStringLiteral("files/content/") + file.uuid + QStringLiteral(".bin"), *file.path);
            ++stats.fileCount;
        } catch (const std::exception &e) {
            zip.remove(QStringLiteral("files/meta/") + file.uuid + QStringLiteral(".json"));
            base::printLine(QStringLiteral("导出文件 ") + file.uuid + QStringLiteral(" 失败: ")
                            + base::errorMessage(e));
            skipped.append(QStringLiteral("文件 ") + file.uuid + QStringLiteral("：无法读取，已跳过"));
        }
    }
    co_return stats;
}

QCoro::Task<DataStats> ZipExportService::getDataStats()
{
    DataStats stats;
    QString path;
    try {
        path = co_await SpaceUtil::getDatabasePath(SpaceUtil::getCurrentSpaceId());
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("获取笔记统计失败: ") + base::errorMessage(e));
        co_return stats;
    }
    struct Count
    {
        qint64 DataStats::*field;
        std::vector<std::pair<const char *, ZoltbakDataType>> tables;
        const char *failure;
    };
    const Count counts[] = {
        {&DataStats::noteCount, {{"zolt_note", ZoltbakDataType::note}}, "获取笔记统计失败: "},
        {&DataStats::taskCount, {{"zolt_task", ZoltbakDataType::task}}, "获取任务统计失败: "},
        {&DataStats::docCount, {{"zolt_doc_node", ZoltbakDataType::docNode}}, "获取文档统计失败: "},
        {&DataStats::linkCount,
         {{"zolt_link_set", ZoltbakDataType::linkSet}, {"zolt_link", ZoltbakDataType::link}},
         "获取链接统计失败: "},
        {&DataStats::fileCount, {{"zolt_file_info", ZoltbakDataType::file}}, "获取文件统计失败: "},
    };
    // Counted as the export writes them: what belongs to a deleted item is no item.
    const auto ownersOf = [](ZoltbakDataType type) {
        for (const ArchiveKind &kind : archiveKinds())
            if (kind.type == type)
                return kind.liveOwners();
        return QString();
    };
    for (const auto &count : counts) {
        try {
            for (const auto &[table, type] : count.tables)
                stats.*(count.field) += co_await countLiveRows(path, QString::fromLatin1(table), ownersOf(type));
        } catch (const std::exception &e) {
            base::printLine(QString::fromUtf8(count.failure) + base::errorMessage(e));
        }
    }
    co_return stats;
}

} // namespace tavrio
