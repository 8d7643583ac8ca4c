/*
 * Stores this device's record remotely and finds the ids of the devices that have a folder there.
 * A local JSON cache is loaded at construction and saved after a successful upload; the own id
 * appearing in it is what tells that the record was once written. The coroutines keep a weak
 * pointer to _alive and check it after storage calls, since the service may be destroyed while
 * they are suspended.
 */
#include "backup/src/service/device/zoltbak_device_service_impl.h"

#include "backup/src/logger/zoltbak_logger.h"
#include "backup/src/service/storage/storage_activity.h"
#include "backup/src/service/storage/storage_failure.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_utils.h"
#include "base/safe_path.h"

#include <QFile>
#include <QScopeGuard>
#include <QSysInfo>

namespace backup {

namespace {

QString platformFamily()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_ANDROID)
    // Must be tested before the Linux branch, because Qt defines Q_OS_LINUX on Android as well.
    return QStringLiteral("android");
#elif defined(Q_OS_IOS)
    return QStringLiteral("ios");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    return QSysInfo::kernelType();
#endif
}

} // namespace

ZoltbakDeviceService::~ZoltbakDeviceService() = default;

std::unique_ptr<ZoltbakDeviceService> ZoltbakDeviceService::getInstance(const ZoltbakConfig &config)
{
    return std::make_unique<ZoltbakDeviceServiceImpl>(config);
}

ZoltbakDeviceServiceImpl::ZoltbakDeviceServiceImpl(ZoltbakConfig config) : _config(std::move(config))
{
    loadCache();
}

// Records go in one at a time, so if one fails to parse, those before it stay in the cache and the
// error is logged. No file simply means nothing is loaded.
void ZoltbakDeviceServiceImpl::loadCache()
{
    const QString path = _config.getLocalDeviceInfoCacheFile();
    if (!QFile::exists(path))
        return;
    try {
        const base::Json json = base::parseJson(FileUtils::readText(path));
        if (!json.is_object())
            throw BackupError(QStringLiteral("not a JSON object"));
        for (auto it = json.begin(); it != json.end(); ++it)
            _deviceInfoCache.insert(base::fromStd(it.key()), ZoltbakDeviceInfo::fromJson(it.value()));
    } catch (const std::exception &e) {
        _config.log().error(QString(QStringLiteral("加载设备信息缓存失败: ") + errorText(e)));
    }
}

// An error here is logged and not passed on, so an upload that succeeded still reports true.
void ZoltbakDeviceServiceImpl::saveCache()
{
    try {
        base::Json json = base::Json::object();
        for (auto it = _deviceInfoCache.constBegin(); it != _deviceInfoCache.constEnd(); ++it)
            json[base::toStd(it.key())] = it.value().toJson();
        FileUtils::writeText(_config.getLocalDeviceInfoCacheFile(), base::jsonToString(json));
    } catch (const std::exception &e) {
        _config.log().error(QString(QStringLiteral("保存设备信息缓存失败: ") + errorText(e)));
    }
}

// Failures are reported as false with the text kept in _uploadFailure, not thrown. False also
// comes back when the service was destroyed on the way, and then its members are left alone.
QCoro::Task<bool> ZoltbakDeviceServiceImpl::uploadDeviceInfo()
{
    const std::weak_ptr<const bool> alive = _alive;
    // Readers that list the devices meanwhile do not take the record's absence for a loss.
    const std::shared_ptr<StorageOwed> owed = _config.owed;
    ++owed->recordWrites;
    ++owed->recordWritesRunning;
    // Captures the shared pointer by value, so the running count drops on every way out, even
    // after the service and its config are gone.
    const auto ended = qScopeGuard([owed] { --owed->recordWritesRunning; });
    std::exception_ptr failure;
    ZoltbakDeviceInfo info;
    try {
        auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::deviceRecord);
        if (!storage)
            throw BackupError(QStringLiteral("未配置存储服务"));
        info = co_await getDeviceSystemInfo();
        if (alive.expired())
            co_return false;
        const QString temp = QString(_config.getLocalDeviceRootPath() + QStringLiteral("/temp_device_info.json"));
        FileUtils::writeText(temp, base::jsonToString(info.toJson()));
        const QString remote = _config.getRemoteDeviceInfoPath(_config.id);
        co_await storeNamed(remote, storage->uploadFile(remote, temp));
        // The temporary file is this upload's own, whoever is left to record it.
        FileUtils::deleteFile(temp);
    } catch (...) {
        failure = std::current_exception();
    }
    // Set after a failure and cleared after a success: whether the record is still owed to the
    // storage.
    if (!alive.expired())
        owed->deviceRecord = failure != nullptr;
    if (alive.expired())
        co_return false;
    if (failure) {
        _uploadFailure = errorText(failure);
        _config.log().error(QString(QStringLiteral("上传设备信息失败: ") + *_uploadFailure));
        co_return false;
    }
    _uploadFailure.reset();
    // Entered only after the upload went through, because hasWrittenOwnRecord answers from this
    // map.
    _deviceInfoCache.insert(_config.id, info);
    saveCache();
    co_return true;
}

QCoro::Task<ZoltbakDeviceInfo> ZoltbakDeviceServiceImpl::getDeviceSystemInfo()
{
    ZoltbakDeviceInfo info;
    info.deviceId = _config.id;
    info.platform = platformFamily();
    info.model = QSysInfo::productType();
    info.osVersion = QSysInfo::prettyProductName();
    // The first non-empty source wins and the last one is a fixed word, so the name is never
    // empty.
    QString name = qEnvironmentVariable("COMPUTERNAME");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        name = QSysInfo::machineHostName();
    if (name.isEmpty())
        name = QStringLiteral("Device");
    info.deviceName = name;
    info.updateTimestamp = _config.nowMs();
    co_return info;
}

QCoro::Task<QStringList> ZoltbakDeviceServiceImpl::queryDeviceIdList()
{
    // Listed by the read of the other devices' messages, its one caller.
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::messageRead);
    if (!storage)
        throw BackupError(QStringLiteral("未配置存储服务"));
    const std::weak_ptr<const bool> alive = _alive;
    const auto entries = co_await storage->listFiles(_config.getRemoteDeviceRootPath());
    if (alive.expired())
        co_return {};
    QStringList ids;
    for (const ZoltbakStorageFile &entry : entries) {
        if (!entry.path)
            continue;
        // The last match is taken, so an earlier folder of the same name in the root path does no
        // harm. In "a/devices/x1/info.json" the match is at 2; skipping 8 characters leaves
        // "x1/info.json", whose first section is "x1".
        const qsizetype at = entry.path->lastIndexOf(QStringLiteral("devices/"));
        if (at < 0)
            continue;
        const QString rest = entry.path->mid(at + 8);
        const QString id = rest.section(u'/', 0, 0);
        // Ids name local folders on this device; a listing must not steer them elsewhere.
        if (!base::isSafeName(id)) {
            _config.log().error(QString(QStringLiteral("忽略非法的设备 id: ") + id));
            continue;
        }
        // A device with several listed files yields one id, at the place of its first entry.
        if (!ids.contains(id))
            ids.append(id);
    }
    co_return ids;
}

} // namespace backup
