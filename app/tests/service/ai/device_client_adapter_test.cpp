#include "app/service/ai/device_client_adapter.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/support/reset_agents.h"
#include "app/utils/zolt_path_util.h"

#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/session_summary_store.h"

#include "base/console.h"
#include "base/error.h"
#include "base/pending_work.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;
using tavrio::test::resetAgents;

namespace {

bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class DeviceClientAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        ConfigServiceImpl::resetForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        resetAgents();
    }
    void TearDown() override
    {
        // Work the started device left running (its database jobs, the
        // proxies' detached writes) ends before the stores under it are reset.
        EXPECT_EQ(base::PendingWork::drain(std::chrono::seconds(60)), QStringList());
        resetAgents();
        ConfigServiceImpl::resetForTesting();
        base::setConsoleSinkForTesting({});
    }

    base::test::TempHome home;
};

TEST_F(DeviceClientAdapterTest, EachSpaceIsADeviceWithItsOwnStorageAndItsChangesReachTheListControllers)
{
    SpaceConfig own;
    own.uuid = "sp-own";
    own.storagePath = home.file("space");
    wait(SpaceConfigService::instance().addConfig(own));
    SpaceConfig bare;
    bare.uuid = "sp-bare";
    wait(SpaceConfigService::instance().addConfig(bare));
    wait(SpaceConfigService::instance().updateCurrentSpace("sp-own"));
    DeviceClientAdapter::install();
    AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
    ASSERT_EQ(client, &DeviceClientAdapter::forSpace("sp-own"));
    ASSERT_TRUE(waitFor([&] { return client->isInitialized(); }));
    EXPECT_EQ(client->deviceId(), QStringLiteral("sp-own"));
    EXPECT_TRUE(QDir(home.file("space/db")).exists());
    EXPECT_TRUE(QDir(home.file("space/skills/folder")).exists());
    EXPECT_FALSE(client->isLanClientEnabled());
    EXPECT_EQ(client->connectionState(), AIDeviceClient::ConnectionState::disconnected);
    // A space without a folder of its own keeps its agent data under the data root.
    DeviceClientAdapter &other = DeviceClientAdapter::forSpace("sp-bare");
    ASSERT_TRUE(waitFor([&] { return other.isInitialized(); }));
    EXPECT_TRUE(QDir(ZoltPathUtil::databaseDir() + "/agent/sp-bare/db").exists());
    EXPECT_FALSE(QDir("db").exists());

    std::vector<agent::EmployeeChangeEvent> changes;
    QObject scope;
    QObject::connect(client, &AIDeviceClient::employeeChanged, &scope,
                     [&changes](const agent::EmployeeChangeEvent &e) { changes.push_back(e); });
    agent::AiEmployeeEntity employee;
    employee.uuid = "emp-1";
    employee.name = "助手";
    wait(client->createEmployee(employee));
    ASSERT_TRUE(waitFor([&] { return !changes.empty(); }));
    EXPECT_EQ(changes[0].employeeId, QStringLiteral("emp-1"));
    ASSERT_EQ(wait(client->getEmployees(false)).size(), 1);
    EXPECT_TRUE(wait(other.getEmployees(true)).isEmpty());

    // Summaries of every device, newest last message first.
    agent::SessionSummaryStore summaries(agent::DatabaseManager::getInstance("sp-own"));
    for (const auto &[device, time] : {std::pair{"dev-x", 1000}, std::pair{"dev-y", 3000}, std::pair{"sp-own", 2000}}) {
        agent::SessionSummaryEntity s;
        s.employeeId = "emp-1";
        s.deviceId = device;
        s.lastMsgId = QStringLiteral("m-") + device;
        s.lastMsgTime = time;
        s.updateTime = time;
        wait(summaries.upsertFromRemote(s));
    }
    const auto listed = wait(client->getAllSummaries());
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0].deviceId, QStringLiteral("dev-y"));
    EXPECT_EQ(listed[2].deviceId, QStringLiteral("dev-x"));

    // Without the device's data sync, pulls do nothing and a deletion stays on this device.
    wait(client->syncEmployeesFromDevices());
    wait(client->deleteEmployee("emp-1"));
    EXPECT_TRUE(wait(client->getEmployees(false)).isEmpty());
}

TEST_F(DeviceClientAdapterTest, CallsMadeWhileTheDeviceStartsWaitForItAndTheListsHearWhenItIsUp)
{
    SpaceConfig space;
    space.uuid = "sp-early";
    space.storagePath = home.file("early");
    wait(SpaceConfigService::instance().addConfig(space));
    wait(SpaceConfigService::instance().updateCurrentSpace("sp-early"));
    DeviceClientAdapter &client = DeviceClientAdapter::forSpace("sp-early");
    // Starting reads the space's configuration first: a page opened at once asks before the database is open.
    ASSERT_FALSE(client.isInitialized());
    int announced = 0;
    QObject scope;
    QObject::connect(&client, &AIDeviceClient::initialized, &scope, [&announced] { ++announced; });
    agent::AiEmployeeEntity employee;
    employee.uuid = "emp-early";
    employee.name = "早到的员工";
    EXPECT_EQ(wait(client.createEmployee(employee)).uuid, QStringLiteral("emp-early"));
    EXPECT_TRUE(client.isInitialized());
    EXPECT_EQ(announced, 1);
    ASSERT_EQ(wait(client.getEmployees(false)).size(), 1);
    EXPECT_TRUE(wait(client.getAllSessions()).isEmpty());
}

// The wait for the device re-checks in slices, on the adapter's "initialized".
// An announcement already queued when a slice ended (its time-out, or another
// announcement, came first in the same pass) reached a wait that was gone and
// resumed a freed frame: the app crashed when an employee was made right
// after start-up. Run under memcheck too (app_device_wait_memcheck).
TEST_F(DeviceClientAdapterTest, AnAnnouncementQueuedAfterTheWaitEndedReachesNothingOfIt)
{
    SpaceConfig space;
    space.uuid = "sp-late";
    space.storagePath = home.file("late");
    wait(SpaceConfigService::instance().addConfig(space));
    // Not started: the call waits until the test starts it.
    DeviceClientAdapter adapter(QStringLiteral("sp-late"));
    struct Outcome
    {
        bool done = false;
        std::optional<QString> error;
        qsizetype employees = -1;
    } outcome;
    const auto call = [](DeviceClientAdapter *client, Outcome *out) -> QCoro::Task<void> {
        try {
            out->employees = (co_await client->getEmployees(false)).size();
        } catch (const std::exception &e) {
            out->error = base::errorMessage(e);
        }
        out->done = true;
    };
    call(&adapter, &outcome);
    ASSERT_FALSE(outcome.done);
    // Two announcements in one pass while the device is still down: the first
    // ends the slice, the second is delivered after that wait has ended.
    Q_EMIT adapter.initialized();
    Q_EMIT adapter.initialized();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(outcome.done);
    EXPECT_FALSE(adapter.isInitialized());

    wait(adapter.initialize());
    ASSERT_TRUE(waitFor([&] { return outcome.done; }));
    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_EQ(outcome.employees, 0);
}

} // namespace
