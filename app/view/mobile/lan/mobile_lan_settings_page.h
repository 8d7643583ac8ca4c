#pragma once

#include "app/view/mobile/lan/mobile_lan_settings_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QAbstractButton;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileSettingsScaffold;
class WizardSegmentedChoice;

// "/mobile/lan": the join tab (host IP, port, topic, pairing code) and the
// host tab (port, status with the pairing code, online clients).
class MobileLanSettingsPage final : public ui_kit::MvcView<MobileLanSettingsController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("局域网");
    static inline const QString kJoinTab = QStringLiteral("加入局域网");
    static inline const QString kHostTab = QStringLiteral("创建局域网");
    static inline const QString kNoClients = QStringLiteral("暂无客户端连接");

    explicit MobileLanSettingsPage(MobileLanSettingsController *controller, QWidget *parent = nullptr);

    WizardSegmentedChoice *tabs() const { return _tabs; }
    QStackedWidget *tabViews() const { return _views; }
    QLineEdit *joinHostIpField() const { return _joinIp; }
    QLineEdit *joinPortField() const { return _joinPort; }
    QLineEdit *joinTopicField() const { return _joinTopic; }
    QLineEdit *pairingField() const { return _pairing; }
    QLineEdit *hostPortField() const { return _hostPort; }
    QAbstractButton *joinButton() const { return _join; }
    QAbstractButton *leaveButton() const { return _leave; }
    QAbstractButton *createButton() const { return _create; }
    QAbstractButton *stopButton() const { return _stop; }

protected:
    void build() override;
    void rebuild() override;

private:
    WizardSegmentedChoice *makeTabs();
    QWidget *buildJoinTab();
    QWidget *buildHostTab();

    MobileSettingsScaffold *_scaffold = nullptr;
    WizardSegmentedChoice *_tabs = nullptr;
    QStackedWidget *_views = nullptr;
    QLineEdit *_joinIp = nullptr;
    QLineEdit *_joinPort = nullptr;
    QLineEdit *_joinTopic = nullptr;
    QLineEdit *_pairing = nullptr;
    QLineEdit *_hostPort = nullptr;
    QAbstractButton *_join = nullptr;
    QAbstractButton *_leave = nullptr;
    QAbstractButton *_create = nullptr;
    QAbstractButton *_stop = nullptr;
};

} // namespace tavrio
