#pragma once

#include "app/view/desktop/settings/pane/settings_pane_view.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tavrio {

class LanClientList;
class LanSettingsController;
class LanStateBanner;
class SettingsTextPair;
class SettingsTabs;

class LanSettingsView final : public SettingsPaneView
{
    Q_OBJECT

public:
    struct Texts
    {
        static inline const QString joinTab = QStringLiteral("加入局域网");
        static inline const QString hostTab = QStringLiteral("创建局域网");
        static inline const QString joinHint = QStringLiteral("输入主机 IP 加入已有局域网");
        static inline const QString hostHint = QStringLiteral("本机作为 Host，其他设备可连接");
        static inline const QString hostIp = QStringLiteral("主机 IP");
        static inline const QString port = QStringLiteral("端口");
        static inline const QString topic = QStringLiteral("分组标识");
        static inline const QString pairing = QStringLiteral("配对码");
        static inline const QString join = QStringLiteral("加入");
        static inline const QString storage = QStringLiteral("文件存储目录");
        static inline const QString required = QStringLiteral("*必填");
        static inline const QString choose = QStringLiteral("选择");
        static inline const QString noStorage = QStringLiteral("请选择文件存储目录");
        static inline const QString create = QStringLiteral("创建");
        static inline const QString stop = QStringLiteral("停止");
        static inline const QString connecting = QStringLiteral("连接中...");
        static inline const QString joined = QStringLiteral("已加入");
        static inline const QString leave = QStringLiteral("离开");
        static inline const QString created = QStringLiteral("已创建");
        static inline const QString localIp = QStringLiteral("本机 IP");
        static inline const QString clientsHint = QStringLiteral("已连接到本局域网的设备");
        static inline const QString pairingHint = QStringLiteral("在其他设备的\"加入局域网\"中填入此配对码");
    };

    LanSettingsView(LanSettingsController *controller, QWidget *parent = nullptr);

    SettingsTabs *tabs() const { return _tabs; }
    QLineEdit *hostPortField() const { return _hostPort; }
    QPushButton *createButton() const { return _create; }
    QPushButton *stopButton() const;
    QLabel *statusLabel() const;
    LanStateBanner *joinBanner() const { return _joinBanner; }
    QWidget *localIpPanel() const { return _localIpPanel; }
    QLabel *localIpLabel() const { return _localIp; }
    SettingsTextPair *clientsTitle() const { return _clientsTitle; }
    LanClientList *clientList() const { return _clientList; }
    QLineEdit *pairingLabel() const { return _pairing; }
    QLineEdit *hostIpField() const { return _hostIp; }
    QLineEdit *joinPortField() const { return _joinPort; }
    QLineEdit *topicField() const { return _topic; }
    QLineEdit *pairingField() const { return _pairingField; }
    QPushButton *joinButton() const { return _join; }

protected:
    void build() override;
    void refresh() override;

private:
    LanSettingsController *controller() const;

    SettingsTabs *_tabs = nullptr;
    QStackedWidget *_pages = nullptr;
    QLineEdit *_hostPort = nullptr;
    QLabel *_storage = nullptr;
    QLabel *_required = nullptr;
    QPushButton *_choose = nullptr;
    QPushButton *_create = nullptr;
    LanStateBanner *_hostBanner = nullptr;
    QWidget *_localIpPanel = nullptr;
    QLabel *_localIp = nullptr;
    QLabel *_localIpCaption = nullptr;
    QWidget *_clientsPanel = nullptr;
    SettingsTextPair *_clientsTitle = nullptr;
    LanClientList *_clientList = nullptr;
    LanStateBanner *_joinBanner = nullptr;
    QLineEdit *_pairing = nullptr;
    QWidget *_banner = nullptr;
    QLineEdit *_hostIp = nullptr;
    QLineEdit *_joinPort = nullptr;
    QLineEdit *_topic = nullptr;
    QLineEdit *_pairingField = nullptr;
    QPushButton *_join = nullptr;
};

} // namespace tavrio
