/*
 * Pins how the agent's record types read from and write to JSON maps: which keys appear and in
 * what order, what a missing or unknown value becomes, and which exception a bad value raises.
 * Most tests build a record from a map or by hand, compare its fields, and send it through toMap()
 * and fromMap() again. The fixture freezes the clock, so times that default to now can be compared
 * exactly.
 */
#include "agent/src/agent/entity/agent_event.h"
#include "agent/src/agent/entity/agent_message.h"
#include "agent/src/agent/entity/message_input.h"
#include "agent/src/agent/entity/pending_message.h"
#include "agent/src/agent/entity/project_data.h"
#include "agent/src/agent/entity/queued_message.h"
#include "agent/src/entity/agent_state_snapshot.h"
#include "agent/src/persistence/state_error.h"

#include "base/clock.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

using Json = base::Json;

MessageInput inputOf(const QString &content)
{
    MessageInput input;
    input.content = content;
    return input;
}

// Lists the keys in the order the map yields them, so comparing the lists pins the order of
// writing as well as the set of keys.
QStringList keysOf(const Json &map)
{
    QStringList keys;
    for (const auto &[key, value] : map.items())
        keys << QString::fromStdString(key);
    return keys;
}

class RecordsTest : public ::testing::Test
{
protected:
    // Installs a pointer to a member, so TearDown() has to remove it before the fixture and its
    // clock are destroyed.
    void SetUp() override { base::Clock::setCurrentForTesting(&_clock); }
    void TearDown() override { base::Clock::setCurrentForTesting(nullptr); }
    // In microseconds: 1,700,000,000,123 ms times 1000 plus 456. The odd 456 makes a time cut to
    // milliseconds differ from the clock.
    base::FixedClock _clock{qint64(1'700'000'000'123) * 1000 + 456};
};

// Reads the same text with three parsers, since each has its own names and its own fallback.
// "streaming" is known to the first one; the other two fall back to none and queued.
TEST_F(RecordsTest, EnumerationsReadTheirWireNamesAndFallBack)
{
    struct Case
    {
        QString text;
        AgentStatus status;
        AgentMessageStatus message;
        MessageProcessingStatus processing;
    };
    const Case cases[] = {
        {QStringLiteral("streaming"), AgentStatus::streaming, AgentMessageStatus::none, MessageProcessingStatus::queued},
        {QStringLiteral("retrying"), AgentStatus::retrying, AgentMessageStatus::retrying, MessageProcessingStatus::retrying},
        {QStringLiteral("revoked"), AgentStatus::idle, AgentMessageStatus::revoked, MessageProcessingStatus::revoked},
        {QStringLiteral("Idle"), AgentStatus::idle, AgentMessageStatus::none, MessageProcessingStatus::queued},
        {QString(), AgentStatus::idle, AgentMessageStatus::none, MessageProcessingStatus::queued},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(agentStatusFromString(c.text), c.status);
        EXPECT_EQ(agentMessageStatusFromString(c.text), c.message);
        EXPECT_EQ(messageProcessingStatusFromString(c.text), c.processing);
    }
    // There are two text forms: the bare name used in maps, and one prefixed with the type for
    // readable output.
    EXPECT_EQ(agentStatusName(AgentStatus::waitingPermission), QStringLiteral("waitingPermission"));
    EXPECT_EQ(agentStatusText(AgentStatus::disposed), QStringLiteral("AgentStatus.disposed"));
    // Walks the enumeration by number, so it relies on unknown being the last value and on the
    // values having no gaps from 0.
    for (int i = 0; i <= int(AgentEventType::unknown); ++i)
        EXPECT_EQ(agentEventTypeFromString(agentEventTypeName(AgentEventType(i))), AgentEventType(i));
    // Names are case-sensitive: streamDelta with a capital S is not recognised.
    EXPECT_EQ(agentEventTypeFromString(QStringLiteral("StreamDelta")), AgentEventType::unknown);
}

// The table reads maps that are incomplete or use the older-looking key; each event is then
// written and read once more to show that nothing is lost.
TEST_F(RecordsTest, AgentEventMapFormIsTheWireFormat)
{
    struct Case
    {
        const char *name;
        Json map;
        AgentEventType type;
        // A missing "data", or one that is not a map such as the 3 in the table, becomes an empty
        // object. An unknown type keeps its data.
        Json data;
        std::optional<QString> employeeId;
        // Read from "fromDeviceId", or from "fromId" when the former is absent.
        std::optional<QString> fromDeviceId;
    };
    const Case cases[] = {
        {"no data", Json{{"type", "streamDelta"}}, AgentEventType::streamDelta, Json::object(), {}, {}},
        {"unknown type", Json{{"type", "nope"}, {"data", {{"a", 1}}}}, AgentEventType::unknown, Json{{"a", 1}}, {}, {}},
        {"missing type", Json{{"data", 3}}, AgentEventType::unknown, Json::object(), {}, {}},
        {"fromId only", Json{{"type", "configChanged"}, {"employeeId", "e"}, {"fromId", "d2"}},
         AgentEventType::configChanged, Json::object(), QStringLiteral("e"), QStringLiteral("d2")},
        {"fromDeviceId wins", Json{{"type", "sessionCleared"}, {"fromId", "old"}, {"fromDeviceId", "new"}},
         AgentEventType::sessionCleared, Json::object(), {}, QStringLiteral("new")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AgentEvent event = AgentEvent::fromMap(c.map);
        EXPECT_EQ(event.type, c.type);
        EXPECT_EQ(event.data, c.data);
        EXPECT_EQ(event.employeeId, c.employeeId);
        EXPECT_EQ(event.fromDeviceId, c.fromDeviceId);
        // An event read from "fromId" is written under "fromDeviceId", so the second reading takes
        // the other path and must reach the same value.
        const AgentEvent back = AgentEvent::fromMap(event.toMap());
        EXPECT_EQ(back.type, event.type);
        EXPECT_EQ(back.data, event.data);
        EXPECT_EQ(back.employeeId, event.employeeId);
        EXPECT_EQ(back.fromDeviceId, event.fromDeviceId);
    }
    // The type and data keys are written even when data is empty, while unset ids are left out.
    EXPECT_EQ(keysOf(AgentEvent{AgentEventType::streamDelta, Json::object(), {}, {}}.toMap()),
              (QStringList{QStringLiteral("type"), QStringLiteral("data")}));
    const AgentEvent full{AgentEventType::configChanged, Json{{"providerConfig", {{"apiKey", "sk-secret"}}}},
                          QStringLiteral("e1"), QStringLiteral("d1")};
    EXPECT_EQ(keysOf(full.toMap()), (QStringList{QStringLiteral("type"), QStringLiteral("data"),
                                                 QStringLiteral("employeeId"), QStringLiteral("fromDeviceId")}));
    // The text form leaves data out, so the provider configuration of this event does not show up
    // in it.
    EXPECT_EQ(full.toString(), QStringLiteral("AgentEvent(type: AgentEventType.configChanged, employeeId: e1)"));
}

// The maps made from tool events have to be readable by AgentEvent, which is why the result's type
// is checked by reading it back.
TEST_F(RecordsTest, ToolEventsMapOntoEventMaps)
{
    // The dereference relies on toMap() yielding a map for this kind of event.
    const Json start = *ToolEventMapper::toMap(ToolCallStartEvent{QStringLiteral("c1"), QStringLiteral("file_read"),
                                                                  Json{{"path", "/a"}}});
    EXPECT_EQ(start, (Json{{"type", "toolCallStart"},
                           {"data", {{"toolCallId", "c1"}, {"toolName", "file_read"}, {"arguments", {{"path", "/a"}}}}}}));
    const Json result =
        *ToolEventMapper::toMap(ToolCallResultEvent{QStringLiteral("c1"), QStringLiteral("file_read"), QStringLiteral("ok"), true});
    EXPECT_EQ(AgentEvent::fromMap(result).type, AgentEventType::toolCallResult);
    EXPECT_EQ(result["data"], (Json{{"toolCallId", "c1"}, {"toolName", "file_read"}, {"result", "ok"}, {"isError", true}}));
}

// retryProgress is written when it is set, and the first key list shows it absent.
TEST_F(RecordsTest, StateSnapshotMapKeysAndRetryProgress)
{
    AgentStateSnapshot snapshot;
    snapshot.status = AgentStatus::retrying;
    snapshot.queuedMessageIds = {QStringLiteral("m2")};
    snapshot.queueLength = 1;
    Json map = snapshot.toMap();
    EXPECT_EQ(keysOf(map), (QStringList{QStringLiteral("status"), QStringLiteral("currentProcessingMessageId"),
                                        QStringLiteral("queuedMessageIds"), QStringLiteral("isStreaming"),
                                        QStringLiteral("queueLength"), QStringLiteral("timestamp")}));
    EXPECT_EQ(map["status"], "retrying");
    // An unset current message is written as null and its key stays, unlike the optional ids of an
    // event.
    EXPECT_TRUE(map["currentProcessingMessageId"].is_null());
    AgentRetryProgress progress;
    progress.attempt = 1;
    progress.maxRetries = 4;
    snapshot.retryProgress = progress;
    map = snapshot.toMap();
    // One attempt out of four gives 1 / 4 = 0.25.
    EXPECT_EQ(map["retryProgress"]["progress"], 0.25);
    // Index 5 puts it after queueLength, at index 4, and before timestamp, so setting it does not
    // simply append a key at the end.
    EXPECT_EQ(keysOf(map).indexOf(QStringLiteral("retryProgress")), 5);
}

// Integers are milliseconds and texts are parsed as ISO dates. Other kinds and a missing value
// become now, but a text that cannot be parsed is an error and gets no default.
TEST_F(RecordsTest, DateRuleOfTheMessageRecords)
{
    // The frozen clock makes this equal to the now that the parser takes later.
    const base::DateTime now = base::DateTime::now();
    struct Case
    {
        const char *name;
        Json value;
        std::optional<base::DateTime> expected; // none: a format error
    };
    const Case cases[] = {
        {"integer zero is the epoch, local", Json(0), base::DateTime::fromMs(0)},
        {"integer ms", Json(1'600'000'000'000LL), base::DateTime::fromMs(1'600'000'000'000LL)},
        {"float is now", Json(12.5), now},
        {"a list is now", Json::array(), now},
        {"missing is now", Json(), now},
        {"local ISO text", Json("2024-01-02T03:04:05.123456"), base::DateTime::parse(QStringLiteral("2024-01-02T03:04:05.123456"))},
        {"UTC ISO text", Json("2024-01-02T03:04:05.000Z"), base::DateTime::parse(QStringLiteral("2024-01-02T03:04:05Z"))},
        {"not a date", Json("yesterday"), std::nullopt},
        {"empty text", Json(""), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A null case stands for a key that is absent, which the parser receives as a null
        // pointer.
        const Json *value = c.value.is_null() ? nullptr : &c.value;
        if (!c.expected) {
            EXPECT_THROW(parseRecordDateTime(value), FormatError);
            // There is no expected value to dereference in an error case.
            continue;
        }
        EXPECT_EQ(parseRecordDateTime(value), *c.expected);
    }
    // The default for a missing value is in local time, not UTC.
    EXPECT_FALSE(parseRecordDateTime(nullptr).isUtc());
}

TEST_F(RecordsTest, MessageInputReadsWritesAndRoundTrips)
{
    // An empty map is accepted: content becomes empty, type becomes "text", and the other fields
    // stay unset.
    const MessageInput empty = MessageInput::fromMap(Json::object());
    EXPECT_EQ(empty.content, QString());
    EXPECT_EQ(empty.type, QStringLiteral("text"));
    EXPECT_FALSE(empty.id || empty.employeeId || empty.role || empty.createdAt || empty.toolCallId || empty.toolName
                 || empty.toolArguments || empty.toolResult || empty.metadata);
    // Fields that are unset produce no keys, so a plain text needs two.
    EXPECT_EQ(keysOf(inputOf(QStringLiteral("hi")).toMap()),
              (QStringList{QStringLiteral("content"), QStringLiteral("type")}));

    // Loose file keys are gathered only when no metadata map is given.
    const Json loose{{"content", "a.txt"}, {"type", "file"}, {"fileId", "f1"}, {"fileSize", 12}, {"other", 1}};
    EXPECT_EQ(*MessageInput::fromMap(loose).metadata, (Json{{"fileId", "f1"}, {"fileSize", 12}}));
    // A metadata map replaces the loose keys entirely and is not merged with them: f1 and 12 do
    // not appear in the result.
    Json withMeta = loose;
    withMeta["metadata"] = Json{{"sessionId", "s"}};
    EXPECT_EQ(*MessageInput::fromMap(withMeta).metadata, (Json{{"sessionId", "s"}}));
    // Metadata that is not a map counts as not given, so the loose keys are gathered after all.
    Json textMeta = loose;
    textMeta["metadata"] = "not a map";
    EXPECT_EQ(*MessageInput::fromMap(textMeta).metadata, (Json{{"fileId", "f1"}, {"fileSize", 12}}));
    // The key's presence decides, not its value or the type: a null fileId in a map without a type
    // is still gathered.
    EXPECT_EQ(MessageInput::fromMap(Json{{"fileId", nullptr}}).metadata, (Json{{"fileId", nullptr}}));

    MessageInput full;
    full.content = QStringLiteral("你好");
    full.type = QStringLiteral("text");
    full.id = QStringLiteral("id-1");
    full.employeeId = QStringLiteral("emp");
    full.role = QStringLiteral("user");
    // The time carries microseconds, so a map that kept milliseconds would fail the comparison of
    // createdAt below.
    full.createdAt = base::DateTime::fromMicros(1'700'000'000'123'456LL);
    full.toolCallId = QStringLiteral("call");
    full.toolName = QStringLiteral("tool");
    full.toolArguments = Json{{"x", 1}};
    full.toolResult = QStringLiteral("r");
    full.metadata = Json{{"sessionId", "s1"}};
    const Json map = full.toMap();
    EXPECT_EQ(keysOf(map), (QStringList{QStringLiteral("content"), QStringLiteral("type"), QStringLiteral("id"),
                                        QStringLiteral("employeeId"), QStringLiteral("role"),
                                        QStringLiteral("createdAt"), QStringLiteral("toolCallId"),
                                        QStringLiteral("toolName"), QStringLiteral("toolArguments"),
                                        QStringLiteral("toolResult"), QStringLiteral("metadata")}));
    const MessageInput back = MessageInput::fromMap(map);
    EXPECT_EQ(back.toMap(), map);
    // Needed besides the map comparison: if writing dropped precision, both maps would still
    // agree, but the times would not.
    EXPECT_EQ(back.createdAt, full.createdAt);

    // Equality looks at the content only.
    EXPECT_EQ(full, full.copyWith(QStringLiteral("other-id")));
    EXPECT_EQ(full.copyWith(QStringLiteral("other-id")).id, QStringLiteral("other-id"));
    // Equal values must hash alike, so the hash may not depend on the id either.
    EXPECT_EQ(qHash(full), qHash(full.copyWith(QStringLiteral("x"))));
    // 51 characters are cut to 50 and followed by three dots.
    EXPECT_EQ(inputOf(QString(51, u'a')).toString(),
              QStringLiteral("MessageInput(content: ") + QString(50, u'a') + QStringLiteral("..., type: text)"));
}

// Separates two errors: TypeError for a value of the wrong kind or a required one that is missing,
// and FormatError for a text that is the right kind but cannot be read as a date.
TEST_F(RecordsTest, RecordReadersRefuseValuesOfTheWrongKind)
{
    struct Case
    {
        const char *name;
        // Wrapping the call delays it until EXPECT_THROW runs it; building the table must not
        // throw.
        std::function<void()> read;
        bool format;
    };
    const Case cases[] = {
        {"input id number", [] { MessageInput::fromMap(Json{{"id", 3}}); }, false},
        {"input arguments list", [] { MessageInput::fromMap(Json{{"toolArguments", Json::array()}}); }, false},
        {"input bad date", [] { MessageInput::fromMap(Json{{"createdAt", "soon"}}); }, true},
        {"message without id", [] { AgentMessage::fromMap(Json{{"role", "user"}}); }, false},
        {"message content number", [] { AgentMessage::fromMap(Json{{"id", "m"}, {"content", 1}}); }, false},
        {"message tool calls of texts", [] { AgentMessage::fromMap(Json{{"id", "m"}, {"toolCalls", {"a"}}}); }, false},
        {"queued status number", [] { QueuedMessage::fromMap(Json{{"id", "m"}, {"processingStatus", 2}}); }, false},
        {"project path number", [] { ProjectData::fromMap(Json{{"workPath", 1}}); }, false},
        {"project metadata text", [] { ProjectData::fromMap(Json{{"metadata", "m"}}); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.format)
            EXPECT_THROW(c.read(), FormatError);
        else
            EXPECT_THROW(c.read(), TypeError);
    }
}

TEST_F(RecordsTest, AgentMessageDefaultsFoldingAndRoundTrip)
{
    // The id is the one key a message needs. The role defaults to "user", the type to "text", and
    // the time to now.
    const AgentMessage bare = AgentMessage::fromMap(Json{{"id", "m1"}});
    EXPECT_EQ(bare.role, QStringLiteral("user"));
    EXPECT_EQ(bare.type, QStringLiteral("text"));
    EXPECT_EQ(bare.createdAt, base::DateTime::now());
    EXPECT_FALSE(bare.metadata);
    // An empty metadata map is read as no metadata at all; QueuedMessage differs here and keeps
    // the empty object.
    EXPECT_FALSE(AgentMessage::fromMap(Json{{"id", "m1"}, {"metadata", Json::object()}}).metadata);

    // Tool results at the top level are folded into metadata under the same key when the metadata
    // has none of its own.
    const Json results = Json::array({Json{{"toolCallId", "c"}}});
    EXPECT_EQ((*AgentMessage::fromMap(Json{{"id", "m"}, {"toolResults", results}}).metadata)["toolResults"], results);
    // An entry already in metadata wins, so the folded list does not overwrite "kept".
    const Json own{{"toolResults", "kept"}};
    EXPECT_EQ(*AgentMessage::fromMap(Json{{"id", "m"}, {"toolResults", results}, {"metadata", own}}).metadata, own);

    AgentMessage message;
    message.id = QStringLiteral("m2");
    message.role = QStringLiteral("assistant");
    // 23 characters, of which toString() keeps 20. No dots follow the cut, unlike in the text of a
    // tracked message.
    message.content = QStringLiteral("一二三四五六七八九十一二三四五六七八九十多出来");
    message.toolCalls = QList<ToolCall>{ToolCall{QStringLiteral("c1"), QStringLiteral("grep"), Json{{"q", "x"}}}};
    message.metadata = Json{{"seq", 3}};
    message.status = QStringLiteral("completed");
    const Json map = message.toMap();
    EXPECT_EQ(keysOf(map), (QStringList{QStringLiteral("id"), QStringLiteral("role"), QStringLiteral("type"),
                                        QStringLiteral("content"), QStringLiteral("createdAt"),
                                        QStringLiteral("toolCalls"), QStringLiteral("metadata"),
                                        QStringLiteral("status")}));
    // Compares the maps, which covers the nested tool call without comparing it field by field.
    EXPECT_EQ(AgentMessage::fromMap(map).toMap(), map);
    EXPECT_EQ(message.toString(), QStringLiteral("AgentMessage(id: m2, role: assistant, type: text, content: "
                                                 "一二三四五六七八九十一二三四五六七八九十)"));
    // nullopt does not mean "keep the old value" here: it clears the status and metadata, while
    // the content is carried over.
    const AgentMessage copy = message.copyWith(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(copy.status);
    EXPECT_FALSE(copy.metadata);
    EXPECT_EQ(copy.content, message.content);
}

// Covers the defaults on reading, then the times that updateStatus() stamps on the way from queued
// to processing to completed.
TEST_F(RecordsTest, QueuedMessageTimesAndStatus)
{
    // The map has no enqueue time, so enqueuedAt takes the value of createdAt. Its "status" is a
    // different key from "processingStatus" and is not taken over.
    QueuedMessage queued = QueuedMessage::fromMap(Json{{"id", "q"}, {"createdAt", 1000}, {"metadata", Json::object()},
                                                       {"processingStatus", "retrying"}, {"status", "failed"}});
    EXPECT_EQ(queued.enqueuedAt, base::DateTime::fromMs(1000));
    EXPECT_EQ(queued.processingStatus, MessageProcessingStatus::retrying);
    EXPECT_EQ(queued.metadata, Json::object());
    EXPECT_FALSE(queued.status);
    // An unknown name falls back to queued and raises no error.
    EXPECT_EQ(QueuedMessage::fromMap(Json{{"id", "q"}, {"processingStatus", "bogus"}}).processingStatus,
              MessageProcessingStatus::queued);

    // updateStatus() returns a changed copy. queued itself keeps its old state and is used again
    // for the revoked case below.
    const QueuedMessage started = queued.updateStatus(MessageProcessingStatus::processing);
    ASSERT_TRUE(started.startedAt);
    EXPECT_FALSE(started.completedAt);
    // Moving the clock makes the two stamps differ by 500 ms, so a start time stamped a second
    // time on completion would be noticed.
    _clock.advanceMs(500);
    const QueuedMessage done = started.updateStatus(MessageProcessingStatus::completed);
    EXPECT_EQ(done.startedAt, started.startedAt);
    EXPECT_EQ(done.completedAt, base::DateTime::now());
    // Revoking a message that did not start stamps neither time.
    const QueuedMessage revoked = queued.updateStatus(MessageProcessingStatus::revoked);
    EXPECT_FALSE(revoked.startedAt || revoked.completedAt);

    const Json map = done.toMap();
    EXPECT_EQ(map["processingStatus"], "completed");
    EXPECT_EQ(QueuedMessage::fromMap(map).toMap(), map);
    EXPECT_EQ(done.toString(), QStringLiteral("QueuedMessage(id: q, status: MessageProcessingStatus.completed, content: )"));
}

// The written status does not follow the field: the map says "pending" whatever the record holds.
TEST_F(RecordsTest, PendingMessageAlwaysSaysPending)
{
    MessageInput input = inputOf(QStringLiteral("发给远端"));
    input.metadata = Json{{"sessionId", "s"}};
    PendingMessage pending = PendingMessage::fromInput(input, QStringLiteral("p1"), QStringLiteral("dev-2"),
                                                       QStringLiteral("emp"));
    // Set to another value on purpose, to show that toMap() ignores it.
    pending.status = QStringLiteral("failed");
    const Json map = pending.toMap();
    EXPECT_EQ(map["status"], "pending");
    // Looks at the last four keys, so the test pins their order without depending on what the
    // message part writes before them.
    EXPECT_EQ(keysOf(map).mid(keysOf(map).size() - 4),
              (QStringList{QStringLiteral("sentAt"), QStringLiteral("status"), QStringLiteral("deviceId"),
                           QStringLiteral("employeeId")}));
    // The input had no role; the pending message supplies "user".
    EXPECT_EQ(map["role"], "user");
    EXPECT_EQ(pending.copyWith(std::nullopt, std::nullopt).toMap()["status"], "pending");
    // As with AgentMessage, passing nullopt clears the metadata copied from the input.
    EXPECT_FALSE(pending.copyWith(std::nullopt, std::nullopt).metadata);
}

// The map leaves out unset fields, while the text form prints them as null.
TEST_F(RecordsTest, ProjectDataMapForm)
{
    ProjectData data;
    data.projectUuid = QStringLiteral("p-1");
    data.workPath = QStringLiteral("/work/p");
    EXPECT_EQ(data.toMap(), (Json{{"projectUuid", "p-1"}, {"workPath", "/work/p"}}));
    EXPECT_EQ(ProjectData::fromMap(data.toMap()), data);
    // An explicit null reads the same as a missing key.
    EXPECT_EQ(ProjectData::fromMap(Json{{"projectName", nullptr}}), ProjectData{});
    EXPECT_EQ(ProjectData{}.toMap(), Json::object());
    EXPECT_EQ(data.toString(), QStringLiteral("ProjectData(projectUuid: p-1, projectName: null, workPath: /work/p)"));
}

} // namespace
} // namespace agent
