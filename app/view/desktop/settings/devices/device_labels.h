#pragma once

#include "agent/src/entity/lan_device_info.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrio::device_labels {

// "移动设备", "平板设备", "桌面设备", "Web 设备", "未知设备" when the device has no name.
QString displayName(const agent::LanDeviceInfo &device);
QString icon(const agent::LanDeviceInfo &device);
// "移动端", "桌面端", "平板", "Web 端", the type itself, or the platform.
QString model(const agent::LanDeviceInfo &device);
QString system(const agent::LanDeviceInfo &device);
// The first 8 characters and "..." from 13 characters on.
QString shortId(const QString &id);
// The explorer's title: the name, else at most 8 characters of the id.
QString explorerName(const agent::LanDeviceInfo &device);
// "刚刚", "5分钟前", "3小时前", "2天前".
QString connectedTime(qint64 connectedAtMicros, qint64 nowMicros);
// "型号 · 系统 · ip", empty when nothing applies.
QString infoLine(const agent::LanDeviceInfo &device);
bool isOnline(const agent::LanDeviceInfo &device);
// The entries of a device selector, in the order given: each device's name
// (its id when it has none) and, for devices that share a name, what tells
// each apart in brackets: its system, else its address, else the start of its id.
QStringList selectorNames(const QList<agent::LanDeviceInfo> &devices);
// The names of a device list's rows, in the order given: `displayName`, and
// for devices that share one, what tells each apart as the selectors do.
QStringList rowNames(const QList<agent::LanDeviceInfo> &devices);

} // namespace tavrio::device_labels
