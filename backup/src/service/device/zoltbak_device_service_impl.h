#pragma once

#include "backup/src/config/zoltbak_config.h"
#include "backup/src/models/zoltbak_device_info.h"

#include <qcoro/qcorotask.h>

#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>

namespace backup {

class ZoltbakDeviceService
{
public:
    virtual ~ZoltbakDeviceService();
    virtual QCoro::Task<bool> uploadDeviceInfo() = 0;
    virtual QCoro::Task<ZoltbakDeviceInfo> getDeviceSystemInfo() = 0;
    virtual QCoro::Task<QStringList> queryDeviceIdList() = 0;
    // This device's record went up once: the storage holds it unless it lost it.
    virtual bool hasWrittenOwnRecord() const = 0;

    // A new service on every call, with its cache file loaded.
    static std::unique_ptr<ZoltbakDeviceService> getInstance(const ZoltbakConfig &config);
};

// Each device's record in the storage; their list is how readers find devices.
class ZoltbakDeviceServiceImpl final : public ZoltbakDeviceService
{
public:
    explicit ZoltbakDeviceServiceImpl(ZoltbakConfig config);

    QCoro::Task<bool> uploadDeviceInfo() override;
    QCoro::Task<ZoltbakDeviceInfo> getDeviceSystemInfo() override;
    QCoro::Task<QStringList> queryDeviceIdList() override;
    bool hasWrittenOwnRecord() const override { return _deviceInfoCache.contains(_config.id); }

    QMap<QString, ZoltbakDeviceInfo> deviceInfoCache() const { return _deviceInfoCache; }
    // Why the last upload of this device's record failed, naming it; none once one went up.
    const std::optional<QString> &uploadFailure() const { return _uploadFailure; }

private:
    void loadCache();
    void saveCache();

    ZoltbakConfig _config;
    QMap<QString, ZoltbakDeviceInfo> _deviceInfoCache;
    std::optional<QString> _uploadFailure;
    // Expires with the service: an upload that outlives it stops at its next step.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

} // namespace backup
