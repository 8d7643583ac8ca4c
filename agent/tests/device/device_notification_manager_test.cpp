/*
 * Checks how a device's notification manager keeps the latest message, unread counts and pending
 * requests, and what it tells its hub about them. Some state lives in memory and is seen through
 * the manager and hub events; the rest lives in the session summary row of the database, which the
 * tests read back directly. A row has to exist before requests or unread counts can be followed,
 * so those tests add an unread message first. A restart is played by a second manager with its own
 * hub over the same database.
 */
#include "agent/src/agent/notification/agent_notification_hub.h"
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/device_notification_manager.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>

namespace agent {
namespace {

// Only the id, time and type vary, as these are what the cache tests turn on. The content repeats
// the id.
AgentMessage message(const QString &id, qint64 timeMs, const QString &type = QStringLiteral("text"))
{
    AgentMessage m;
    m.id = id;
    m.role = QStringLiteral("assistant");
    m.type = type;
    m.content = id;
    m.createdAt = base::DateTime::fromMs(timeMs);
    return m;
}

// The notifications of device dev-a over its own database and hub.
class DeviceNotificationManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(home.file(QStringLiteral("db")));
        base::test::wait(DatabaseManager::getInstance(QStringLiteral("dev-a")).initialize(home.file(QStringLiteral("db"))));
        subscription = hub.subscribe([this](const AgentNotificationEvent &event) { events.push_back(event); });
    }
    void TearDown() override
    {
        // The callback writes into events, which is destroyed before the subscription member, so
        // the subscription is ended here while both exist.
        subscription.cancel();
        MessageStoreServiceImpl::resetForTesting();
        DatabaseManager::resetForTesting();
    }

    // Counts recorded events by the alternative they hold, so a test can wait for one kind
    // whatever else the hub has sent.
    template <typename Event>
    int count() const
    {
        int n = 0;
        for (const AgentNotificationEvent &event : events)
            n += std::holds_alternative<Event>(event) ? 1 : 0;
        return n;
    }

    // One unread assistant message of emp-1 on dev-a makes the summary row.
    void addUnreadMessage()
    {
        SummaryInput input;
        input.employeeId = QStringLiteral("emp-1");
        input.deviceId = QStringLiteral("dev-a");
        input.role = QStringLiteral("assistant");
        input.messageId = QStringLiteral("m-1");
        input.createTime = 1000;
        input.seq = 1;
        input.content = QStringLiteral("你好");
        base::test::wait(SessionSummaryStore(DatabaseManager::getInstance(QStringLiteral("dev-a"))).onMessageAdded(input));
    }

    // Queries the database on each call and keeps no copy, so two calls in a row may differ if a
    // write lands between them.
    std::optional<SessionSummaryEntity> summary()
    {
        return base::test::wait(SessionSummaryStore(DatabaseManager::getInstance(QStringLiteral("dev-a")))
                                    .getSummary(QStringLiteral("emp-1"), QStringLiteral("dev-a")));
    }

    test::FreshSingletons fresh;
    base::test::TempHome home;
    AgentNotificationHub hub;
    DeviceNotificationManager manager{DeviceServices::of(QStringLiteral("dev-a")), hub};
    AgentNotificationSubscription subscription;
    std::vector<AgentNotificationEvent> events;
};

TEST_F(DeviceNotificationManagerTest, TheLatestMessageIsReplacedOnlyByANewerOneOrAPermission)
{
    const QString emp = QStringLiteral("emp-1");
    const QString dev = QStringLiteral("dev-a");
    struct Step
    {
        AgentMessage offered;
        const char *expected;
    };
    // The steps build on one cache entry. "old" at 1000 and "same" at 2000 both lose to "new" at
    // 2000, so an equal time does not replace. "ask" wins at 500 because it is a permission, and
    // "newer" at 3000 then replaces it.
    const Step steps[] = {
        {message(QStringLiteral("new"), 2000), "new"},
        {message(QStringLiteral("old"), 1000), "new"},
        {message(QStringLiteral("same"), 2000), "new"},
        {message(QStringLiteral("ask"), 500, QStringLiteral("permission")), "ask"},
        {message(QStringLiteral("newer"), 3000), "newer"},
    };
    for (const Step &step : steps) {
        manager.updateLatestMessageCache(emp, dev, step.offered);
        EXPECT_EQ(manager.latestMessage(emp, dev)->id, QLatin1String(step.expected)) << step.offered.id.toStdString();
    }
    // Three of the five offers were accepted: new, ask and newer. A refused offer must not tell
    // the hub anything.
    ASSERT_TRUE(test::waitUntil([&] { return count<AgentLatestMessageUpdatedEvent>() == 3; }));

    // A second device gives emp-1 two entries. Clearing takes only the employee, so both go, with
    // one event for each.
    manager.updateLatestMessageCache(emp, QStringLiteral("dev-b"), message(QStringLiteral("b"), 100));
    manager.clearLatestMessageCache(emp);
    EXPECT_FALSE(manager.latestMessage(emp, dev));
    EXPECT_FALSE(manager.latestMessage(emp, QStringLiteral("dev-b")));
    ASSERT_TRUE(test::waitUntil([&] { return count<AgentLatestMessageClearedEvent>() == 2; }));
    // With nothing left to clear, no further event may follow, and the count stays at 2 after the
    // pause.
    manager.clearLatestMessageCache(emp);
    test::settle(20);
    EXPECT_EQ(count<AgentLatestMessageClearedEvent>(), 2);
}

// Turns a summary holding only its two ids into a message. The time falls back to the current
// moment and seq to 0, and the device id is kept in the metadata.
TEST_F(DeviceNotificationManagerTest, ASummaryWithoutALastMessageGivesAnEmptyAssistantMessageOfNow)
{
    SessionSummaryEntity summary;
    summary.employeeId = QStringLiteral("emp-1");
    summary.deviceId = QStringLiteral("dev-b");
    const base::DateTime before = base::DateTime::now();
    const AgentMessage m = DeviceNotificationManager::summaryToAgentMessage(summary);
    EXPECT_TRUE(m.id.isEmpty());
    EXPECT_EQ(m.role, QStringLiteral("assistant"));
    EXPECT_EQ(m.type, QStringLiteral("text"));
    EXPECT_GE(m.createdAt, before);
    EXPECT_EQ((*m.metadata)["seq"], 0);
    EXPECT_EQ((*m.metadata)["deviceId"], "dev-b");
}

TEST_F(DeviceNotificationManagerTest, APendingPermissionSurvivesARestartUntilAnswered)
{
    // Makes the summary row in which the pending request is kept and from which it is read back
    // below.
    addUnreadMessage();
    base::test::wait(manager.onPermissionRequested(QStringLiteral("emp-1"), QStringLiteral("dev-a"),
                                                   QStringLiteral(R"({"requestId":"r1"})")));
    ASSERT_TRUE(summary());
    EXPECT_EQ(summary()->pendingPermission.value_or(QString()), QStringLiteral(R"({"requestId":"r1"})"));
    base::test::wait(manager.onConfirmRequested(QStringLiteral("emp-1"), QStringLiteral("dev-a"),
                                                QStringLiteral(R"({"requestId":"c1"})")));

    // A fresh manager, as after a restart, tells the hub again.
    AgentNotificationHub hub2;
    // Listens to the second hub alone, so the events of the first manager cannot be mistaken for
    // restored ones. The permission is expected before the confirmation.
    std::vector<AgentNotificationEvent> restored;
    auto sub = hub2.subscribe([&](const AgentNotificationEvent &e) { restored.push_back(e); });
    DeviceNotificationManager again(DeviceServices::of(QStringLiteral("dev-a")), hub2);
    base::test::wait(again.restorePendingRequests());
    ASSERT_TRUE(test::waitUntil([&] { return restored.size() == 2; }));
    EXPECT_TRUE(std::holds_alternative<AgentPermissionPendingEvent>(restored[0]));
    EXPECT_TRUE(std::holds_alternative<AgentConfirmPendingEvent>(restored[1]));

    // Answered through the first manager but checked through the second: the restore has to go by
    // the database, not by anything either manager remembers.
    base::test::wait(manager.onPermissionResponded(QStringLiteral("emp-1"), QStringLiteral("dev-a"), QStringLiteral("r1")));
    base::test::wait(manager.onConfirmResponded(QStringLiteral("emp-1"), QStringLiteral("dev-a"), QStringLiteral("c1")));
    EXPECT_FALSE(summary()->pendingPermission.value_or(QString()).size());
    restored.clear();
    base::test::wait(again.restorePendingRequests());
    test::settle(20);
    EXPECT_TRUE(restored.empty());
    sub.cancel();
}

TEST_F(DeviceNotificationManagerTest, AnAnswerRightAfterItsRequestLeavesNothingPending)
{
    addUnreadMessage();
    // Both started at once, as two events of the agent in a row.
    auto request = manager.onPermissionRequested(QStringLiteral("emp-1"), QStringLiteral("dev-a"), QStringLiteral("{}"));
    auto answer = manager.onPermissionResponded(QStringLiteral("emp-1"), QStringLiteral("dev-a"), QStringLiteral("r1"));
    base::test::wait(std::move(request));
    base::test::wait(std::move(answer));
    EXPECT_TRUE(summary()->pendingPermission.value_or(QString()).isEmpty());
}

TEST_F(DeviceNotificationManagerTest, UnreadStateIsRestoredAndReadingClearsItWhileTheLanIsDown)
{
    addUnreadMessage();
    // Starts from the stored row alone: its one unread message gives the hub a count of 1 and the
    // cache the message m-1.
    base::test::wait(manager.restoreUnreadStatus());
    ASSERT_TRUE(test::waitUntil([&] { return hub.getUnreadCount(QStringLiteral("emp-1")) == 1; }));
    ASSERT_TRUE(manager.latestMessage(QStringLiteral("emp-1"), QStringLiteral("dev-a")));
    EXPECT_EQ(manager.latestMessage(QStringLiteral("emp-1"), QStringLiteral("dev-a"))->id, QStringLiteral("m-1"));

    // No device is named, yet the dev-a row is the one cleared, in the hub and in the database.
    // Marking again then returns 0, as nothing unread is left.
    base::test::wait(manager.setCurrentOpenSession(QStringLiteral("emp-1"), std::nullopt));
    EXPECT_EQ(hub.getUnreadCount(QStringLiteral("emp-1")), 0);
    EXPECT_EQ(summary()->unreadCount, 0);
    EXPECT_EQ(base::test::wait(manager.markMessagesAsReadInDb(QStringLiteral("emp-1"), QStringLiteral("dev-a"))), 0);
}

TEST_F(DeviceNotificationManagerTest, MarkingFailsAsMinusOneWithoutADatabase)
{
    // No database was initialized for dev-none. The -1 keeps this failure apart from 0, which
    // means there was nothing to mark.
    DeviceNotificationManager other(DeviceServices::of(QStringLiteral("dev-none")), hub);
    EXPECT_EQ(base::test::wait(other.markMessagesAsReadInDb(QStringLiteral("emp-1"), QStringLiteral("dev-none"))), -1);
}

} // namespace
} // namespace agent
