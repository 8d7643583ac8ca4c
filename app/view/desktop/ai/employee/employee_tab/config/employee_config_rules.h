#pragma once

#include "agent/src/entity/lan_device_info.h"
#include "app/service/ai/ai_config_info.h"

#include <QList>
#include <QString>

#include <optional>

// The configuration tab's pure rules, apart from its controller and views.
namespace tavrio::employee_config_rules {

// The temperature as stored in the employee's model configuration text
// ("options" first), or "默认".
QString temperatureLabel(const std::optional<QString> &modelConfig);

// The first configuration of that provider (any letter case) and exactly that model.
std::optional<AIConfigInfo> matchEmployeeConfig(const QList<AIConfigInfo> &configs, const QString &provider,
                                                const QString &model);
// The first configuration of the chosen one's provider type and model.
std::optional<AIConfigInfo> matchChosenConfig(const QList<AIConfigInfo> &configs, const AIProviderConfig &chosen);

// The bound-device row's subtitle: type, os and ip of a listed device, else
// its name; an unlisted id shortened to 8 characters.
QString deviceCardSubtitle(const QList<agent::LanDeviceInfo> &devices, const QString &deviceId);
// A row of the bind dialog: os, os version and ip, else "在线".
QString bindDialogSubtitle(const agent::LanDeviceInfo &device);
// The devices the bind dialog offers: all but the current binding, in order.
QList<agent::LanDeviceInfo> offeredDevices(const QList<agent::LanDeviceInfo> &devices,
                                           const std::optional<QString> &currentBinding);
// The line shown when no device is offered.
QString noDeviceLine(const QList<agent::LanDeviceInfo> &devices, const std::optional<QString> &currentBinding);

} // namespace tavrio::employee_config_rules
