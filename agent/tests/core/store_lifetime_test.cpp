// Every call of the agent database that waits more than once, started and
// then left by its owner before the file's thread answered: the store or
// service it was called on goes (a space closed, a test's tear-down), or the
// whole database with it. The call ends, by its value or a state error, and
// touches nothing that went (the sanitised build of these tests reads every
// use after free as a failure).
#include "agent/src/persistence/state_error.h"
#include "agent/src/persistence/stores/device_config_store.h"
#include "agent/src/persistence/stores/message_store.h"
#include "agent/src/persistence/stores/project_store.h"
#include "agent/src/persistence/stores/session_store.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/persistence/stores/skill_store.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/scheduled_task_manager.h"
#include "agent/src/service/session_manager.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/core/core_test_support.h"

#include "base/instance_map.h"
#include "base/pending_work.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace agent {
namespace {

// The cases share this device and employee. SetUp opens the database of kDevice and seeds a
// message and a session for kEmployee, so a call made for this pair has rows to work on.
const QString kDevice = QStringLiteral("dev-life");
const QString kEmployee = QStringLiteral("emp-1");

// The call's own outcome does not matter here, only that it ends.
template <typename T>
QCoro::Task<void> ending(QCoro::Task<T> task)
{
    // Both ways a call may end are folded into one: a value is dropped and a std::exception is
    // swallowed. An exception of another type would still leave through the returned task and
    // reach whoever waits on it.
    try {
        // The task was taken by value and so lives in this coroutine's frame. Whoever holds the
        // wrapper holds the call, and nothing of it hangs on the stack of the function that began
        // it.
        co_await std::move(task);
    } catch (const std::exception &) {
    }
}

ChatMessage assistantRow(const QString &id)
{
    ChatMessage m = ChatMessage::assistant(id, kEmployee, QStringLiteral("答复"));
    m.deviceId = kDevice;
    return m;
}

// A call, and how its owner goes.
struct Started
{
    // Already under way when this struct is built: a QCoro task runs at once up to its first
    // suspension, so the call has used its owner before dropOwner can be run.
    QCoro::Task<void> call;
    // Kept apart from the call so that the test picks the moment. It must run on the thread that
    // started the call, before that thread's event loop turns again.
    std::function<void()> dropOwner;
};

// A store made on the heap for one call, gone once the call is under way.
template <typename Store, typename Call>
Started onHeapStore(Call call)
{
    // std::function needs a copyable target, which a lambda holding a unique_ptr is not. The
    // shared_ptr makes it copyable, and since every copy points at the same unique_ptr, one reset
    // destroys the store whatever copies of the lambda remain.
    auto store = std::make_shared<std::unique_ptr<Store>>(
        std::make_unique<Store>(DatabaseManager::getInstance(kDevice)));
    // The call lambdas are plain functions that hand back the task of ending, not coroutines
    // themselves, so the task keeps no reference to a lambda that is gone when this function
    // returns.
    return {call(**store), [store] { store->reset(); }};
}

// The service is reached through its per-device instance and not owned here, so its owner goes by
// the static reset instead of by a pointer.
template <typename Call>
Started onMessageService(Call call)
{
    return {call(MessageStoreServiceImpl::getInstance(kDevice)), [] { MessageStoreServiceImpl::resetForTesting(); }};
}

// One row of the table. The call sits behind a function because the table is built during static
// initialisation, long before SetUp has opened a database to call on.
struct LifetimeCase
{
    // Becomes part of the generated test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    std::function<Started()> start;
};

const LifetimeCase kCases[] =
    {
        {"MessageAdded",
         [] {
    // The id m-new is not among the seeded rows, so this is a true insert. The cases that change
    // or delete a single message use m-1, which SetUp stored.
    return onMessageService([](MessageStoreServiceImpl &s) {
        return ending(s.addMessage(kDevice, assistantRow(QStringLiteral("m-new"))));
    });
         }},
        {"MessagesAdded",
         [] {
    return onMessageService([](MessageStoreServiceImpl &s) {
        return ending(
            s.addMessages(kDevice, {assistantRow(QStringLiteral("m-a")), assistantRow(QStringLiteral("m-b"))}));
    });
         }},
                   {"MessageUpdated",
                    [] {
    return onMessageService([](MessageStoreServiceImpl &s) {
        return ending(s.updateMessage(kDevice, assistantRow(QStringLiteral("m-1"))));
    });
                    }},
    {"MessageStatusWritten",
     [] {
    return onMessageService([](MessageStoreServiceImpl &s) {
        return ending(s.updateMessageStatus(kDevice, QStringLiteral("m-1"), MessageStatus::interrupted));
    });
     }},
    {"MessageSoftDeleted",
     [] {
    return onMessageService(
        [](MessageStoreServiceImpl &s) { return ending(s.softDeleteMessage(kDevice, QStringLiteral("m-1"))); });
     }},
    {"MessageRemoved",
     [] {
    return onMessageService(
        [](MessageStoreServiceImpl &s) { return ending(s.removeMessage(kDevice, QStringLiteral("m-1"))); });
     }},
    {"MessagesBeforeSeqDeleted",
     [] {
    return onMessageService(
        [](MessageStoreServiceImpl &s) { return ending(s.deleteMessagesBeforeSeq(kDevice, kEmployee, 99)); });
     }},
    {"SessionRead",
     [] {
    return onMessageService([](MessageStoreServiceImpl &s) { return ending(s.markAsReadInDb(kDevice, kEmployee)); });
     }},
    {"SessionReadToSeq",
     [] {
    return onMessageService(
        [](MessageStoreServiceImpl &s) { return ending(s.markAsReadBySeqInDb(kDevice, kEmployee, 99)); });
     }},
    {"StaleToolCallsRead",
     [] {
    return onHeapStore<MessageStore>(
        [](MessageStore &s) { return ending(s.getStaleLocalToolCallMessages(kEmployee, kDevice)); });
     }},
    {"PendingQuestionSet",
     [] {
    return onHeapStore<SessionSummaryStore>([](SessionSummaryStore &s) {
        return ending(s.setPendingPermission(kEmployee, kDevice, QStringLiteral("{}")));
    });
     }},
    {"TopicsFromAnotherDevice",
     [] {
    // The same topic is passed twice, so the batch has two items with one id and an equal
    // updateTime of 5, and the call still has an item to handle after the first.
    return onHeapStore<TodoStore>([](TodoStore &s) {
        TodoTopicEntity topic{QStringLiteral("t-1"), kEmployee, QStringLiteral("标题")};
        topic.updateTime = 5;
        return ending(s.upsertAllTopicsFromRemote({topic, topic}));
    });
     }},
    {"SpecFromAnotherDevice",
     [] {
    return onHeapStore<SpecStore>([](SpecStore &s) {
        SpecItemEntity spec{QStringLiteral("s-1"), kEmployee, QStringLiteral("标题")};
        spec.updateTime = 5;
        return ending(s.upsertAllFromRemote({spec, spec}));
    });
     }},
    {"ProjectFromAnotherDevice",
     [] {
    return onHeapStore<ProjectStore>([](ProjectStore &s) {
        ProjectEntity project;
        project.uuid = QStringLiteral("p-1");
        project.title = QStringLiteral("项目");
        project.audit.updateTime = 5;
        return ending(s.upsertFromRemote(project));
    });
     }},
    {"SkillSaved",
     [] {
    return onHeapStore<SkillStore>([](SkillStore &s) {
        AiEmployeeSkillEntity skill;
        skill.uuid = QStringLiteral("k-1");
        skill.employeeId = kEmployee;
        skill.name = QStringLiteral("skill");
        return ending(s.save(skill));
    });
     }},
    {"SkillsReplaced",
     [] {
    return onHeapStore<SkillStore>(
        [](SkillStore &s) { return ending(s.replaceForEmployee(kEmployee, {}, std::nullopt, std::nullopt)); });
     }},
    {"SessionOpened",
     [] {
    // emp-new has no session, so getOrCreate has to create one. For kEmployee it would find the
    // session made in SetUp.
    return onHeapStore<SessionStore>([](SessionStore &s) { return ending(s.getOrCreate(QStringLiteral("emp-new"))); });
     }},
    {"SessionRemoved",
     [] { return onHeapStore<SessionStore>([](SessionStore &s) { return ending(s.remove(kEmployee)); }); }},
    {"DeviceInfoWritten",
     [] {
    return onHeapStore<DeviceConfigStore>([](DeviceConfigStore &s) {
        DeviceInfoConfig info;
        info.name = QStringLiteral("设备");
        return ending(s.updateDeviceInfo(kDevice, info));
    });
     }},
    {"SessionDeleted",
     [] {
    return Started{ending(SessionManagerImpl::getInstance(kDevice).deleteSession(kEmployee)),
                   [] { SessionManagerImpl::resetForTesting(); }};
     }},
    {"SessionModelChosen",
     [] {
    return Started{
        ending(SessionManagerImpl::getInstance(kDevice).updateDeviceConfig(kEmployee, kDevice, QStringLiteral("{}"))),
        [] { SessionManagerImpl::resetForTesting(); }};
     }},
    {"ScheduledTaskDeleted",
     [] {
    // This manager is built from the device id and not from a DatabaseManager, so onHeapStore
    // cannot make it. The holder is the same, for the same reason.
    auto manager = std::make_shared<std::unique_ptr<ScheduledTaskManagerImpl>>(
        std::make_unique<ScheduledTaskManagerImpl>(kDevice));
    return Started{ending((*manager)->deleteTask(QStringLiteral("task-1"))), [manager] { manager->reset(); }};
     }},
    };

// The owner goes in both variants; database means that the DatabaseManager is reset as well, after
// the owner and before the event loop runs.
enum class Gone { owner, database };

class StoreLifetime : public test::AgentDbTest, public ::testing::WithParamInterface<std::tuple<LifetimeCase, Gone>>
{
protected:
    // The base class comes first because it prepares what initManager needs. The two services are
    // reset next, so that no instance from an earlier test is used with this test's database.
    void SetUp() override
    {
        AgentDbTest::SetUp();
        MessageStoreServiceImpl::resetForTesting();
        SessionManagerImpl::resetForTesting();
        DatabaseManager &db = initManager(kDevice);
        // The temporary store lives to the end of the full expression, which is after wait has
        // returned. The seeding calls therefore keep their owner, unlike the calls under test.
        base::test::wait(MessageStore(db).addWithDeviceId(kDevice, assistantRow(QStringLiteral("m-1"))));
        base::test::wait(SessionStore(db).getOrCreate(kEmployee));
    }
    void TearDown() override
    {
        // The services go before the base class takes the database down, the reverse of the order
        // in which they came up.
        MessageStoreServiceImpl::resetForTesting();
        SessionManagerImpl::resetForTesting();
        AgentDbTest::TearDown();
    }
};

TEST_P(StoreLifetime, ACallWhoseOwnerWentEndsWithoutTouchingIt)
{
    const auto &[c, gone] = GetParam();
    Started started = c.start();
    // Gone before the file's thread can answer: the answer is only read on
    // this thread, whose event loop has not run since the call began.
    started.dropOwner();
    if (gone == Gone::database)
        DatabaseManager::resetForTesting();
    // A call that never ended would hang or fail here. Its outcome does not show, because each
    // case wrapped it in ending.
    base::test::wait(std::move(started.call));
    // Nothing of the call is left to run.
    EXPECT_TRUE(test::waitUntil([] { return base::PendingWork::isIdle(); }));
    test::settle();
}

// Combine runs each of the 22 cases with both values of Gone, 44 tests in all, with names such as
// MessageAdded_OwnerGone and MessageAdded_DatabaseGone.
INSTANTIATE_TEST_SUITE_P(Calls, StoreLifetime,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Gone::owner, Gone::database)),
                         [](const auto &info) {
    return std::string(std::get<0>(info.param).name)
           + (std::get<1>(info.param) == Gone::owner ? "_OwnerGone" : "_DatabaseGone");
});

class DatabaseOpening : public test::AgentDbTest
{
};

// The manager itself goes while it brings the file to its version.
TEST_F(DatabaseOpening, AManagerThatGoesWhileItOpensItsFileStopsThere)
{
    // Clears any manager already present, so that the count of zero at the end speaks only of the
    // one opened here.
    DatabaseManager::resetForTesting();
    // initialize begins at once and comes back at its first suspension, so the reset on the next
    // line meets it half done.
    QCoro::Task<void> opening = DatabaseManager::getInstance(QStringLiteral("dev-other")).initialize(folder());
    DatabaseManager::resetForTesting();
    base::test::wait(ending(std::move(opening)));
    // Zero also shows that the interrupted opening did not bring a manager back by asking for the
    // instance again.
    EXPECT_EQ(base::InstanceMap<DatabaseManager>::size(), 0u);
}

} // namespace
} // namespace agent
