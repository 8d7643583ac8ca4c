#include "app/service/import/space_data_importer.h"

#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/import/source_database.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/error.h"
#include "local_store/src/models/zolt_file_info.h"

#include <QFileInfo>

namespace tavrio {

SpaceDataImporter::SpaceDataImporter(SpaceImportSource source) : _source(std::move(source)) {}

SpaceDataImporter::~SpaceDataImporter() = default;

QCoro::Task<void> SpaceDataImporter::prepare()
{
    log(ImportLogLevel::info, QStringLiteral("准备导入空间数据: ") + _source.spaceName());
    _databasePath = co_await SpaceUtil::getDatabasePath(_source.spaceId());
    if (!QFileInfo(_databasePath).isFile())
        throw base::Error(QStringLiteral("空间数据库不存在: ") + _databasePath);
}

QCoro::Task<ImportResult> SpaceDataImporter::import()
{
    try {
        co_return co_await run();
    } catch (const std::exception &e) {
        const QString error = base::errorMessage(e);
        log(ImportLogLevel::error, QStringLiteral("导入失败: ") + error);
        co_return ImportResult::failure(error);
    }
}

QCoro::Task<ImportResult> SpaceDataImporter::run()
{
    updateProgress(QStringLiteral("开始导入"), 0);
    updateProgress(QStringLiteral("打开空间数据库"), 0.05);
    if (_databasePath.isEmpty())
        _databasePath = co_await SpaceUtil::getDatabasePath(_source.spaceId());
    auto db = co_await SourceDatabase::open(_databasePath);
    qint64 imported = 0;
    qint64 failed = 0;
    QMap<ZoltbakDataType, qint64> perKind;
    for (const auto &kind : importKinds()) {
        const StepResult step = co_await importStep(*db, kind);
        perKind.insert(kind.type, step.imported);
        imported += step.imported;
        failed += step.failed;
    }
    updateProgress(QStringLiteral("导入完成"), 1);
    log(ImportLogLevel::success, QStringLiteral("成功导入 %1 条数据，失败 %2 条").arg(imported).arg(failed));
    co_return ImportResult::succeeded(imported, perKind, failed);
}

void SpaceDataImporter::reportProgress()
{
    const qint64 total = _source.stats().total();
    if (total <= 0)
        return;
    qint64 done = 0;
    for (const qint64 n : std::as_const(_importedCounts))
        done += n;
    updateProgress(QStringLiteral("正在导入 %1 (%2/%3)").arg(importKindLabel(_currentType)).arg(done).arg(total),
                   double(done) / double(total));
}

QCoro::Task<StepResult> SpaceDataImporter::importStep(SourceDatabase &db, const ImportKind &kind)
{
    _currentType = kind.type;
    reportProgress();
    auto [rows, unreadable] = co_await readRows(db, kind, std::nullopt);
    if (rows.empty())
        co_return StepResult{0, unreadable};
    StepResult result;
    if (kind.type == ZoltbakDataType::file) {
        result = co_await importFiles(std::move(rows));
    } else {
        result = co_await importKindRows(kind, std::move(rows));
        if (result.failed == 0)
            _importedCounts.insert(kind.type, result.imported);
    }
    result.failed += unreadable;
    reportProgress();
    co_return result;
}

QCoro::Task<StepResult> SpaceDataImporter::importFiles(std::vector<base::Json> rows)
{
    StepResult result;
    const QString space = SpaceUtil::getCurrentSpaceId();
    try {
        co_await writeRows(space, ZoltbakDataType::file, rows);
        for (const auto &row : rows) {
            const QString uuid = base::stringMember(row, "uuid").value_or(QString());
            const QString path = base::stringMember(row, "path").value_or(QString());
            try {
                if (uuid.isEmpty()) {
                    log(ImportLogLevel::warning, QStringLiteral("文件 uuid 为空，跳过"));
                    ++result.failed;
                } else if (path.isEmpty()) {
                    log(ImportLogLevel::warning, QStringLiteral("文件 ") + uuid + QStringLiteral(" 的 path 为空，跳过"));
                    ++result.failed;
                } else if (co_await importOneFile(space, uuid, path)) {
                    ++result.imported;
                } else {
                    ++result.failed;
                }
            } catch (const std::exception &e) {
                log(ImportLogLevel::warning, QStringLiteral("上传文件失败: ") + uuid + QStringLiteral(", ") + base::errorMessage(e));
                ++result.failed;
            }
        }
        _importedCounts.insert(ZoltbakDataType::file, result.imported);
        log(ImportLogLevel::success, QStringLiteral("已导入 %1 个文件，失败 %2 个").arg(result.imported).arg(result.failed));
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("导入文件失败: ") + base::errorMessage(e));
        log(ImportLogLevel::error, QStringLiteral("导入文件失败: ") + base::errorMessage(e));
        result.failed = qint64(rows.size());
    }
    co_return result;
}

QCoro::Task<bool> SpaceDataImporter::importOneFile(QString space, QString uuid, QString path)
{
    QString found = path;
    if (!QFileInfo::exists(path)) {
        const auto copies = co_await ZoltbakServiceImpl::getInstance(_source.spaceId()).downloadFiles({uuid});
        if (copies.isEmpty()) {
            log(ImportLogLevel::warning, QStringLiteral("文件不存在: ") + path);
            co_return false;
        }
        // The copy lies in the other space's assets.
        found = copies.first().path.value_or(QString());
        if (found.isEmpty() || !QFileInfo::exists(found)) {
            log(ImportLogLevel::warning, QStringLiteral("文件不存在: ") + found);
            co_return false;
        }
    }
    // The other space's records may come from its other devices: only its
    // own asset files are taken, never another file of this device.
    if (!co_await ZoltbakServiceImpl::getInstance(_source.spaceId()).holdsAsset(found)) {
        log(ImportLogLevel::warning, QStringLiteral("文件不在来源空间的资源目录中，跳过: ") + found);
        co_return false;
    }
    // This space uploads only its own assets: the file joins them first.
    co_await adoptFile(space, uuid, found);
    co_await ZoltbakServiceImpl::getInstance(space).uploadFile(uuid);
    co_return true;
}

} // namespace tavrio
