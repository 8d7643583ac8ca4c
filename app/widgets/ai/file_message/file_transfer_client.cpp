/*
 * Adapts the device client to the narrow interface the file cards use and picks which
 * implementation they get. current() asks the installed factory first and otherwise wraps the
 * device client of the current space, looked up anew on each call.
 */
#include "app/widgets/ai/file_message/file_transfer_client.h"

#include "agent/src/device/device_client.h"
#include "app/utils/space_util.h"

namespace tavrio {

namespace {

class DeviceFileTransferClient final : public FileTransferClient
{
public:
    explicit DeviceFileTransferClient(agent::DeviceClient &client) : _client(client) {}

    bool isConnected() const override { return _client.isConnected(); }
    QString deviceId() const override { return _client.deviceId; }
    std::vector<agent::LanDeviceInfo> knownDevices() const override { return _client.cachedDevices(); }
    QCoro::Task<QString> downloadFileByMeta(agent::FileMetaMessage file, std::function<void(double)> progress,
                                            QString folder) override
    {
        co_return co_await _client.downloadFileByMeta(std::move(file), std::move(progress), std::move(folder));
    }

private:
    // Not owned: the device client must outlive this adapter and the downloads started through it.
    agent::DeviceClient &_client;
};

FileTransferClient::Factory &factory()
{
    // A function-local static is built on first use, so it does not depend on the initialisation
    // order of other files.
    static FileTransferClient::Factory f;
    return f;
}

} // namespace

std::shared_ptr<FileTransferClient> FileTransferClient::current()
{
    // An empty function counts as no factory, so setting one restores the real client.
    if (factory())
        return factory()();
    return forDevice(agent::DeviceClient::getInstance(SpaceUtil::getCurrentSpaceId()));
}

std::shared_ptr<FileTransferClient> FileTransferClient::forDevice(agent::DeviceClient &client)
{
    return std::make_shared<DeviceFileTransferClient>(client);
}

void FileTransferClient::setFactoryForTesting(Factory f)
{
    factory() = std::move(f);
}

} // namespace tavrio
