#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

// The host's record of one WebSocket connection. Times are local microseconds.
struct LanClient
{
    QString id;
    std::optional<QString> ip;
    std::optional<QString> deviceId;
    std::optional<QString> name;
    std::optional<QString> topic;
    qint64 connectedAtMicros = 0;
    std::optional<qint64> lastPingMicros;

    bool isRegistered() const { return deviceId && !deviceId->isEmpty(); }

    // Absent arguments keep the old value.
    LanClient copyWith(std::optional<QString> deviceId = {}, std::optional<QString> ip = {},
                       std::optional<qint64> lastPingMicros = {}, std::optional<QString> name = {},
                       std::optional<QString> topic = {}) const;
    base::Json toJson() const;
    QString toString() const;
};

} // namespace agent
