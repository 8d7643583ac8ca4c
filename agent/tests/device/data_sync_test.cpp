/*
 * Runs two whole devices, dev-a and dev-b, in one process against a real loopback host and checks
 * how employees, sessions, skills, projects and files pass between them. Each Device bundles the
 * parts that serve, link and synchronise one device, while the stored data sits in per-device
 * managers with a database each. A test usually stores records through those managers, links both
 * devices, then pulls, pushes or downloads and reads the other side's database or folder. Much of
 * the work ends on later turns of the event loop, so results are often polled for and absences
 * checked after a settling pause.
 */
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/device_file_transfer.h"
#include "agent/src/device/impl/device_message_handler.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/employee_online_tracker.h"
#include "agent/src/device/impl/lan_binary_channel.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/project_manager.h"
#include "agent/src/service/session_manager.h"
#include "agent/src/service/skill_manager.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>

namespace agent {
namespace {

using base::Json;

// One device of the space with its served methods, link, file transfer and data sync.
struct Device
{
    // Members are built in the order they are declared, not in the order of this list. The
    // registry, which the list does not name, therefore exists before the tracker that takes it,
    // and the connection before the file transfer.
    Device(const QString &id, const QString &skills)
        : services(DeviceServices::of(id)), agents(services), handler(services, agents, skills),
          connection(id, handler), tracker(services, registry), transfer(connection, skills), sync(services),
          messages(services)
    {
        // The parts refer to each other in circles, so what could not be passed to a constructor
        // is wired here, once all of them exist.
        connection.setOnlineTracker(&tracker);
        messages.bind({nullptr, &connection, &connection, nullptr, &agents, &registry, &tracker});
        // This sink and the event sink below capture this, so a Device must stay at one address
        // for its whole life. The tests keep it behind a unique_ptr.
        connection.setMessageSink([this](const LanMessage &m) { messages.handleMessage(m); });
        registry.bind(id, &connection);
        registry.updateConfig(QStringLiteral("设备 ") + id, QStringLiteral("t"));
        connection.setRegistry(&registry);
        sync.setConnectionManager(&connection);
        sync.setRegistry(&registry);
        sync.setFileTransfer(&transfer);
        sync.setAgentManager(&agents);
        // Reports are kept in order of arrival, which lets a test check which kind of change was
        // reported first.
        sync.setEventSink([this](const DataSyncEvent &event) { events.push_back(event); });
        // The handler needs the sync as well, because a served request can itself cause a
        // broadcast to the other devices.
        handler.setDataSync(&sync);
        QDir().mkpath(skills);
    }
    // May be called again after a disconnect. The channel is built on the client that connect
    // produced, so it comes second, and every new link gets a new channel, which the handler must
    // be told of.
    void linkUp()
    {
        base::test::wait(connection.connect());
        channel = std::make_unique<LanBinaryChannel>(*connection.lanClient());
        handler.setBinaryChannel(channel.get());
    }
    DeviceServices services;
    DeviceAgentManager agents;
    DeviceRpcHandler handler;
    DeviceRegistry registry;
    DeviceConnectionManager connection;
    EmployeeOnlineTracker tracker;
    DeviceFileTransfer transfer;
    DataSyncManager sync;
    DeviceMessageHandler messages;
    // Null until linkUp. Declared after the connection, so it is destroyed before the connection
    // whose client it uses.
    std::unique_ptr<LanBinaryChannel> channel;
    std::vector<DataSyncEvent> events;
};

// Creates the parent folders as needed. The ASSERT only leaves this helper: after a failed open
// the test is marked failed but its body runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A missing or unreadable file gives empty bytes, the same as an empty file. Absence is therefore
// checked with QFileInfo::exists, and contents are compared with bytes that are not empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test two unlinked devices, a running host and empty databases. Linking is left to the
// test, since some check what happens before it or choose when it comes.
class DataSyncTest : public test::LanLoopbackTest
{
protected:
    void SetUp() override
    {
        test::LanLoopbackTest::SetUp();
        resetManagers();
        // The managers are found by device id, so two devices can share the process as long as
        // each id has a database folder of its own.
        for (const char *device : {"dev-a", "dev-b"}) {
            const QString dbFolder = _home->file(QStringLiteral("db-") + QLatin1String(device));
            QDir().mkpath(dbFolder);
            base::test::wait(DatabaseManager::getInstance(QLatin1String(device)).initialize(dbFolder));
        }
        // The host has to be up before the loop below, which asks it for the port it listens on.
        startHost(hostSettings());
        a = std::make_unique<Device>(QStringLiteral("dev-a"), _home->file(QStringLiteral("skills-a")));
        b = std::make_unique<Device>(QStringLiteral("dev-b"), _home->file(QStringLiteral("skills-b")));
        for (Device *d : {a.get(), b.get()}) {
            d->connection.updateConfig(QStringLiteral("127.0.0.1"), host().hostPort(), QStringLiteral("t"));
            d->connection.setClientSettings(clientSettings());
        }
    }

    void TearDown() override
    {
        // Either pointer may be null when SetUp stopped early. Links are closed and agents
        // disposed while every part of the devices still exists.
        for (Device *d : {a.get(), b.get()}) {
            if (!d)
                continue;
            base::test::wait(d->connection.disconnect());
            base::test::wait(d->agents.disposeAll());
        }
        // Lets turns already queued by the disconnect run against living devices. The second pause
        // does the same for what their destruction leaves behind, before the managers and
        // databases go.
        test::settle(30);
        a.reset();
        b.reset();
        test::settle(20);
        resetManagers();
        test::LanLoopbackTest::TearDown();
    }

    // The database managers go last, since the services reset before them store their data there.
    static void resetManagers()
    {
        SessionManagerImpl::resetForTesting();
        EmployeeManagerImpl::resetForTesting();
        SkillManagerImpl::resetForTesting();
        GlobalSkillManagerImpl::resetForTesting();
        ProjectManagerImpl::resetForTesting();
        MessageStoreServiceImpl::resetForTesting();
        DatabaseManager::resetForTesting();
    }

    // A finished connect tells only what the device knows. The wait is for the host to list both,
    // as a request to the other device needs the host to find it.
    void bothOnline()
    {
        b->linkUp();
        a->linkUp();
        ASSERT_TRUE(test::waitUntil(
            [&] { return registered(QStringLiteral("dev-a")) && registered(QStringLiteral("dev-b")); }));
    }

    // The record belongs to dev-b unless the test changes it. For a deleted one the time of
    // deletion equals updateTime, so employee(id, 200, 1) is a deletion made at 200.
    static AiEmployeeEntity employee(const QString &id, qint64 updateTime, int deleted = 0)
    {
        AiEmployeeEntity record;
        record.uuid = id;
        record.name = QStringLiteral("助手 ") + id;
        record.deviceId = QStringLiteral("dev-b");
        record.currentDeviceId = QStringLiteral("dev-b");
        record.createTime = 100;
        record.updateTime = updateTime;
        record.deleted = deleted;
        if (deleted)
            record.deletedTime = updateTime;
        return record;
    }

    // The update time is passed in, so a test can decide which device holds the newer session of
    // an employee.
    static void storeSession(const QString &device, const QString &employeeId, qint64 updateTime, const QString &title)
    {
        AiEmployeeSessionEntity session = AiEmployeeSessionEntity::create(100, employeeId, updateTime);
        session.title = title;
        base::test::wait(SessionManagerImpl::getInstance(device).save(session));
    }

    static std::optional<AiEmployeeSessionEntity> sessionOf(const QString &device, const QString &employeeId)
    {
        return base::test::wait(SessionManagerImpl::getInstance(device).getSession(employeeId));
    }

    // A file dev-b serves from its shared folder, as a file message announces it.
    FileMetaMessage sharedByB(const QString &name, const QByteArray &bytes)
    {
        // Adding the folder to the roots is what lets dev-b serve from it; a path outside the
        // roots is refused, as other tests here check.
        const QString shared = _home->file(QStringLiteral("shared-b"));
        b->handler.fileRoots().addFolder(shared);
        writeFile(shared + u'/' + name, bytes);
        FileMetaMessage meta;
        meta.fileId = QStringLiteral("f-") + name;
        meta.fileName = name;
        meta.fileSize = bytes.size();
        meta.filePath = shared + u'/' + name;
        meta.fromDeviceId = QStringLiteral("dev-b");
        // The digest is taken from the bytes that were written, as lower-case hex, so a complete
        // download will match it.
        meta.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        return meta;
    }

    std::unique_ptr<Device> a;
    std::unique_ptr<Device> b;
};

// Sets up the cases a merge has to tell apart: a record only dev-b has, a deleted one, one equal
// on both sides, and sessions that are newer on one side or the other.
TEST_F(DataSyncTest, APullMergesTheOtherDevicesEmployeesAndSessionsAndReportsWhatChanged)
{
    auto &bEmployees = EmployeeManagerImpl::getInstance(QStringLiteral("dev-b"));
    base::test::wait(bEmployees.saveEmployee(employee(QStringLiteral("emp-new"), 200)));
    base::test::wait(bEmployees.saveEmployee(employee(QStringLiteral("emp-gone"), 200, 1)));
    base::test::wait(bEmployees.saveEmployee(employee(QStringLiteral("emp-same"), 200)));
    base::test::wait(EmployeeManagerImpl::getInstance(QStringLiteral("dev-a"))
                         .saveEmployee(employee(QStringLiteral("emp-same"), 200)));
    // The later updateTime wins. For emp-new dev-b's 300 beats dev-a's 120 and its title is taken
    // over; for emp-old dev-b's 150 loses to dev-a's 250 and nothing changes. That is why only
    // emp-new is reported.
    storeSession(QStringLiteral("dev-b"), QStringLiteral("emp-new"), 300, QStringLiteral("B 的新会话"));
    storeSession(QStringLiteral("dev-b"), QStringLiteral("emp-old"), 150, QStringLiteral("B 的旧会话"));
    storeSession(QStringLiteral("dev-a"), QStringLiteral("emp-old"), 250, QStringLiteral("A 的会话"));
    storeSession(QStringLiteral("dev-a"), QStringLiteral("emp-new"), 120, QStringLiteral("A 的过期会话"));
    // Archived on dev-b and unknown on dev-a. The pull must not bring it over, although its time
    // of 400 is the latest of all.
    AiEmployeeSessionEntity archived = AiEmployeeSessionEntity::create(100, QStringLiteral("emp-arch"), 400);
    archived.isArchived = 1;
    base::test::wait(SessionManagerImpl::getInstance(QStringLiteral("dev-b")).save(archived));

    // Unlinked, nothing is asked and nothing is reported.
    base::test::wait(a->sync.syncAllFromDevices());
    EXPECT_TRUE(a->events.empty());
    EXPECT_FALSE(base::test::wait(a->sync.syncEmployeeToDevice(QStringLiteral("emp-same"), QStringLiteral("dev-b"))));
    EXPECT_FALSE(base::test::wait(a->sync.syncEmployeeFromDevice(QStringLiteral("emp-new"))).has_value());

    ProjectEntity project;
    project.uuid = QStringLiteral("p1");
    project.title = QStringLiteral("项目");
    base::test::wait(ProjectManagerImpl::getInstance(QStringLiteral("dev-b")).createProject(project));
    TodoTopicEntity topic;
    topic.id = QStringLiteral("t1");
    topic.employeeId = QStringLiteral("emp-own");
    topic.title = QStringLiteral("待办");
    // Belongs to dev-a, unlike the other employees here. The topic is stored under this id in
    // dev-b's database, so it can reach dev-a only by being asked for.
    AiEmployeeEntity own = employee(QStringLiteral("emp-own"), 100);
    own.deviceId = QStringLiteral("dev-a");
    base::test::wait(EmployeeManagerImpl::getInstance(QStringLiteral("dev-a")).saveEmployee(own));
    base::test::wait(TodoStore(DatabaseManager::getInstance(QStringLiteral("dev-b"))).saveTopic(topic));

    // The connections of this fixture are given no data sync of their own, so the pull below is
    // the one the test asks for and not one begun by connecting.
    bothOnline();
    base::test::wait(a->sync.syncAllFromDevices());
    // Employees and sessions are reported first, the projects once their pull is done.
    ASSERT_TRUE(test::waitUntil([&] { return a->events.size() >= 2; }));
    // emp-same has the time 200 on both devices and so is no change. emp-gone is deleted on dev-b
    // and never known here, so it is not reported either.
    EXPECT_EQ(a->events.front().employeeIds, QSet<QString>{QStringLiteral("emp-new")});
    EXPECT_EQ(a->events.front().sessionIds, QSet<QString>{QStringLiteral("emp-new")});
    EXPECT_TRUE(a->events.front().projectIds.isEmpty());
    EXPECT_EQ(a->events[1].projectIds, QSet<QString>{QStringLiteral("p1")});
    EXPECT_TRUE(
        base::test::wait(ProjectManagerImpl::getInstance(QStringLiteral("dev-a")).getProject(QStringLiteral("p1")))
            .has_value());
    // Todos are asked for this device's own employees.
    ASSERT_TRUE(test::waitUntil([&] {
        return base::test::wait(TodoStore(DatabaseManager::getInstance(QStringLiteral("dev-a")))
                                    .findAllTopics(QStringLiteral("emp-own")))
                   .size()
               == 1;
    }));
    auto &aEmployees = EmployeeManagerImpl::getInstance(QStringLiteral("dev-a"));
    EXPECT_TRUE(base::test::wait(aEmployees.getEmployee(QStringLiteral("emp-new"))).has_value());
    // A deleted employee not known here is not taken up by the pull.
    EXPECT_FALSE(base::test::wait(aEmployees.getEmployeeIncludingDeleted(QStringLiteral("emp-gone"))).has_value());
    // Both titles together show that the merge went by time and not by which side sent the record.
    EXPECT_EQ(sessionOf(QStringLiteral("dev-a"), QStringLiteral("emp-new"))->title, QStringLiteral("B 的新会话"));
    EXPECT_EQ(sessionOf(QStringLiteral("dev-a"), QStringLiteral("emp-old"))->title, QStringLiteral("A 的会话"));
    EXPECT_FALSE(sessionOf(QStringLiteral("dev-a"), QStringLiteral("emp-arch")).has_value());

    // A second run finds nothing new and reports nothing.
    const std::size_t before = a->events.size();
    base::test::wait(a->sync.syncAllFromDevices());
    test::settle(50);
    EXPECT_EQ(a->events.size(), before);
}

// Follows records in both directions: a session deletion, an employee pushed to one device, an
// edit broadcast to all, a single employee fetched back, and at last an employee deletion.
TEST_F(DataSyncTest, DeletesAndPushesReachTheOtherDevice)
{
    bothOnline();
    storeSession(QStringLiteral("dev-a"), QStringLiteral("emp-1"), 100, QStringLiteral("会话"));
    storeSession(QStringLiteral("dev-b"), QStringLiteral("emp-1"), 100, QStringLiteral("会话"));
    base::test::wait(a->sync.deleteSessionWithSync(QStringLiteral("emp-1")));
    // A deleted session keeps its row and getSession still returns it, so the mark is read from
    // the row. The value_or avoids dereferencing an empty optional when there is none.
    EXPECT_EQ(sessionOf(QStringLiteral("dev-a"), QStringLiteral("emp-1")).value_or(AiEmployeeSessionEntity()).deleted,
              1);
    // The deletion is pushed after the call has returned, so dev-b's copy is polled for, while
    // dev-a's own could be checked at once.
    ASSERT_TRUE(test::waitUntil([&] {
        const auto session = sessionOf(QStringLiteral("dev-b"), QStringLiteral("emp-1"));
        return session && session->deleted == 1;
    }));

    auto &aEmployees = EmployeeManagerImpl::getInstance(QStringLiteral("dev-a"));
    auto &bEmployees = EmployeeManagerImpl::getInstance(QStringLiteral("dev-b"));
    AiEmployeeEntity record = employee(QStringLiteral("emp-2"), 100);
    base::test::wait(aEmployees.saveEmployee(record));
    EXPECT_TRUE(base::test::wait(a->sync.syncEmployeeToDevice(QStringLiteral("emp-2"), QStringLiteral("dev-b"))));
    // The target is the calling device itself. There is nobody to send to and the answer is false,
    // as it is when the device is not linked.
    EXPECT_FALSE(base::test::wait(a->sync.syncEmployeeToDevice(QStringLiteral("emp-2"), QStringLiteral("dev-a"))));
    ASSERT_TRUE(base::test::wait(bEmployees.getEmployee(QStringLiteral("emp-2"))).has_value());

    record.name = QStringLiteral("改名");
    // The later check reads the expected time from dev-a's row and does not take it to be 500, so
    // it holds whatever time updateEmployee stores.
    record.updateTime = 500;
    base::test::wait(aEmployees.updateEmployee(record));
    base::test::wait(a->sync.broadcastEmployeeToAllDevices(QStringLiteral("emp-2")));
    EXPECT_EQ(base::test::wait(bEmployees.getEmployee(QStringLiteral("emp-2")))->name, QStringLiteral("改名"));
    // The copy keeps the time of the change: a later pull must not take it for a newer one.
    EXPECT_EQ(base::test::wait(bEmployees.getEmployee(QStringLiteral("emp-2")))->updateTime,
              base::test::wait(aEmployees.getEmployee(QStringLiteral("emp-2")))->updateTime);
    // dev-b pulls one employee back from dev-a.
    base::test::wait(bEmployees.deleteEmployee(QStringLiteral("emp-2")));
    // dev-b has just deleted its own copy, yet asking for this one employee by id still returns
    // the record that dev-a holds.
    const auto fetched = base::test::wait(b->sync.syncEmployeeFromDevice(QStringLiteral("emp-2")));
    ASSERT_TRUE(fetched.has_value());

    base::test::wait(a->sync.deleteEmployeeWithSync(QStringLiteral("emp-2")));
    EXPECT_FALSE(base::test::wait(aEmployees.getEmployee(QStringLiteral("emp-2"))).has_value());
    ASSERT_TRUE(test::waitUntil([&] {
        // getEmployee hides deleted rows, so the variant that includes them is needed to tell a
        // deletion that arrived from a record that was never there.
        const auto stored = base::test::wait(bEmployees.getEmployeeIncludingDeleted(QStringLiteral("emp-2")));
        return stored && stored->deleted == 1;
    }));
}

// A delete tells the other devices on a later turn; a device that goes
// before that turn leaves it be and the deletes stand.
TEST_F(DataSyncTest, ADeviceThatGoesRightAfterADeleteLeavesItsPushBe)
{
    storeSession(QStringLiteral("dev-a"), QStringLiteral("emp-1"), 100, QStringLiteral("会话"));
    base::test::wait(
        EmployeeManagerImpl::getInstance(QStringLiteral("dev-a")).saveEmployee(employee(QStringLiteral("emp-2"), 100)));
    // Each kind of delete gets a fresh Device, since the one before was destroyed. It works on the
    // same dev-a managers, which outlive it and hold the outcome checked at the end.
    for (const bool session : {true, false}) {
        auto device = std::make_unique<Device>(QStringLiteral("dev-a"), _home->file(QStringLiteral("skills-a")));
        QCoro::Task<void> deleting = session ? device->sync.deleteSessionWithSync(QStringLiteral("emp-1"))
                                             : device->sync.deleteEmployeeWithSync(QStringLiteral("emp-2"));
        // Gone as the delete returns, before the turn of its push.
        base::test::wait(std::move(deleting).then([&device] { device.reset(); }));
        // Shows that the continuation did run and that the device was destroyed inside it, not by
        // the end of the loop body.
        EXPECT_EQ(device, nullptr);
        // Gives the pending push its turn while the device no longer exists. A push that still
        // used the device would do so here.
        test::settle(20);
    }
    // The deletions are read from dev-a's database, which belongs to the managers and not to the
    // device that went.
    EXPECT_EQ(sessionOf(QStringLiteral("dev-a"), QStringLiteral("emp-1")).value_or(AiEmployeeSessionEntity()).deleted,
              1);
    EXPECT_FALSE(
        base::test::wait(EmployeeManagerImpl::getInstance(QStringLiteral("dev-a")).getEmployee(QStringLiteral("emp-2")))
            .has_value());
}

// A deletion on one device, of a global skill or of an employee's MCP server,
// as the change it is: an online device drops the record within a second, one
// that was away drops it when it connects, also when the deleting device was
// away then and connects after it.
enum class DeletedRecord { globalSkill, mcpServer, mcpServerThroughAgent };

// A parameter with a readable name: the kind chooses the code path in the helpers below, the name
// labels the test and its output.
struct DeletedRecordRow
{
    const char *name;
    DeletedRecord kind;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const DeletedRecordRow &row, std::ostream *os)
{
    *os << row.name;
}

// Runs one scenario for three ways of deleting a record. The helpers switch on the parameter, so
// the test body never needs to know which kind it handles.
class SkillDeletionSyncTest : public DataSyncTest, public ::testing::WithParamInterface<DeletedRecordRow>
{
protected:
    void SetUp() override
    {
        DataSyncTest::SetUp();
        // As in the app: every connection runs the device's sync, and the
        // agents' stores go through it.
        for (Device *d : {a.get(), b.get()}) {
            d->connection.setDataSync(&d->sync);
            d->agents.setDataSync(&d->sync);
        }
    }

    // Each MCP server belongs to an employee of its own, so that clearing one
    // employee's servers through its agent deletes only that record.
    static QString employeeOf(const QString &uuid) { return QStringLiteral("emp-") + uuid; }

    // The same record on both devices, as an earlier sync left it.
    void storeOnBoth(const QString &uuid)
    {
        // Only the route through the agent needs an employee record, because the agent is created
        // for a stored employee. It belongs to dev-a, where the agent is to run.
        if (GetParam().kind == DeletedRecord::mcpServerThroughAgent) {
            AiEmployeeEntity owner = employee(employeeOf(uuid), 100);
            owner.deviceId = owner.currentDeviceId = QStringLiteral("dev-a");
            base::test::wait(EmployeeManagerImpl::getInstance(QStringLiteral("dev-a")).saveEmployee(owner));
        }
        for (const char *device : {"dev-a", "dev-b"}) {
            if (GetParam().kind == DeletedRecord::globalSkill) {
                GlobalSkillEntity skill;
                skill.uuid = uuid;
                skill.name = QStringLiteral("web");
                skill.skillType = QStringLiteral("folder");
                base::test::wait(GlobalSkillManagerImpl::getInstance(QLatin1String(device)).createSkill(skill));
            } else {
                AiEmployeeSkillEntity server;
                server.uuid = uuid;
                server.employeeId = employeeOf(uuid);
                server.name = QStringLiteral("tools");
                server.skillType = QStringLiteral("mcp");
                server.config = QStringLiteral("{}");
                // Not started by the agent's warm-up.
                server.enabled = 0;
                base::test::wait(SkillManagerImpl::getInstance(QLatin1String(device)).createSkill(server));
            }
        }
    }

    // Deleted as the pages delete it: through the device's manager, or, for
    // an employee whose page has its agent, by setting the agent's MCP servers.
    void deleteOnA(const QString &uuid)
    {
        // The three routes end in the same kind of mark on dev-a's row; what differs is who makes
        // it and so what has to start the push.
        switch (GetParam().kind) {
        case DeletedRecord::globalSkill:
            base::test::wait(GlobalSkillManagerImpl::getInstance(QStringLiteral("dev-a")).deleteSkill(uuid));
            break;
        case DeletedRecord::mcpServer:
            base::test::wait(SkillManagerImpl::getInstance(QStringLiteral("dev-a")).deleteSkill(uuid));
            break;
        case DeletedRecord::mcpServerThroughAgent: {
            AgentImpl *agent = base::test::wait(a->agents.ensureLocalAgentForRpc(employeeOf(uuid)));
            ASSERT_NE(agent, nullptr);
            // An empty list means that the employee has no MCP servers left, so every one it had
            // is deleted, here exactly one.
            base::test::wait(agent->setMcpConfigs({}));
            break;
        }
        }
    }

    // Needs the row itself with its deletion mark. A row that is missing counts as not deleted, so
    // a lost record cannot pass for a deletion that arrived.
    bool deletedOnB(const QString &uuid)
    {
        if (GetParam().kind == DeletedRecord::globalSkill) {
            const auto skill = base::test::wait(
                GlobalSkillManagerImpl::getInstance(QStringLiteral("dev-b")).getSkillIncludingDeleted(uuid));
            return skill && skill->deleted == 1;
        }
        const auto server = base::test::wait(
            SkillManagerImpl::getInstance(QStringLiteral("dev-b")).getSkillIncludingDeleted(uuid));
        return server && server->deleted == 1;
    }

    // Waits until the host has dropped the device as well. Otherwise a deletion made right
    // afterwards could still be sent to a device the host believes present.
    void away(Device &device)
    {
        base::test::wait(device.connection.disconnect());
        const QString id = device.sync.deviceId();
        ASSERT_TRUE(test::waitUntil([&] { return !registered(id); }));
    }

    // Links again with a new channel and returns when the host lists the device, though the pull
    // started by connecting may still be running.
    void back(Device &device)
    {
        device.linkUp();
        const QString id = device.sync.deviceId();
        ASSERT_TRUE(test::waitUntil([&] { return registered(id); }));
    }
};

TEST_P(SkillDeletionSyncTest, ADeletionReachesAnOnlineDeviceAtOnceAndAnAbsentOneWhenItConnects)
{
    // One record for each stage, all stored before the devices are linked, so that no stage can
    // pass by what an earlier one did.
    storeOnBoth(QStringLiteral("x-online"));
    storeOnBoth(QStringLiteral("x-away"));
    storeOnBoth(QStringLiteral("x-both-away"));
    bothOnline();

    // Both stay connected, and a device pulls only when it connects: a deletion
    // that arrives now was pushed to it.
    deleteOnA(QStringLiteral("x-online"));
    EXPECT_TRUE(test::waitUntil([&] { return deletedOnB(QStringLiteral("x-online")); }, 15000));

    // dev-b is away while dev-a deletes; it drops the record when it connects.
    away(*b);
    deleteOnA(QStringLiteral("x-away"));
    // The pause gives a stray push time to arrive. The check after it then shows that dev-b really
    // learns of the deletion by connecting.
    test::settle(50);
    EXPECT_FALSE(deletedOnB(QStringLiteral("x-away")));
    back(*b);
    EXPECT_TRUE(test::waitUntil([&] { return deletedOnB(QStringLiteral("x-away")); }, 5000));

    // dev-a deletes while dev-b is away and leaves before dev-b is back: the
    // deletion reaches dev-b when dev-a connects again.
    away(*b);
    deleteOnA(QStringLiteral("x-both-away"));
    away(*a);
    back(*b);
    // dev-b's pull on connecting must be over before the next check. If it were still running, a
    // record not yet deleted would prove nothing about whether the deletion could reach it.
    ASSERT_TRUE(test::waitUntil([&] { return b->sync.runningPulls() == 0; }, 5000));
    test::settle(50);
    EXPECT_FALSE(deletedOnB(QStringLiteral("x-both-away")));
    back(*a);
    EXPECT_TRUE(test::waitUntil([&] { return deletedOnB(QStringLiteral("x-both-away")); }, 5000));
}

// The whole scenario runs once for each kind of record, with the row's name as the ending of the
// test name.
INSTANTIATE_TEST_SUITE_P(Records, SkillDeletionSyncTest,
                         ::testing::Values(DeletedRecordRow{"GlobalSkill", DeletedRecord::globalSkill},
                                           DeletedRecordRow{"McpServer", DeletedRecord::mcpServer},
                                           DeletedRecordRow{"McpServerThroughItsAgent",
                                                            DeletedRecord::mcpServerThroughAgent}),
                         [](const ::testing::TestParamInfo<DeletedRecordRow> &info) { return info.param.name; });

// An employee's skill set replaced through its agent on dev-b, while dev-a
// holds older copies of its records and sends them back.
TEST_F(DataSyncTest, ASkillSetReplacedThroughItsAgentOutlivesTheOtherDevicesCopiesOfIt)
{
    const QString id = QStringLiteral("emp-s");
    auto &aSkills = SkillManagerImpl::getInstance(QStringLiteral("dev-a"));
    auto &bSkills = SkillManagerImpl::getInstance(QStringLiteral("dev-b"));
    base::test::wait(EmployeeManagerImpl::getInstance(QStringLiteral("dev-b")).saveEmployee(employee(id, 100)));
    // Builds a record whose times are given outright, so the test decides which copy is older. The
    // uuid doubles as the name.
    const auto record = [&](const QString &uuid, const QString &type, const QString &description, qint64 time) {
        AiEmployeeSkillEntity skill;
        skill.uuid = uuid;
        skill.employeeId = id;
        skill.name = uuid;
        skill.description = description;
        skill.skillType = type;
        skill.config = QStringLiteral("{}");
        // Nothing for the agent to start.
        skill.enabled = 0;
        skill.createTime = 100;
        skill.updateTime = time;
        return skill;
    };
    const AiEmployeeSkillEntity writer = record(QStringLiteral("writer"), QStringLiteral("folder"),
                                                QStringLiteral("写作助手"), 100);
    const AiEmployeeSkillEntity server = record(QStringLiteral("server"), QStringLiteral("mcp"), QString(), 100);
    const AiEmployeeSkillEntity old = record(QStringLiteral("old"), QStringLiteral("folder"), QString(), 100);
    // storeMergedSkill keeps the time a record carries, so all three rows start at 100. The empty
    // expectation says that no row with this id exists yet.
    for (const AiEmployeeSkillEntity &skill : {writer, server, old})
        base::test::wait(bSkills.storeMergedSkill(skill, std::nullopt));
    bothOnline();
    // dev-a takes its copies as they are: a copy stamped on arrival would
    // outrank an edit dev-b made before it arrived.
    base::test::wait(b->sync.broadcastSkillToAllDevices(id));
    ASSERT_TRUE(test::waitUntil([&] { return base::test::wait(aSkills.getSkills(id)).size() == 3; }));
    EXPECT_EQ(base::test::wait(aSkills.getSkillIncludingDeleted(QStringLiteral("writer")))->updateTime, 100);

    // The page sends the whole set: the edited record, the server kept, "old" left out.
    AgentImpl *agent = base::test::wait(b->agents.ensureLocalAgentForRpc(id));
    ASSERT_NE(agent, nullptr);
    // Only the description and the time change. At 200 the edit is newer than the copy of 100 that
    // dev-a received before it.
    const AiEmployeeSkillEntity edited = writer.copyWith({.description = QStringLiteral("改写"), .updateTime = 200});
    // Started but not yet awaited, so the loop below can read the table while the replacement is
    // in progress. Leaving "old" out of the list is what deletes it.
    QCoro::Task<void> replacing = agent->setSkills({edited.toMap(), server.toMap()});
    // A sync reading the set meanwhile meets the old set or the new one, never
    // a record that stays marked deleted.
    QStringList seenDeleted;
    // Each wait inside turns the event loop, which also moves the replacement forward. A loop that
    // only tested isReady would never let it finish.
    while (!replacing.isReady()) {
        for (const QString &uuid : {QStringLiteral("writer"), QStringLiteral("server")})
            if (const auto seen = base::test::wait(bSkills.getSkillIncludingDeleted(uuid)); seen && seen->deleted == 1)
                seenDeleted << uuid;
    }
    // The task is already complete, but it still has to be awaited: an error in the replacement
    // would come out only here.
    base::test::wait(std::move(replacing));
    EXPECT_TRUE(seenDeleted.isEmpty()) << seenDeleted.join(u',').toStdString();

    // dev-a sends its older copies back; dev-b keeps the set it was given.
    base::test::wait(a->sync.broadcastSkillToAllDevices(id));
    // Dereferences without a check, which fits here: all three rows exist, with "old" kept as a
    // row marked deleted.
    const auto stored = [&](const QString &uuid) { return *base::test::wait(bSkills.getSkillIncludingDeleted(uuid)); };
    EXPECT_EQ(stored(QStringLiteral("writer")).description, QStringLiteral("改写"));
    EXPECT_EQ(stored(QStringLiteral("writer")).deleted, 0);
    EXPECT_EQ(stored(QStringLiteral("server")).deleted, 0);
    // dev-a sent back a live copy of "old" with the time 100. The deletion is the later change, so
    // the copy does not revive the record.
    EXPECT_EQ(stored(QStringLiteral("old")).deleted, 1);
    // And dev-a, pulling, takes the set as dev-b holds it.
    base::test::wait(a->sync.syncSkillsFromDevices());
    // Each entry is the uuid and the description joined by an equals sign. The list is sorted, so
    // the order in which the store returns rows does not matter.
    QStringList live;
    for (const AiEmployeeSkillEntity &skill : base::test::wait(aSkills.getSkills(id)))
        live << skill.uuid + u'=' + skill.description.value_or(QString());
    live.sort();
    EXPECT_EQ(live, (QStringList{QStringLiteral("server="), QStringLiteral("writer=改写")}));
}

// A merged copy is stored only over the row it was merged with.
TEST_F(DataSyncTest, AMergedSkillIsNotStoredOverAWriteThatCameBetween)
{
    // The second argument of storeMergedSkill is the updateTime of the row the merge was based on,
    // or empty when there was no row. The write happens only if that still matches what is stored.
    auto &skills = SkillManagerImpl::getInstance(QStringLiteral("dev-a"));
    AiEmployeeSkillEntity skill;
    skill.uuid = QStringLiteral("s1");
    skill.employeeId = QStringLiteral("emp-1");
    skill.name = QStringLiteral("s1");
    skill.skillType = QStringLiteral("folder");
    skill.updateTime = 100;
    EXPECT_TRUE(base::test::wait(skills.storeMergedSkill(skill, std::nullopt)));
    // Present now: a copy merged as if it were absent is refused.
    EXPECT_FALSE(base::test::wait(skills.storeMergedSkill(skill.copyWith({.updateTime = 300}), std::nullopt)));
    // An ordinary edit, which gives the row a new updateTime. A merge based on the old value of
    // 100 no longer matches and must fail, or it would undo this edit.
    base::test::wait(skills.setSkillEnabled(QStringLiteral("s1"), false));
    // Read back because the time was set by the edit and cannot be known beforehand.
    const qint64 local = base::test::wait(skills.getSkillIncludingDeleted(QStringLiteral("s1")))->updateTime;
    // Merged with the row as it stood before the local edit.
    EXPECT_FALSE(base::test::wait(skills.storeMergedSkill(skill.copyWith({.name = QStringLiteral("旧")}), 100)));
    EXPECT_TRUE(base::test::wait(skills.storeMergedSkill(skill.copyWith({.name = QStringLiteral("新")}), local)));
    const auto stored = base::test::wait(skills.getSkillIncludingDeleted(QStringLiteral("s1")));
    EXPECT_EQ(stored->name, QStringLiteral("新"));
    // The merged copy carries its own time of 100, and that is what is stored, although the row it
    // replaced was stamped later.
    EXPECT_EQ(stored->updateTime, 100);

    // The library's manager keeps the same rule. The row stands at 100, so a merge based on 99 is
    // refused and one based on 100 is stored.
    auto &globals = GlobalSkillManagerImpl::getInstance(QStringLiteral("dev-a"));
    GlobalSkillEntity global;
    global.uuid = QStringLiteral("g1");
    global.name = QStringLiteral("g1");
    global.skillType = QStringLiteral("folder");
    global.updateTime = 100;
    EXPECT_TRUE(base::test::wait(globals.storeMergedSkill(global, std::nullopt)));
    EXPECT_FALSE(base::test::wait(globals.storeMergedSkill(global.copyWith({.name = QStringLiteral("旧")}), 99)));
    EXPECT_TRUE(base::test::wait(globals.storeMergedSkill(global.copyWith({.name = QStringLiteral("新")}), 100)));
    EXPECT_EQ(base::test::wait(globals.getSkillIncludingDeleted(QStringLiteral("g1")))->name, QStringLiteral("新"));
}

// Covers which folders are fetched, under which names, and from where. Every refusal is checked by
// its answer and also by the absence of files on dev-a.
TEST_F(DataSyncTest, AFolderSkillMissingHereIsCopiedFromTheDeviceThatHasIt)
{
    const QString bSkills = _home->file(QStringLiteral("skills-b"));
    const QString aSkills = _home->file(QStringLiteral("skills-a"));
    writeFile(bSkills + QStringLiteral("/web/SKILL.md"), "# 网页\n");
    // Large enough to be more than a token file, and filled with a pattern that repeats only every
    // 251 bytes: 0, 13, 26 and so on, with i = 20 giving 260 % 251 = 9. Chunks lost or put in the
    // wrong place therefore show up in the comparison.
    QByteArray big(150000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 13 % 251);
    writeFile(bSkills + QStringLiteral("/web/ref/data.bin"), big);
    AiEmployeeSkillEntity skill;
    skill.uuid = QStringLiteral("sk-web");
    skill.employeeId = QStringLiteral("emp-1");
    skill.name = QStringLiteral("web");
    skill.skillType = QStringLiteral("folder");
    // Both devices know the record; only dev-b has its files.
    base::test::wait(SkillManagerImpl::getInstance(QStringLiteral("dev-a")).createSkill(skill));
    base::test::wait(SkillManagerImpl::getInstance(QStringLiteral("dev-b")).createSkill(skill));
    // A name that would lead out of the skills folder. Only dev-a holds this record, and the fetch
    // by that name must give no result.
    AiEmployeeSkillEntity sneaky = skill;
    sneaky.uuid = QStringLiteral("sk-up");
    sneaky.name = QStringLiteral("..");
    base::test::wait(SkillManagerImpl::getInstance(QStringLiteral("dev-a")).createSkill(sneaky));

    // A skill whose own folder is here under another name is not fetched under its name.
    AiEmployeeSkillEntity named = skill;
    named.uuid = QStringLiteral("sk-named");
    named.name = QStringLiteral("weather-two");
    // The last part of folder_path is wx-folder, which exists on dev-a, so the skill is not
    // missing although no folder bears its name. dev-b does have a weather-two folder, so its
    // absence on dev-a later is not for want of a source.
    named.config = QStringLiteral(R"({"folder_path":"/elsewhere/wx-folder"})");
    writeFile(aSkills + QStringLiteral("/wx-folder/SKILL.md"), "# 天气\n");
    writeFile(bSkills + QStringLiteral("/weather-two/SKILL.md"), "# 另一份\n");
    base::test::wait(SkillManagerImpl::getInstance(QStringLiteral("dev-a")).createSkill(named));
    base::test::wait(SkillManagerImpl::getInstance(QStringLiteral("dev-b")).createSkill(named));

    bothOnline();
    base::test::wait(a->sync.syncFolderSkillFiles());
    EXPECT_EQ(readFile(aSkills + QStringLiteral("/web/SKILL.md")), QByteArray("# 网页\n"));
    EXPECT_EQ(readFile(aSkills + QStringLiteral("/web/ref/data.bin")), big);
    EXPECT_FALSE(QFileInfo::exists(aSkills + QStringLiteral("/weather-two")));
    EXPECT_FALSE(
        base::test::wait(a->sync.syncSingleFolderSkill(QStringLiteral("sk-up"), QStringLiteral(".."))).has_value());

    // A peer announcing a folder skill has it fetched over the host method.
    QDir(aSkills + QStringLiteral("/web")).removeRecursively();
    // dev-b makes the call and dev-a serves it by fetching the folder from the caller. The folder
    // was removed just before, so its files can only come from this request.
    const Json reply = base::test::wait(
        b->connection.invokeRemote(QStringLiteral("dev-a"), QStringLiteral("syncFolderSkillFiles"),
                                   Json{{"skillId", "sk-web"}, {"skillName", "web"}, {"globalSkillId", nullptr}}));
    EXPECT_EQ(reply["result"]["success"], true) << reply.dump();
    EXPECT_EQ(readFile(aSkills + QStringLiteral("/web/ref/data.bin")), big);

    // Folders outside the other device's roots are not packed.
    QString refused;
    try {
        // The home folder lies outside what dev-b serves. Packing happens there, so the message
        // caught here has crossed the link back to dev-a.
        base::test::wait(a->transfer.syncFolderSkillFiles(QDir::homePath(), QStringLiteral("dev-b"), QString(), aSkills,
                                                          QStringLiteral("home")));
    } catch (const std::exception &e) {
        refused = base::errorMessage(e);
    }
    EXPECT_EQ(refused, QStringLiteral("打包失败: 文件夹不存在: ") + QDir::homePath());
    EXPECT_FALSE(QFileInfo::exists(aSkills + QStringLiteral("/home")));
    // A target name that is not one folder is refused before anything is fetched.
    EXPECT_THROW(base::test::wait(a->transfer.syncFolderSkillFiles(QStringLiteral("web"), QStringLiteral("dev-b"),
                                                                   QString(), aSkills, QStringLiteral("../web"))),
                 std::exception);
    // Joined to dev-a's skills folder, ../web would have landed here, next to it.
    EXPECT_FALSE(QFileInfo::exists(_home->file(QStringLiteral("web"))));
}

// A folder skill whose record reaches this device in a pull gets its folder
// in the same run, for an employee's skill and for the library's alike.
TEST_F(DataSyncTest, AFolderSkillPulledInARunBringsItsFilesInThatRun)
{
    // Linked before anything is stored, and the files exist only on dev-b, so both the records and
    // the folders have to come through the pull below.
    bothOnline();
    const QString bSkills = _home->file(QStringLiteral("skills-b"));
    const QString aSkills = _home->file(QStringLiteral("skills-a"));
    writeFile(bSkills + QStringLiteral("/phone-two/SKILL.md"), "# 手机\n");
    writeFile(bSkills + QStringLiteral("/phone-two/ref/notes.md"), "参考\n");
    writeFile(bSkills + QStringLiteral("/mine-two/SKILL.md"), "# 员工\n");
    GlobalSkillEntity global;
    global.uuid = QStringLiteral("g-phone");
    global.name = QStringLiteral("phone-two");
    global.skillType = QStringLiteral("folder");
    // The records name where the files lie on b, as b wrote them (an older
    // record another system wrote carries that system's kind of path).
    global.config = QString::fromStdString(
        Json{{"folder_path", QString(bSkills + QStringLiteral("/phone-two")).toStdString()}}.dump());
    base::test::wait(GlobalSkillManagerImpl::getInstance(QStringLiteral("dev-b")).createSkill(global));
    AiEmployeeSkillEntity mine;
    mine.uuid = QStringLiteral("sk-mine");
    mine.employeeId = QStringLiteral("emp-1");
    mine.name = QStringLiteral("mine-two");
    mine.skillType = QStringLiteral("folder");
    // A path of another system's form, its backslashes doubled for JSON. Only its last part,
    // mine-two, can mean anything on this device, and autoStart is there to show that other keys
    // survive.
    mine.config = QStringLiteral(R"({"folder_path":"C:\\Users\\b\\skills\\mine-two","autoStart":true})");
    base::test::wait(SkillManagerImpl::getInstance(QStringLiteral("dev-b")).createSkill(mine));

    base::test::wait(a->sync.syncAllFromDevices());
    // The files may follow after the call has returned, so both folders are polled for. One file
    // lies in a subfolder, which shows that the tree is copied and not just its top level.
    EXPECT_TRUE(test::waitUntil([&] {
        return QFileInfo::exists(aSkills + QStringLiteral("/phone-two/ref/notes.md"))
               && QFileInfo::exists(aSkills + QStringLiteral("/mine-two/SKILL.md"));
    }));
    const auto storedGlobal = base::test::wait(
        GlobalSkillManagerImpl::getInstance(QStringLiteral("dev-a")).getSkill(global.uuid));
    ASSERT_TRUE(storedGlobal);
    EXPECT_EQ(readFile(aSkills + QStringLiteral("/phone-two/SKILL.md")), QByteArray("# 手机\n"));
    // Each record here names this device's own folder, what else it held kept.
    const auto storedMine = base::test::wait(
        SkillManagerImpl::getInstance(QStringLiteral("dev-a")).getSkillIncludingDeleted(mine.uuid));
    ASSERT_TRUE(storedMine);
    // Both sides are compared as parsed JSON, so the order of keys and the spacing of the stored
    // text play no part.
    EXPECT_EQ(base::parseJson(storedGlobal->config.value_or(QString())),
              (Json{{"folder_path", QDir::cleanPath(aSkills + QStringLiteral("/phone-two")).toStdString()}}));
    EXPECT_EQ(base::parseJson(storedMine->config.value_or(QString())),
              (Json{{"folder_path", QDir::cleanPath(aSkills + QStringLiteral("/mine-two")).toStdString()},
                    {"autoStart", true}}));
}

// A folder skill's record names where its files lie on the device that stored
// it. Whichever way dev-b's record reaches dev-a, dev-a stores its own folder
// there, the other keys and the record's times as they were; a row stored
// before with dev-b's path is mended by the next copy, which is no newer.
TEST_F(DataSyncTest, AFolderSkillFromAnotherDeviceIsStoredWithThisDevicesFolderByEveryRoute)
{
    // Runs several routes over one pair of linked devices and applies the same three checks to
    // each: this device's folder, the other keys kept, and the time unchanged.
    bothOnline();
    const QString bSkills = _home->file(QStringLiteral("skills-b"));
    const QString aSkills = _home->file(QStringLiteral("skills-a"));
    const QString id = QStringLiteral("emp-f");
    // The employee's agent runs on dev-a.
    AiEmployeeEntity onA = employee(id, 100);
    // The helper makes employees of dev-b, so both device fields are changed for the agent to run
    // on dev-a.
    onA.deviceId = onA.currentDeviceId = QStringLiteral("dev-a");
    base::test::wait(EmployeeManagerImpl::getInstance(QStringLiteral("dev-a")).saveEmployee(onA));
    // b's path as b wrote it; on another machine it is no folder here.
    const auto configOnB = [&](const QString &name) {
        return QString::fromStdString(
            Json{{"folder_path", QString(bSkills + u'/' + name).toStdString()}, {"autoStart", true}}.dump());
    };
    const auto employeeSkill = [&](const QString &name) {
        AiEmployeeSkillEntity skill;
        skill.uuid = QStringLiteral("sk-") + name;
        skill.employeeId = id;
        skill.name = name;
        skill.skillType = QStringLiteral("folder");
        skill.config = configOnB(name);
        skill.enabled = 0;
        // Every copy carries the time 100. No route can then win by being newer, and a time
        // stamped on arrival would show in the last check.
        skill.createTime = skill.updateTime = 100;
        return skill;
    };
    auto &aEmployeeSkills = SkillManagerImpl::getInstance(QStringLiteral("dev-a"));
    auto &aLibrary = GlobalSkillManagerImpl::getInstance(QStringLiteral("dev-a"));
    // The name gives both the record id, with sk- before it, and the folder name, so each route
    // has a record of its own even though the database is shared.
    struct Route
    {
        const char *what;
        QString name;
        // Selects the manager that the result is read from: the library's for true, the employee's
        // skills for false.
        bool library;
        std::function<void(const QString &name)> run;
    };
    const Route routes[] =
        {
            {"b pushes its library", QStringLiteral("库技能"), true,
             [&](const QString &name) {
        GlobalSkillEntity skill;
        skill.uuid = QStringLiteral("sk-") + name;
        skill.name = name;
        skill.skillType = QStringLiteral("folder");
        skill.config = configOnB(name);
        skill.createTime = skill.updateTime = 100;
        base::test::wait(GlobalSkillManagerImpl::getInstance(QStringLiteral("dev-b")).storeMergedSkill(skill, {}));
        base::test::wait(b->sync.broadcastGlobalSkillsToAllDevices());
             }},
            {"b pushes an employee's skills", QStringLiteral("pushed"), false,
             [&](const QString &name) {
        base::test::wait(
            SkillManagerImpl::getInstance(QStringLiteral("dev-b")).storeMergedSkill(employeeSkill(name), std::nullopt));
        base::test::wait(b->sync.broadcastSkillToAllDevices(id));
             }},
                {"a pulls", QStringLiteral("pulled"), false,
                 [&](const QString &name) {
        base::test::wait(
            SkillManagerImpl::getInstance(QStringLiteral("dev-b")).storeMergedSkill(employeeSkill(name), std::nullopt));
        base::test::wait(a->sync.syncSkillsFromDevices());
                 }},
        {"b sets the employee's skills through a's agent", QStringLiteral("set"), false,
         [&](const QString &name) {
        const Json params{{"employeeId", id.toStdString()}, {"skills", Json::array({employeeSkill(name).toMap()})}};
        // The record travels in the request alone and is never stored on dev-b, so what dev-a
        // stores comes from the agent's own way of saving and not from a sync.
        base::test::wait(b->connection.invokeRemote(QStringLiteral("dev-a"), QStringLiteral("agentSetSkills"), params));
         }},
        {"an old row mended by the same copy again", QStringLiteral("old"), false,
         [&](const QString &name) {
        // dev-a first holds the row with dev-b's path, at the time 100. dev-b then holds the same
        // record at the same time, so a merge that went by time alone would see nothing to do.
        base::test::wait(aEmployeeSkills.storeMergedSkill(employeeSkill(name), std::nullopt));
        base::test::wait(
            SkillManagerImpl::getInstance(QStringLiteral("dev-b")).storeMergedSkill(employeeSkill(name), std::nullopt));
        base::test::wait(a->sync.syncSkillsFromDevices());
         }},
        };
    for (const Route &route : routes) {
        // Names the route in any failure below, since all of them share the same checks.
        SCOPED_TRACE(route.what);
        route.run(route.name);
        const QString uuid = QStringLiteral("sk-") + route.name;
        std::optional<QString> config;
        qint64 updateTime = 0;
        // Each poll overwrites config and updateTime, so after the wait they hold the last row
        // seen, for the failure message as well as for the checks that follow.
        ASSERT_TRUE(test::waitUntil([&] {
            if (route.library) {
                const auto stored = base::test::wait(aLibrary.getSkillIncludingDeleted(uuid));
                config = stored ? stored->config : std::nullopt;
                updateTime = stored ? stored->updateTime : 0;
            } else {
                const auto stored = base::test::wait(aEmployeeSkills.getSkillIncludingDeleted(uuid));
                config = stored ? stored->config : std::nullopt;
                updateTime = stored ? stored->updateTime : 0;
            }
            // Waiting for a row to exist would not be enough: in the last route it exists from the
            // start with dev-b's path. The wait ends when that path is gone.
            return config && !config->contains(bSkills);
        })) << config.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(
            base::parseJson(*config),
            (Json{{"folder_path", QDir::cleanPath(aSkills + u'/' + route.name).toStdString()}, {"autoStart", true}}));
        // Putting in this device's folder is not an edit. A newer time would let dev-a's copy
        // outrank the record it came from.
        EXPECT_EQ(updateTime, 100);
    }
}

// Goes from two good downloads running together to one with a wrong digest and one with a refused
// path, and checks each time that the files already there are untouched.
TEST_F(DataSyncTest, ADownloadKeepsOnlyItsOwnChunksAndDropsAFileWhoseDigestDiffers)
{
    bothOnline();
    const QString shared = _home->file(QStringLiteral("shared-b"));
    b->handler.fileRoots().addFolder(shared);
    // The two files differ in length and in content, 70000 times z against 140000 times q, so a
    // chunk that went to the wrong download would show in either.
    QByteArray bytes(70000, 'z');
    writeFile(shared + QStringLiteral("/report.bin"), bytes);
    const QString into = _home->file(QStringLiteral("downloads"));
    QDir().mkpath(into);
    FileMetaMessage meta;
    meta.fileId = QStringLiteral("f1");
    // The announced name carries a path. The file is expected directly in the target folder as
    // report.bin, so only the last part of the name counts; filePath tells dev-b what to read.
    meta.fileName = QStringLiteral("../../report.bin");
    meta.fileSize = bytes.size();
    meta.filePath = shared + QStringLiteral("/report.bin");
    meta.fromDeviceId = QStringLiteral("dev-b");
    meta.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    FileMetaMessage other = meta;
    QByteArray otherBytes(140000, 'q');
    writeFile(shared + QStringLiteral("/other.bin"), otherBytes);
    other.fileName = QStringLiteral("other.bin");
    other.fileSize = otherBytes.size();
    other.filePath = shared + QStringLiteral("/other.bin");
    other.sha256 = QString::fromLatin1(QCryptographicHash::hash(otherBytes, QCryptographicHash::Sha256).toHex());
    std::vector<double> progress;
    // Two downloads at once share the chunk stream; each keeps its own.
    auto first = a->transfer.downloadFileByMeta(
        meta, [&](double f) { progress.push_back(f); }, into);
    // Started before the first is awaited, so both downloads are under way on the same link.
    auto second = a->transfer.downloadFileByMeta(other, {}, into);
    const QString path = base::test::wait(std::move(first));
    EXPECT_EQ(readFile(base::test::wait(std::move(second))), otherBytes);
    EXPECT_EQ(path, QDir(into).filePath(QStringLiteral("report.bin")));
    EXPECT_EQ(readFile(path), bytes);
    // Two reports for 70000 bytes, ending at 1.0. Chunks of the other download counted by mistake
    // would change the number or the last value.
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);

    // Has the length of a SHA-256 in hex but does not match the file, so the transfer itself
    // succeeds and only the check at its end fails.
    meta.sha256 = QString(64, u'0');
    QString message;
    try {
        base::test::wait(a->transfer.downloadFileByMeta(meta, {}, into));
    } catch (const std::exception &e) {
        message = base::errorMessage(e);
    }
    EXPECT_EQ(message, QStringLiteral("文件校验失败: SHA256 不匹配"));
    // The copy that failed its check is gone; the whole one from before stays.
    const auto wholeFilesOnly = [&] {
        // Hidden files are listed too, so a partial file with a leading dot would be noticed. The
        // listing is sorted by name, which puts other.bin before report.bin.
        return QDir(into).entryList(QDir::Files | QDir::Hidden)
               == QStringList{QStringLiteral("other.bin"), QStringLiteral("report.bin")};
    };
    EXPECT_TRUE(wholeFilesOnly()) << QDir(into).entryList(QDir::Files | QDir::Hidden).join(u',').toStdString();
    EXPECT_EQ(readFile(path), bytes);
    // A refused path fails the stream and leaves no partial file.
    meta.filePath = _home->file(QStringLiteral("db-b"));
    EXPECT_THROW(base::test::wait(a->transfer.downloadFileByMeta(meta, {}, into)), std::exception);
    EXPECT_TRUE(wholeFilesOnly());
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(QDir(into).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("other.bin"), QStringLiteral("report.bin")}));
}

// A downloaded file is checked against its digest on a worker, not on the
// thread the links and pages run on: while the worker is held the file is
// here whole and still being checked, and the link serves meanwhile.
TEST_F(DataSyncTest, ADownloadedFileIsCheckedOnAWorkerWhileTheLinkServes)
{
    bothOnline();
    // 3 MiB, so that the download takes many chunks and the file is clearly told apart by its size
    // while it is still being checked.
    const QByteArray bytes(3 * 1024 * 1024, 'k');
    const FileMetaMessage meta = sharedByB(QStringLiteral("big.bin"), bytes);
    const QString into = _home->file(QStringLiteral("downloads"));
    QDir().mkpath(into);

    // With a single thread, taken by the gate task below, the digest check has to queue behind it.
    // That holds the download at the point the test wants to look at.
    QThreadPool workers;
    workers.setMaxThreadCount(1);
    QSemaphore gate;
    workers.start([&gate] { gate.acquire(); });
    // Held until the check may run; let go whatever way the test ends.
    auto opened = qScopeGuard([&gate] { gate.release(); });
    a->transfer.setWorkerPool(&workers);
    // Declared before scope, so scope is destroyed first. A download that ends after the test was
    // left early then finds its QPointer null and does not write to done.
    std::optional<QString> done;
    QObject scope;
    QPointer<QObject> waiting(&scope);
    // The lambda captures nothing and takes all it needs as parameters, which are kept in the
    // coroutine's frame. Captures would belong to the lambda object, which is gone after this
    // statement while the coroutine still runs.
    [](DeviceFileTransfer &transfer, FileMetaMessage meta, QString into, std::optional<QString> &done,
       QPointer<QObject> waiting) -> QCoro::Task<void> {
        const QString path = co_await transfer.downloadFileByMeta(std::move(meta), {}, std::move(into));
        if (waiting)
            done = path;
    }(a->transfer, meta, into, done, waiting);
    // Every byte is here, in its partial file or (checked at once) the file itself.
    const auto whole = [&] {
        // Goes by size alone, as the name of the partial file is not known here. Hidden files are
        // included for the same reason.
        for (const QFileInfo &file : QDir(into).entryInfoList(QDir::Files | QDir::Hidden))
            if (file.size() == bytes.size())
                return true;
        return false;
    };
    ASSERT_TRUE(test::waitUntil(whole, 20000));
    // A request over the same link while the check is held. An answer at this point shows that the
    // thread serving the link is not the one that waits.
    const Json reply = base::test::wait(
        a->connection.invokeRemote(QStringLiteral("dev-b"), QStringLiteral("hostGetEmployees"), Json::object()));
    EXPECT_TRUE(reply["result"].contains("employees"));
    EXPECT_FALSE(done);
    // The final name must not appear before the check has passed, or a reader could pick up a file
    // whose digest is still unknown.
    EXPECT_FALSE(QFileInfo::exists(QDir(into).filePath(QStringLiteral("big.bin"))));

    // The guard is disarmed first, because the release now happens by hand and one permit is all
    // the gate task takes.
    opened.dismiss();
    gate.release();
    ASSERT_TRUE(test::waitUntil([&] { return done.has_value(); }, 20000));
    EXPECT_EQ(*done, QDir(into).filePath(QStringLiteral("big.bin")));
    EXPECT_EQ(readFile(*done), bytes);
    // The gate task refers to the semaphore on this stack, so the pool has to be idle before the
    // locals go.
    workers.waitForDone();
}

// dev-a sets a project on dev-b's agent. Both devices hold the same record at the time 100, so the
// project can reach dev-a's copy only by the broadcast that dev-b makes.
TEST_F(DataSyncTest, AProjectSetOverTheLanReachesTheEmployeeRecordOfTheCallingDevice)
{
    bothOnline();
    AiEmployeeEntity record = employee(QStringLiteral("emp-1"), 100);
    base::test::wait(EmployeeManagerImpl::getInstance(QStringLiteral("dev-b")).saveEmployee(record));
    base::test::wait(EmployeeManagerImpl::getInstance(QStringLiteral("dev-a")).saveEmployee(record));
    const Json reply = base::test::wait(a->connection.invokeRemote(
        QStringLiteral("dev-b"), QStringLiteral("agentSetProject"),
        Json{{"employeeId", "emp-1"}, {"projectData", Json{{"projectUuid", "p1"}, {"projectName", "甲"}}}}));
    // The whole reply is printed on failure, since the reason for a refused call is carried in it.
    ASSERT_EQ(reply["success"], true) << reply.dump();
    // The answer comes after the broadcast, so dev-a already holds the new project.
    const auto here = base::test::wait(
        EmployeeManagerImpl::getInstance(QStringLiteral("dev-a")).getEmployee(QStringLiteral("emp-1")));
    ASSERT_TRUE(here.has_value());
    EXPECT_EQ(here->projectUuid.value_or(QString()), QStringLiteral("p1"));
}

} // namespace
} // namespace agent

namespace agent {
namespace {

// Begins without a link on purpose: the first read must fail on dev-a itself, with a message about
// the missing connection and not about the file.
TEST_F(DataSyncTest, RemoteFilesAreReadWrittenAndListedOnlyWhileLinked)
{
    const QString shared = _home->file(QStringLiteral("shared-b"));
    b->handler.fileRoots().addFolder(shared);
    writeFile(shared + QStringLiteral("/notes.txt"), "0123456789");
    QString refused;
    try {
        base::test::wait(a->transfer.readRemoteFile(shared + QStringLiteral("/notes.txt"), QStringLiteral("dev-b")));
    } catch (const std::exception &e) {
        refused = base::errorMessage(e);
    }
    EXPECT_EQ(refused, QStringLiteral("未连接到服务器"));

    bothOnline();
    // Offset 2 and length 3 of "0123456789" give "234". The result is marked truncated because the
    // file has more than was returned, and fileSize is still the full 10.
    const FileReadResult range = base::test::wait(
        a->transfer.readRemoteFile(shared + QStringLiteral("/notes.txt"), QStringLiteral("dev-b"), 2, 3));
    EXPECT_EQ(QByteArray::fromBase64(range.contentBase64.toLatin1()), QByteArray("234"));
    EXPECT_TRUE(range.truncated);
    EXPECT_EQ(range.fileSize, 10);
    // The folder "new" does not exist yet, so writing the file also has to create it. Contents
    // travel as base64 in both directions.
    const FileWriteResult written = base::test::wait(
        a->transfer.writeRemoteFile(shared + QStringLiteral("/new/out.txt"),
                                    QString::fromLatin1(QByteArray("写入").toBase64()), QStringLiteral("dev-b")));
    EXPECT_TRUE(written.success);
    EXPECT_EQ(readFile(shared + QStringLiteral("/new/out.txt")), QByteArray("写入"));
    const FileInfoResult info = base::test::wait(
        a->transfer.getRemoteFileInfo(shared + QStringLiteral("/notes.txt"), QStringLiteral("dev-b")));
    EXPECT_TRUE(info.exists);
    EXPECT_EQ(info.size, 10);
    const DirectoryListingResult listing = base::test::wait(
        a->transfer.listRemoteDirectory(shared, QStringLiteral("dev-b")));
    // The shared folder now holds notes.txt and the folder made by the write above. The folder is
    // listed first, although "new" comes before "notes.txt" by name as well.
    ASSERT_EQ(listing.items.size(), 2);
    EXPECT_TRUE(listing.items[0].isDirectory);
    // Outside the roots the answer says so and nothing is read.
    const FileReadResult outside = base::test::wait(
        a->transfer.readRemoteFile(_home->file(QStringLiteral("db-b")), QStringLiteral("dev-b")));
    // Unlike the read without a link, a refusal by the other device does not throw: the call
    // returns a result with empty content and a text in error. Only the start of that text is
    // compared.
    EXPECT_TRUE(outside.contentBase64.isEmpty());
    EXPECT_TRUE(outside.error.value_or(QString()).startsWith(QStringLiteral("无权访问该路径")));
}

} // namespace
} // namespace agent
