/*
 * Passes the connection check and each outgoing frame straight to the referenced LAN client,
 * holding no state.
 */
#include "agent/src/device/impl/lan_binary_channel.h"

#include "agent/src/lan/impl/lan_client_service_impl.h"

namespace agent {

bool LanBinaryChannel::isConnected() const
{
    return _client.isConnected();
}

void LanBinaryChannel::sendBinaryMessage(const QByteArray &frame)
{
    _client.sendBinaryMessage(frame);
}

} // namespace agent
