#pragma once

#include "agent/src/entity/lan_message.h"

#include <qcoro/qcorotask.h>

namespace agent {

// What the RPC layer needs of a LAN client: send one message (queued while down).
class LanSender
{
public:
    virtual ~LanSender() = default;
    virtual QCoro::Task<bool> sendLanMessage(LanMessage message) = 0;
};

} // namespace agent
