#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/fakes/scripted_chat_client.h"
#include "agent/tests/tool/wait_within.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

// A device's stored conversation, handed out in the pages asked for.
class StoredMessages final : public MessageStoreService
{
public:
    QList<ChatMessage> stored;
    QCoro::Task<QList<ChatMessage>> getMessagesWithDeviceId(QString, QString employeeId, std::optional<int> limit,
                                                            std::optional<int> offset) override
    {
        QList<ChatMessage> mine;
        for (const ChatMessage &m : stored)
            if (m.employeeId == employeeId)
                mine.append(m);
        co_return mine.mid(offset.value_or(0), limit.value_or(-1));
    }
    QCoro::Task<ChatMessage> addMessage(QString, ChatMessage message, bool) override { co_return message; }
    QCoro::Task<void> softDeleteMessage(QString, QString) override { co_return; }
    QCoro::Task<void> deleteMessages(QString, QString) override { co_return; }
    QCoro::Task<qint64> getMaxSeq(QString, QString) override { co_return 0; }
};

TEST(SessionInitTest, InitSessionLoadsTheStoredHistory)
{
    StoredMessages store;
    for (int i = 0; i < 250; ++i) {
        ChatMessage m = ChatMessage::user(QStringLiteral("m%1").arg(i), QStringLiteral("emp"), QStringLiteral("问%1").arg(i),
                                          base::DateTime::fromMs(1000 + i));
        m.seq = i + 1;
        store.stored.append(m);
    }
    store.stored.append(ChatMessage::user(QStringLiteral("other"), QStringLiteral("emp-2"), QStringLiteral("别人的")));
    LlmChatAdapter adapter;
    adapter.configurePersistence(QStringLiteral("dev"), &store);
    base::test::wait(adapter.initSession(QStringLiteral("emp")));
    const auto messages = test::waitWithin(adapter.getSessionMessages(QStringLiteral("emp")));
    ASSERT_EQ(messages.size(), 250);
    EXPECT_EQ(messages.first().id, QStringLiteral("m0"));
    EXPECT_EQ(messages.last().id, QStringLiteral("m249"));
    EXPECT_EQ(messages.last().content, QStringLiteral("问249"));
    EXPECT_TRUE(test::waitWithin(adapter.getSessionMessages(QStringLiteral("emp-2"))).isEmpty());
}

class SessionOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        adapter.setSleeper([](int) -> QCoro::Task<void> { co_return; });
        base::test::wait(adapter.initSession(QStringLiteral("emp")));
    }
    LlmChatAdapter adapter;
};

TEST_F(SessionOperationsTest, HistoryRemovalAndInjectedMessages)
{
    EXPECT_TRUE(test::waitWithin(adapter.getSessionMessages(QStringLiteral("nobody"))).isEmpty());
    test::waitWithin([&]() -> QCoro::Task<int> {
        co_await adapter.injectAssistantMessage(QStringLiteral("a1"), QStringLiteral("提醒"));
        co_return 0;
    }());
    adapter.injectSystemMessage(QStringLiteral("s1"), QStringLiteral("定时任务"));
    const auto messages = test::waitWithin(adapter.getSessionMessages(QStringLiteral("emp")));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ((*messages[0].metadata)["status"], "completed");
    EXPECT_EQ((*messages[1].metadata)["trigger"], "scheduled_task");

    EXPECT_TRUE(adapter.removeMessageFromMemory(QStringLiteral("a1")));
    EXPECT_FALSE(adapter.removeMessageFromMemory(QStringLiteral("a1")));
    test::waitWithin([&]() -> QCoro::Task<int> {
        co_await adapter.deleteMessage(QStringLiteral("a1")); // not in memory: nothing happens
        co_return 0;
    }());

    std::optional<qint64> clearedAt;
    adapter.onSessionCleared = [&clearedAt](const QString &, qint64 maxSeq) -> QCoro::Task<void> {
        clearedAt = maxSeq;
        co_return;
    };
    test::waitWithin([&]() -> QCoro::Task<int> {
        co_await adapter.clearCurrentSession();
        co_return 0;
    }());
    EXPECT_TRUE(clearedAt.has_value());
    EXPECT_TRUE(test::waitWithin(adapter.getSessionMessages(QStringLiteral("emp"))).isEmpty());
}

TEST_F(SessionOperationsTest, WholeAnswersReachTheStreamOnceAndContextMerges)
{
    auto client = std::make_shared<test::ScriptedChatClient>([](int) { return test::ScriptedRound{QStringLiteral("整段回答")}; });
    adapter.setChatCapability(client, ProviderConfig::fromMap(base::Json{{"provider", "deepseek"}, {"apiKey", "k"}}));
    QStringList chunks;
    test::waitWithin([&]() -> QCoro::Task<int> {
        co_await adapter.streamMessage(MessageInput{QStringLiteral("问"), std::nullopt}, [&](const StreamResponse &r) {
            if (r.content)
                chunks << *r.content;
        });
        co_return 0;
    }());
    EXPECT_EQ(chunks, QStringList{QStringLiteral("整段回答")});

    adapter.setContext(base::Json{{"projectName", "甲"}, {"systemPrompt", "p"}});
    adapter.updateProjectContext(std::nullopt);
    adapter.updateProjectContext(base::Json{{"workPath", "/w"}});
    adapter.setChatCapability(client, std::nullopt);
    test::waitWithin([&]() -> QCoro::Task<int> {
        co_await adapter.streamMessage(MessageInput{QStringLiteral("再问"), std::nullopt}, [](const StreamResponse &) {});
        co_return 0;
    }());
    const QString prompt = client->requests().last().first().text;
    EXPECT_TRUE(prompt.contains(QStringLiteral("当前工作项目: 甲")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("项目工作路径: /w")));
}

TEST_F(SessionOperationsTest, InvokeOnceRetriesOnlyWhatIsTransient)
{
    EXPECT_THROW(test::waitWithin(adapter.invokeOnce(QStringLiteral("q"))), std::exception);

    const struct
    {
        int status;
        int attempts;
    } cases[] = {{401, 1}, {503, 6}};
    for (const auto &c : cases) {
        auto client = std::make_shared<test::ScriptedChatClient>([status = c.status](int) {
            test::ScriptedRound round;
            round.error = std::make_exception_ptr(
                HttpClientError(HttpClientError::Kind::badResponse, QStringLiteral("HTTP %1").arg(status), status));
            return round;
        });
        adapter.setChatCapability(client, std::nullopt);
        EXPECT_EQ(test::waitWithin(adapter.invokeOnce(QStringLiteral("q"))), QString());
        EXPECT_EQ(client->calls(), c.attempts) << c.status;
    }

    auto answering = std::make_shared<test::ScriptedChatClient>([](int) { return test::ScriptedRound{QStringLiteral("答")}; });
    adapter.setChatCapability(answering, std::nullopt);
    EXPECT_EQ(test::waitWithin(adapter.invokeOnce(QStringLiteral("q"))), QStringLiteral("答"));
    EXPECT_EQ(answering->requests().first().size(), 1);
}

} // namespace
} // namespace agent
