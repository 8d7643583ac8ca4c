/*
 * Declares the fixture that lets work popup widgets run without a real device or network. The
 * fixture's device client hands out one cached proxy, whose remote side is a scripted agent; tests
 * set answers, failures or a gated method on that agent, emit events through the device, and then
 * look at the widget and the recorded calls. SetUp wires these parts together with raw pointers,
 * so the fixture owns them all for the length of a test.
 */
#pragma once

#include "app/service/ai/ai_device_client.h"
#include "app/service/sync/sync_timers.h"

#include "agent/src/agent/client/agent_event_source.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/notification/agent_notification_hub.h"
#include "agent/tests/agent_test_support.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace tavrio::test {

// Opens when the test says so; a scripted agent method waits on it while closed.
class WorkGate final : public QObject
{
    Q_OBJECT
public:
    bool closed = false;
    // Opening an open gate does nothing: a second signal would resume a waiter twice.
    void open()
    {
        if (!closed)
            return;
        // The flag is cleared before the signal because waiters may resume inside the emit; a call
        // they make to the gated method then passes straight through.
        closed = false;
        Q_EMIT opened();
    }
Q_SIGNALS:
    void opened();
};

// The current space's device client: one employee's cached proxy, nothing else.
class WorkPopupDevice final : public AIDeviceClient
{
public:
    // Not owned. SetUp points it at the fixture's `cached`, which must exist for as long as
    // widgets can reach this device.
    agent::CachedAgentProxy *proxy = nullptr;
    agent::AgentNotificationHub hub;

    bool isInitialized() const override { return true; }
    ConnectionState connectionState() const override { return ConnectionState::connected; }
    QString deviceId() const override { return QStringLiteral("dev-a"); }
    bool isLanClientEnabled() const override { return false; }
    std::optional<bool> isEmployeeOnline(const QString &) const override { return true; }
    agent::AgentNotificationHub *notificationHub() override { return &hub; }
    QCoro::Task<QList<agent::AiEmployeeEntity>> getEmployees(bool) override { co_return {}; }
    QCoro::Task<agent::AiEmployeeEntity> createEmployee(agent::AiEmployeeEntity e) override { co_return e; }
    QCoro::Task<QList<agent::AiEmployeeSessionEntity>> getAllSessions() override { co_return {}; }
    QCoro::Task<std::optional<agent::AiEmployeeSessionEntity>> getSession(QString) override { co_return {}; }
    QCoro::Task<agent::AiEmployeeSessionEntity> getOrCreateSession(QString id) override
    {
        co_return agent::AiEmployeeSessionEntity::create(0, id, 0);
    }
    QCoro::Task<void> saveSession(agent::AiEmployeeSessionEntity) override { co_return; }
    QCoro::Task<QList<agent::SessionSummaryEntity>> getAllSummaries() override { co_return {}; }
    QCoro::Task<void> syncEmployeesFromDevices() override { co_return; }
    QCoro::Task<void> syncSessionsFromDevices() override { co_return; }
    QCoro::Task<void> syncSessionSummariesFromDevices() override { co_return; }
    QCoro::Task<void> deleteSession(QString) override { co_return; }
    QCoro::Task<void> deleteEmployee(QString) override { co_return; }
    QCoro::Task<void> broadcastEmployeeToAllDevices(QString) override { co_return; }
    QCoro::Task<void> syncEmployeeToDevice(QString, QString) override { co_return; }
    QCoro::Task<QList<agent::LanDeviceInfo>> getOnlineDevices() override { co_return {}; }
    QCoro::Task<void> markAllMessagesAsRead(QString, std::optional<QString>) override { co_return; }
    QCoro::Task<agent::CachedAgentProxy *> getOrCreateAgentProxy(QString, std::optional<QString>,
                                                                 std::optional<agent::AiEmployeeEntity>) override
    {
        // The employee id is ignored, so a widget for another employee would get emp-1's proxy
        // too. Tests tell employees apart by the id inside the event.
        co_return proxy;
    }
};

// Employee emp-1's agent on another device, answering its agent methods from
// scripted results; calls are counted, one method may wait at the gate.
class ScriptedWorkAgent
{
public:
    std::map<QString, std::function<base::Json(const base::Json &)>> answers;
    // Maps a method name to the message of the base::Error it throws. An entry here hides the
    // method's answer until it is erased, so a test can make a method fail and recover without
    // scripting it again.
    std::map<QString, QString> failures;
    QStringList calls;
    WorkGate gate;
    QString gatedMethod;

    int count(const QString &method) const { return int(calls.count(method)); }
    agent::AgentProxy::InvokeFunction invoker();
};

class WorkPopupsTest : public agent::test::AgentDbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An agent event of `employeeId`.
    void emitEvent(agent::AgentEventType type, const QString &employeeId, base::Json data = base::Json::object());
    // Operations as the agent's file-operation records answer them.
    void answerOperations(base::Json operations);

    WorkPopupDevice device;
    // Shares its name with the namespace. `agent::` still finds the namespace, since lookup before
    // `::` skips variables, while `agent.` means this member.
    ScriptedWorkAgent agent;
    agent::AgentEventSource events;
    // Its invoker holds a pointer to `agent`, and it was given the address of `events`. Both are
    // declared above it and so are destroyed after it.
    std::shared_ptr<agent::AgentProxy> remoteProxy;
    std::unique_ptr<agent::CachedAgentProxy> cached;
    std::unique_ptr<ManualSyncTimers> timers;
};

} // namespace tavrio::test
