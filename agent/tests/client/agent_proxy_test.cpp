/*
 * Drives AgentProxy in its remote and local modes without a network. In remote mode a
 * ScriptedRemote plays the other device: the proxy's calls pass through its invoker, which records
 * them and answers from a table, while events enter through a shared AgentEventSource and leave
 * the proxy as onStateChanged and onEvent. Local mode works on real files in a temporary home, or
 * with no agent behind it. Coroutine results are taken with base::test::wait; events are emitted
 * directly and their effect is checked right after the emit, so the tests also require the proxy
 * to react synchronously.
 */
#include "agent/src/agent/client/agent_event_source.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/persistence/state_error.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace agent {
namespace {

using base::Json;

// A remote side that answers from a table and records what was sent.
struct ScriptedRemote
{
    // Keyed by RPC method name. A test may change an entry between two calls, since the table is
    // read anew on each call.
    std::map<QString, Json> results;
    QList<std::pair<QString, Json>> sent;

    // The returned function keeps a raw pointer to this object, so the ScriptedRemote must outlive
    // the proxy it is given to. Method and params are taken by value, which places them in the
    // coroutine's own frame.
    AgentProxy::InvokeFunction invoker()
    {
        return [this](QString method, Json params) -> QCoro::Task<Json> {
            sent.append({method, params});
            const auto it = results.find(method);
            // A method without an entry still succeeds, with an empty object as its result. Tests
            // use this to see what the proxy makes of an answer whose fields are absent.
            co_return Json{{"success", true}, {"result", it == results.end() ? Json::object() : it->second}};
        };
    }
    // The newest call wins when a method was sent more than once. For a method that was not sent
    // the result is null, so the comparison with the expected value fails.
    Json lastParams(const QString &method) const
    {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->first == method)
                return it->second;
        }
        return nullptr;
    }
};

// The default employee is the one the fixture's proxy is built for. Passing another id, or
// std::nullopt, exercises the proxy's employee filter.
AgentEvent event(AgentEventType type, Json data, std::optional<QString> employee = QStringLiteral("emp-1"))
{
    AgentEvent e;
    e.type = type;
    e.data = std::move(data);
    e.employeeId = std::move(employee);
    return e;
}

AgentEvent statusEvent(const char *status)
{
    return event(AgentEventType::agentStatusChanged, Json{{"status", status}});
}

AgentEvent messageStatus(const char *status)
{
    return event(AgentEventType::messageStatusChanged, Json{{"messageId", "m1"}, {"status", status}});
}

class AgentProxyRemoteTest : public ::testing::Test
{
protected:
    // GoogleTest calls this before each test, and the table test calls it again for each row. It
    // must therefore reset everything a row checks: the old proxy with its cache and connections,
    // the emitted names and the counter. The scripted results and the sent list are kept.
    void SetUp() override
    {
        emitted.clear();
        forwarded = 0;
        proxy.reset();
        proxy = AgentProxy::remote(QStringLiteral("dev-b"), QStringLiteral("emp-1"), &events, remote.invoker());
        QObject::connect(proxy.get(), &AgentProxy::onStateChanged,
                         [this](const AgentStateSnapshot &s) { emitted << agentStatusName(s.status); });
        QObject::connect(proxy.get(), &AgentProxy::onEvent, [this](const AgentEvent &) { ++forwarded; });
    }

    // The remote and the event source are declared before the proxy because members are destroyed
    // in reverse order, and the proxy was handed pointers to both.
    ScriptedRemote remote;
    AgentEventSource events;
    std::unique_ptr<AgentProxy> proxy;
    QStringList emitted;
    int forwarded = 0;
};

struct EventCase
{
    const char *name;
    std::vector<AgentEvent> events;
    QStringList emitted;
    // The status left in the cache after the last event, checked also for rows that expect no
    // emission.
    AgentStatus cachedStatus;
    // How many events came out of onEvent, independent of whether they changed the state. A
    // snapshot that cannot be read still counts, another employee's event does not.
    int forwarded;
};

TEST_F(AgentProxyRemoteTest, EventsTurnIntoStateAsTheTableSays)
{
    // Repeated equal statuses are emitted once, except retrying, which passes each time. A message
    // status emits nothing until a snapshot has arrived; after that "completed" turns the state
    // idle, while "queued" or an unknown word such as "Done" emits the held snapshot again. For
    // example processing followed by "Done" gives processing twice and leaves processing in the
    // cache.
    const std::vector<EventCase> cases = {
        {"two processing emit once", {statusEvent("processing"), statusEvent("processing")}, {"processing"},
         AgentStatus::processing, 2},
        {"two retrying emit twice", {statusEvent("retrying"), statusEvent("retrying")}, {"retrying", "retrying"},
         AgentStatus::retrying, 2},
        {"completed while processing goes idle", {statusEvent("processing"), messageStatus("completed")},
         {"processing", "idle"}, AgentStatus::idle, 2},
        // An idle snapshot over the idle start is cached without emission, then re-emitted.
        {"completed while idle re-emits", {statusEvent("idle"), messageStatus("completed")}, {"idle"},
         AgentStatus::idle, 2},
        {"queued re-emits", {statusEvent("processing"), messageStatus("queued")}, {"processing", "processing"},
         AgentStatus::processing, 2},
        {"no snapshot yet emits nothing", {messageStatus("completed"), messageStatus("queued")}, {}, AgentStatus::idle, 2},
        {"unknown status is not finished", {statusEvent("processing"), messageStatus("Done")},
         {"processing", "processing"}, AgentStatus::processing, 2},
        {"another employee changes nothing",
         {event(AgentEventType::agentStatusChanged, Json{{"status", "processing"}}, QStringLiteral("emp-2"))}, {},
         AgentStatus::idle, 0},
        {"no employee id is taken", {event(AgentEventType::agentStatusChanged, Json{{"status", "streaming"}}, std::nullopt)},
         {"streaming"}, AgentStatus::streaming, 1},
        {"bad snapshot fails alone", {event(AgentEventType::agentStatusChanged, Json{{"queueLength", "x"}}),
                                      statusEvent("processing")},
         {"processing"}, AgentStatus::processing, 2},
    };
    for (const EventCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the row a proxy with an empty cache. Without it the status left by the previous
        // row would decide whether this row's first event is emitted.
        SetUp();
        for (const AgentEvent &e : c.events)
            emit events.onAgentEvent(e);
        EXPECT_EQ(emitted, c.emitted);
        EXPECT_EQ(proxy->remoteStateCache().status, c.cachedStatus);
        EXPECT_EQ(forwarded, c.forwarded);
    }
}

// A finished message must leave a consistent idle state: isSending drops to false and the snapshot
// lists no queued ids and a length of zero, as in the processing event, which named no queue.
TEST_F(AgentProxyRemoteTest, IdleSnapshotAfterAFinishedMessageCarriesTheEventQueue)
{
    emit events.onAgentEvent(statusEvent("processing"));
    EXPECT_TRUE(proxy->isSending());
    emit events.onAgentEvent(messageStatus("completed"));
    const AgentStateSnapshot snapshot = proxy->getStateSnapshot();
    EXPECT_EQ(snapshot.status, AgentStatus::idle);
    EXPECT_TRUE(snapshot.queuedMessageIds.isEmpty());
    EXPECT_EQ(snapshot.queueLength, 0);
    EXPECT_FALSE(proxy->isSending());
}

// The id belongs to the sending side. The remote answers first with "other" and later with no id,
// and both times the caller gets the id that was sent, so a row stored under that id can still be
// matched.
TEST_F(AgentProxyRemoteTest, SendKeepsTheClientIdWhateverTheRemoteAnswers)
{
    remote.results[QStringLiteral("agentSendMessage")] = Json{{"messageId", "other"}};
    MessageInput input;
    input.content = QStringLiteral("你好");
    const QString generated = base::test::wait(proxy->sendMessage(input));
    // The form of a version 4 UUID in lower case: the third group starts with 4 and the fourth
    // with 8, 9, a or b.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                    .match(generated)
                    .hasMatch())
        << generated.toStdString();
    // The generated id also has to travel inside messageData; otherwise the two sides would know
    // the message under different ids.
    EXPECT_EQ(remote.lastParams(QStringLiteral("agentSendMessage"))["messageData"]["id"], base::toStd(generated));
    input.id = QStringLiteral("given");
    EXPECT_EQ(base::test::wait(proxy->sendMessage(input)), QStringLiteral("given"));
    remote.results[QStringLiteral("agentSendMessage")] = Json::object();
    EXPECT_EQ(base::test::wait(proxy->sendMessage(input)), QStringLiteral("given"));
}

// The synchronous getters read the cache and the Async variants ask the remote and then refresh
// it, so the getter is empty until the first answer has come.
TEST_F(AgentProxyRemoteTest, CacheFollowsAnswersAndExplicitUpdates)
{
    EXPECT_FALSE(proxy->getProviderConfig());
    remote.results[QStringLiteral("agentGetProvider")] =
        Json{{"providerConfig", Json{{"provider", "openai"}, {"model", "gpt-4o-mini"}}}};
    const auto fetched = base::test::wait(proxy->getProviderConfigAsync());
    ASSERT_TRUE(fetched);
    ASSERT_TRUE(proxy->getProviderConfig());
    EXPECT_EQ(proxy->getProviderConfig()->model, QStringLiteral("gpt-4o-mini"));
    // std::nullopt means that the provider is left as it is, not that it is cleared; the project
    // is replaced on its own.
    proxy->updateRemoteCache(std::nullopt, QStringLiteral("p1"));
    EXPECT_TRUE(proxy->getProviderConfig());
    EXPECT_EQ(proxy->getCurrentProjectUuid(), QStringLiteral("p1"));
    // The config type selects what is dropped. "context" leaves the provider config in place,
    // "provider" removes it.
    proxy->clearRemoteCacheConfig(QStringLiteral("context"));
    EXPECT_TRUE(proxy->getProviderConfig());
    proxy->clearRemoteCacheConfig(QStringLiteral("provider"));
    EXPECT_FALSE(proxy->getProviderConfig());
    // An answer without a project clears the cached one.
    EXPECT_FALSE(base::test::wait(proxy->getCurrentProjectUuidAsync()));
    EXPECT_FALSE(proxy->getCurrentProjectUuid());

    // A fresh proxy answers a new idle snapshot each time.
    const auto first = proxy->getStateSnapshot();
    EXPECT_EQ(first.status, AgentStatus::idle);
    // Asking for a snapshot builds an idle one without storing it. Otherwise a mere read would
    // count as a snapshot received, and later message statuses would start to emit.
    EXPECT_FALSE(proxy->remoteStateCache().lastSnapshot);
}

// Pins the literal parameters that reach the remote. The proxy fills in limits the caller does not
// pass: 50 for completed topics, completed specs and file operations, 20 for messages after a seq.
TEST_F(AgentProxyRemoteTest, RequestsCarryTheFixedLimitsAndBothReaderIds)
{
    base::test::wait(proxy->getCompletedTopics());
    base::test::wait(proxy->getCompletedSpecs());
    base::test::wait(proxy->getMessagesAfterSeq(7));
    base::test::wait(proxy->getFileOperations());
    base::test::wait(proxy->markAllMessagesAsRead(QStringLiteral("dev-a")));
    EXPECT_EQ(remote.lastParams(QStringLiteral("agentGetCompletedTopics"))["limit"], 50);
    EXPECT_EQ(remote.lastParams(QStringLiteral("agentGetCompletedSpecs"))["limit"], 50);
    EXPECT_EQ(remote.lastParams(QStringLiteral("agentGetMessagesAfterSeq")),
              (Json{{"employeeId", "emp-1"}, {"lastSeq", 7}, {"limit", 20}}));
    EXPECT_EQ(remote.lastParams(QStringLiteral("agentGetFileOperations")),
              (Json{{"employeeId", "emp-1"}, {"limit", 50}, {"offset", 0}}));
    // Both ids are the reader given by the caller, dev-a, and not dev-b, the device the proxy was
    // built for.
    EXPECT_EQ(remote.lastParams(QStringLiteral("agentMarkAllMessagesAsRead")),
              (Json{{"employeeId", "emp-1"}, {"readerDeviceId", "dev-a"}, {"fromDeviceId", "dev-a"}}));
    // Removing a message from memory must not cause a remote call, so the number of recorded calls
    // has to stay the same.
    const auto before = remote.sent.size();
    base::test::wait(proxy->removeMessageFromMemory(QStringLiteral("m1")));
    EXPECT_EQ(remote.sent.size(), before);
}

// An absent entry reads as zero, nothing or an empty list, whereas an entry of the wrong kind
// throws: "12" as a string is not converted to the number 12.
TEST_F(AgentProxyRemoteTest, AbsentEntriesReadAsDefaultsWrongKindsFail)
{
    EXPECT_EQ(base::test::wait(proxy->getMaxSeq()), 0);
    EXPECT_FALSE(base::test::wait(proxy->getSessionSummary()));
    EXPECT_TRUE(base::test::wait(proxy->getSessionMessages()).isEmpty());
    remote.results[QStringLiteral("agentGetMaxSeq")] = Json{{"maxSeq", "12"}};
    EXPECT_THROW(base::test::wait(proxy->getMaxSeq()), TypeError);

    // A reply that reports success but has no "result" entry at all is a StateError, unlike an
    // empty result object, which reads as defaults. The null event source shows that a remote
    // proxy can be built for calls alone.
    auto bare = AgentProxy::remote(QStringLiteral("dev-b"), QStringLiteral("emp-1"), nullptr,
                                   [](QString, Json) -> QCoro::Task<Json> { co_return Json{{"success", true}}; });
    EXPECT_THROW(base::test::wait(bare->getMaxSeq()), StateError);
}

// File operations of a local proxy do not need the agent, which is null here.
TEST(AgentProxyLocalFilesTest, ListsChecksAndCreatesOnThisMachine)
{
    base::test::TempHome home;
    auto proxy = AgentProxy::local(QStringLiteral("dev-1"), QStringLiteral("emp-1"), nullptr);
    const QString dir = home.file(QStringLiteral("list"));
    QDir().mkpath(dir + QStringLiteral("/A"));
    // Created in reverse order, so that a listing in order of creation would not pass. Each QFile
    // closes at the end of its round, which flushes the byte before the directory is listed.
    for (const char *name : {"b.txt", "a.txt"}) {
        QFile file(dir + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    const auto listing = base::test::wait(proxy->listDirectory(dir));
    EXPECT_FALSE(listing.error);
    QStringList names;
    for (const auto &item : listing.items)
        names << item.name;
    EXPECT_EQ(names, (QStringList{"A", "a.txt", "b.txt"}));
    EXPECT_TRUE(listing.items[0].isDirectory);
    EXPECT_EQ(listing.items[1].size, 1);

    // A missing directory is reported in the result's error field with no items, and not by an
    // exception.
    const auto missing = base::test::wait(proxy->listDirectory(dir + QStringLiteral("/nope")));
    EXPECT_TRUE(missing.items.isEmpty());
    EXPECT_EQ(missing.error, QStringLiteral("目录不存在"));

    const auto isDir = base::test::wait(proxy->checkPathExists(dir));
    EXPECT_TRUE(isDir.exists && isDir.isDirectory);
    const auto isFile = base::test::wait(proxy->checkPathExists(dir + QStringLiteral("/a.txt")));
    EXPECT_TRUE(isFile.exists && !isFile.isDirectory);
    // For a path check, by contrast, a missing path is an ordinary answer: both flags are false
    // and no error is set.
    const auto none = base::test::wait(proxy->checkPathExists(dir + QStringLiteral("/zz")));
    EXPECT_FALSE(none.exists || none.isDirectory);
    EXPECT_FALSE(none.error);

    // Neither x nor x/y exists yet, so the missing parents have to be created too.
    const auto made = base::test::wait(proxy->createDirectory(dir + QStringLiteral("/x/y/z")));
    EXPECT_TRUE(made.success);
    EXPECT_TRUE(QDir(dir + QStringLiteral("/x/y/z")).exists());
}

// Calls that need the agent throw StateError when it is null. The state snapshot is the exception
// and answers idle, so a caller can read it without a guard.
TEST(AgentProxyLocalTest, LocalProxyWithoutItsAgentFailsInsteadOfCrashing)
{
    auto proxy = AgentProxy::local(QStringLiteral("dev-1"), QStringLiteral("emp-1"), nullptr);
    EXPECT_THROW(base::test::wait(proxy->getMaxSeq()), StateError);
    EXPECT_THROW(base::test::wait(proxy->interrupt()), StateError);
    EXPECT_EQ(proxy->getStateSnapshot().status, AgentStatus::idle);
}

} // namespace
} // namespace agent
