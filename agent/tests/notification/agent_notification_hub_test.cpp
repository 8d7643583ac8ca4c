/*
 * Checks which events the notification hub sends and how it counts unread messages. Each event is
 * turned into one short line and whole sequences are compared, so a missing, extra or misplaced
 * event shows up. The hub delivers after the emitting call has returned, so the tests settle the
 * event loop before they read what arrived.
 */
#include "agent/src/agent/notification/agent_notification_hub.h"
#include "agent/tests/core/core_test_support.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace agent {
namespace {

AgentMessage message(const QString &id, std::optional<base::Json> metadata = std::nullopt)
{
    AgentMessage m;
    m.id = id;
    m.role = QStringLiteral("assistant");
    m.content = QStringLiteral("你好");
    m.metadata = std::move(metadata);
    return m;
}

// One short line per event, to compare whole sequences.
QString describe(const AgentNotificationEvent &event)
{
    // The device of a count event is left out of its line, so a total and a device count with the
    // same number look alike. Event types without a branch of their own come out as "other".
    return std::visit(
        [](const auto &e) -> QString {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, AgentMessageArrivedEvent>)
                return QStringLiteral("arrived %1 %2 [%3]").arg(e.employeeId, e.message.id, e.deviceId);
            else if constexpr (std::is_same_v<T, AgentUnreadCountChangedEvent>)
                return QStringLiteral("count %1 %2").arg(e.employeeId).arg(e.unreadCount);
            else if constexpr (std::is_same_v<T, AgentStatusNotifyEvent>)
                return QStringLiteral("status %1 %2").arg(e.employeeId, e.status);
            else
                return QStringLiteral("other %1").arg(e.employeeId);
        },
        event);
}

class HubTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        all = hub.subscribe([this](const AgentNotificationEvent &e) { seen << describe(e); });
    }
    QStringList drain()
    {
        test::settle();
        // Taking the list and leaving an empty one means that each drain shows only the events
        // since the last.
        return std::exchange(seen, {});
    }

    AgentNotificationHub hub;
    AgentNotificationSubscription all;
    QStringList seen;
};

TEST_F(HubTest, EventsArriveAfterTheCallInOrder)
{
    hub.onRemoteMessage("e1", "d2", message("m1"));
    EXPECT_TRUE(seen.isEmpty()) << "delivered inside the emitting call";
    // A message from a named device sends two counts, first the employee's total and then that
    // device's own, and the arrival follows them.
    EXPECT_EQ(drain(), (QStringList{"count e1 1", "count e1 1", "arrived e1 m1 [d2]"}));
}

TEST_F(HubTest, MessagesAreAnnouncedOnceAndOnlyRemoteOnesCount)
{
    struct Step
    {
        const char *kind; // local / remote
        const char *id;
        const char *device;
    };
    // The repeated m1 adds nothing. The local m2 is announced with the device from its metadata
    // but not counted, and its remote copy is then already known. m3 has no device, so only the
    // total is sent, now 2, while d2 stays at 1.
    const Step steps[] = {{"remote", "m1", "d2"}, {"remote", "m1", "d2"}, {"local", "m2", ""},
                          {"remote", "m2", "d2"}, {"remote", "m3", ""}};
    for (const Step &s : steps) {
        if (QByteArray(s.kind) == "local")
            hub.onLocalMessage("e1", message(s.id, base::Json{{"deviceId", "d9"}}));
        else
            hub.onRemoteMessage("e1", s.device, message(s.id));
    }
    EXPECT_EQ(drain(), (QStringList{"count e1 1", "count e1 1", "arrived e1 m1 [d2]", "arrived e1 m2 [d9]",
                                    "count e1 2", "arrived e1 m3 []"}));
    EXPECT_EQ(hub.getUnreadCount("e1"), 2);
    EXPECT_EQ(hub.getUnreadCount("e1", QStringLiteral("d2")), 1);
    EXPECT_EQ(hub.getUnreadCount("nobody"), 0);
    EXPECT_EQ(hub.getUnreadCount("e1", QStringLiteral("d3")), 0);
}

TEST_F(HubTest, ProcessedIdsArePrunedOldestFirstPastTenThousand)
{
    // The ids run from 0 to 10000. Passing ten thousand drops the oldest 5000, which leaves 5000
    // to 10000, that is 5001 ids.
    for (int i = 0; i < 10001; ++i)
        hub.onLocalMessage("e1", message(QString::number(i)));
    EXPECT_EQ(hub.processedIdCount(), 5001);
    EXPECT_FALSE(hub.isProcessed("0"));
    EXPECT_FALSE(hub.isProcessed("4999"));
    EXPECT_TRUE(hub.isProcessed("5000"));
    EXPECT_TRUE(hub.isProcessed("10000"));
    drain();
    // A pruned id counts as new, so 4999 is announced a second time, while 5000 is still
    // remembered and stays silent.
    hub.onLocalMessage("e1", message("4999"));
    hub.onLocalMessage("e1", message("5000"));
    EXPECT_EQ(drain(), QStringList{"arrived e1 4999 []"});
}

TEST_F(HubTest, MarkAllAsReadRecountsFromHeldEvents)
{
    hub.onRemoteMessage("e1", "d2", message("a"));
    hub.onRemoteMessage("e1", "d3", message("b"));
    drain();

    // Nothing is held for d4, so the total stays 2 and the device count is 0. Reading d2 next
    // leaves only b, for a total of 1, and the call without a device clears the rest with a single
    // count.
    hub.markAllAsRead("e1", QStringLiteral("d4"));
    EXPECT_EQ(drain(), (QStringList{"count e1 2", "count e1 0"}));
    hub.markAllAsRead("e1", QStringLiteral("d2"));
    EXPECT_EQ(drain(), (QStringList{"count e1 1", "count e1 0"}));
    EXPECT_EQ(hub.getUnreadCount("e1", QStringLiteral("d3")), 1);
    hub.markAllAsRead("e1");
    EXPECT_EQ(drain(), QStringList{"count e1 0"});
}

TEST_F(HubTest, StoredCountsAndTheirInteractionWithHeldEvents)
{
    hub.restoreUnreadCount(5, "e1", QStringLiteral("d2"));
    EXPECT_EQ(drain(), (QStringList{"count e1 5", "count e1 5"}));
    EXPECT_EQ(hub.getUnreadCount("e1", QStringLiteral("d2")), 5);
    hub.markAllAsRead("e1");
    EXPECT_EQ(hub.getUnreadCount("e1"), 0);

    hub.onRemoteMessage("e2", "", message("x"));
    hub.onRemoteMessage("e2", "", message("y"));
    // Two unread messages are already held for e2, and they win over the stored 3. Nothing is held
    // for e3, so there the stored number is taken.
    hub.adjustUnreadCountFromDb(3, "e2");
    EXPECT_EQ(hub.getUnreadCount("e2"), 2);
    hub.adjustUnreadCountFromDb(3, "e3");
    EXPECT_EQ(hub.getUnreadCount("e3"), 3);
}

TEST_F(HubTest, FiltersAndCancel)
{
    QStringList onlyA, messages, counts;
    auto a = hub.subscribe([&](const AgentNotificationEvent &e) { onlyA << describe(e); }, QStringLiteral("A"));
    auto m = hub.subscribeMessages([&](const AgentNotificationEvent &e) { messages << describe(e); });
    auto c = hub.subscribeUnreadCount([&](const AgentNotificationEvent &e) { counts << describe(e); });

    hub.onAgentStatusChanged("B", "processing");
    hub.onRemoteMessage("B", "", message("b1"));
    hub.onAgentStatusChanged("A", "idle");
    hub.onLocalMessage("A", message("a1"));
    test::settle();
    // The first subscription filters by employee and takes every kind of event, the other two
    // filter by kind and take every employee. The local a1 raises no count, so B's is the only
    // one.
    EXPECT_EQ(onlyA, (QStringList{"status A idle", "arrived A a1 []"}));
    EXPECT_EQ(messages, (QStringList{"arrived B b1 []", "arrived A a1 []"}));
    EXPECT_EQ(counts, QStringList{"count B 1"});

    a.cancel();
    hub.onConfirmPending("A");
    // Cancelled between the emit and its delivery: still nothing.
    c.cancel();
    hub.restoreUnreadCount(1, "A");
    test::settle();
    EXPECT_EQ(onlyA.size(), 2);
    EXPECT_EQ(counts.size(), 1);
    // The unfiltered subscription was not drained before: five events from the first part, then
    // the pending confirmation and the restored count, make seven.
    EXPECT_EQ(drain().size(), 7);
}

} // namespace
} // namespace agent
