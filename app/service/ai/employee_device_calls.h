#pragma once

#include "app/service/ai/ai_device_client.h"

namespace tavrio {

// Calls of the employee tabs that the device client answers beyond the list
// controllers' interface; other clients get the nearest call of that interface.

// The employee's agent proxy without creating a chat session: opening an
// employee's details must not leave an empty session behind.
QCoro::Task<agent::CachedAgentProxy *> getOrCreateAgentProxyWithoutSession(AIDeviceClient *client, QString employeeId,
                                                                           std::optional<QString> deviceId);

// Pushes the stored employee to one device; false when it did not arrive there
// (not connected, this device, an unknown employee, the peer refused).
QCoro::Task<bool> pushEmployeeToDevice(AIDeviceClient *client, QString employeeId, QString deviceId);

} // namespace tavrio
