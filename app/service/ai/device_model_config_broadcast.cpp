/*
 * Broadcasts model configurations through the adapter's device client; a null client, another
 * implementation or an uninitialised device sends nothing.
 */
#include "app/service/ai/device_model_config_broadcast.h"

#include "agent/src/device/device_client.h"
#include "app/service/ai/device_client_adapter.h"

namespace tavrio {

QCoro::Task<void> broadcastModelConfigs(AIDeviceClient *client)
{
    auto *adapter = qobject_cast<DeviceClientAdapter *>(client);
    if (adapter && adapter->client().isInitialized())
        co_await adapter->client().broadcastModelConfigs();
}

} // namespace tavrio
