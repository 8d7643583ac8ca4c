/*
 * Builds and takes down the scripted world of the popup tests: a widget asks the device client,
 * gets the cached proxy, and that proxy's remote side ends in the invoker, which answers from the
 * maps a test has filled.
 */
#include "app/tests/widgets/ai/work_popups/work_popups_fixture.h"

#include "app/tests/support/timed_wait.h"

#include "agent/src/service/message_store_service.h"

#include "base/console.h"
#include "base/error.h"
#include "base/next_signal.h"

namespace tavrio::test {

using base::Json;

agent::AgentProxy::InvokeFunction ScriptedWorkAgent::invoker()
{
    // Both parameters are taken by value because the coroutine may be suspended at the gate after
    // the caller's arguments are gone. The call is recorded before the wait, so count() includes
    // calls still held there. Failures are looked up after it and win over answers.
    return [this](QString method, Json params) -> QCoro::Task<Json> {
        calls << method;
        if (method == gatedMethod && gate.closed)
            co_await base::nextSignal(&gate, &WorkGate::opened);
        if (const auto f = failures.find(method); f != failures.end())
            throw base::Error(f->second);
        Json result = Json::object();
        if (const auto it = answers.find(method); it != answers.end())
            result = it->second(params);
        co_return Json{{"success", true}, {"result", result}};
    };
}

void WorkPopupsTest::SetUp()
{
    agent::test::AgentDbTest::SetUp();
    base::setConsoleSinkForTesting([](const QString &) {});
    agent::MessageStoreServiceImpl::resetForTesting();
    initManager(QStringLiteral("dev-a"));
    timers = std::make_unique<ManualSyncTimers>(&_clock);
    SyncTimers::setCurrentForTesting(timers.get());
    remoteProxy = std::shared_ptr<agent::AgentProxy>(
        agent::AgentProxy::remote(QStringLiteral("dev-b"), QStringLiteral("emp-1"), &events, agent.invoker())
            .release());
    cached = std::make_unique<agent::CachedAgentProxy>(
        QStringLiteral("dev-b"), QStringLiteral("emp-1"),
        agent::MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a")),
        agent::CachedAgentProxy::SessionSummarySynced(), remoteProxy);
    device.proxy = cached.get();
    AIDeviceClient::setFactory([this](const QString &) { return &device; });
    answerOperations(Json::array());
}

void WorkPopupsTest::TearDown()
{
    // Order matters: the factory goes first so that no new caller gets the device, then the gate
    // opens to release a held call, and the never-true wait gives it 20 ms to finish while the
    // proxies still exist.
    AIDeviceClient::setFactory({});
    agent.gate.open();
    waitUntil([] { return false; }, 20);
    cached.reset();
    remoteProxy.reset();
    SyncTimers::setCurrentForTesting(nullptr);
    timers.reset();
    agent::MessageStoreServiceImpl::resetForTesting();
    base::setConsoleSinkForTesting({});
    agent::test::AgentDbTest::TearDown();
}

void WorkPopupsTest::emitEvent(agent::AgentEventType type, const QString &employeeId, Json data)
{
    agent::AgentEvent event;
    event.type = type;
    event.employeeId = employeeId;
    event.data = std::move(data);
    Q_EMIT device.agentEvent(event);
}

void WorkPopupsTest::answerOperations(Json operations)
{
    agent.answers[QStringLiteral("agentGetFileOperations")] = [operations](const Json &) {
        return Json{{"operations", operations}};
    };
}

} // namespace tavrio::test
