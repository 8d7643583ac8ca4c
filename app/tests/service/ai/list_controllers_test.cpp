/*
 * Drives the session and employee list controllers against an in-memory device client, a fixed
 * clock and hand-advanced timers. Tests change the client's lists, emit its signals or call its
 * notification hub, let queued work run with drain(), and then compare the controller's lists, its
 * toasts or the client's call log. Because timers move only when a test advances them, debounce
 * limits can be checked to the millisecond. The fixture starts each test with the same three
 * sessions and ends by searching the console output for a planted key.
 */
#include "app/service/ai/base_employee_list_controller.h"
#include "app/service/ai/base_session_list_controller.h"
#include "app/service/sync/sync_timers.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/testing/wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

// Used as the API key of a created employee; TearDown fails the test if it turns up in a console
// line.
const QString kEmployeeKey = QStringLiteral("sk-planted-employee-8080");
// 2026-03-12 12:00 UTC.
constexpr qint64 kNow = 1773316800000;
// Durations are in milliseconds, so they can be subtracted from kNow directly.
constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// The device client of a space with its stores in memory; every call is counted.
class FakeDeviceClient final : public AIDeviceClient
{
public:
    bool isInitialized() const override { return initialized; }
    ConnectionState connectionState() const override { return state; }
    QString deviceId() const override { return QStringLiteral("self"); }
    bool isLanClientEnabled() const override { return true; }
    // Gives a definite yes or no, not an unknown state. The set starts empty, so employees count
    // as offline.
    std::optional<bool> isEmployeeOnline(const QString &id) const override { return online.contains(id); }
    agent::AgentNotificationHub *notificationHub() override { return &hub; }

    QCoro::Task<QList<agent::AiEmployeeEntity>> getEmployees(bool) override
    {
        calls.append(QStringLiteral("getEmployees"));
        // The caller receives its own list, so a later change to the client's employees does not
        // reach a result already handed out.
        auto copy = employees;
        co_return copy;
    }
    QCoro::Task<std::optional<agent::AiEmployeeEntity>> getEmployee(QString id) override
    {
        // The loop does not stop at a match, so among duplicates the last one wins.
        std::optional<agent::AiEmployeeEntity> found;
        for (const auto &e : employees)
            if (e.uuid == id)
                found = e;
        co_return found;
    }
    QCoro::Task<agent::AiEmployeeEntity> createEmployee(agent::AiEmployeeEntity e) override
    {
        calls.append(QStringLiteral("createEmployee"));
        employees.append(e);
        co_return e;
    }
    QCoro::Task<QList<agent::AiEmployeeSessionEntity>> getAllSessions() override
    {
        calls.append(QStringLiteral("getAllSessions"));
        auto copy = sessions;
        co_return copy;
    }
    QCoro::Task<std::optional<agent::AiEmployeeSessionEntity>> getSession(QString id) override
    {
        std::optional<agent::AiEmployeeSessionEntity> found;
        for (const auto &s : sessions)
            if (s.employeeId == id)
                found = s;
        co_return found;
    }
    // Returns the first session of the employee, or adds one stamped kNow, so a second call with
    // the same id finds the session made by the first.
    QCoro::Task<agent::AiEmployeeSessionEntity> getOrCreateSession(QString id) override
    {
        for (const auto &s : sessions)
            if (s.employeeId == id) {
                auto copy = s;
                co_return copy;
            }
        sessions.append(agent::AiEmployeeSessionEntity::create(kNow, id, kNow));
        auto copy = sessions.last();
        co_return copy;
    }
    // Overwrites stored sessions of the same employee; an id without a session leaves the list as
    // it is.
    QCoro::Task<void> saveSession(agent::AiEmployeeSessionEntity session) override
    {
        for (auto &s : sessions)
            if (s.employeeId == session.employeeId)
                s = session;
        co_return;
    }
    QCoro::Task<QList<agent::SessionSummaryEntity>> getAllSummaries() override
    {
        auto copy = summaries;
        co_return copy;
    }
    // The sync methods only leave a mark in the log. The lists do not change, so a test sees that
    // a sync was asked for, not its effect.
    QCoro::Task<void> syncEmployeesFromDevices() override
    {
        calls.append(QStringLiteral("syncEmployees"));
        co_return;
    }
    QCoro::Task<void> syncSessionsFromDevices() override
    {
        calls.append(QStringLiteral("syncSessions"));
        co_return;
    }
    QCoro::Task<void> syncSessionSummariesFromDevices() override
    {
        calls.append(QStringLiteral("syncSummaries"));
        co_return;
    }
    // Only the session goes. Summaries of the same employee stay in the client, which the deletion
    // test relies on.
    QCoro::Task<void> deleteSession(QString id) override
    {
        sessions.erase(std::remove_if(sessions.begin(), sessions.end(), [&](const auto &s) { return s.employeeId == id; }),
                       sessions.end());
        co_return;
    }
    QCoro::Task<void> deleteEmployee(QString id) override
    {
        calls.append(QStringLiteral("deleteEmployee"));
        employees.erase(std::remove_if(employees.begin(), employees.end(), [&](const auto &e) { return e.uuid == id; }),
                        employees.end());
        co_return;
    }
    QCoro::Task<void> broadcastEmployeeToAllDevices(QString) override
    {
        calls.append(QStringLiteral("broadcast"));
        co_return;
    }
    QCoro::Task<void> syncEmployeeToDevice(QString, QString device) override
    {
        // Logged before the failure is thrown, so a failed attempt is counted as well.
        calls.append(QStringLiteral("syncTo:") + device);
        if (targetFails)
            throw base::Error(QStringLiteral("设备不可达"));
        co_return;
    }
    QCoro::Task<QList<agent::LanDeviceInfo>> getOnlineDevices() override { co_return QList<agent::LanDeviceInfo>{}; }
    QCoro::Task<void> markAllMessagesAsRead(QString id, std::optional<QString> device) override
    {
        // Produces entries such as "read:e2@self"; without a device nothing follows the @.
        calls.append(QStringLiteral("read:") + id + u'@' + device.value_or(QString()));
        co_return;
    }
    QCoro::Task<agent::CachedAgentProxy *> getOrCreateAgentProxy(QString, std::optional<QString>,
                                                                 std::optional<agent::AiEmployeeEntity>) override
    {
        co_return nullptr;
    }

    // Counts exact matches, so "syncTo:devB" does not match another device. Lookups such as
    // getSession and writes such as saveSession add no entry.
    int count(const QString &call) const { return int(calls.count(call)); }

    bool initialized = true;
    ConnectionState state = ConnectionState::disconnected;
    // Makes syncEmployeeToDevice throw, as if the target could not be reached.
    bool targetFails = false;
    QSet<QString> online;
    agent::AgentNotificationHub hub;
    QList<agent::AiEmployeeEntity> employees;
    QList<agent::AiEmployeeSessionEntity> sessions;
    QList<agent::SessionSummaryEntity> summaries;
    QStringList calls;
};

agent::AiEmployeeEntity employee(const char *id, const char *name, std::optional<QString> device = std::nullopt,
                                 std::optional<QString> description = std::nullopt)
{
    agent::AiEmployeeEntity e;
    e.uuid = QString::fromLatin1(id);
    e.name = QString::fromUtf8(name);
    e.currentDeviceId = device;
    e.description = description;
    return e;
}
// The creation time is one day before kNow whatever the update time is, so the sort tests depend
// on updated and pinned alone.
agent::AiEmployeeSessionEntity stored(const char *id, qint64 updated, int pinned = 0, const char *title = "新对话")
{
    auto s = agent::AiEmployeeSessionEntity::create(kNow - kDay, QString::fromLatin1(id), updated);
    s.isPinned = pinned;
    s.title = QString::fromUtf8(title);
    return s;
}
agent::SessionSummaryEntity summary(const char *id, const char *device, qint64 time, const char *content, int unread)
{
    agent::SessionSummaryEntity s;
    s.employeeId = QString::fromLatin1(id);
    s.deviceId = QString::fromLatin1(device);
    // Built from employee and device, for example "m_e2devB", so two devices' summaries of one
    // employee have different message ids.
    s.lastMsgId = QStringLiteral("m_") + s.employeeId + s.deviceId;
    s.lastMsgRole = QStringLiteral("assistant");
    s.lastMsgContent = QString::fromUtf8(content);
    s.lastMsgTime = time;
    s.unreadCount = unread;
    return s;
}

// Handling one event may queue another, so a single pass might stop halfway through a chain of
// continuations.
void drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class ListControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock.setMs(kNow);
        // The clock is installed process-wide by address and has to be removed in TearDown before
        // this fixture is destroyed.
        base::Clock::setCurrentForTesting(&clock);
        base::setConsoleSinkForTesting([this](const QString &line) { console.append(line); });
        // e1 is pinned but old and has no summary on its current device; e2 has
        // two devices' summaries; e3's employee is unknown.
        client.employees = {employee("e1", "小明", QStringLiteral("devA")), employee("e2", "小红")};
        // The stored times alone would put e3 (3 hours old) ahead of e2 (4 hours old). The
        // 2-hour-old summary from devB lifts e2 above e3, and the pin keeps e1 first although it
        // is 5 days old.
        client.sessions = {stored("e3", kNow - 3 * kHour, 0, "旧标题"), stored("e1", kNow - 5 * kDay, 1),
                           stored("e2", kNow - 4 * kHour)};
        // For e2 the newer summary counts, so its unread number is 3, not the sum 4.
        client.summaries = {summary("e1", "devB", kNow - kMinute, "别的设备", 4),
                            summary("e2", "devB", kNow - 2 * kHour, "晚到的消息", 3),
                            summary("e2", "devA", kNow - 6 * kHour, "早", 1)};
    }
    void TearDown() override
    {
        base::Clock::setCurrentForTesting(nullptr);
        base::setConsoleSinkForTesting({});
        // The lines are checked here rather than in one test, so each test of the fixture also
        // guards against the key being logged.
        for (const QString &line : console)
            EXPECT_FALSE(line.contains(kEmployeeKey)) << line.toStdString();
    }
    static QStringList ids(const QList<ChatSession> &list)
    {
        QStringList out;
        for (const ChatSession &s : list)
            out.append(s.id);
        return out;
    }
    // The metadata must hold an integer unreadCount; there is no default.
    static int unread(const ChatSession &s) { return s.metadata["unreadCount"].get<int>(); }

    base::FixedClock clock;
    // Takes the address of the clock, which is therefore declared first.
    ManualSyncTimers timers{&clock};
    FakeDeviceClient client;
    QStringList console;
};

} // namespace

TEST_F(ListControllerTest, SessionsAreBuiltFromSummariesSortedAndFiltered)
{
    BaseSessionListController c(&client, &timers);
    wait(c.refresh());
    ASSERT_EQ(ids(c.sessions), QStringList({"e1", "e2", "e3"}));
    // These references point into the controller's list, so they must not be used after something
    // reloads it.
    const ChatSession &pinned = c.sessions[0];
    EXPECT_TRUE(pinned.messages.isEmpty()); // devA has no summary; devB is not considered
    EXPECT_EQ(unread(pinned), 0);
    EXPECT_EQ(pinned.title, "小明");
    EXPECT_EQ(BaseSessionListController::getSessionPreview(pinned), "暂无消息");
    const ChatSession &newest = c.sessions[1];
    EXPECT_EQ(BaseSessionListController::getSessionPreview(newest), "晚到的消息");
    EXPECT_EQ(unread(newest), 3);
    EXPECT_EQ(newest.updatedAt.toMSecsSinceEpoch(), kNow - 2 * kHour);
    const ChatSession &unknown = c.sessions[2];
    EXPECT_EQ(unknown.title, "旧标题");
    EXPECT_EQ(unknown.metadata["employeeName"], "未知员工");
    EXPECT_EQ(client.count("syncSessions"), 0); // not connected

    c.employeeFilter = QStringLiteral("e2");
    EXPECT_EQ(ids(c.filteredSessions()), QStringList({"e2"}));
    // The employee filter has to be lifted first, or e1 could not be found by the keyword search
    // below.
    c.employeeFilter.reset();
    struct Case { const char *keyword; QStringList ids; };
    // The first keyword occurs in e2's last message, the second is the name of e1's employee,
    // whose session has no message, and the third occurs nowhere.
    for (const Case &k : {Case{"晚到", {"e2"}}, Case{"小明", {"e1"}}, Case{"无此", {}}}) {
        wait(c.setSearchKeyword(QString::fromUtf8(k.keyword)));
        EXPECT_EQ(ids(c.filteredSessions()), k.ids) << k.keyword;
    }
}

TEST_F(ListControllerTest, TimeLabelsAndPreviewCut)
{
    struct Case { qint64 ago; const char *text; };
    // Units are cut, not rounded: 61 minutes gives 1 hour, and 6 days 23 hours gives 6 days. A
    // time one hour in the future reads like one less than a minute old.
    for (const Case &t : {Case{59 * 1000, "刚刚"}, Case{-kHour, "刚刚"}, Case{5 * kMinute, "5分钟前"},
                          Case{61 * kMinute, "1小时前"}, Case{6 * kDay + 23 * kHour, "6天前"}}) {
        EXPECT_EQ(BaseSessionListController::formatTime(QDateTime::fromMSecsSinceEpoch(kNow - t.ago)),
                  QString::fromUtf8(t.text))
            << t.ago;
    }
    // From exactly 7 days on the label is a date. The expected text is worked out in the clock's
    // own zone, so it holds whichever zone that is.
    const QDateTime weekAgo = QDateTime::fromMSecsSinceEpoch(kNow - 7 * kDay, clock.zone());
    EXPECT_EQ(BaseSessionListController::formatTime(weekAgo),
              QString::number(weekAgo.date().month()) + u'/' + QString::number(weekAgo.date().day()));
    // With the zone fixed to UTC the label can be written out: 7 days before 12 March is 5 March,
    // without leading zeros.
    clock.setZone(QTimeZone::utc());
    EXPECT_EQ(BaseSessionListController::formatTime(QDateTime::fromMSecsSinceEpoch(kNow - 7 * kDay)), "3/5");

    ChatSession s(QStringLiteral("e"), QString(), QString());
    // 30 characters are shown whole; at 31 the first 30 are kept and three dots follow.
    s.messages.append(ChatMessage(QStringLiteral("m"), ChatMessageRole::user, ChatMessageType::text, QString(30, u'字')));
    EXPECT_EQ(BaseSessionListController::getSessionPreview(s), QString(30, u'字'));
    s.messages.last().content = QString(31, u'字');
    EXPECT_EQ(BaseSessionListController::getSessionPreview(s), QString(30, u'字') + QStringLiteral("..."));
}

TEST_F(ListControllerTest, PinMarkReadAndDeleteHold)
{
    BaseSessionListController c(&client, &timers);
    wait(c.refresh());
    wait(c.togglePinSession("e2"));
    // With both e2 and e1 pinned, time decides between them, and e2 is the newer one. Unpinning
    // restores the first order.
    EXPECT_EQ(ids(c.sessions), QStringList({"e2", "e1", "e3"}));
    EXPECT_EQ(wait(client.getSession("e2"))->isPinned, 1);
    wait(c.togglePinSession("e2"));
    EXPECT_EQ(ids(c.sessions), QStringList({"e1", "e2", "e3"}));

    wait(c.markSessionAsRead("e2"));
    drain();
    EXPECT_EQ(unread(c.sessions[1]), 0);
    // The read mark is addressed to the client's own deviceId, although e2's newest summary came
    // from devB.
    EXPECT_TRUE(client.calls.contains("read:e2@self"));

    // The steps below depend on the client's signals and hub, so the controller is initialised
    // before they are sent.
    c.onInit();
    drain();
    c.selectedSessionId = QStringLiteral("e2");
    // Taken before the deletion, which erases the session from the client.
    const agent::AiEmployeeSessionEntity copy = *wait(client.getSession("e2"));
    wait(c.deleteSession("e2"));
    // Deleting the selected session also clears the selection.
    EXPECT_FALSE(c.selectedSessionId);
    EXPECT_EQ(ids(c.sessions), QStringList({"e1", "e3"}));
    // A stale copy from another device and a late summary do not bring it back.
    client.sessions.append(copy);
    Q_EMIT client.sessionChanged({agent::SessionChangeType::updated, QStringLiteral("e2")});
    agent::AgentMessage late;
    late.id = QStringLiteral("late");
    late.role = QStringLiteral("assistant");
    late.content = QStringLiteral("迟到");
    client.hub.onLatestMessageUpdated("e2", late, 1);
    drain();
    // For 3000 ms after the deletion e2 stays hidden, even though both the change signal and the
    // late message ask for it.
    timers.advanceMs(2999);
    drain();
    EXPECT_EQ(ids(c.sessions), QStringList({"e1", "e3"}));
    // At exactly 3000 ms the entry returns, because the stale copy is still among the client's
    // sessions. The deletion holds for a limited time only.
    timers.advanceMs(1);
    drain();
    EXPECT_EQ(ids(c.sessions), QStringList({"e1", "e2", "e3"}));
    c.onDispose();
}

TEST_F(ListControllerTest, EventsAreDebouncedUnderTheInjectedTimer)
{
    BaseSessionListController c(&client, &timers);
    int views = 0;
    QObject::connect(&c, &BaseSessionListController::viewUpdated, [&] { ++views; });
    c.onInit();
    drain();
    const int loads = client.count("getAllSessions");
    EXPECT_EQ(loads, 1);
    // Events come at 0, 200 and 400 ms and each restarts the 300 ms delay. At 600 ms nothing has
    // been loaded; the last event falls due at 700 ms.
    for (int i = 0; i < 3; ++i) {
        client.hub.onPermissionPending("e1");
        drain();
        timers.advanceMs(200);
    }
    EXPECT_EQ(client.count("getAllSessions"), loads);
    timers.advanceMs(100);
    drain();
    EXPECT_EQ(client.count("getAllSessions"), loads + 1);

    // Unread counts update the entry and the view 50 ms later, once.
    client.hub.restoreUnreadCount(7, "e3");
    client.hub.restoreUnreadCount(8, "e3");
    drain();
    // The entry already holds the last count before any timer runs; only the view update waits.
    EXPECT_EQ(unread(c.sessions[2]), 8);
    // Reset after draining, so the next check sees just the delayed update, one for both counts.
    views = 0;
    timers.advanceMs(50);
    EXPECT_EQ(views, 1);

    // A new latest message moves the entry up; a clear empties it.
    agent::AgentMessage m;
    m.id = QStringLiteral("new");
    m.role = QStringLiteral("user");
    m.content = QStringLiteral("新消息");
    m.createdAt = base::DateTime::fromMs(kNow);
    m.status = QStringLiteral("queued");
    client.hub.onLatestMessageUpdated("e3", m, 2);
    drain();
    // The message is stamped kNow, which puts e3 ahead of e2, while the pinned e1 stays on top.
    EXPECT_EQ(ids(c.sessions), QStringList({"e1", "e3", "e2"}));
    EXPECT_EQ(c.sessions[1].messages[0].processingStatus, MessageProcessingStatus::queued);
    EXPECT_EQ(unread(c.sessions[1]), 2);
    client.hub.onLatestMessageCleared("e3");
    drain();
    // The entry keeps its place: e2 still has a message, so an empty entry at index 1 can only be
    // e3.
    EXPECT_TRUE(c.sessions[1].messages.isEmpty());

    // A repeated connection state does nothing; connected syncs after the delay.
    views = 0;
    // The client starts out disconnected, so this signal brings no change.
    Q_EMIT client.connectionStateChanged(AIDeviceClient::ConnectionState::disconnected);
    EXPECT_EQ(views, 0);
    // The field is set before the signal, so that a controller asking for connectionState() in its
    // handler sees the same state.
    client.state = AIDeviceClient::ConnectionState::connected;
    Q_EMIT client.connectionStateChanged(AIDeviceClient::ConnectionState::connected);
    // The view is told at once, without drain(); the two syncs follow 300 ms later.
    EXPECT_EQ(views, 1);
    timers.advanceMs(300);
    drain();
    EXPECT_EQ(client.count("syncSessions"), 1);
    EXPECT_EQ(client.count("syncSummaries"), 1);
    c.onDispose();
    // After onDispose an event must not start another timer, which the count of 0 confirms.
    client.hub.onPermissionPending("e1");
    drain();
    EXPECT_EQ(timers.singleShotCount(), 0);
}

TEST_F(ListControllerTest, CreatingAnEmployeeCopiesTheConfigurationAndReportsInOrder)
{
    BaseEmployeeListController c(&client, &timers);
    QStringList toasts;
    QObject::connect(&c, &BaseEmployeeListController::toastRequested, [&](const QString &t) { toasts.append(t); });
    AIConfigInfo config;
    config.type = AIProviderType::deepseek;
    config.apiKey = kEmployeeKey;
    config.model = QStringLiteral("deepseek-chat");
    config.baseUrl = QStringLiteral("https://api.deepseek.com");
    // A failed sync to the target must not undo the creation: the employee stays in the list and
    // both toasts appear, the failure first.
    client.targetFails = true;
    // Set only so that the check below can tell that creating an employee clears the search.
    c.setSearchKeyword(QStringLiteral("找"));
    wait(c.createEmployee(QStringLiteral("devB"), QStringLiteral("写作助手"), config, QStringLiteral("小文")));
    EXPECT_EQ(toasts, QStringList({"员工已创建，但同步到目标设备失败", "员工创建成功"}));
    EXPECT_TRUE(c.searchKeyword.isEmpty());
    // Refers to an element of the client's list, so it is read before the second creation appends
    // to that list.
    const agent::AiEmployeeEntity &made = client.employees.last();
    EXPECT_EQ(made.provider, "deepseek");
    EXPECT_EQ(made.model, "deepseek-chat");
    EXPECT_EQ(made.apiKey, kEmployeeKey); // handed to the manager, whose store protects it
    EXPECT_EQ(made.apiBaseUrl, "https://api.deepseek.com");
    EXPECT_EQ(made.currentDeviceId, "devB");
    EXPECT_EQ(made.enableTools, 1);
    EXPECT_EQ(made.enableMcp, 0);
    // The text form of an employee must leave out the key, since such text may end up in a log.
    EXPECT_FALSE(made.toString().contains(kEmployeeKey));

    toasts.clear();
    // Without a target device and configuration, provider and key stay unset. targetFails still
    // holds, yet only the success toast appears, and the count for devB remains 1.
    wait(c.createEmployee(QString(), std::nullopt, std::nullopt, QStringLiteral("小空")));
    EXPECT_EQ(toasts, QStringList({"员工创建成功"}));
    EXPECT_FALSE(client.employees.last().provider);
    EXPECT_FALSE(client.employees.last().apiKey);
    EXPECT_EQ(client.count("syncTo:devB"), 1);
    // Both creations are broadcast, the one whose sync to the target failed included.
    EXPECT_EQ(client.count("broadcast"), 2);
}

TEST_F(ListControllerTest, EmployeeFilterDeleteAndDebouncedSync)
{
    client.employees = {employee("a", "Writer", std::nullopt, QStringLiteral("Drafts NOTES")),
                        employee("b", "notes bot"), employee("c", "Coder")};
    BaseEmployeeListController c(&client, &timers);
    c.onInit();
    drain();
    ASSERT_EQ(c.employees.size(), 3);
    // Case is ignored and the description is searched too: "a" matches by "Drafts NOTES", "b" by
    // its name.
    c.setSearchKeyword(QStringLiteral("NoTes"));
    QStringList names;
    for (const auto &e : c.filteredEmployees())
        names.append(e.uuid);
    EXPECT_EQ(names, QStringList({"a", "b"}));

    wait(c.deleteEmployee("c"));
    EXPECT_EQ(c.employees.size(), 2);

    // Only the field changes and no connection signal is sent, so the sync counted below comes
    // from the device events.
    client.state = AIDeviceClient::ConnectionState::connected;
    // Events come at 0, 900 and 1800 ms, each less than the 1000 ms delay after the one before. At
    // 2700 ms no sync has run; at 2800 ms a single one does.
    for (int i = 0; i < 3; ++i) {
        Q_EMIT client.deviceEvent(AIDeviceClient::DeviceEventType::online, agent::LanDeviceInfo{});
        timers.advanceMs(900);
    }
    EXPECT_EQ(client.count("syncEmployees"), 0);
    timers.advanceMs(100);
    drain();
    EXPECT_EQ(client.count("syncEmployees"), 1);

    // Taken after the sync, so loads made up to here do not count towards the four changes, which
    // together cause one reload after 300 ms.
    const int loads = client.count("getEmployees");
    for (int i = 0; i < 4; ++i)
        Q_EMIT client.employeeChanged({agent::EmployeeChangeType::updated, QStringLiteral("a"), std::nullopt});
    timers.advanceMs(300);
    drain();
    EXPECT_EQ(client.count("getEmployees"), loads + 1);
    c.onDispose();
}
