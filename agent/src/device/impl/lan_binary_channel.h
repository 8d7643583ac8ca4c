#pragma once

#include "agent/src/device/impl/device_rpc_handler.h"

namespace agent {

class LanClientServiceImpl;

// Streamed file chunks leave through the device's LAN client as binary messages.
class LanBinaryChannel final : public BinaryChannel
{
public:
    explicit LanBinaryChannel(LanClientServiceImpl &client) : _client(client) {}
    bool isConnected() const override;
    void sendBinaryMessage(const QByteArray &frame) override;

private:
    LanClientServiceImpl &_client;
};

} // namespace agent
