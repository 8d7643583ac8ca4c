#pragma once

#include "agent/src/entity/lan_device_info.h"
#include "app/view/desktop/settings/pane/settings_pane_view.h"

#include <qcoro/qcorotask.h>

#include <vector>

class QLabel;
class QScrollArea;

namespace tavrio {

class DesktopIconButton;
class DeviceListController;
class DeviceRow;

class DeviceListView final : public SettingsPaneView
{
    Q_OBJECT

public:
    struct Texts
    {
        static inline const QString title = QStringLiteral("在线设备");
        static inline const QString description = QStringLiteral("查看局域网设备并打开远程文件管理。");
        static inline const QString notConnected = QStringLiteral("未连接");
        static inline const QString refresh = QStringLiteral("刷新");
        static inline const QString none = QStringLiteral("暂无在线设备");
        static inline const QString noLan = QStringLiteral("未连接到局域网");
        static inline const QString files = QStringLiteral("文件管理");
        static inline const QString rename = QStringLiteral("编辑名称");
        static inline const QString close = QStringLiteral("关闭");
        static inline const QString renameTitle = QStringLiteral("编辑设备名称");
        static inline const QString nameLabel = QStringLiteral("设备名称");
        static inline const QString save = QStringLiteral("保存");
        static inline const QString cancel = QStringLiteral("取消");
        static inline const QString noDetails = QStringLiteral("暂无详细信息");
    };

    DeviceListView(DeviceListController *controller, QWidget *parent = nullptr);

    QLabel *countChip() const { return _count; }
    QLabel *statusChip() const { return _status; }
    DesktopIconButton *refreshButton() const { return _refresh; }
    const std::vector<DeviceRow *> &rows() const { return _rows; }
    QLabel *emptyText() const { return _empty; }

    // The detail rows of a device as (label, value), in display order.
    static QList<std::pair<QString, QString>> detailEntries(const agent::LanDeviceInfo &device, const QString &connected);

protected:
    void build() override;
    void refresh() override;

private:
    DeviceListController *controller() const;
    QCoro::Task<void> showDetail(agent::LanDeviceInfo device);
    QCoro::Task<void> showRename(agent::LanDeviceInfo device);

    QLabel *_count = nullptr;
    QLabel *_status = nullptr;
    DesktopIconButton *_refresh = nullptr;
    QScrollArea *_scroll = nullptr;
    QLabel *_empty = nullptr;
    std::vector<DeviceRow *> _rows;
};

} // namespace tavrio
