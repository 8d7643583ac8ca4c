#include "app/service/import/local_data_importer.h"

#include "app/service/content/content_support.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/import/source_database.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/utils/sha256_util.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/safe_path.h"
#include "base/sql/sql.h"
#include "local_store/src/models/zolt_file_info.h"
#include "local_store/src/utils/tavrio_path_utils.h"

#include <SQLiteCpp/Database.h>

#include <QDirIterator>
#include <QFileInfo>

namespace tavrio {

namespace {

QString lastSegment(QString path)
{
    path.replace(u'\\', u'/');
    return path.section(u'/', -1);
}

// Walks the data root for image assets: a folder named by the image id holding
// the image named by the same id. Off the UI thread: the root can be large.
QList<QPair<QString, QString>> findImageAssets(const QString &root)
{
    QList<QPair<QString, QString>> found;
    QDirIterator it(root, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String(".png")) && !path.endsWith(QLatin1String(".jpg")))
            continue;
        const QString folder = lastSegment(QFileInfo(path).path());
        const QString name = lastSegment(path.left(path.size() - 4));
        if (folder != name)
            continue;
        const auto known = std::find_if(found.begin(), found.end(), [&](const auto &entry) { return entry.first == folder; });
        if (known != found.end())
            known->second = path;
        else
            found.append({folder, path});
    }
    return found;
}

} // namespace

LocalDataImporter::LocalDataImporter(LocalImportSource source) : _source(std::move(source)) {}

LocalDataImporter::~LocalDataImporter() = default;

QCoro::Task<void> LocalDataImporter::prepare()
{
    log(ImportLogLevel::info, QStringLiteral("准备导入本地数据: ") + _source.sourceName());
    log(ImportLogLevel::info, QStringLiteral("数据统计: ") + _source.compactSummary());
    const QString root = co_await local_store::TavrioPathUtils::getTavrioPath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        co_return;
    _candidateImages = co_await base::runInBackground([root] { return findImageAssets(root); });
}

QCoro::Task<ImportResult> LocalDataImporter::import()
{
    try {
        co_return co_await run();
    } catch (const std::exception &e) {
        const QString error = base::errorMessage(e);
        log(ImportLogLevel::error, QStringLiteral("导入失败: ") + error);
        base::printLine(QStringLiteral("导入失败: ") + error);
        co_return ImportResult::failure(error);
    }
}

QCoro::Task<ImportResult> LocalDataImporter::run()
{
    updateProgress(QStringLiteral("开始导入"), 0);
    const qint64 total = _source.stats().total();
    log(ImportLogLevel::info, QStringLiteral("共 %1 条数据待导入").arg(total));
    updateProgress(QStringLiteral("打开数据库"), 0.01);
    auto db = co_await SourceDatabase::open(_source.dbPath());
    updateProgress(QStringLiteral("验证用户数据"), 0.02);
    const qint64 userId = _source.localUserId();
    auto findUser = [userId](SQLite::Database &raw) {
        return base::sql::queryFirst(raw, QStringLiteral("SELECT id FROM zolt_user WHERE id = ? LIMIT 1"), {userId})
            .has_value();
    };
    bool userFound = false;
    try {
        userFound = co_await db->run(findUser);
    } catch (const std::exception &) {
        userFound = false;
    }
    if (!userFound) {
        log(ImportLogLevel::error, QStringLiteral("用户不存在: %1").arg(userId));
        co_return ImportResult::failure(QStringLiteral("用户不存在"));
    }
    const auto counts = co_await db->countKinds(userId, false);
    qint64 imported = 0;
    qint64 failed = 0;
    for (const auto &kind : importKinds()) {
        const qint64 count = counts.value(kind.type);
        if (count == 0)
            continue;
        log(ImportLogLevel::info, QStringLiteral("开始导入 %1: %2 条").arg(kind.label).arg(count));
        const StepResult step = co_await importStep(*db, kind);
        _importedCounts.insert(kind.type, step.imported);
        _failedCounts.insert(kind.type, step.failed);
        log(ImportLogLevel::info, QStringLiteral("完成 %1: 成功 %2, 失败 %3").arg(kind.label).arg(step.imported).arg(step.failed));
        imported += step.imported;
        failed += step.failed;
    }
    co_await registerImages();
    updateProgress(QStringLiteral("导入完成"), 1);
    log(ImportLogLevel::success, QStringLiteral("导入完成: 成功 %1, 失败 %2").arg(imported).arg(failed));
    co_return ImportResult::succeeded(imported, _importedCounts, failed, total);
}

QCoro::Task<StepResult> LocalDataImporter::importStep(SourceDatabase &db, const ImportKind &kind)
{
    auto [rows, unreadable] = co_await readRows(db, kind, _source.localUserId());
    if (rows.empty())
        co_return StepResult{0, unreadable};
    if (kind.type == ZoltbakDataType::file) {
        StepResult files = co_await importFiles(std::move(rows));
        files.failed += unreadable;
        co_return files;
    }
    if (kind.scansImages)
        scanItemFileId(rows);
    StepResult result = co_await importKindRows(kind, std::move(rows));
    if (result.failed > 0 && kind.type == ZoltbakDataType::note)
        base::printLine(QStringLiteral("导入笔记失败"));
    result.failed += unreadable;
    co_return result;
}

QCoro::Task<StepResult> LocalDataImporter::importFiles(std::vector<base::Json> rows)
{
    StepResult result;
    const QString space = SpaceUtil::getCurrentSpaceId();
    const QString root = co_await local_store::TavrioPathUtils::getTavrioPath();
    try {
        co_await writeRows(space, ZoltbakDataType::file, rows);
        for (const auto &row : rows) {
            const QString uuid = base::stringMember(row, "uuid").value_or(QString());
            const QString path = base::stringMember(row, "path").value_or(QString());
            if (uuid.isEmpty()) {
                log(ImportLogLevel::warning, QStringLiteral("文件 uuid 为空，跳过"));
                ++result.failed;
            } else if (path.isEmpty()) {
                log(ImportLogLevel::warning, QStringLiteral("文件 ") + uuid + QStringLiteral(" 的 path 为空，跳过"));
                ++result.failed;
            } else if (!QFileInfo::exists(path)) {
                log(ImportLogLevel::warning, QStringLiteral("文件不存在: ") + path);
                ++result.failed;
            } else if (!base::isInside(root, path)) {
                // Another user's row may name any file of this device: only
                // what lies in that user's data is taken.
                log(ImportLogLevel::warning, QStringLiteral("文件不在来源的数据目录中，跳过: ") + path);
                ++result.failed;
            } else {
                try {
                    // This space uploads only its own assets: the file joins them first.
                    co_await adoptFile(space, uuid, path);
                    co_await ZoltbakServiceImpl::getInstance(space).uploadFile(uuid);
                    ++result.imported;
                } catch (const std::exception &e) {
                    log(ImportLogLevel::warning, QStringLiteral("上传文件失败: ") + uuid + QStringLiteral(", ") + base::errorMessage(e));
                    ++result.failed;
                }
            }
        }
        log(ImportLogLevel::success, QStringLiteral("已导入 %1 个文件，失败 %2 个").arg(result.imported).arg(result.failed));
    } catch (const std::exception &e) {
        log(ImportLogLevel::error, QStringLiteral("导入文件失败: ") + base::errorMessage(e));
        result.failed = qint64(rows.size());
    }
    co_return result;
}

void LocalDataImporter::scanItemFileId(const std::vector<base::Json> &rows)
{
    for (const auto &row : rows) {
        if (_candidateImages.isEmpty())
            return;
        for (const auto &value : row) {
            if (!value.is_string())
                continue;
            const QString text = QString::fromStdString(value.get<std::string>());
            for (qsizetype i = 0; i < _candidateImages.size();) {
                if (!text.contains(_candidateImages[i].first)) {
                    ++i;
                    continue;
                }
                base::printLine(QStringLiteral("need import file:") + _candidateImages[i].first);
                _pendingImages.append(_candidateImages.takeAt(i));
            }
        }
    }
}

QCoro::Task<void> LocalDataImporter::registerImages()
{
    if (_pendingImages.isEmpty())
        co_return;
    const qint64 n = _pendingImages.size();
    log(ImportLogLevel::info, QStringLiteral("开始导入 文件: %1 条").arg(n));
    const QString space = SpaceUtil::getCurrentSpaceId();
    for (const auto &[id, path] : _pendingImages) {
        const QFileInfo file(path);
        if (!file.isFile())
            throw base::Error(QStringLiteral("文件不存在: ") + path);
        // This space uploads only its own assets: the image joins them first.
        const QString copy = co_await copyIntoAssets(space, id, lastSegment(path), path);
        local_store::ZoltFileInfo info;
        info.uuid = id;
        info.name = lastSegment(copy);
        info.path = copy;
        info.size = QFileInfo(copy).size();
        info.hash = co_await Sha256Util::sha256File(copy);
        info.storageType = QStringLiteral("local");
        const qint64 now = base::Clock::current().nowMs();
        info.createdOn = now;
        info.modifiedOn = now;
        info.deleted = false;
        co_await ZoltFileServiceImpl::getInstance(space).createFile(info);
        content::startDetached(ZoltbakServiceImpl::getInstance(space).uploadFile(id), QStringLiteral("上传图片失败: "));
    }
    log(ImportLogLevel::success, QStringLiteral("导入文件完成: %1 条").arg(n));
}

} // namespace tavrio
