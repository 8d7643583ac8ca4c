#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace backup {

struct ZoltbakDeviceInfo
{
    QString deviceId;
    std::optional<QString> platform;
    std::optional<QString> model;
    std::optional<QString> osVersion;
    std::optional<QString> deviceName;
    std::optional<qint64> updateTimestamp;

    base::Json toJson() const;
    static ZoltbakDeviceInfo fromJson(const base::Json &json);
};

} // namespace backup
