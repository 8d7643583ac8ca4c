/*
 * Checks how ChatMessage and ToolCall read and write JSON, and how messages are built, copied and
 * compared. Reading is lenient about missing keys and unknown role or status names, which fall
 * back to defaults, but a value of the wrong JSON type or an unreadable date throws. The clock is
 * held still, so times filled in by default can be compared exactly.
 */
#include "agent/src/persistence/state_error.h"
#include "agent/src/shared/chat_message.h"

#include "agent/tests/agent_test_support.h"
#include "base/clock.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

using base::Json;

// The global clock points at the fixture's own member, so it is set before each test and cleared
// before the member is destroyed.
class ChatMessageTest : public ::testing::Test
{
protected:
    void SetUp() override { base::Clock::setCurrentForTesting(&_clock); }
    void TearDown() override { base::Clock::setCurrentForTesting(nullptr); }
    // In microseconds: 1,700,000,000,123 ms times 1000 plus 456. The odd 456 would expose a
    // default time that had been cut to milliseconds.
    base::FixedClock _clock{qint64(1'700'000'000'123) * 1000 + 456};
};

TEST_F(ChatMessageTest, EmptyMapReadsAsDefaults)
{
    const ChatMessage m = ChatMessage::fromJson(Json::object());
    EXPECT_EQ(m.id, "");
    EXPECT_EQ(m.employeeId, "");
    EXPECT_EQ(m.role, MessageRole::user);
    EXPECT_EQ(m.type, "text");
    EXPECT_EQ(m.status, MessageStatus::none);
    EXPECT_EQ(m.seq, 0);
    EXPECT_FALSE(m.deleted);
    EXPECT_FALSE(m.isRead);
    // Missing times are read as the current moment, for updatedAt as well as createdAt.
    EXPECT_EQ(m.createdAt.micros(), _clock.nowMicros());
    ASSERT_TRUE(m.updatedAt);
    EXPECT_EQ(m.updatedAt->micros(), _clock.nowMicros());
    // The optional fields stay unset instead of being filled with empty values.
    EXPECT_FALSE(m.content || m.toolCalls || m.toolResults || m.metadata || m.thinking || m.deviceId);
}

// The id, the employee, the status and the creation time can each arrive under another key, and
// reading maps them to the same fields.
TEST_F(ChatMessageTest, LegacyKeysAndFlags)
{
    EXPECT_EQ(ChatMessage::fromJson(Json{{"uuid", "u1"}}).id, "u1");
    EXPECT_EQ(ChatMessage::fromJson(Json{{"messageId", "m1"}}).id, "m1");
    EXPECT_EQ(ChatMessage::fromJson(Json{{"session_id", "e9"}}).employeeId, "e9");
    EXPECT_EQ(ChatMessage::fromJson(Json{{"processingStatus", "failed"}}).status, MessageStatus::failed);
    // A number is taken as milliseconds since the epoch.
    EXPECT_EQ(ChatMessage::fromJson(Json{{"createTime", 1000}}).createdAt.ms(), 1000);
    EXPECT_TRUE(ChatMessage::fromJson(Json{{"deleted", 1}}).deleted);
    EXPECT_FALSE(ChatMessage::fromJson(Json{{"deleted", 0}}).deleted);
    // The flag accepts the number 1, but not the text "true".
    EXPECT_FALSE(ChatMessage::fromJson(Json{{"deleted", "true"}}).deleted);
    // Role names are case-sensitive, so Assistant is as unknown as robot and both fall back to
    // user.
    EXPECT_EQ(ChatMessage::fromJson(Json{{"role", "Assistant"}}).role, MessageRole::user);
    EXPECT_EQ(ChatMessage::fromJson(Json{{"role", "robot"}}).role, MessageRole::user);
    EXPECT_EQ(ChatMessage::fromJson(Json{{"status", "weird"}}).status, MessageStatus::none);
}

// Results found inside metadata are lifted into toolResults and taken out of metadata, so they are
// not held twice.
TEST_F(ChatMessageTest, ToolResultsMoveOutOfMetadata)
{
    const Json list = Json::array({Json{{"toolCallId", "c1"}, {"content", "ok"}}});
    auto m = ChatMessage::fromJson(Json{{"metadata", Json{{"toolResults", list}, {"isError", true}}}});
    ASSERT_TRUE(m.toolResults);
    EXPECT_EQ(m.toolResults->at(0).toolCallId, "c1");
    EXPECT_EQ(*m.metadata, (Json{{"isError", true}}));

    m = ChatMessage::fromJson(Json{{"metadata", Json{{"toolResults", list}}}});
    EXPECT_TRUE(m.toolResults);
    // Once the results are gone nothing is left, and the metadata becomes unset instead of an
    // empty object.
    EXPECT_FALSE(m.metadata);

    const Json top = Json::array({Json{{"toolCallId", "top"}, {"content", "t"}}});
    // With results in both places the top-level list wins, and the nested one is still removed
    // from metadata.
    m = ChatMessage::fromJson(Json{{"toolResults", top}, {"metadata", Json{{"toolResults", list}, {"k", 1}}}});
    EXPECT_EQ(m.toolResults->at(0).toolCallId, "top");
    EXPECT_EQ(*m.metadata, (Json{{"k", 1}}));
}

// Fields that are set but empty are left out of the JSON just like unset ones.
TEST_F(ChatMessageTest, OmitsDefaultsInJson)
{
    ChatMessage m = ChatMessage::assistant("a1", "e1", QStringLiteral("hi"), QList<ToolCall>{}, QString());
    m.metadata = Json::object();
    m.toolResults = QList<ToolResult>{};
    const Json j = m.toJson();
    for (const char *key : {"status", "seq", "toolCalls", "toolResults", "metadata", "thinking", "deleted", "isRead"})
        EXPECT_FALSE(j.contains(key)) << key;
    // An empty list of tool calls does not make the message a function call.
    EXPECT_EQ(j["type"], "text");
}

// Sets every field, so that a key dropped or moved in either direction shows up.
TEST_F(ChatMessageTest, FullMessageRoundTripsInKeyOrderWithThinkingLast)
{
    ChatMessage m = ChatMessage::assistant("a1", "e1", QStringLiteral("答复"),
                                           QList<ToolCall>{{"c1", "read", Json{{"path", "a.txt"}}}},
                                           QStringLiteral("思考"), base::DateTime::fromMicros(1'700'000'000'123'456));
    // A whole second, so that the written time ends in .000, while createdAt keeps its six digits.
    m.updatedAt = base::DateTime::fromMs(1'700'000'001'000);
    m.toolCallId = "c1";
    m.toolName = "read";
    m.toolArguments = Json{{"path", "a.txt"}};
    m.toolResult = "r";
    m.toolResults = QList<ToolResult>{{"c1", "done", true, QStringLiteral("read")}};
    m.status = MessageStatus::completed;
    m.processingError = "e";
    m.seq = 7;
    m.deleted = true;
    m.isRead = true;
    m.inputTokens = 10;
    m.outputTokens = 20;
    m.deviceId = "d1";
    m.metadata = Json{{"k", "v"}};
    const Json j = m.toJson();
    // Gathered by iteration because the order is part of the check; it relies on the JSON type
    // keeping insertion order.
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "employeeId", "role", "type", "content", "createdAt", "updatedAt",
                                              "toolCallId", "toolName", "toolArguments", "toolResult", "toolCalls",
                                              "toolResults", "status", "processingError", "seq", "deleted", "isRead",
                                              "inputTokens", "outputTokens", "deviceId", "metadata", "thinking"}));
    EXPECT_EQ(j["type"], "functionCall");
    // Microseconds appear only when not zero; local times carry no zone.
    EXPECT_EQ(QString::fromStdString(j["createdAt"].get<std::string>()).right(7), QStringLiteral(".123456"));
    EXPECT_EQ(QString::fromStdString(j["updatedAt"].get<std::string>()).right(4), QStringLiteral(".000"));

    const ChatMessage back = ChatMessage::fromJson(j);
    EXPECT_EQ(back, m);
    // Needed besides the comparison of messages, since message equality ignores some fields,
    // content among them.
    EXPECT_EQ(back.toJson(), j);
}

TEST_F(ChatMessageTest, NamedConstructorsAndCopy)
{
    ChatMessage::FileFacts facts{"f1", "a.pdf", 12, "h", "/p/a.pdf", QString(), std::nullopt, QStringLiteral("d1")};
    const ChatMessage f = ChatMessage::file("m", "e", MessageRole::user, facts);
    EXPECT_EQ(f.type, "file");
    EXPECT_EQ(f.content, "a.pdf");
    // Keys without a value are left out of a file message's metadata, while the size is kept as a
    // number.
    EXPECT_FALSE(f.metadata->contains("fromDeviceId"));
    EXPECT_FALSE(f.metadata->contains("mimeType"));
    EXPECT_EQ((*f.metadata)["fileSize"], 12);

    const ChatMessage g = ChatMessage::toolResultGroup("g", "e", {{"c1", "a", false, std::nullopt}, {"c2", "b", false, std::nullopt}});
    // The group's content is the text of its results joined by line breaks, in list order.
    EXPECT_EQ(g.content, "a\nb");
    EXPECT_TRUE(g.isToolResultGroup());
    EXPECT_EQ(g.type, "functionResult");

    const ChatMessage a = ChatMessage::assistant("a", "e", QStringLiteral("x"), QList<ToolCall>{{"c", "n", {}}});
    // The clear flag wins even when a new list is passed along. It exists because an unset option
    // in copyWith means keep the old value.
    const ChatMessage cleared = a.copyWith({.toolCalls = QList<ToolCall>{{"d", "n", {}}}, .clearToolCalls = true});
    EXPECT_FALSE(cleared.toolCalls);
    EXPECT_EQ(cleared.content, "x");
    EXPECT_EQ(a.copyWith({.seq = 3}).seq, 3);

    ChatMessage same = a;
    same.content = "other";
    // Equality does not look at content, so an equal message may still show other text; a
    // different seq does make messages unequal.
    EXPECT_EQ(same, a);
    EXPECT_NE(a.copyWith({.seq = 3}), a.copyWith({.seq = 4}));
    // The text has 22 characters and is cut after 20, with dots added.
    EXPECT_EQ(ChatMessage::user("u", "e", "0123456789012345678901").toString(),
              "ChatMessage(id: u, role: user, status: none, content: 01234567890123456789...)");
}

// Arguments may come as JSON text, which is parsed; a plain number becomes an empty object.
TEST_F(ChatMessageTest, ToolCallArgumentsAndBadValues)
{
    EXPECT_EQ(ToolCall::fromMap(Json{{"id", "c"}, {"arguments", R"({"a":1})"}}).arguments, (Json{{"a", 1}}));
    EXPECT_EQ(ToolCall::fromMap(Json{{"arguments", 5}}).arguments, Json::object());
    // Something that is no list gives no calls, whereas text is parsed as JSON and throws when it
    // cannot be.
    EXPECT_TRUE(ToolCall::parseList(Json(5)).isEmpty());
    EXPECT_TRUE(ToolCall::parseList(Json("")).isEmpty());
    EXPECT_EQ(ToolCall::parseList(Json(R"([{"id":"x","name":"n"}])")).size(), 1);
    EXPECT_THROW(ToolCall::parseList(Json("not json")), FormatError);
    // The two errors differ: TypeError for a value of the wrong JSON type, FormatError for text
    // that cannot be parsed.
    EXPECT_THROW(ChatMessage::fromJson(Json{{"content", 5}}), TypeError);
    EXPECT_THROW(ChatMessage::fromJson(Json{{"toolArguments", "x"}}), TypeError);
    EXPECT_THROW(ChatMessage::fromJson(Json{{"createdAt", "yesterday"}}), FormatError);
    // An empty list in metadata still counts as given, so toolResults is set and empty, not unset.
    EXPECT_TRUE(ChatMessage::fromJson(Json{{"metadata", Json{{"toolResults", Json::array()}}}}).toolResults->isEmpty());
}

} // namespace
} // namespace agent
