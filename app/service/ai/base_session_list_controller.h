#pragma once

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/chat_session.h"

#include "agent/src/agent/notification/agent_notification_hub.h"

#include <QObject>
#include <QPointer>
#include <QSet>

namespace tavrio {

class SyncTimers;

// The list of conversations with AI employees, one entry per employee session,
// kept fresh from the device client's streams. Entries are ChatSession rows
// whose id is the employee id.
class BaseSessionListController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BaseSessionListController)

public:
    static constexpr int kReloadDebounceMs = 300;
    static constexpr int kViewDebounceMs = 50;
    static constexpr int kDeleteHoldMs = 3000;
    static constexpr int kCreateSettleMs = 100;

    // Without a client, the current space's; without timers, the event loop's.
    explicit BaseSessionListController(AIDeviceClient *client = nullptr, SyncTimers *timers = nullptr,
                                       QObject *parent = nullptr);
    ~BaseSessionListController() override;

    void onInit();
    void onDispose();

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadData() { return refresh(); }
    virtual QCoro::Task<void> localRefreshOnly();
    QCoro::Task<std::optional<QString>> createSession(QString employeeId);
    QCoro::Task<void> deleteSession(QString employeeId);
    QCoro::Task<void> togglePinSession(QString employeeId);
    QCoro::Task<void> markSessionAsRead(QString employeeId);
    QCoro::Task<void> setSearchKeyword(QString keyword);
    void setEmployeeFilter(const QString &employeeId);
    void clearEmployeeFilter();

    std::optional<ChatSession> selectedSession() const;
    QList<ChatSession> filteredSessions() const;
    std::optional<agent::AiEmployeeEntity> getEmployeeByUuid(const std::optional<QString> &employeeId) const;
    bool isEmployeeOnline(const std::optional<QString> &employeeId) const;
    static QString getSessionPreview(const ChatSession &session);
    static QString formatTime(const QDateTime &time);
    void checkLanConfigured();

    void subscribeConnectionState();
    void subscribeEmployeeOnlineStatus();
    void subscribeNotificationHub();
    void subscribeDeviceEvents();
    void subscribeAgentEvents();
    void subscribeSessionChanges();
    // A created, edited or removed employee reloads the employees, so a
    // new-session picker opened now lists what the team page lists.
    void subscribeEmployeeChanges();

    QList<ChatSession> sessions;
    QList<agent::AiEmployeeEntity> employees;
    QString searchKeyword;
    std::optional<QString> selectedSessionId;
    std::optional<QString> employeeFilter;
    AIDeviceClient::ConnectionState connectionState = AIDeviceClient::ConnectionState::disconnected;
    bool isLanConfigured = false;
    QSet<QString> deletingSessionIds;

    static inline const QString kSessionGone = QStringLiteral("该会话已被删除");

Q_SIGNALS:
    // The bound view rebuilds.
    void viewUpdated();
    // A delete of the session has begun: whoever shows it lets it go now.
    void sessionDeleteStarted(const QString &employeeId);
    // A word for the person, as a toast.
    void toastRequested(const QString &text);

protected:
    void updateView() { Q_EMIT viewUpdated(); }
    // A controller taking the place of `old` keeps its list, filters,
    // selection, states and the sessions still being deleted, then reads the
    // LAN setting again and follows the connection state itself.
    void takeOver(const BaseSessionListController &old);
    QCoro::Task<void> _loadEmployees();
    QCoro::Task<QList<ChatSession>> _loadSessions();
    AIDeviceClient *client() const { return _client; }

private:
    QCoro::Task<void> _syncSessions();
    QCoro::Task<void> _syncSummaries();
    void _debouncedReload();
    void _debouncedViewUpdate();
    void _onNotification(const agent::AgentNotificationEvent &event);
    void _onUnreadCount(const agent::AgentNotificationEvent &event);
    void _handleClearedSummary(const QString &employeeId);
    void _handleUpdatedSummary(const agent::AgentLatestMessageUpdatedEvent &event);
    void _sortSessions(QList<ChatSession> &list) const;
    int _indexOf(const QString &employeeId) const;
    ChatSession _entry(const agent::AiEmployeeSessionEntity &stored,
                       const std::optional<agent::AiEmployeeEntity> &employee,
                       const std::optional<agent::SessionSummaryEntity> &summary) const;
    static std::optional<agent::SessionSummaryEntity> _findBestSummary(
        const QList<agent::SessionSummaryEntity> &summaries, const QString &employeeId,
        const std::optional<QString> &deviceId);
    void _startDetached(QCoro::Task<void> task);

    QPointer<AIDeviceClient> _client;
    SyncTimers &_timers;
    QMetaObject::Connection _sessionSub, _agentSub, _dataSyncSub, _deviceSub, _onlineSub, _connectionSub, _employeeSub,
        _initSub;
    agent::AgentNotificationSubscription _hubSub, _unreadSub;
    void _debouncedEmployeeReload();

    int _reloadTimer = 0;
    int _employeeTimer = 0;
    int _viewTimer = 0;
    QList<int> _holdTimers;
};

} // namespace tavrio
