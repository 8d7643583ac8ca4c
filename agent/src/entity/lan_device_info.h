#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

struct LanClient;

// One device as the LAN layer describes it. connectedAt is local microseconds.
struct LanDeviceInfo
{
    QString id;
    std::optional<QString> name;
    std::optional<QString> ip;
    std::optional<qint64> connectedAtMicros;
    bool isHost = false;
    std::optional<QString> type;
    std::optional<QString> os;
    std::optional<QString> osVersion;
    std::optional<QString> appVersion;
    std::optional<QString> platform;
    std::optional<QString> deviceId;
    std::optional<qint64> employeeCount;
    std::optional<QString> status;

    base::Json toMap() const;
    // Throws TypeError for a value of the wrong kind or an unreadable connectedAt.
    static LanDeviceInfo fromMap(const base::Json &map);
    static LanDeviceInfo fromLanClient(const LanClient &client);

    LanDeviceInfo copyWith(QString status, std::optional<QString> name = {}, std::optional<QString> ip = {},
                           std::optional<qint64> connectedAtMicros = {}, std::optional<bool> isHost = {},
                           std::optional<QString> type = {}, std::optional<QString> os = {},
                           std::optional<QString> platform = {}) const;
    QString toString() const;
};

} // namespace agent
