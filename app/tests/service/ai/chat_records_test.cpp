#include "app/service/ai/chat_session.h"
#include "app/service/ai/stream_records.h"
#include "base/clock.h"

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

class ChatRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override { base::Clock::setCurrentForTesting(&clock); }
    void TearDown() override { base::Clock::setCurrentForTesting(nullptr); }
    base::FixedClock clock{1'700'000'000'123'000LL, QTimeZone("Asia/Shanghai")};
};

QStringList keys(const base::Json &object)
{
    QStringList out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out.append(base::fromStd(it.key()));
    return out;
}

} // namespace

TEST_F(ChatRecordsTest, MessageJsonHasSeventeenKeysInOrderWithNulls)
{
    const ChatMessage m(QStringLiteral("msg_1"), ChatMessageRole::assistant, ChatMessageType::text, QStringLiteral("你好"));
    const base::Json j = m.toJson();
    EXPECT_EQ(keys(j), (QStringList{"id", "role", "type", "content", "functionName", "functionArguments",
                                    "functionResult", "metadata", "createdAt", "isStreaming", "streamingContent",
                                    "processingStatus", "processingError", "relatedMessageId", "isRead", "retryCount",
                                    "maxRetryCount"}));
    for (const char *k : {"functionName", "functionArguments", "functionResult", "metadata", "processingError",
                          "relatedMessageId"})
        EXPECT_TRUE(j[k].is_null()) << k;
    EXPECT_EQ(j["role"], "assistant");
    EXPECT_EQ(j["processingStatus"], "none");
    EXPECT_EQ(j["createdAt"], "2023-11-15T06:13:20.123");
    EXPECT_EQ(j["maxRetryCount"], 3);
}

TEST_F(ChatRecordsTest, MessageRoundTripsAndReadsFallbacks)
{
    ChatMessage m = ChatMessage::makeFunctionResult(QStringLiteral("create_note"), QStringLiteral("{id: 7}"),
                                                    QStringLiteral("坏了"), QStringLiteral("1700"), true);
    m.processingStatus = MessageProcessingStatus::exhausted;
    m.retryCount = 2;
    const ChatMessage back = ChatMessage::fromJson(m.toJson());
    EXPECT_EQ(back.toJson(), m.toJson());
    EXPECT_EQ(back.content, "Function error: create_note");

    struct Case { const char *json; ChatMessageRole role; ChatMessageType type; MessageProcessingStatus status; int max; };
    const Case cases[] = {
        {R"({"id":"a"})", ChatMessageRole::user, ChatMessageType::text, MessageProcessingStatus::none, 3},
        {R"({"id":"a","role":"Assistant","type":"Error","processingStatus":"NONE"})", ChatMessageRole::user,
         ChatMessageType::text, MessageProcessingStatus::none, 3},
        {R"({"id":"a","role":"system","type":"file","processingStatus":"retrying","maxRetryCount":5,"content":null})",
         ChatMessageRole::system, ChatMessageType::file, MessageProcessingStatus::retrying, 5},
    };
    for (const Case &c : cases) {
        const ChatMessage r = ChatMessage::fromJson(base::parseJson(QByteArray(c.json)));
        EXPECT_EQ(r.role, c.role) << c.json;
        EXPECT_EQ(r.type, c.type) << c.json;
        EXPECT_EQ(r.processingStatus, c.status) << c.json;
        EXPECT_EQ(r.maxRetryCount, c.max) << c.json;
        EXPECT_EQ(r.content, "") << c.json;
        EXPECT_EQ(r.createdAt.toMSecsSinceEpoch(), clock.nowMs()) << c.json;
    }
    for (const char *bad : {R"({"id":5})", R"({})", R"({"id":"a","createdAt":"gestern"})", R"([1])"})
        EXPECT_THROW(ChatMessage::fromJson(base::parseJson(QByteArray(bad))), std::exception) << bad;
}

TEST_F(ChatRecordsTest, NamedConstructorsWriteTheirMetadata)
{
    const ChatMessage ok = ChatMessage::makeFunctionResult(QStringLiteral("t"), QStringLiteral("r"), std::nullopt,
                                                           QStringLiteral("1"), false);
    EXPECT_EQ(*ok.metadata, (base::Json{{"isError", false}}));
    EXPECT_EQ(ok.content, "Function result: t");
    const ChatMessage p = ChatMessage::permissionRequest(QStringLiteral("r1"), QStringLiteral("fs_write"),
                                                         QStringLiteral("^a$"), QStringLiteral("允许吗"));
    EXPECT_TRUE(p.id.startsWith("msg_1700000000123_"));
    EXPECT_EQ(keys(*p.metadata), (QStringList{"requestId", "functionName", "permissionPattern"}));
    const ChatMessage copy = p.copyWith();
    EXPECT_EQ(copy.toJson(), p.toJson());
}

TEST_F(ChatRecordsTest, SessionTimesApiMessagesAndJson)
{
    ChatSession s = ChatSession::create(QStringLiteral("space1"));
    EXPECT_TRUE(s.id.startsWith("session_1700000000123_"));
    EXPECT_EQ(s.title, "新对话");
    EXPECT_EQ(s.createdAt, s.updatedAt);
    int notified = 0;
    s.addObserver([&] { ++notified; });
    s.addObserver([] { throw std::runtime_error("observer"); });

    clock.advanceMs(1000);
    s.updateStreaming(true);
    EXPECT_EQ(s.updatedAt, s.createdAt);
    const auto text = [](ChatMessageRole role, ChatMessageType type, const char *id) {
        return ChatMessage(QString::fromLatin1(id), role, type, QStringLiteral("x"));
    };
    s.addMessage(text(ChatMessageRole::user, ChatMessageType::text, "u"));
    EXPECT_EQ(s.updatedAt.toMSecsSinceEpoch(), clock.nowMs());
    s.addMessage(text(ChatMessageRole::assistant, ChatMessageType::error, "e"));
    s.addMessage(text(ChatMessageRole::system, ChatMessageType::text, "s"));
    s.addMessage(text(ChatMessageRole::user, ChatMessageType::functionResult, "f"));
    s.addMessage(text(ChatMessageRole::assistant, ChatMessageType::text, "a"));
    EXPECT_EQ(notified, 6);
    QStringList ids;
    for (const ChatMessage &m : s.apiMessages())
        ids.append(m.id);
    EXPECT_EQ(ids, (QStringList{"u", "f", "a"}));

    const base::Json j = s.toJson();
    EXPECT_EQ(keys(j), (QStringList{"id", "title", "messages", "createdAt", "updatedAt", "spaceId", "isArchived",
                                    "isStreaming", "metadata"}));
    EXPECT_EQ(ChatSession::fromJson(j).toJson(), j);
    const ChatSession bare = ChatSession::fromJson(base::parseJson(QByteArray(R"({"id":"s","title":null})")));
    EXPECT_EQ(bare.title, "新对话");
    EXPECT_EQ(bare.spaceId, "");
    EXPECT_TRUE(bare.metadata.is_object());
    EXPECT_EQ(s.toString(), "ChatSession(id: " + s.id + ", title: 新对话, messageCount: 5)");
}

TEST_F(ChatRecordsTest, ActionsAndPlainMapText)
{
    const base::Json result{{"id", 7}, {"title", "周报"}, {"tags", {"a", "b"}}, {"none", nullptr}};
    EXPECT_EQ(plainMapText(result), "{id: 7, title: 周报, tags: [a, b], none: null}");
    struct Case { const char *tool; AIActionType type; };
    for (const Case &c : {Case{"create_note", AIActionType::createNote}, Case{"Create_note", AIActionType::search},
                          Case{"get_current_task_info", AIActionType::getCurrentTask},
                          Case{"open_task2", AIActionType::search}})
        EXPECT_EQ(aiActionTypeForTool(QString::fromLatin1(c.tool)), c.type) << c.tool;
    AIAction a = AIAction::create(AIActionType::openNote);
    EXPECT_EQ(a.resultText(), "Success");
    a.markFailed(QStringLiteral("坏"));
    EXPECT_EQ(a.resultText(), "坏");
    EXPECT_EQ(keys(a.toJson()), (QStringList{"id", "type", "parameters", "status", "result", "error", "createdAt",
                                             "completedAt"}));
    EXPECT_EQ(a.toString(), "AIAction(type: AIActionType.openNote, status: AIActionStatus.failed, parameters: {})");
}
