/*
 * Pins the wire form of the agent RPC calls: the method catalogue, the maps that request records
 * write and read, and the state snapshot map. AgentRpcUtil turns a record into a method name and
 * its toMap form; fromMap is the reverse used by the receiving side, so several tests send a
 * record through both. The distinction kept throughout is between an absent entry, which takes a
 * default where one exists, and a present entry of the wrong kind, which mostly throws.
 */
#include "agent/src/agent/entity/agent_rpc_requests.h"
#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/agent/rpc/agent_rpc_util.h"
#include "agent/src/entity/agent_state_snapshot.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/rpc/rpc_protocol.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QSet>

namespace agent {
namespace {

using base::Json;

// The counts guard against a method being added, dropped or repeated unnoticed. Whoever changes
// the catalogue has to change these numbers too.
TEST(AgentRpcMethodsTest, CatalogueHolds78UniqueAgentMethodsAndTheStreamMethodApart)
{
    const auto &methods = agentRpcMethods();
    EXPECT_EQ(methods.size(), 78u);
    QSet<QString> names;
    int sent = 0;
    // The set collapses equal names, so a size of 78 after 78 inserts proves that the names are
    // unique. The flag count is separate: 49 of them are marked as sent by the proxy.
    for (const AgentRpcMethod &method : methods) {
        EXPECT_TRUE(method.name.startsWith(QLatin1String("agent"))) << method.name.toStdString();
        names.insert(method.name);
        sent += method.sentByProxy ? 1 : 0;
    }
    EXPECT_EQ(names.size(), 78);
    EXPECT_EQ(sent, 49);
    // The file stream uses the protocol's own stream method and has no entry in the catalogue of
    // plain calls.
    EXPECT_FALSE(names.contains(agent_rpc_method::readFileStream));
    EXPECT_EQ(agent_rpc_method::readFileStream, rpc_protocol::streamMethod);
    // Max seq and session messages share one record.
    EXPECT_EQ(findAgentRpcMethod(QStringLiteral("agentGetMaxSeq"))->request,
              findAgentRpcMethod(QStringLiteral("agentGetSessionMessages"))->request);
    // An unknown name gives a null pointer, which callers have to check before they read the
    // entry.
    EXPECT_EQ(findAgentRpcMethod(QStringLiteral("agentNope")), nullptr);
}

// Uses an invoke function that records and answers an empty success, so what is checked is the
// outgoing side: one call per operation, with the right name and the record's map as params.
TEST(AgentRpcUtilTest, EachOperationSendsItsMethodWithTheRecordMap)
{
    QList<std::pair<QString, Json>> sent;
    AgentRpcUtil util([&sent](QString method, Json params) -> QCoro::Task<Json> {
        sent.append({method, params});
        co_return Json{{"success", true}, {"result", Json::object()}};
    });
    // Each wait finishes before the next call starts, which fixes the order of the entries
    // compared below.
    base::test::wait(util.getMaxSeq({QStringLiteral("e1")}));
    base::test::wait(util.getCompletedTopics({QStringLiteral("e1"), 50}));
    base::test::wait(util.respondPermission({QStringLiteral("e1"), QStringLiteral("r1"), QStringLiteral("allow"),
                                             QStringLiteral("once"), std::nullopt}));
    // Stops the test here if a call is missing, since the indexing below would otherwise run past
    // the end of the list.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].first, QStringLiteral("agentGetMaxSeq"));
    EXPECT_EQ(sent[0].second, (Json{{"employeeId", "e1"}}));
    EXPECT_EQ(sent[1].first, QStringLiteral("agentGetCompletedTopics"));
    EXPECT_EQ(sent[1].second, (Json{{"employeeId", "e1"}, {"limit", 50}}));
    EXPECT_EQ(sent[2].first, QStringLiteral("agentRespondPermission"));
    // The record's last field was std::nullopt, so the expected map has no entry for it, not even
    // a null one.
    EXPECT_EQ(sent[2].second, (Json{{"employeeId", "e1"}, {"requestId", "r1"}, {"decision", "allow"}, {"scope", "once"}}));
}

struct MapCase
{
    const char *name;
    // A function and not a finished map, so the record is built inside the loop, where
    // SCOPED_TRACE already names the case.
    std::function<Json()> written;
    Json expected;
};

// Unset optionals are left out of the map. The unbound project is the deliberate difference: its
// "projectData" is written as null, so the receiver can tell that the project is to be removed.
TEST(AgentRpcRequestsTest, MapFormsWriteOnlyWhatIsPresent)
{
    const std::vector<MapCase> cases = {
        {"ping without employee", [] { return PingRequest{}.toMap(); }, Json::object()},
        {"topic content without changes",
         [] { return UpdateTopicContentRequest{"e", "t", std::nullopt, std::nullopt}.toMap(); },
         Json{{"employeeId", "e"}, {"topicId", "t"}}},
        {"task content without changes",
         [] { return UpdateTaskItemContentRequest{"e", "k", std::nullopt, std::nullopt}.toMap(); },
         Json{{"employeeId", "e"}, {"taskId", "k"}}},
        {"read file without range", [] { return ReadFileRequest{"/a", std::nullopt, std::nullopt, std::nullopt}.toMap(); },
         Json{{"path", "/a"}}},
        {"project unbound", [] { return SetProjectRequest{"e", std::nullopt}.toMap(); },
         Json{{"employeeId", "e"}, {"projectData", nullptr}}},
        {"mark read without ids", [] { return MarkMessagesAsReadRequest{"e", "d", std::nullopt}.toMap(); },
         Json{{"employeeId", "e"}, {"readerDeviceId", "d"}}},
        {"mark all without sender", [] { return MarkAllMessagesAsReadRequest{"e", "d", std::nullopt}.toMap(); },
         Json{{"employeeId", "e"}, {"readerDeviceId", "d"}}},
        {"employee only", [] { return ClearSessionRequest{"e"}.toMap(); }, Json{{"employeeId", "e"}}},
    };
    for (const MapCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.written(), c.expected);
    }
}

// Covers the receiving side with maps that are incomplete, as another device may send them.
// Defaults belong to single fields and differ between records, so they are pinned one by one.
TEST(AgentRpcRequestsTest, ReadersTakeDefaultsAndRefuseMissingOrWrongKinds)
{
    const Json employee{{"employeeId", "e"}};
    const auto after = GetMessagesAfterSeqRequest::fromMap(employee);
    EXPECT_EQ(after.lastSeq, 0);
    EXPECT_EQ(after.limit, 20);
    Json ops = employee;
    const auto fileOps = GetFileOperationsRequest::fromMap(ops);
    // The reader's default is 100, while AgentProxy itself sends an explicit 50. The default
    // therefore applies to senders that leave the limit out.
    EXPECT_EQ(fileOps.limit, 100);
    EXPECT_EQ(fileOps.offset, 0);
    // The two flags default in opposite directions: a write replaces instead of appending, and an
    // upload may overwrite.
    EXPECT_FALSE(WriteFileRequest::fromMap(Json{{"path", "/a"}, {"contentBase64", ""}}).append);
    EXPECT_TRUE(UploadFileRequest::fromMap(Json{{"path", "/a"}}).overwrite);
    // A round trip of unset optionals must give unset optionals again and not zeros, because an
    // offset or limit of 0 would be a real value.
    const auto read = ReadFileRequest::fromMap(ReadFileRequest{"/a", std::nullopt, std::nullopt, std::nullopt}.toMap());
    EXPECT_FALSE(read.offset || read.limit || read.maxBytes);
    EXPECT_FALSE(SetProjectRequest::fromMap(SetProjectRequest{"e", std::nullopt}.toMap()).projectData);
    // An explicit null counts as absent here and takes the default of 50, where a string in the
    // place of a number would throw.
    EXPECT_EQ(GetCompletedSpecsRequest::fromMap(Json{{"employeeId", "e"}, {"limit", nullptr}}).limit, 50);

    // The employee id has no default, so an empty map is refused even by the record that holds
    // nothing else.
    EXPECT_THROW(ClearSessionRequest::fromMap(Json::object()), TypeError);
    EXPECT_THROW(GetMessagesAfterSeqRequest::fromMap(Json{{"employeeId", "e"}, {"lastSeq", "3"}}), TypeError);
    // List elements are checked as well as the list itself: the number 1 among skills or spec ids
    // is refused, not turned into text.
    EXPECT_THROW(SetSkillsRequest::fromMap(Json{{"employeeId", "e"}, {"skills", Json::array({1})}}), TypeError);
    EXPECT_THROW(ReorderSpecsRequest::fromMap(Json{{"employeeId", "e"}, {"specIds", Json::array({1})}}), TypeError);
    // The employee and the reader alone are not enough; the seq part of this record has no
    // default.
    EXPECT_THROW(MarkMessagesAsReadBySeqRequest::fromMap(Json{{"employeeId", "e"}, {"readerDeviceId", "d"}}), TypeError);
}

// The instant ends in 123456 microseconds. A map form that kept milliseconds would come back
// ending in 123000 and fail the comparison.
TEST(AgentRpcRequestsTest, ReceiptKeepsItsIdAndInstant)
{
    MessageReceiveInfo info{QStringLiteral("m1"), base::DateTime::fromMicros(1'700'000'000'123'456)};
    MarkMessagesAsReceivedRequest request{QStringLiteral("e"), QStringLiteral("d"), {info}};
    const auto back = MarkMessagesAsReceivedRequest::fromMap(request.toMap());
    ASSERT_EQ(back.messageReceiveList.size(), 1);
    EXPECT_EQ(back.messageReceiveList[0].messageId, QStringLiteral("m1"));
    EXPECT_EQ(back.messageReceiveList[0].updateTime.micros(), info.updateTime.micros());
}

// The status is read leniently and numbers strictly: an unknown status such as "paused" becomes
// idle, but a queue length given as text throws.
TEST(AgentStateSnapshotTest, ReadsDefaultsAndIgnoresAStrayRetryProgress)
{
    const auto empty = AgentStateSnapshot::fromMap(Json::object());
    EXPECT_EQ(empty.status, AgentStatus::idle);
    EXPECT_FALSE(empty.currentProcessingMessageId);
    EXPECT_TRUE(empty.queuedMessageIds.isEmpty());
    EXPECT_FALSE(empty.isStreaming);
    EXPECT_EQ(empty.queueLength, 0);
    EXPECT_FALSE(empty.retryProgress);
    EXPECT_EQ(AgentStateSnapshot::fromMap(Json{{"status", "paused"}}).status, AgentStatus::idle);
    // Retry progress of the wrong kind is treated as absent, so it cannot make the rest of the
    // snapshot unreadable.
    EXPECT_FALSE(AgentStateSnapshot::fromMap(Json{{"retryProgress", "x"}}).retryProgress);
    EXPECT_FALSE(AgentStateSnapshot::fromMap(Json{{"retryProgress", Json::array()}}).retryProgress);
    EXPECT_THROW(AgentStateSnapshot::fromMap(Json{{"queueLength", "3"}}), TypeError);
    // The timestamp is a string, so its kind is right but its text is no date. That is a
    // FormatError and not a TypeError.
    EXPECT_THROW(AgentStateSnapshot::fromMap(Json{{"timestamp", "gestern"}}), FormatError);

    AgentStateSnapshot snapshot;
    snapshot.status = AgentStatus::processing;
    snapshot.queuedMessageIds = {QStringLiteral("a"), QStringLiteral("b")};
    snapshot.queueLength = 2;
    snapshot.timestamp = base::DateTime::fromMicros(1'700'000'000'000'000);
    const Json map = snapshot.toMap();
    // Six entries, one of them a null currentProcessingMessageId: an unset message id is written
    // out as null instead of being left out.
    EXPECT_EQ(map.size(), 6u);
    EXPECT_TRUE(map["currentProcessingMessageId"].is_null());
    const auto back = AgentStateSnapshot::fromMap(map);
    EXPECT_EQ(back.status, AgentStatus::processing);
    EXPECT_EQ(back.queuedMessageIds, snapshot.queuedMessageIds);
    EXPECT_EQ(back.timestamp.micros(), snapshot.timestamp.micros());
    // Names are matched with their case. "Completed" is unknown and becomes none, while the exact
    // "revoked" is recognised.
    EXPECT_EQ(agentMessageStatusFromString(QStringLiteral("Completed")), AgentMessageStatus::none);
    EXPECT_EQ(agentMessageStatusFromString(QStringLiteral("revoked")), AgentMessageStatus::revoked);
}

} // namespace
} // namespace agent
