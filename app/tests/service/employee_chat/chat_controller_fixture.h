/*
 * Stands in for everything around a chat controller, so a test can drive it without a network or a
 * second device. The controller asks FakeChatDevice for employees and proxies, a cached proxy
 * passes agent methods on to ScriptedRemoteAgent, and toasts end in RecordingNotifier. Tests fill
 * the public fields of these doubles before they act and read the noted calls afterwards. Delays
 * run on ManualSyncTimers, so a throttle or debounce ends when the test advances it and not by
 * waiting. ChatControllerTestAccess opens the few private members that show whether a reload is
 * running, queued or forced.
 */
#pragma once

#include "app/service/ai/ai_device_client.h"
#include "app/service/employee_chat/chat_controller_base.h"
#include "app/service/employee_chat/chat_notifier.h"
#include "app/service/sync/sync_timers.h"

#include "agent/src/agent/client/agent_event_source.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/tests/agent_test_support.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace tavrio {

// Reads and sets the controller's throttle and hidden steps.
class ChatControllerTestAccess
{
public:
    static bool isReloading(const ChatControllerBase &c) { return c._isReloading; }
    static bool reloadPending(const ChatControllerBase &c) { return c._reloadPending; }
    static bool pendingForce(const ChatControllerBase &c) { return c._pendingForceRefresh; }
    static std::optional<qint64> lastReloadStartedAt(const ChatControllerBase &c) { return c._lastReloadStartedAt; }
    // Setting this to the present puts the controller inside its throttle window. The next
    // debounced request then stays queued, and its pending and force flags can be read before
    // anything runs.
    static void setLastReloadStartedAt(ChatControllerBase &c, qint64 ms) { c._lastReloadStartedAt = ms; }
    static QCoro::Task<void> injectPermission(ChatControllerBase &c) { return c._tryInjectPendingPermissionRequest(); }
    static QCoro::Task<void> injectConfirm(ChatControllerBase &c) { return c._tryInjectPendingConfirmRequest(); }
    static void inject(ChatControllerBase &c, const agent::AgentPermissionRequest &r) { c._injectPermissionMessage(r); }
    static void inject(ChatControllerBase &c, const agent::AgentConfirmRequest &r) { c._injectConfirmMessage(r); }
    static int shownSpecCount(const ChatControllerBase &c) { return int(c._shownSpecItems.size()); }
    // Judged by the kept list not being empty, so a session without stored rows gives false even
    // after it was read.
    static bool hasReadStoredList(const ChatControllerBase &c) { return !c._lastStored.isEmpty(); }
};

} // namespace tavrio

namespace tavrio::test {

// This device's client: employee records in memory, one cached proxy per
// device, every call noted.
class FakeChatDevice final : public AIDeviceClient
{
public:
    QString self = QStringLiteral("dev-a");
    ConnectionState state = ConnectionState::connected;
    std::map<QString, agent::AiEmployeeEntity> employees;
    // Plain pointers without ownership: the test holds the unique_ptr of a proxy and has to keep
    // it alive while the controller may still ask for it.
    std::map<QString, agent::CachedAgentProxy *> proxies;
    QStringList calls;
    // Set it to see that a device switch goes on when the push to the target device fails.
    bool failSyncToDevice = false;
    // Given back for whatever employee id is asked about. Left empty it means the state is
    // unknown, which is different from offline.
    std::optional<bool> online;
    QList<agent::LanDeviceInfo> onlineDevices;
    std::optional<QString> onlineDevicesError;
    agent::AgentNotificationHub hub;

    bool isInitialized() const override { return true; }
    ConnectionState connectionState() const override { return state; }
    QString deviceId() const override { return self; }
    bool isLanClientEnabled() const override { return true; }
    std::optional<bool> isEmployeeOnline(const QString &) const override { return online; }
    agent::AgentNotificationHub *notificationHub() override { return &hub; }

    QCoro::Task<QList<agent::AiEmployeeEntity>> getEmployees(bool) override;
    QCoro::Task<agent::AiEmployeeEntity> createEmployee(agent::AiEmployeeEntity e) override;
    QCoro::Task<QList<agent::AiEmployeeSessionEntity>> getAllSessions() override;
    QCoro::Task<std::optional<agent::AiEmployeeSessionEntity>> getSession(QString) override;
    QCoro::Task<agent::AiEmployeeSessionEntity> getOrCreateSession(QString) override;
    QCoro::Task<void> saveSession(agent::AiEmployeeSessionEntity) override;
    QCoro::Task<QList<agent::SessionSummaryEntity>> getAllSummaries() override;
    QCoro::Task<void> syncEmployeesFromDevices() override;
    QCoro::Task<void> syncSessionsFromDevices() override;
    QCoro::Task<void> syncSessionSummariesFromDevices() override;
    QCoro::Task<void> deleteSession(QString) override;
    QCoro::Task<void> deleteEmployee(QString) override;
    QCoro::Task<void> broadcastEmployeeToAllDevices(QString employeeId) override;
    QCoro::Task<void> syncEmployeeToDevice(QString employeeId, QString deviceId) override;
    QCoro::Task<QList<agent::LanDeviceInfo>> getOnlineDevices() override;
    QCoro::Task<void> markAllMessagesAsRead(QString employeeId, std::optional<QString> deviceId) override;

    QCoro::Task<std::optional<agent::AiEmployeeEntity>> getEmployee(QString employeeId) override;
    QCoro::Task<void> updateEmployee(agent::AiEmployeeEntity employee) override;
    QCoro::Task<agent::CachedAgentProxy *> getOrCreateAgentProxy(
        QString employeeId, std::optional<QString> deviceId, std::optional<agent::AiEmployeeEntity> employee) override;
    QCoro::Task<void> destroyAgentProxy(QString employeeId, std::optional<QString> targetDeviceId,
                                        bool keepLocalAgent) override;
};

// Opens when the test says so; a scripted agent method can wait on it.
class Gate final : public QObject
{
    Q_OBJECT
public:
    bool closed = false;
    void open()
    {
        // Cleared before the signal goes out, so a waiter that looks at closed again when it wakes
        // finds the gate open, and later calls are not held.
        closed = false;
        Q_EMIT opened();
    }
Q_SIGNALS:
    void opened();
};

// The other device's agent as its agent methods answer: each method returns
// its scripted result, the calls and their parameters are noted.
class ScriptedRemoteAgent
{
public:
    QStringList calls;
    QList<std::pair<QString, base::Json>> requests;
    std::map<QString, std::function<base::Json(const base::Json &)>> answers;
    std::map<QString, QString> failures; // method -> error text
    Gate gate;                           // holds agentGetState while closed

    int count(const QString &method) const { return int(calls.count(method)); }
    base::Json lastParams(const QString &method) const;
    agent::AgentProxy::InvokeFunction invoker();
};

// Behaves like the desktop while immediate is false and like the mobile app once it is true. The
// flag can be flipped on a living controller, so one test covers both ways of updating the view.
class TestChatController final : public ChatControllerBase
{
public:
    using ChatControllerBase::ChatControllerBase;
    bool immediate = false;
    int views = 0;
    QString perfLogTag() const override { return QStringLiteral("ChatPerf:Test"); }
    bool updatesViewImmediately() const override { return immediate; }
};

class RecordingNotifier final : public ChatNotifier
{
public:
    QStringList toasts;
    void showToast(const QString &text) override { toasts << text; }
};

// Employee emp-1 runs on dev-b; this device is dev-a and reaches it through a
// cached proxy over the scripted agent methods, on a fresh agent database.
class ChatControllerTest : public agent::test::AgentDbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<agent::CachedAgentProxy> makeRemoteProxy(const QString &deviceId);
    std::unique_ptr<TestChatController> makeController();
    // Stores messages as this device's copy of the remote session.
    void storeMessages(const QList<agent::AgentMessage> &messages);
    void settle(int ms = 30);
    bool waitFor(const std::function<bool()> &done, int ms = 10000);

    // Members are destroyed in reverse order: cached and remoteProxy go before events, remote and
    // device. The scripted agent thus outlives the proxies that call it, while the pointers in
    // device.proxies are stale by then.
    FakeChatDevice device;
    ScriptedRemoteAgent remote;
    agent::AgentEventSource events;
    std::shared_ptr<agent::AgentProxy> remoteProxy;
    std::unique_ptr<agent::CachedAgentProxy> cached;
    std::unique_ptr<ManualSyncTimers> timers;
    RecordingNotifier notifier;
};

} // namespace tavrio::test
