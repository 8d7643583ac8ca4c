#pragma once

#include <QString>

#include <optional>

namespace agent {

struct DeviceClientConfig
{
    // Holds the "db" folder and the folder skills; "" when the space has none.
    QString storagePath;
    QString host;
    int port = 9090;
    std::optional<QString> topic;
};

} // namespace agent
