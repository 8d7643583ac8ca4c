/*
 * Keeps the index of stored block objects in memory, mirrors it to a local text file and sends it
 * gzipped to the storage. Callers get a shared instance by upload key, change the map with
 * addIndex and removeIndex, then save it with writeIndexes and uploadIndexes. Those last two take
 * the map as it stands and do not load it, so readIndexes, or a call that awaits it, has to come
 * first.
 */
#include "backup/src/service/index/zoltbak_block_indexes_service.h"

#include "backup/src/service/storage/storage_activity.h"
#include "backup/src/service/storage/storage_failure.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_utils.h"
#include "backup/src/utils/gzip_util.h"
#include "base/background.h"
#include "base/reset_registry.h"

#include <QFile>
#include <QMap>
#include <QScopeGuard>

namespace backup {

namespace {

QMap<QString, std::shared_ptr<ZoltbakBlockIndexesService>> &registry()
{
    static QMap<QString, std::shared_ptr<ZoltbakBlockIndexesService>> services;
    return services;
}

} // namespace

ZoltbakBlockIndexesService::~ZoltbakBlockIndexesService() = default;

std::shared_ptr<ZoltbakBlockIndexesService> ZoltbakBlockIndexesService::getInstance(const ZoltbakConfig &config)
{
    const QString key = config.getUploadKey();
    auto &services = registry();
    auto it = services.find(key);
    // The first config seen for a key builds the instance; later callers with that key share it,
    // whatever else their config holds.
    if (it == services.end())
        it = services.insert(key, std::make_shared<ZoltbakBlockIndexesServiceImpl>(config));
    [[maybe_unused]] static const bool registered = base::registerReset(&ZoltbakBlockIndexesService::resetForTesting);
    return *it;
}

void ZoltbakBlockIndexesService::resetForTesting()
{
    registry().clear();
}

ZoltbakBlockIndexesServiceImpl::ZoltbakBlockIndexesServiceImpl(ZoltbakConfig config) : _config(std::move(config)) {}

QCoro::Task<void> ZoltbakBlockIndexesServiceImpl::readIndexes()
{
    // Held across the load, so a second caller waits here and then leaves at the _loaded test.
    auto guard = co_await _lock.scopedLock();
    if (_loaded)
        co_return;
    const QString path = _config.getLocalBlockIndexPath();
    if (QFile::exists(path)) {
        for (const QString &line : FileUtils::readLines(path)) {
            // Split at the first blank only, so a path may hold blanks itself: "ab12 /x/a b" gives
            // checksum "ab12" and path "/x/a b".
            const qsizetype blank = line.indexOf(u' ');
            if (blank < 0)
                continue;
            _indexes.insert(line.mid(blank + 1), line.left(blank));
        }
    }
    // Set for a missing file too: that is an empty index, not a failure.
    _loaded = true;
}

QCoro::Task<QHash<QString, QString>> ZoltbakBlockIndexesServiceImpl::getIndexes()
{
    co_await readIndexes();
    // QCoro moves from a non-const lvalue handed to co_return; hand it a copy.
    QHash<QString, QString> copy = _indexes;
    co_return copy;
}

QString ZoltbakBlockIndexesServiceImpl::getIndexesString() const
{
    QString text;
    for (auto it = _indexes.constBegin(); it != _indexes.constEnd(); ++it)
        text += it.value() + u' ' + it.key() + u'\n';
    return text;
}

QCoro::Task<void> ZoltbakBlockIndexesServiceImpl::writeIndexes()
{
    auto guard = co_await _lock.scopedLock();
    FileUtils::writeText(_config.getLocalBlockIndexPath(), getIndexesString());
}

QCoro::Task<void> ZoltbakBlockIndexesServiceImpl::addIndex(QString path, QString checksum)
{
    // Load before inserting: a later load would put the file's older checksum over the new one.
    co_await readIndexes();
    _indexes.insert(path, checksum);
}

QCoro::Task<void> ZoltbakBlockIndexesServiceImpl::removeIndex(QString path)
{
    co_await readIndexes();
    _indexes.remove(path);
}

QString ZoltbakBlockIndexesServiceImpl::uploadedMarker() const
{
    return QString(_config.getLocalBlockIndexPath() + QStringLiteral(".uploaded"));
}

bool ZoltbakBlockIndexesServiceImpl::wasUploaded() const
{
    return QFile::exists(uploadedMarker());
}

QCoro::Task<void> ZoltbakBlockIndexesServiceImpl::uploadIndexes()
{
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::blockUpload);
    if (!storage)
        co_return;
    ++_uploadsBegun;
    ++_uploadsRunning;
    // Runs on a throw as well, so uploading() does not stay true after a failed upload.
    const auto ended = qScopeGuard([this] { --_uploadsRunning; });
    // Taken before the first wait: entries added during compression or sending go up with the next
    // upload.
    const QByteArray text = getIndexesString().toUtf8();
    auto job1 = [text] { return GZipUtil::compressBytes(text); };
    const QByteArray compressed = co_await base::runInBackground(job1);
    const QString path = _config.getRemoteCurrentBlockIndexPath();
    co_await storeNamed(path, storage->writeFile(path, compressed));
    // Reached only when the store did not throw. The marker's existence is what counts, not its
    // content.
    if (!wasUploaded())
        FileUtils::writeText(uploadedMarker(), QString());
}

} // namespace backup
