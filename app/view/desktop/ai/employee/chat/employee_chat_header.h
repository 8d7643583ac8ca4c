#pragma once

#include "app/service/ai/ai_device_client.h"

#include "agent/src/persistence/entities/employee_entity.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace tavrio {

class ChatViewController;
class DesktopIconButton;
class SyncTimers;

// The bar over the chat with one employee: name, connection, what the agent
// is doing, the bound device, the actions menu and the detail-panel button.
class EmployeeChatHeader final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 52;
    static constexpr int kRecheckMs = 200;

    struct Fields
    {
        std::function<void()> onClearSession;
        bool isPanelOpen = false;
        std::function<void()> onTogglePanel;
    };
    // The clear confirmation; tests answer it themselves.
    using ConfirmClear = std::function<QCoro::Task<bool>(QWidget *context)>;

    EmployeeChatHeader(ChatViewController *controller, Fields fields, SyncTimers *timers = nullptr,
                       QWidget *parent = nullptr);
    ~EmployeeChatHeader() override;

    // The view's rebuild: a new controller reloads the employee; every call re-checks the connection.
    void setController(ChatViewController *controller, Fields fields);
    void setConfirmClear(ConfirmClear confirm) { _confirmClear = std::move(confirm); }

    // What the bar shows, for the current controller state.
    static QString statusText(const ChatViewController &controller);
    struct ConnectionLook
    {
        QString icon;
        QString label;
        QColor color;
        bool dot = false;
    };
    static ConnectionLook connectionLook(std::optional<AIDeviceClient::ConnectionState> state);
    QString deviceChipLabel() const;
    QString nameText() const;
    QString connectionLabel() const;
    const std::optional<agent::AiEmployeeEntity> &employee() const { return _employee; }
    const std::optional<QString> &deviceName() const { return _deviceName; }
    QWidget *panelButton() const;
    QWidget *menuButton() const;
    QWidget *deviceChip() const;

    // The menu's entries by value, as the menu runs them after it closes.
    static QStringList menuValues();
    QCoro::Task<void> handleMenuValue(QString value);
    void showActionsMenu();

    QCoro::Task<void> loadEmployeeInfo();
    QCoro::Task<void> resolveDeviceName();
    // The row built again in the current theme's colours.
    void restyle();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The bound device's name and the employee follow the link and the devices'
    // comings and goings, or a link that was down at the load keeps them as it left them.
    void followDeviceClient();
    void onLinkChanged(AIDeviceClient::ConnectionState state);
    void onDeviceEvent(AIDeviceClient::DeviceEventType type, const agent::LanDeviceInfo &device);
    void forgetDeviceName();
    void checkConnectionState();
    void rebuild();
    // What the row shows, as one string: the same key needs no rebuild.
    QString lookKey() const;
    QWidget *buildConnection();
    QWidget *buildStatus();
    QWidget *buildDeviceChip();
    QWidget *buildMenuButton();
    QWidget *buildPanelButton();
    void showEmployeeDetail();
    void showDeviceSwitchDialog();
    QCoro::Task<void> handleExportSession();
    QCoro::Task<void> handleInterruptSession();
    QCoro::Task<void> handleClearSession();
    QCoro::Task<void> handleAnalyzeMessages();

    QPointer<ChatViewController> _controller;
    QPointer<AIDeviceClient> _followed;
    QList<QMetaObject::Connection> _following;
    Fields _fields;
    SyncTimers &_timers;
    ConfirmClear _confirmClear;
    std::optional<agent::AiEmployeeEntity> _employee;
    std::optional<std::optional<AIDeviceClient::ConnectionState>> _lastConnectionState;
    std::optional<QString> _deviceName;
    QString _shownLook;
    bool _firstShown = false;
    int _recheckTimer = 0;
    QHBoxLayout *_row = nullptr;
    QLabel *_name = nullptr;
    QWidget *_connection = nullptr;
    QWidget *_status = nullptr;
    QWidget *_device = nullptr;
    QWidget *_menu = nullptr;
    QWidget *_panel = nullptr;
};

} // namespace tavrio
