#include "app/service/import/server_data_importer.h"

#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/import/import_kinds.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/utils/space_util.h"
#include "base/error.h"
#include "local_store/src/models/zolt_file_info.h"

namespace tavrio {

namespace {

// Kinds whose pages the bridge uploads at once, the current hour's blocks included.
bool uploadsAtOnce(ZoltbakDataType type)
{
    return type == ZoltbakDataType::link || type == ZoltbakDataType::taskNode;
}

} // namespace

ServerDataImporter::ServerDataImporter(ServerImportSource source) : _source(std::move(source)) {}

ServerDataImporter::~ServerDataImporter() = default;

QCoro::Task<void> ServerDataImporter::prepare()
{
    log(ImportLogLevel::info, QStringLiteral("准备导入服务器数据: ") + _source.sourceName());
    updateProgress(QStringLiteral("连接服务器"), 0.01);
    _fetcher = std::make_unique<ServerDataFetcher>(co_await CloudServerConnection::create(_source.account()));
    updateProgress(QStringLiteral("获取数据统计"), 0.02);
    _remoteStats = co_await _fetcher->fetchDataStats();
    log(ImportLogLevel::info, QStringLiteral("数据统计: ") + _remoteStats->compactSummary());
    if (_source.stats().total() == 0 && _remoteStats->total() > 0) {
        updateTotal(_remoteStats->total());
        log(ImportLogLevel::info, QStringLiteral("更新数据总量: %1").arg(_remoteStats->total()));
    }
    log(ImportLogLevel::success, QStringLiteral("准备完成"));
}

QCoro::Task<ImportResult> ServerDataImporter::import()
{
    try {
        co_return co_await run();
    } catch (const std::exception &e) {
        const QString error = base::errorMessage(e);
        log(ImportLogLevel::error, QStringLiteral("导入失败: ") + error);
        co_return ImportResult::failure(error);
    }
}

QCoro::Task<ImportResult> ServerDataImporter::run()
{
    if (!_fetcher)
        throw base::Error(QStringLiteral("未连接服务器"));
    updateProgress(QStringLiteral("开始导入"), 0);
    log(ImportLogLevel::info, QStringLiteral("共 %1 条数据待导入").arg(_source.stats().total()));
    qint64 imported = 0;
    qint64 failed = 0;
    QMap<ZoltbakDataType, qint64> perKind;
    for (const auto &kind : importKinds()) {
        if (!kind.onServer)
            continue;
        const StepResult step = co_await importPaged(kind);
        perKind.insert(kind.type, step.imported);
        imported += step.imported;
        failed += step.failed;
    }
    updateProgress(QStringLiteral("导入完成"), 1);
    log(ImportLogLevel::success, QStringLiteral("成功导入 %1 条数据，失败 %2 条").arg(imported).arg(failed));
    co_return ImportResult::succeeded(imported, perKind, failed);
}

void ServerDataImporter::reportProgress()
{
    const DataStats stats = _remoteStats.value_or(_source.stats());
    const qint64 total = stats.total();
    if (total <= 0)
        return;
    qint64 done = 0;
    for (const qint64 n : std::as_const(_importedCounts))
        done += n;
    updateProgress(QStringLiteral("正在导入 %1 (%2/%3)").arg(importKindLabel(_currentType)).arg(done).arg(total),
                   double(done) / double(total));
}

QCoro::Task<StepResult> ServerDataImporter::importPaged(const ImportKind &kind)
{
    _currentType = kind.type;
    reportProgress();
    StepResult result;
    const QString target = SpaceUtil::getCurrentSpaceId();
    try {
        co_await _fetcher->fetchAndProcess(kind.name(), [&](PagedData page) -> QCoro::Task<bool> {
            result.imported += co_await importPage(target, kind, std::move(page.rows));
            _importedCounts.insert(kind.type, result.imported);
            reportProgress();
            co_return true;
        });
        log(ImportLogLevel::success, QStringLiteral("已导入 %1 个").arg(result.imported) + kind.label);
    } catch (const std::exception &e) {
        log(ImportLogLevel::error, QStringLiteral("导入") + kind.label + QStringLiteral("失败: ") + base::errorMessage(e));
        // The rows merged before the break count as imported; the rest of the
        // kind is unknown here, so one failure stands for the broken kind.
        result.failed = 1;
    }
    reportProgress();
    co_return result;
}

QCoro::Task<qint64> ServerDataImporter::importPage(QString targetSpace, const ImportKind &kind, std::vector<base::Json> rows)
{
    if (kind.type == ZoltbakDataType::file)
        co_return co_await importFilePage(targetSpace, std::move(rows));
    const qint64 n = qint64(rows.size());
    co_await writeRows(targetSpace, kind.type, std::move(rows), !uploadsAtOnce(kind.type));
    co_return n;
}

QCoro::Task<qint64> ServerDataImporter::importFilePage(QString targetSpace, std::vector<base::Json> rows)
{
    // A server names any path it likes: a record keeps the local path it had,
    // or none, until it points at the copy downloaded here.
    const auto files = [&]() -> ZoltFileServiceImpl & { return ZoltFileServiceImpl::getInstance(targetSpace); };
    for (auto &row : rows) {
        if (!row.is_object())
            continue;
        const QString uuid = base::stringMember(row, "uuid").value_or(QString());
        const auto known = uuid.isEmpty() ? std::nullopt : co_await files().queryFile(uuid);
        row["path"] = known && known->path ? known->path->toStdString() : std::string();
    }
    co_await writeRows(targetSpace, ZoltbakDataType::file, rows);
    qint64 counted = 0;
    for (const auto &row : rows) {
        const QString uuid = base::stringMember(row, "uuid").value_or(QString());
        if (uuid.isEmpty()) {
            log(ImportLogLevel::warning, QStringLiteral("文件 uuid 为空，跳过"));
            continue;
        }
        auto record = co_await files().queryFile(uuid);
        if (!record) {
            log(ImportLogLevel::warning, QStringLiteral("文件不存在，跳过"));
            continue;
        }
        log(ImportLogLevel::info, QStringLiteral("下载文件: ") + uuid);
        try {
            const auto local = co_await _fetcher->downloadFile(row);
            if (!local) {
                log(ImportLogLevel::error, QStringLiteral("文件下载失败, 文件信息：") + base::jsonToString(row));
                continue;
            }
            record->path = *local;
            co_await files().updateFile(*record);
            co_await ZoltbakServiceImpl::getInstance(targetSpace).uploadFile(uuid);
            ++counted;
        } catch (const std::exception &e) {
            log(ImportLogLevel::warning, QStringLiteral("处理文件失败: ") + uuid + QStringLiteral(", ") + base::errorMessage(e));
        }
    }
    co_return counted;
}

} // namespace tavrio
