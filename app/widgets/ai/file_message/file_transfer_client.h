#pragma once

#include "agent/src/agent/entity/device_file_results.h"
#include "agent/src/entity/lan_device_info.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace agent {
class DeviceClient;
}

namespace tavrio {

// What a file card uses of the current space's device client; tests hand in
// a scripted one.
class FileTransferClient
{
public:
    using Factory = std::function<std::shared_ptr<FileTransferClient>()>;

    virtual ~FileTransferClient() = default;
    virtual bool isConnected() const = 0;
    virtual QString deviceId() const = 0;
    // The devices the registry knows, in its order.
    virtual std::vector<agent::LanDeviceInfo> knownDevices() const = 0;
    // The local path of the fetched file; failures are thrown.
    virtual QCoro::Task<QString> downloadFileByMeta(agent::FileMetaMessage file, std::function<void(double)> progress,
                                                    QString folder) = 0;

    // The device client of the current space.
    static std::shared_ptr<FileTransferClient> current();
    static std::shared_ptr<FileTransferClient> forDevice(agent::DeviceClient &client);
    static void setFactoryForTesting(Factory factory);
};

} // namespace tavrio
