#pragma once

#include <qcoro/qcorotask.h>

namespace tavrio {

class AIDeviceClient;

// Asks every other online device to pull this device's model configurations.
// Travels over the agent layer's device client; a client without one (a
// device without LAN peers) has nobody to tell.
QCoro::Task<void> broadcastModelConfigs(AIDeviceClient *client);

} // namespace tavrio
