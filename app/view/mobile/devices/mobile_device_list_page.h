#pragma once

#include "app/view/mobile/devices/mobile_device_list_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileDeviceCard;
class MobileIconButton;
class MobilePullToRefresh;

// "/mobile/devices" (设备管理): the LAN's devices as cards, a detail sheet per
// device, the rename dialog and the way into another device's files.
class MobileDeviceListPage final : public ui_kit::MvcView<MobileDeviceListController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("设备管理");
    static inline const QString kMore = QStringLiteral("更多操作");
    static inline const QString kRefresh = QStringLiteral("刷新设备");
    static inline const QString kRefreshHint = QStringLiteral("重新扫描在线设备");
    static inline const QString kRenameTitle = QStringLiteral("编辑设备名称");
    static inline const QString kNameLabel = QStringLiteral("设备名称");
    static inline const QString kSave = QStringLiteral("保存");
    static inline const QString kNotConnected = QStringLiteral("未连接到局域网");
    static inline const QString kNotConnectedHint = QStringLiteral("请先在局域网设置中连接");
    static inline const QString kNoDevices = QStringLiteral("暂无在线设备");
    static inline const QString kNoDevicesHint = QStringLiteral("等待其他设备加入局域网");

    explicit MobileDeviceListPage(MobileDeviceListController *controller, QWidget *parent = nullptr);

    QStackedWidget *body() const { return _stack; }
    QWidget *emptyState() const { return _empty; }
    const QList<MobileDeviceCard *> &cards() const { return _cards; }
    MobileIconButton *menuButton() const { return _menu; }
    MobilePullToRefresh *pullToRefresh() const { return _pull; }

    QCoro::Task<void> showDeviceDetailSheet(agent::LanDeviceInfo device);
    QCoro::Task<void> showUpdateDeviceInfoDialog(agent::LanDeviceInfo device);
    QCoro::Task<void> showPageMenu();

protected:
    void build() override;
    void rebuild() override;

private:
    void rebuildCards();
    void rebuildEmpty();

    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_emptyBox = nullptr;
    QWidget *_empty = nullptr;
    QScrollArea *_list = nullptr;
    QVBoxLayout *_rows = nullptr;
    QList<MobileDeviceCard *> _cards;
    MobilePullToRefresh *_pull = nullptr;
    MobileIconButton *_menu = nullptr;
};

} // namespace tavrio
