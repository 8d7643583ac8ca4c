#include "app/service/ai/employee_device_calls.h"

#include "app/service/ai/device_client_adapter.h"
#include "base/error.h"

#include "agent/src/device/device_client.h"

#include <QPointer>

namespace tavrio {

QCoro::Task<agent::CachedAgentProxy *> getOrCreateAgentProxyWithoutSession(AIDeviceClient *client, QString employeeId,
                                                                           std::optional<QString> deviceId)
{
    if (!client)
        throw base::Error(QStringLiteral("设备未就绪"));
    if (auto *adapter = qobject_cast<DeviceClientAdapter *>(client))
        co_return co_await adapter->client().getOrCreateAgentProxy(std::move(employeeId), std::nullopt,
                                                                   std::move(deviceId), false);
    co_return co_await client->getOrCreateAgentProxy(std::move(employeeId), std::move(deviceId), std::nullopt);
}

QCoro::Task<bool> pushEmployeeToDevice(AIDeviceClient *client, QString employeeId, QString deviceId)
{
    if (!client)
        co_return false;
    if (auto *adapter = qobject_cast<DeviceClientAdapter *>(client)) {
        agent::DeviceClient &device = adapter->client();
        if (!device.isInitialized())
            co_return false;
        co_return co_await device.syncEmployeeToDevice(std::move(employeeId), std::move(deviceId));
    }
    co_await client->syncEmployeeToDevice(std::move(employeeId), std::move(deviceId));
    co_return true;
}

} // namespace tavrio
