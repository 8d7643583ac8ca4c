#pragma once

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/service/ai/employee_skill_client.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/reset_agents.h"

#include "agent/src/agent/notification/agent_notification_hub.h"

#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace tavrio::test {

// The condition is tested before the first pass, so one that already holds returns at once, and
// again after the deadline, so a change made by the last pass still counts. Events run on the
// calling thread, which lets coroutines and timers advance. A condition that is never true turns
// the call into a pause of `ms`.
inline bool waitUntil(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    // Without a wait flag, processEvents returns as soon as no event is pending, so the loop spins
    // instead of sleeping; 20 ms only bounds a pass that is kept busy.
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A device client that knows no employee and keeps the records stored in it,
// or fails every store with `failure` when set.
class ScriptedDevice final : public AIDeviceClient, public EmployeeSkillClient
{
public:
    // Registers only the skill half. The AIDeviceClient half must be installed by the test through
    // setFactory. The destructor clears the slot without looking at who holds it, so the lifetimes
    // of two such objects must not overlap.
    ScriptedDevice() { EmployeeSkillClient::setForTesting(this); }
    ~ScriptedDevice() override { EmployeeSkillClient::setForTesting(nullptr); }

    // Failing is the default, so a test that wants working stores must reset this first. It
    // governs updateEmployee, createSkill, setSkillEnabled and deleteSkill; updateSkill and
    // createEmployee ignore it.
    std::optional<QString> failure = QStringLiteral("磁盘已满");
    QList<agent::AiEmployeeEntity> updated;
    QList<agent::AiEmployeeSkillEntity> skills;
    agent::AgentNotificationHub hub;

    bool isInitialized() const override { return true; }
    ConnectionState connectionState() const override { return ConnectionState::disconnected; }
    QString deviceId() const override { return QStringLiteral("dev-fail"); }
    bool isLanClientEnabled() const override { return false; }
    std::optional<bool> isEmployeeOnline(const QString &) const override { return false; }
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
        co_return nullptr;
    }
    QCoro::Task<void> updateEmployee(agent::AiEmployeeEntity employee) override
    {
        // Thrown inside a coroutine, so the exception is kept in the task and reaches the caller
        // when the task is awaited.
        if (failure)
            throw std::runtime_error(failure->toStdString());
        updated.append(employee);
        co_return;
    }
    QCoro::Task<QList<agent::AiEmployeeSkillEntity>> getSkills(QString) override
    {
        // The employee id is ignored: records of all employees and types come back, and any
        // filtering is the caller's work.
        QList<agent::AiEmployeeSkillEntity> copy = skills;
        co_return copy;
    }
    QCoro::Task<agent::AiEmployeeSkillEntity> createSkill(agent::AiEmployeeSkillEntity skill) override
    {
        if (failure)
            throw std::runtime_error(failure->toStdString());
        skills.append(skill);
        co_return skill;
    }
    QCoro::Task<void> updateSkill(agent::AiEmployeeSkillEntity skill) override
    {
        // An unknown uuid changes nothing and raises no error.
        for (agent::AiEmployeeSkillEntity &s : skills)
            if (s.uuid == skill.uuid)
                s = skill;
        co_return;
    }
    QCoro::Task<void> setSkillEnabled(QString, bool) override
    {
        // Success leaves the record's `enabled` as it was, so a test of the stored state needs the
        // real client.
        if (failure)
            throw std::runtime_error(failure->toStdString());
        co_return;
    }
    QCoro::Task<void> deleteSkill(QString uuid) override
    {
        if (failure)
            throw std::runtime_error(failure->toStdString());
        skills.removeIf([&uuid](const agent::AiEmployeeSkillEntity &s) { return s.uuid == uuid; });
        co_return;
    }
    QCoro::Task<void> broadcastSkillToAllDevices(QString) override { co_return; }
};

// A real device client of a temporary space, with its agent database.
class EmployeeTabDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        ConfigServiceImpl::resetForTesting();
        base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
        resetAgents();
        SpaceConfig space;
        // This id must match the one passed to updateCurrentSpace below.
        space.uuid = QStringLiteral("sp-emp");
        space.storagePath = home.file("space");
        base::test::wait(SpaceConfigService::instance().addConfig(space));
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("sp-emp")));
        DeviceClientAdapter::install();
        // Comes after the space switch and the adapter's install, because it asks for the client
        // of the current space.
        device = AIDeviceClient::forCurrentSpace();
        ASSERT_TRUE(device);
        // Initialization goes on in the event loop, so it has to be pumped here. A failed ASSERT
        // in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(waitUntil([this] { return device->isInitialized(); }));
    }
    void TearDown() override
    {
        AIDeviceClient::setFactory({});
        resetAgents();
        // The space switch started work on the app's database; it must end
        // before the home goes, or it makes the home again.
        resetAppSingletonsForTesting();
        ConfigServiceImpl::resetForTesting();
        base::setConsoleSinkForTesting({});
    }

    // The uuid is fixed, so stored() finds this employee by its default argument. Without an
    // argument the permission config stays unset.
    agent::AiEmployeeEntity createEmployee(const std::optional<QString> &permissionConfig = std::nullopt)
    {
        agent::AiEmployeeEntity employee;
        employee.uuid = QStringLiteral("emp-1");
        employee.name = QStringLiteral("助手");
        employee.permissionConfig = permissionConfig;
        return base::test::wait(device->createEmployee(employee));
    }

    agent::AiEmployeeEntity stored(const QString &id = QStringLiteral("emp-1"))
    {
        const auto record = base::test::wait(device->getEmployee(id));
        EXPECT_TRUE(record);
        // EXPECT does not end the function, so an absent record is reported above and a blank
        // entity is returned in place of reading an empty optional.
        return record.value_or(agent::AiEmployeeEntity{});
    }

    base::test::TempHome home;
    // Borrowed from forCurrentSpace; the fixture never deletes it.
    AIDeviceClient *device = nullptr;
};

} // namespace tavrio::test
