#pragma once

#include "agent/src/entity/lan_device_info.h"

#include <QString>

namespace tavrio::mobile_device_labels {

// The card's and the sheet's title: the name, else "移动设备" and the like, else "未知设备".
QString displayName(const agent::LanDeviceInfo &device);
// A Material icon name: phone, tablet, computer or devices.
QString icon(const agent::LanDeviceInfo &device);
// "移动端", "桌面端", "平板", "Web 端", the type as stored, the platform, else "未知".
QString model(const agent::LanDeviceInfo &device);
// `os` and `osVersion` joined by a blank; empty when neither.
QString system(const agent::LanDeviceInfo &device);
// Whole below 13 characters, else the first 8 and "...".
QString shortId(const QString &id);
// Exactly "online"; any other status, or none, is offline.
bool isOnline(const agent::LanDeviceInfo &device);

} // namespace tavrio::mobile_device_labels
