#pragma once

#include "agent/src/entity/lan_device_info.h"
#include "app/view/mobile/devices/mobile_info_row.h"

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace tavrio {

class DesktopDialogHost;
class MobileSheetPanel;

// A device's detail sheet: header, the information grid and, for an online
// device, "文件管理" (not for the host) and "编辑名称".
class MobileDeviceDetailSheet final
{
public:
    static inline const QString kFiles = QStringLiteral("文件管理");
    static inline const QString kRename = QStringLiteral("编辑名称");
    static inline const QString kLocalBadge = QStringLiteral("本机设备");

    enum class Choice { none, files, rename };

    struct Row
    {
        QString connectedTime;
        bool local = false;
        // "编辑名称" is enabled only while no refresh runs.
        bool loading = false;
    };

    // The grid's rows in their order, each only when it applies.
    static QList<MobileInfoRow::Entry> infoEntries(const agent::LanDeviceInfo &device, const QString &connectedTime);
    static MobileSheetPanel *build(const agent::LanDeviceInfo &device, Row row, std::function<void(Choice)> chosen);
    // Closes with the chosen action as an int.
    static DesktopDialogHost *createHost(QWidget *context, const agent::LanDeviceInfo &device, Row row);
};

} // namespace tavrio
