#pragma once

#include "base/json_util.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace agent {

// What a device says about itself.
struct DeviceInfoConfig
{
    std::optional<QString> name, type, description, icon, os, osVersion, appVersion, model, manufacturer;
    QStringList tags;
    base::Json metadata = base::Json::object();

    base::Json toMap() const;
    // Throws TypeError for a tag that is not text.
    static DeviceInfoConfig fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const DeviceInfoConfig &, const DeviceInfoConfig &) = default;
};

// One row of device_configs; times in ms.
struct DeviceConfigEntity
{
    QString deviceId;
    DeviceInfoConfig deviceInfo;
    QMap<QString, QString> environmentVariables;
    qint64 createTime = 0;
    qint64 updateTime = 0;

    DeviceConfigEntity copyWith(const DeviceInfoConfig &info, qint64 updateTime) const;
    base::Json toMap() const;
    QString toString() const;
    friend bool operator==(const DeviceConfigEntity &, const DeviceConfigEntity &) = default;
};

} // namespace agent
