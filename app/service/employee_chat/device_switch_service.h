#pragma once

#include "agent/src/persistence/entities/employee_entity.h"

#include <qcoro/qcorotask.h>

namespace tavrio {

class AIDeviceClient;

// Moves an AI employee to another device: the record changes here first, then
// spreads to the target and to every online device as far as they answer.
class DeviceSwitchService final
{
public:
    // Without a client, the current space's. Failures of reading or writing the
    // local record reach the caller; spreading it is best effort.
    static QCoro::Task<void> switchDevice(agent::AiEmployeeEntity employee, QString targetDeviceId,
                                          AIDeviceClient *client = nullptr);
};

} // namespace tavrio
