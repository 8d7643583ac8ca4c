/*
 * Supplies the surroundings for chat controller tests: a fake device service, a scripted remote
 * agent and a fixture that wires both to a real message store and a real cached proxy. The fake
 * device records selected calls as short strings, so tests can check what was asked for and in
 * which order. Requests to the remote agent go through invoker(), which logs them and then answers
 * from maps the test fills. SetUp places employee emp-1 on dev-b while the manager runs as dev-a,
 * so the controller has to go through the remote path.
 */
#include "app/tests/service/employee_chat/chat_controller_fixture.h"

#include "app/service/ai/permission_service.h"
#include "app/tests/support/timed_wait.h"

#include "agent/src/rpc/rpc_protocol.h"
#include "agent/src/service/message_store_service.h"

#include "base/console.h"
#include "base/error.h"
#include "base/next_signal.h"
#include "base/pending_work.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace tavrio::test {

using base::Json;

// The stubs from here down to deleteEmployee give empty or echoed answers and leave no entry in
// calls, so they don't disturb a test's expected call list.
QCoro::Task<QList<agent::AiEmployeeEntity>> FakeChatDevice::getEmployees(bool)
{
    co_return {};
}
QCoro::Task<agent::AiEmployeeEntity> FakeChatDevice::createEmployee(agent::AiEmployeeEntity e)
{
    co_return e;
}
QCoro::Task<QList<agent::AiEmployeeSessionEntity>> FakeChatDevice::getAllSessions()
{
    co_return {};
}
QCoro::Task<std::optional<agent::AiEmployeeSessionEntity>> FakeChatDevice::getSession(QString)
{
    co_return std::nullopt;
}
QCoro::Task<agent::AiEmployeeSessionEntity> FakeChatDevice::getOrCreateSession(QString id)
{
    co_return agent::AiEmployeeSessionEntity::create(0, id, 0);
}
QCoro::Task<void> FakeChatDevice::saveSession(agent::AiEmployeeSessionEntity)
{
    co_return;
}
QCoro::Task<QList<agent::SessionSummaryEntity>> FakeChatDevice::getAllSummaries()
{
    co_return {};
}
QCoro::Task<void> FakeChatDevice::syncEmployeesFromDevices()
{
    co_return;
}
QCoro::Task<void> FakeChatDevice::syncSessionsFromDevices()
{
    co_return;
}
QCoro::Task<void> FakeChatDevice::syncSessionSummariesFromDevices()
{
    co_return;
}
QCoro::Task<void> FakeChatDevice::deleteSession(QString)
{
    co_return;
}
QCoro::Task<void> FakeChatDevice::deleteEmployee(QString)
{
    co_return;
}
QCoro::Task<QList<agent::LanDeviceInfo>> FakeChatDevice::getOnlineDevices()
{
    // A set error wins over the device list, which lets a test fail the lookup without emptying
    // the list.
    if (onlineDevicesError)
        throw base::Error(*onlineDevicesError);
    co_return onlineDevices;
}

QCoro::Task<void> FakeChatDevice::broadcastEmployeeToAllDevices(QString employeeId)
{
    calls << QStringLiteral("broadcast:") + employeeId;
    co_return;
}

QCoro::Task<void> FakeChatDevice::syncEmployeeToDevice(QString employeeId, QString deviceId)
{
    // Logged before the throw, so a failed attempt is still visible in calls.
    calls << QStringLiteral("syncTo:") + deviceId;
    if (failSyncToDevice)
        throw base::Error(QStringLiteral("目标设备离线"));
    co_return;
}

QCoro::Task<void> FakeChatDevice::markAllMessagesAsRead(QString, std::optional<QString> deviceId)
{
    calls << QStringLiteral("markRead:") + deviceId.value_or(QString());
    co_return;
}

QCoro::Task<std::optional<agent::AiEmployeeEntity>> FakeChatDevice::getEmployee(QString employeeId)
{
    const auto it = employees.find(employeeId);
    // The caller gets a copy; changes to it reach the map through updateEmployee.
    co_return it == employees.end() ? std::nullopt : std::optional<agent::AiEmployeeEntity>(it->second);
}

QCoro::Task<void> FakeChatDevice::updateEmployee(agent::AiEmployeeEntity employee)
{
    // Logs the device rather than the employee, so moving emp-1 to dev-c shows as "update:dev-c".
    // The write below also adds an employee that wasn't there.
    calls << QStringLiteral("update:") + employee.currentDeviceId.value_or(QString());
    employees[employee.uuid] = employee;
    co_return;
}

QCoro::Task<agent::CachedAgentProxy *> FakeChatDevice::getOrCreateAgentProxy(QString, std::optional<QString> deviceId,
                                                                             std::optional<agent::AiEmployeeEntity>)
{
    // A missing device id is looked up under the empty string, and an unknown device gives null.
    // The returned pointer isn't owned by the caller or by this map; in the fixture, cached owns
    // it.
    calls << QStringLiteral("proxy:") + deviceId.value_or(QString());
    const auto it = proxies.find(deviceId.value_or(QString()));
    co_return it == proxies.end() ? nullptr : it->second;
}

QCoro::Task<void> FakeChatDevice::destroyAgentProxy(QString, std::optional<QString> targetDeviceId, bool keepLocalAgent)
{
    // "*" stands for a call without a target device. Destroying on dev-b while keeping the local
    // agent gives "destroy:dev-b:keep". Nothing is removed from proxies, so a later lookup still
    // finds the same proxy.
    calls << QStringLiteral("destroy:") + targetDeviceId.value_or(QStringLiteral("*"))
                 + (keepLocalAgent ? QStringLiteral(":keep") : QString());
    co_return;
}

Json ScriptedRemoteAgent::lastParams(const QString &method) const
{
    // Searches from the newest request back, so repeated calls of one method give the latest
    // parameters; a method that wasn't called gives a null Json.
    for (auto it = requests.crbegin(); it != requests.crend(); ++it)
        if (it->first == method)
            return it->second;
    return Json();
}

agent::AgentProxy::InvokeFunction ScriptedRemoteAgent::invoker()
{
    // The coroutine reads its captured pointer from this function object, so the object and the
    // agent must both outlive any request still waiting at the gate.
    return [this](QString method, Json params) -> QCoro::Task<Json> {
        calls << method;
        // Recorded before the gate and the failure check, so held and failing requests appear as
        // well.
        requests.append({method, params});
        // Holds back agentGetState alone, until the gate emits opened. Failures and answers are
        // looked up afterwards, so a test may change them while the request waits.
        if (method == QLatin1String("agentGetState") && gate.closed)
            co_await base::nextSignal(&gate, &Gate::opened);
        // A scripted failure takes precedence over a scripted answer for the same method.
        if (const auto f = failures.find(method); f != failures.end())
            throw base::Error(f->second);
        Json result = Json::object();
        if (const auto it = answers.find(method); it != answers.end())
            result = it->second(params);
        else if (method == QLatin1String("agentGetCallingToolIds"))
            result = Json{{"callingToolIds", Json::array()}};
        else if (method == QLatin1String("agentGetMessagesAfterSeq"))
            result = Json{{"messages", Json::array()}};
        // Answers supply just the inner result; the envelope is added here, so a script shouldn't
        // include it.
        co_return Json{{"success", true}, {"result", result}};
    };
}

void ChatControllerTest::SetUp()
{
    agent::test::AgentDbTest::SetUp();
    base::setConsoleSinkForTesting([](const QString &) {});
    agent::MessageStoreServiceImpl::resetForTesting();
    PermissionService::resetForTesting();
    initManager(QStringLiteral("dev-a"));
    // The timers keep a pointer to the fixture's clock, so a test controls time instead of waiting
    // for it.
    timers = std::make_unique<ManualSyncTimers>(&_clock);
    ChatNotifier::install(&notifier);
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-1");
    employee.name = QStringLiteral("小助");
    employee.currentDeviceId = QStringLiteral("dev-b");
    employee.deviceId = QStringLiteral("dev-b");
    device.employees[employee.uuid] = employee;
    // Initialised here, before the test body runs, so answers scripted in the body come too late
    // for this proxy's start. Use makeRemoteProxy again to test that phase.
    cached = makeRemoteProxy(QStringLiteral("dev-b"));
    device.proxies[QStringLiteral("dev-b")] = cached.get();
}

void ChatControllerTest::TearDown()
{
    // Skipped when a test has already given up the proxy.
    if (cached)
        base::test::wait(cached->dispose());
    // The proxy's detached writes (a sent message's status) resume in the
    // message store: they end before it is reset, however slow the machine.
    EXPECT_EQ(base::PendingWork::drain(std::chrono::seconds(60)), QStringList());
    settle(30);
    cached.reset();
    remoteProxy.reset();
    ChatNotifier::install(nullptr);
    // Controllers from makeController hold a raw pointer to these timers and must be gone by now.
    timers.reset();
    PermissionService::resetForTesting();
    agent::MessageStoreServiceImpl::resetForTesting();
    base::setConsoleSinkForTesting({});
    agent::test::AgentDbTest::TearDown();
}

std::unique_ptr<agent::CachedAgentProxy> ChatControllerTest::makeRemoteProxy(const QString &deviceId)
{
    // The member is replaced on each call, so it refers to the most recently made proxy.
    remoteProxy = std::shared_ptr<agent::AgentProxy>(
        agent::AgentProxy::remote(deviceId, QStringLiteral("emp-1"), &events, remote.invoker()).release());
    auto proxy = std::make_unique<agent::CachedAgentProxy>(
        deviceId, QStringLiteral("emp-1"), agent::MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a")),
        agent::CachedAgentProxy::SessionSummarySynced(), remoteProxy);
    base::test::wait(proxy->initialize());
    return proxy;
}

std::unique_ptr<TestChatController> ChatControllerTest::makeController()
{
    auto controller = std::make_unique<TestChatController>(QStringLiteral("emp-1"), QStringLiteral("s1"), &device,
                                                           timers.get());
    // Counts view updates for the test. The lambda holds a raw pointer, and the controller is also
    // the connection's context, so the connection ends with it and keeps nothing alive.
    QObject::connect(controller.get(), &ChatControllerBase::viewUpdated, controller.get(),
                     [c = controller.get()] { ++c->views; });
    return controller;
}

// Puts messages directly into dev-a's store, as if they had been synchronised from dev-b. The
// conversion goes through cached, so that proxy must still exist.
void ChatControllerTest::storeMessages(const QList<agent::AgentMessage> &messages)
{
    QList<agent::ChatMessage> rows;
    for (const agent::AgentMessage &m : messages) {
        agent::ChatMessage row = cached->_agentMessageToChatMessage(m);
        row.employeeId = QStringLiteral("emp-1");
        row.deviceId = QStringLiteral("dev-b");
        rows << row;
    }
    base::test::wait(agent::MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a"))
                         .addMessages(QStringLiteral("dev-b"), rows));
}

void ChatControllerTest::settle(int ms)
{
    // The clock starts before the 20 passes, so they count towards ms. They run even with ms 0,
    // giving chains of queued events a chance to finish.
    QDeadlineTimer deadline(ms);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool ChatControllerTest::waitFor(const std::function<bool()> &done, int ms)
{
    return waitUntil(done, ms);
}

} // namespace tavrio::test
