#include "agent/src/agent/adapter/replayed_reply.h"
#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/chat_service_impl.h"
#include "app/service/ai/context_service.h"
#include "app/service/ai/openai_provider.h"
#include "app/service/ai/retry_helper.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/tests/service/ai/llm_transcripts.h"
#include "app/tests/support/timed_wait.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/dao/ai_provider_config_dao.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/local_ai_chat_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <coroutine>
#include <deque>

using namespace tavrio;
using namespace tavrio::test;
using agent::test::FakeLlmServer;
using base::test::wait;
using tavrio::test::waitUntil;

namespace {

const QString kKey = QStringLiteral("sk-planted-chat-5150");

struct PermissionAsk
{
    QString id;
    QString sessionId;
    QString functionName;
};

// A permission gate in front of one tool: every call asks the listener and
// waits, without a time limit, for its answer.
class GatedTools final : public ChatToolRunner, public ChatPendingRequests
{
public:
    struct Decision
    {
        std::optional<bool> allowed;
        QString reason;
        std::coroutine_handle<> waiter;
        bool await_ready() const { return allowed.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { waiter = h; }
        bool await_resume() const { return *allowed; }
        void decide(bool allow, QString why)
        {
            if (allowed)
                return;
            allowed = allow;
            reason = std::move(why);
            if (auto h = std::exchange(waiter, {}))
                h.resume();
        }
    };

    QList<FunctionCallDefinition> definitions() const override
    {
        return {{QStringLiteral("create_note"), QStringLiteral("新建笔记"),
                 base::Json{{"type", "object"}, {"properties", {{"title", {{"type", "string"}}}}}}}};
    }
    QCoro::Task<ChatToolResult> executeFunction(QString name, base::Json, std::optional<QString>,
                                                std::optional<QString> sessionId, QString) override
    {
        PermissionAsk ask{QStringLiteral("req_") + QString::number(asks.size() + 1), sessionId.value_or(QString()),
                          name};
        auto decision = std::make_shared<Decision>();
        pending.insert(ask.id, {ask, decision});
        asks.append(ask);
        if (listener)
            listener(ask);
        const bool allowed = co_await *decision;
        pending.remove(ask.id);
        if (!allowed)
            co_return ChatToolResult{false, std::nullopt, decision->reason};
        co_return ChatToolResult{true, base::Json{{"noteId", "n1"}, {"title", "a"}}, std::nullopt};
    }
    void cancelSessionPendingRequests(const QString &sessionId) override
    {
        if (!honourCancel)
            return;
        for (const auto &[ask, decision] : pending.values())
            if (ask.sessionId == sessionId)
                decision->decide(false, QStringLiteral("用户停止生成"));
    }
    void approve(const QString &id)
    {
        if (pending.contains(id))
            pending.value(id).second->decide(true, {});
    }

    std::function<void(const PermissionAsk &)> listener;
    // Off: a tool that goes on after the stop and reports late, as a slow one does.
    bool honourCancel = true;
    QList<PermissionAsk> asks;
    QMap<QString, QPair<PermissionAsk, std::shared_ptr<Decision>>> pending;
};

class ChatServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([this](const QString &line) { console.append(line); });
        RetryHelper::setSleepForTesting([](int) -> QCoro::Task<void> { co_return; });
        ConfigServiceImpl::resetForTesting();
        local_store::LocalDatabase::resetForTesting();
        local_store::AIProviderConfigDao::resetForTesting();
        local_store::LocalAIChatService::resetForTesting();
        AIConfigService::resetForTesting();
        ContextService::resetForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceConfig s;
        s.uuid = "sp";
        s.storagePath = home.file("space");
        wait(SpaceConfigService::instance().addConfig(s));
        wait(SpaceConfigService::instance().updateCurrentSpace("sp"));
    }
    void TearDown() override
    {
        service.reset();
        AIConfigService::resetForTesting();
        local_store::AIProviderConfigDao::resetForTesting();
        local_store::LocalAIChatService::resetForTesting();
        wait(local_store::LocalDatabase::close());
        local_store::LocalDatabase::resetForTesting();
        ContextService::resetForTesting();
        ConfigServiceImpl::resetForTesting();
        RetryHelper::setSleepForTesting({});
        base::setConsoleSinkForTesting({});
        // A whole run: no console line and no file on disk holds the key in clear.
        for (const QString &line : console)
            EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
        QDir dir(home.file("space"));
        for (const QString &name : dir.entryList(QDir::Files)) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_FALSE(f.readAll().contains(kKey.toUtf8())) << name.toStdString();
        }
    }

    void configure(AIProviderType type = AIProviderType::openai)
    {
        AIConfigInfo i;
        i.uuid = QStringLiteral("cfg");
        i.name = QStringLiteral("测试");
        i.type = type;
        i.apiKey = kKey;
        // The Messages client adds /v1 itself.
        i.baseUrl = type == AIProviderType::anthropic ? server.baseUrl().chopped(3) : server.baseUrl();
        i.model = QStringLiteral("m1");
        i.isSelected = true;
        wait(AIConfigService::instance("sp").saveConfig(i));
    }
    ChatServiceImpl &start()
    {
        service = std::make_unique<ChatServiceImpl>(QStringLiteral("sp"), tools, tools.get());
        return *service;
    }
    ChatServiceImpl &restart()
    {
        service.reset();
        local_store::LocalAIChatService::resetForTesting();
        return start();
    }
    QStringList turn(const QString &text)
    {
        QStringList kinds;
        wait(service->streamMessage(text, [&](const StreamChatResponse &s) {
            kinds.append(kind(s));
            return true;
        }));
        return kinds;
    }
    static QString kind(const StreamChatResponse &s)
    {
        return s.error          ? QStringLiteral("error:") + *s.error
               : s.functionCall ? QStringLiteral("call:") + s.functionCall->name
                                      + (s.functionCall->isError ? QStringLiteral("!") : QString())
               : s.isDone ? QStringLiteral("done")
                          : QStringLiteral("text:") + s.content;
    }
    // A turn left running; `ended` is set when its stream is over.
    QCoro::Task<void> startTurn(const QString &text, QStringList &kinds, bool &ended)
    {
        co_await service->streamMessage(text, [&kinds](const StreamChatResponse &s) {
            kinds.append(kind(s));
            return true;
        });
        ended = true;
    }
    static QStringList shape(const ChatSession &s)
    {
        QStringList out;
        for (const ChatMessage &m : s.messages)
            out.append(chatMessageRoleName(m.role) + u'/' + chatMessageTypeName(m.type) + u'/' + m.content);
        return out;
    }

    base::test::TempHome home;
    QStringList console;
    std::deque<Reply> replies;
    QStringList refusals;
    std::vector<base::Json> bodies;
    FakeLlmServer server{[this](const FakeLlmServer::Request &r) {
        const base::Json body = base::parseJson(r.body);
        bodies.push_back(body);
        if (const auto bad = r.target.endsWith("/messages") ? invalidAnthropic(body) : invalidOpenAi(body)) {
            refusals.append(*bad);
            return Reply{400, {R"({"error":{"message":"invalid request"}})"}};
        }
        if (replies.empty())
            return status(500);
        Reply next = replies.front();
        replies.pop_front();
        return next;
    }};
    std::shared_ptr<GatedTools> tools = std::make_shared<GatedTools>();
    std::unique_ptr<ChatServiceImpl> service;
};

} // namespace

TEST_F(ChatServiceTest, WithoutProviderTheUserMessageIsKeptAndAnErrorEndsTheTurn)
{
    start();
    EXPECT_EQ(turn(QStringLiteral("你好")), QStringList({"text:你好", "error:AI未配置，请先选择AI提供商"}));
    const auto session = service->currentSession();
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->isStreaming);
    EXPECT_EQ(shape(*session), QStringList({"user/text/你好"}));
    const QString id = session->id;
    restart();
    const auto sessions = wait(service->getSessions());
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0]->id, id);
    EXPECT_EQ(shape(*sessions[0]), QStringList({"user/text/你好"}));
}

TEST_F(ChatServiceTest, PlainTurnIsStoredAndTheCurrentSessionSurvivesARestart)
{
    configure();
    start();
    const auto older = wait(service->createSession());
    const auto session = wait(service->createSession());
    wait(service->setCurrentSession(session->id));
    replies.push_back(oaText("好的"));
    EXPECT_EQ(turn(QStringLiteral("写周报")), QStringList({"text:写周报", "text:好的", "done"}));
    EXPECT_EQ(shape(*session), QStringList({"user/text/写周报", "assistant/text/好的"}));
    EXPECT_FALSE(session->isStreaming);
    // The system prompt is sent and the model the configuration names.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["model"], "m1");
    EXPECT_EQ(server.requests[0].headers.value("authorization"), "Bearer " + kKey.toUtf8());

    restart();
    // A reply is stored once, whole: the end of the turn is no row of its own.
    const auto stored = wait(
        local_store::LocalAIChatService::getInstance(wait(SpaceUtil::getDatabasePath(QStringLiteral("sp"))))
            .getMessages(session->id));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].value(QStringLiteral("content")), base::SqlValue(QStringLiteral("好的")));
    const auto sessions = wait(service->getSessions());
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0]->id, session->id);
    EXPECT_EQ(sessions[1]->id, older->id);
    ASSERT_TRUE(service->currentSession());
    EXPECT_EQ(service->currentSession()->id, session->id);
    EXPECT_EQ(shape(*service->currentSession()), shape(*session));
    EXPECT_TRUE(service->provider());
}

TEST_F(ChatServiceTest, FullTurnAsksPermissionAndStoresTheToolResult)
{
    configure();
    start();
    tools->listener = [this](const PermissionAsk &ask) {
        QTimer::singleShot(0, [this, id = ask.id] { tools->approve(id); });
    };
    replies.push_back(oaCall("call_1"));
    replies.push_back(oaText("已创建"));
    EXPECT_EQ(turn(QStringLiteral("建笔记")),
              QStringList({"text:建笔记", "call:create_note", "text:已创建", "done"}));
    const auto session = service->currentSession();
    ASSERT_TRUE(session);
    ASSERT_EQ(tools->asks.size(), 1);
    EXPECT_EQ(tools->asks[0].sessionId, session->id);
    ASSERT_EQ(session->messages.size(), 3);
    const ChatMessage result = session->messages[1];
    EXPECT_EQ(result.type, ChatMessageType::functionResult);
    EXPECT_EQ(result.content, "Function result: create_note");
    EXPECT_EQ(result.functionResult, R"({"noteId":"n1","title":"a"})");
    EXPECT_EQ(result.metadata, base::Json({{"isError", false}}));

    // The stored result goes back as plain context; the strict peer accepts the next turn.
    replies.push_back(oaText("还有吗"));
    EXPECT_EQ(turn(QStringLiteral("继续")), QStringList({"text:继续", "text:还有吗", "done"}));
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u',').toStdString();

    restart();
    const auto reloaded = wait(service->getSession(session->id));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->messages[1].functionResult, result.functionResult);
    EXPECT_EQ(reloaded->messages[1].metadata, result.metadata);

    // Steps, saves and loads write no line of what was said unless asked for.
    const QRegularExpression perStep(
        QStringLiteral("收到流式响应|函数结果|【ai 对话内容】|保存函数消息|读取函数消息|OpenAI Provider"));
    EXPECT_TRUE(console.filter(perStep).isEmpty()) << console.filter(perStep).join(u'\n').toStdString();
}

TEST_F(ChatServiceTest, StopWhileAToolWaitsDeniesTheRequestAndClosesWithoutItsResult)
{
    configure();
    start();
    tools->listener = [this](const PermissionAsk &) { QTimer::singleShot(0, [this] { service->stopStreaming(); }); };
    replies.push_back(oaCall("call_1"));
    EXPECT_EQ(turn(QStringLiteral("建笔记")), QStringList({"text:建笔记", "done"}));
    const auto session = service->currentSession();
    ASSERT_TRUE(session);
    EXPECT_TRUE(tools->pending.isEmpty());
    EXPECT_FALSE(session->isStreaming);
    EXPECT_EQ(shape(*session), QStringList({"user/text/建笔记"}));
    EXPECT_EQ(bodies.size(), 1u);
}

// Stopped while its request waits (the Messages client's retry wait after a
// 503 asking for 30 s; the chat-completions request of a model that went
// quiet), a turn ends at once, and the next turn sent right away holds only
// its own answer.
TEST_F(ChatServiceTest, AStopEndsTheWaitUnderWayAndTheNextTurnHoldsOnlyItsOwnAnswer)
{
    struct Case
    {
        const char *name;
        AIProviderType type;
        Reply waiting;
        Reply answer;
    };
    Reply busy = status(503);
    busy.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("30")));
    Reply quiet;
    quiet.stallAfter = true;
    const Case cases[] = {
        {"anthropic, retry wait", AIProviderType::anthropic, busy, anText("第二次的回答")},
        {"openai, quiet request", AIProviderType::openai, quiet, oaText("第二次的回答")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.reset();
        server.requests.clear();
        console.clear();
        configure(c.type);
        start();
        wait(service->setCurrentSession(wait(service->createSession())->id));
        replies = {c.waiting};
        QStringList first;
        bool firstEnded = false;
        auto running = startTurn(QStringLiteral("第一问"), first, firstEnded);
        const QRegularExpression retryLine(QStringLiteral("^Retry 1/3 in 3\\d{4} ms: HTTP 503"));
        ASSERT_TRUE(waitUntil([&] {
            return c.type == AIProviderType::anthropic ? !console.filter(retryLine).isEmpty()
                                                       : server.requests.size() == 1;
        }));

        QElapsedTimer clock;
        clock.start();
        wait(service->stopStreaming());
        ASSERT_TRUE(waitUntil([&] { return firstEnded; }, 5000));
        const qint64 stopMs = clock.elapsed();
        RecordProperty(std::string("stopMs ") + c.name, int(stopMs));
        EXPECT_LT(stopMs, 1000);
        EXPECT_EQ(first, QStringList({"text:第一问", "done"}));

        replies = {c.answer};
        EXPECT_EQ(turn(QStringLiteral("第二问")), QStringList({"text:第二问", "text:第二次的回答", "done"}));
        const auto session = service->currentSession();
        EXPECT_EQ(shape(*session), QStringList({"user/text/第一问", "user/text/第二问", "assistant/text/第二次的回答"}));
        EXPECT_FALSE(session->isStreaming);
        // The stopped turn never asked again.
        EXPECT_EQ(server.requests.size(), 2);
        EXPECT_TRUE(console.filter(QStringLiteral("Stream chat error")).isEmpty());
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u',').toStdString();
    }
}

// A tool of a stopped turn that answers while the next turn runs: its step is
// the stopped turn's, so it is dropped and the model is not asked again.
TEST_F(ChatServiceTest, ALateStepOfAStoppedTurnNeverReachesTheNextTurn)
{
    configure();
    start();
    tools->honourCancel = false;
    replies = {oaCall("call_1"), oaCall("call_2"), oaText("第二次的回答")};
    QStringList first;
    bool firstEnded = false;
    auto running = startTurn(QStringLiteral("第一问"), first, firstEnded);
    ASSERT_TRUE(waitUntil([&] { return tools->asks.size() == 1; }));
    wait(service->stopStreaming());

    QStringList second;
    bool secondEnded = false;
    auto next = startTurn(QStringLiteral("第二问"), second, secondEnded);
    ASSERT_TRUE(waitUntil([&] { return tools->asks.size() == 2; }));
    const auto session = service->currentSession();
    ASSERT_TRUE(session->isStreaming);
    tools->approve(tools->asks[0].id);
    ASSERT_TRUE(waitUntil([&] { return firstEnded; }));
    tools->approve(tools->asks[1].id);
    ASSERT_TRUE(waitUntil([&] { return secondEnded; }));

    EXPECT_EQ(first, QStringList({"text:第一问", "done"}));
    EXPECT_EQ(second, QStringList({"text:第二问", "call:create_note", "text:第二次的回答", "done"}));
    ASSERT_EQ(session->messages.size(), 4);
    EXPECT_EQ(shape(*session),
              QStringList({"user/text/第一问", "user/text/第二问", "user/functionResult/Function result: create_note",
                           "assistant/text/第二次的回答"}));
    EXPECT_EQ(server.requests.size(), 3);
    EXPECT_FALSE(session->isStreaming);
}

// A reply cut while its text streams keeps what streamed, whether a stop, a
// new send or a broken connection cuts it, for both protocols; the next turn
// the model is asked holds it as the assistant's.
TEST_F(ChatServiceTest, AReplyCutWhileItStreamsKeepsWhatStreamed)
{
    enum class Cut { stop, send, drop };
    struct Case
    {
        const char *name;
        AIProviderType type;
        Cut cut;
    };
    const Case cases[] = {
        {"openai, stop", AIProviderType::openai, Cut::stop},
        {"openai, new send", AIProviderType::openai, Cut::send},
        {"openai, connection lost", AIProviderType::openai, Cut::drop},
        {"anthropic, stop", AIProviderType::anthropic, Cut::stop},
        {"anthropic, new send", AIProviderType::anthropic, Cut::send},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.reset();
        bodies.clear();
        configure(c.type);
        start();
        const auto session = wait(service->createSession());
        wait(service->setCurrentSession(session->id));
        Reply partial =
            c.type == AIProviderType::openai
                ? Reply{200, FakeLlmServer::sse({oaChunk(R"({"content":"先列出"})"), oaChunk(R"({"content":"本周"})")})}
                : Reply{
                    200,
                    {event(R"({"type":"message_start","message":{"usage":{"input_tokens":1,"output_tokens":1}}})"),
                     event(R"({"type":"content_block_start","index":0,"content_block":{"type":"text","text":""}})"),
                     event(
                         R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"先列出本周"}})")}};
        partial.stallAfter = c.cut != Cut::drop;
        partial.dropBeforeEnd = c.cut == Cut::drop;
        replies = {partial};
        QStringList first;
        bool firstEnded = false;
        auto running = startTurn(QStringLiteral("第一问"), first, firstEnded);
        if (c.cut != Cut::drop) {
            ASSERT_TRUE(waitUntil([&] { return service->streamingText(session->id) == QStringLiteral("先列出本周"); }));
            EXPECT_EQ(shape(*session), QStringList({"user/text/第一问"})) << "nothing is stored while it streams";
        }
        if (c.cut == Cut::stop)
            wait(service->stopStreaming());
        if (c.cut == Cut::send) {
            replies = {c.type == AIProviderType::openai ? oaText("第二次的回答") : anText("第二次的回答")};
            EXPECT_EQ(turn(QStringLiteral("第二问")).value(1), QStringLiteral("text:第二次的回答"));
        }
        ASSERT_TRUE(waitUntil([&] { return firstEnded; }));
        EXPECT_TRUE(service->streamingText(session->id).isEmpty());
        EXPECT_EQ(shape(*session).mid(0, 2), QStringList({"user/text/第一问", "assistant/text/先列出本周"}));
        if (c.cut == Cut::drop)
            EXPECT_TRUE(first.last().startsWith(QStringLiteral("error:"))) << first.join(u',').toStdString();
        else
            EXPECT_EQ(first.last(), QStringLiteral("done"));
        if (c.cut == Cut::send) {
            // The model heard the kept text as the assistant's before the new question.
            const base::Json &asked = bodies.back()["messages"];
            const std::string kept = asked[asked.size() - 2]["content"].is_string()
                                         ? asked[asked.size() - 2]["content"].get<std::string>()
                                         : asked[asked.size() - 2]["content"][0]["text"].get<std::string>();
            EXPECT_EQ(asked[asked.size() - 2]["role"], "assistant");
            EXPECT_NE(kept.find("先列出本周"), std::string::npos) << kept;
        }
        EXPECT_FALSE(session->isStreaming);
        const QStringList kept = shape(*session);
        restart();
        const auto stored = wait(service->getSession(session->id));
        ASSERT_TRUE(stored);
        EXPECT_EQ(shape(*stored), kept);
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u',').toStdString();
    }
}

// A chat made current while another's reply streams (新建对话, another chat
// picked) ends that reply at its next step, which is stored in its own chat
// and nowhere else.
// A reply cut at its bound stays whole in the session, but what goes back to
// the model with the next message is bounded and says it was cut.
TEST_F(ChatServiceTest, AReplyCutAtItsBoundGoesBackBoundedWithTheNextMessage)
{
    configure();
    start();
    const QByteArray piece(64 * 1024, 'x');
    QList<QByteArray> events;
    for (int i = 0; i < 67; ++i)
        events << oaChunk(R"({"content":")" + piece + R"("})");
    replies.push_back(Reply{200, FakeLlmServer::sse(events)});
    const QStringList first = turn(QStringLiteral("写一篇长文"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.last().startsWith(QStringLiteral("error:"))) << first.last().left(200).toStdString();
    qsizetype kept = 0;
    for (const ChatMessage &m : service->currentSession()->messages)
        kept = std::max(kept, m.content.size());
    EXPECT_GT(kept, 4'000'000) << "the person reads what streamed";

    replies.push_back(oaText("好的"));
    turn(QStringLiteral("再来"));
    ASSERT_EQ(server.requests.size(), 2);
    const QByteArray &next = server.requests[1].body;
    EXPECT_LT(next.size(), 2 * agent::kReplayedReplyChars) << "the cut reply went back whole";
    EXPECT_TRUE(next.contains(QStringLiteral("[此条回复过长，已截断：共").toUtf8()));
}

TEST_F(ChatServiceTest, AReplyThatArrivesAfterAnotherChatIsPickedIsStoredInItsOwn)
{
    configure();
    start();
    const auto first = wait(service->createSession());
    wait(service->setCurrentSession(first->id));
    Reply slow{200, FakeLlmServer::sse({oaChunk(R"({"content":"先列出"})")})};
    slow.stallAfter = true;
    replies = {slow};
    QStringList steps;
    bool ended = false;
    auto running = startTurn(QStringLiteral("第一问"), steps, ended);
    ASSERT_TRUE(waitUntil([&] { return service->streamingText(first->id) == QStringLiteral("先列出"); }));
    const auto second = wait(service->createSession());
    wait(service->setCurrentSession(second->id));
    server.finishStalled(
        FakeLlmServer::sse({oaChunk(R"({"content":"本周完成的事。"})"), oaChunk("{}", "stop"), "[DONE]"}));
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(shape(*first), QStringList({"user/text/第一问", "assistant/text/先列出本周完成的事。"}));
    EXPECT_FALSE(first->isStreaming);
    EXPECT_TRUE(second->messages.isEmpty());
    restart();
    EXPECT_EQ(shape(*wait(service->getSession(first->id))),
              QStringList({"user/text/第一问", "assistant/text/先列出本周完成的事。"}));
    EXPECT_TRUE(wait(service->getSession(second->id))->messages.isEmpty());
}

TEST_F(ChatServiceTest, ProviderErrorEndsTheTurnAndTheSessionStopsStreaming)
{
    configure();
    start();
    replies.push_back(status(401));
    const QStringList steps = turn(QStringLiteral("你好"));
    ASSERT_EQ(steps.size(), 2);
    EXPECT_TRUE(steps[1].startsWith("error:")) << steps[1].toStdString();
    EXPECT_FALSE(service->currentSession()->isStreaming);
}

TEST_F(ChatServiceTest, ATurnWhoseListenerGoesStillEndsAndIsStoredAsEnded)
{
    configure();
    start();
    replies.push_back(oaText("好的"));
    int steps = 0;
    // The sink answers false once its view is gone: after the user's own step.
    wait(service->streamMessage(QStringLiteral("你好"), [&steps](const StreamChatResponse &) { return ++steps < 2; }));
    const auto session = service->currentSession();
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->isStreaming);
    const QString id = session->id;
    restart();
    const auto stored = wait(service->getSession(id));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->isStreaming);
    EXPECT_EQ(shape(*stored).value(1), QStringLiteral("assistant/text/好的"));
}

TEST_F(ChatServiceTest, TitlesAreCleanedAndOnlyReplaceTheDefault)
{
    configure();
    start();
    replies.push_back(oaText("答"));
    turn(QStringLiteral("周报怎么写"));
    const auto session = service->currentSession();
    struct Case
    {
        QByteArray answer;
        QString title;
    };
    for (const Case &c : {Case{QString(51, u'长').toUtf8(), QStringLiteral("新对话")},
                          Case{"\u300A\u5468\u62A5\u603B\u7ED3\u300B", QStringLiteral("周报总结")},
                          Case{"\u522B\u7684", QStringLiteral("周报总结")}}) {
        replies.push_back(oaText(c.answer));
        wait(service->generateTitle(session));
        EXPECT_EQ(session->title, c.title) << c.answer.toStdString();
    }
    // The third answer was never asked for: the title was no longer the default.
    EXPECT_EQ(replies.size(), 1u);
    const base::Json &ask = bodies[2];
    EXPECT_EQ(ask["messages"][1]["content"], "请根据以下对话内容，生成一个简短的标题（不超过20个字），只返回标题文本，"
                                             "不要加引号或其他格式：\n\n用户: 周报怎么写\n助手: 答");
    restart();
    EXPECT_EQ(wait(service->getSession(session->id))->title, "周报总结");
}

TEST_F(ChatServiceTest, ProviderChoiceKeepsTheOldOneOnFailure)
{
    start();
    AIProviderConfig c;
    c.type = AIProviderType::deepseek;
    c.apiKey = kKey;
    c.baseUrl = server.baseUrl();
    c.model = QStringLiteral("deepseek-chat");
    wait(service->setProvider(c));
    BaseAIProvider *installed = service->provider();
    EXPECT_TRUE(dynamic_cast<OpenAIProvider *>(installed));
    c.type = AIProviderType::ollama;
    try {
        wait(service->setProvider(c));
        ADD_FAILURE() << "ollama accepted";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), "Ollama 请使用 AIConnectionTester");
    }
    EXPECT_EQ(service->provider(), installed);
}

TEST_F(ChatServiceTest, DeletingTheCurrentSessionLetsTheNextTurnStartAnother)
{
    start();
    const auto session = wait(service->createSession());
    wait(service->setCurrentSession(session->id));
    wait(service->setCurrentSession(QStringLiteral("session_missing")));
    EXPECT_EQ(service->currentSession(), session);
    wait(service->deleteSession(session->id));
    EXPECT_FALSE(service->currentSession());
    EXPECT_FALSE(service->getSessionSync(session->id));
    turn(QStringLiteral("再来"));
    ASSERT_TRUE(service->currentSession());
    EXPECT_NE(service->currentSession()->id, session->id);
    restart();
    const auto sessions = wait(service->getSessions());
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_NE(sessions[0]->id, session->id);
    EXPECT_FALSE(service->currentSession());
}

// A note page subscribes to the note kind; a chat session must never reach it
// as a note, neither on the raw bus nor through the hub.
TEST_F(ChatServiceTest, SessionsAreTheirOwnChangeKindAndNeverReachNoteSubscribers)
{
    DataChangeHub::resetForTesting();
    DataChangeNotifier::resetForTesting();
    QObject owner;
    QList<DataChangeEvent> bus;
    DataChangeNotifier::instance().addListener(&owner, [&bus](const DataChangeEvent &e) -> QCoro::Task<void> {
        bus << e;
        co_return;
    });
    QList<DataKindChange> hub;
    QStringList noteIds;
    QObject::connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, &owner,
                     [&](const DataKindChange &change) {
        hub << change;
        if (change.kind == ZoltbakDataType::note)
            noteIds << change.ids;
    });
    start();
    const auto session = wait(service->createSession());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    wait(service->deleteSession(session->id));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    ASSERT_EQ(bus.size(), 2);
    EXPECT_EQ(bus[0].dataType, ZoltbakDataType::chatSession);
    EXPECT_EQ(bus[0].changeType, DataChangeType::create);
    EXPECT_EQ(bus[1].dataType, ZoltbakDataType::chatSession);
    EXPECT_EQ(bus[1].changeType, DataChangeType::delete_);
    EXPECT_EQ(bus[1].dataUuids, QStringList{session->id});
    EXPECT_EQ(bus[0].toJson()["dataType"], "chatSession");
    ASSERT_EQ(hub.size(), 2);
    EXPECT_EQ(hub[0].kind, ZoltbakDataType::chatSession);
    EXPECT_EQ(hub[0].ids, QStringList{session->id});
    EXPECT_EQ(hub[1].flags, DataChangeFlags(DataChangeFlag::deleted));
    EXPECT_TRUE(noteIds.isEmpty());
    DataChangeHub::resetForTesting();
    DataChangeNotifier::resetForTesting();
}

TEST_F(ChatServiceTest, StoredRowsReadBackLeniently)
{
    start();
    struct Case
    {
        const char *role, *type;
        QString metadata;
        QString role_, type_;
        std::optional<base::Json> meta;
    };
    for (const Case &c : {Case{"tool", "bogus", QStringLiteral("not json"), "user", "text", std::nullopt},
                          Case{"assistant", "functionResult", QStringLiteral(R"({"isError":false})"), "assistant",
                               "functionResult", base::Json{{"isError", false}}},
                          Case{"user", "text", QStringLiteral("[1]"), "user", "text", std::nullopt}}) {
        base::RowMap row{{"uuid", QStringLiteral("m1")},
                         {"sessionUuid", QStringLiteral("s1")},
                         {"role", QString::fromLatin1(c.role)},
                         {"type", QString::fromLatin1(c.type)},
                         {"content", base::SqlValue()},
                         {"metadata", c.metadata},
                         {"createdOn", qint64(1000)}};
        const ChatMessage m = ChatServiceImpl::messageFromRow(row);
        EXPECT_EQ(chatMessageRoleName(m.role), c.role_) << c.role;
        EXPECT_EQ(chatMessageTypeName(m.type), c.type_) << c.type;
        EXPECT_EQ(m.metadata, c.meta) << c.metadata.toStdString();
        EXPECT_EQ(m.content, "");
        EXPECT_EQ(m.createdAt.toMSecsSinceEpoch(), 1000);
        // Written back, the metadata is the object's JSON text.
        if (c.meta)
            EXPECT_EQ(ChatServiceImpl::messageRow(m, "s1").value("metadata"), base::SqlValue(c.metadata));
    }
    const ChatSession s = service->sessionFromRow(base::RowMap{{"uuid", QStringLiteral("s1")},
                                                               {"title", base::SqlValue()},
                                                               {"createdOn", qint64(5)},
                                                               {"modifiedOn", qint64(9)}});
    EXPECT_EQ(s.title, "新对话");
    EXPECT_EQ(s.spaceId, "sp");
    EXPECT_EQ(s.updatedAt.toMSecsSinceEpoch(), 9);

    // A permission request lives only in memory.
    auto session = wait(service->createSession());
    session->addMessage(ChatMessage::permissionRequest("r1", "create_note", ".*", "允许?"));
    session->addMessage(ChatMessage::user("在吗"));
    wait(service->saveSessionHistory(session));
    restart();
    EXPECT_EQ(shape(*wait(service->getSession(session->id))), QStringList({"user/text/在吗"}));
}

// A model asked without tools streams its reply a piece at a time: the pieces
// are one stored reply, and the end of the turn none.
TEST_F(ChatServiceTest, AReplyStreamedInPiecesWithoutToolsIsStoredOnceWhole)
{
    configure();
    struct NoTools final : ChatToolRunner
    {
        QList<FunctionCallDefinition> definitions() const override { return {}; }
        QCoro::Task<ChatToolResult> executeFunction(QString, base::Json, std::optional<QString>,
                                                    std::optional<QString>, QString) override
        {
            co_return ChatToolResult{false, std::nullopt, QStringLiteral("无工具")};
        }
    };
    service = std::make_unique<ChatServiceImpl>(QStringLiteral("sp"), std::make_shared<NoTools>(), tools.get());
    replies.push_back(Reply{200, FakeLlmServer::sse({oaChunk(R"({"content":"周报"})"), oaChunk(R"({"content":"分三"})"),
                                                     oaChunk(R"({"content":"部分"})"), oaChunk("{}", "stop"), "[DONE]"})});
    EXPECT_EQ(turn(QStringLiteral("写周报")),
              QStringList({"text:写周报", "text:周报", "text:分三", "text:部分", "done"}));
    const auto session = service->currentSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(shape(*session), QStringList({"user/text/写周报", "assistant/text/周报分三部分"}));
    const QString id = session->id;
    service = std::make_unique<ChatServiceImpl>(QStringLiteral("sp"), std::make_shared<NoTools>(), tools.get());
    local_store::LocalAIChatService::resetForTesting();
    EXPECT_EQ(shape(*wait(service->getSession(id))), QStringList({"user/text/写周报", "assistant/text/周报分三部分"}));
}

// Earlier builds stored the end of each reply as a reply of no text: such a
// row is not shown after a restart, and the next save leaves it out.
TEST_F(ChatServiceTest, AStoredReplyOfNoTextIsNotShownAndTheNextSaveDropsIt)
{
    start();
    auto session = wait(service->createSession());
    session->addMessage(ChatMessage::user(QStringLiteral("写周报")));
    session->addMessage(
        ChatMessage(QStringLiteral("m1"), ChatMessageRole::assistant, ChatMessageType::text, QStringLiteral("好的")));
    session->addMessage(ChatMessage(QStringLiteral("m2"), ChatMessageRole::assistant, ChatMessageType::text, {}));
    session->addMessage(
        ChatMessage(QStringLiteral("m3"), ChatMessageRole::assistant, ChatMessageType::text, QStringLiteral(" \n")));
    wait(service->saveSessionHistory(session));
    local_store::LocalAIChatService &store =
        local_store::LocalAIChatService::getInstance(wait(SpaceUtil::getDatabasePath(QStringLiteral("sp"))));
    ASSERT_EQ(wait(store.getMessages(session->id)).size(), 4);

    restart();
    auto reloaded = wait(service->getSession(session->id));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(shape(*reloaded), QStringList({"user/text/写周报", "assistant/text/好的"}));
    wait(service->saveSessionHistory(reloaded));
    EXPECT_EQ(wait(local_store::LocalAIChatService::getInstance(wait(SpaceUtil::getDatabasePath(QStringLiteral("sp"))))
                       .getMessages(session->id))
                  .size(),
              2);
}

// Every step of a turn saves the whole session without waiting for the save
// before it; whatever their jobs' order, the last one started is what stays.
TEST_F(ChatServiceTest, SavesStartedOneAfterAnotherLeaveTheLastOnesMessagesInOrder)
{
    start();
    const auto session = wait(service->createSession());
    std::vector<QCoro::Task<void>> saves;
    QStringList expected;
    for (int i = 0; i < 6; ++i) {
        const QString text = QStringLiteral("第%1条").arg(i);
        session->addMessage(ChatMessage(QStringLiteral("m%1").arg(i),
                                        i % 2 ? ChatMessageRole::assistant : ChatMessageRole::user,
                                        ChatMessageType::text, text));
        expected.append((i % 2 ? QStringLiteral("assistant/text/") : QStringLiteral("user/text/")) + text);
        saves.push_back(service->saveSessionHistory(std::make_shared<ChatSession>(*session)));
    }
    for (auto &save : saves)
        wait(std::move(save));
    restart();
    const auto reloaded = wait(service->getSession(session->id));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(shape(*reloaded), expected);
}

// A delete asked while a save of the session is under way is the last word.
TEST_F(ChatServiceTest, ASessionDeletedWhileItsSaveRunsStaysDeleted)
{
    start();
    const auto kept = wait(service->createSession());
    const auto session = wait(service->createSession());
    session->addMessage(
        ChatMessage(QStringLiteral("m0"), ChatMessageRole::user, ChatMessageType::text, QStringLiteral("你好")));
    auto saving = service->saveSessionHistory(std::make_shared<ChatSession>(*session));
    wait(service->deleteSession(session->id));
    wait(std::move(saving));
    restart();
    const auto sessions = wait(service->getSessions());
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0]->id, kept->id);
}

// A service that goes while a save runs (a quit, a reset) leaves the chat's rows
// as they were or as the save wrote them, never marked deleted and not written back.
TEST_F(ChatServiceTest, AServiceThatGoesWhileASaveRunsLeavesTheChatsRows)
{
    start();
    const QString id = wait(service->createSession())->id;
    auto session = wait(service->getSession(id));
    session->addMessage(
        ChatMessage(QStringLiteral("m0"), ChatMessageRole::user, ChatMessageType::text, QStringLiteral("你好")));
    wait(service->saveSessionHistory(session));
    // Each round lets the save get one step further before the service goes.
    for (int turns = 0; turns < 16; ++turns) {
        SCOPED_TRACE(turns);
        session = wait(service->getSession(id));
        ASSERT_TRUE(session);
        session->addMessage(ChatMessage(QStringLiteral("m%1").arg(turns + 1), ChatMessageRole::assistant,
                                        ChatMessageType::text, QStringLiteral("第%1条").arg(turns)));
        auto saving = service->saveSessionHistory(session);
        // One event each: a store job's answer, or the guard when none comes.
        for (int i = 0; i < turns; ++i) {
            QTimer::singleShot(200, [] {});
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        restart();
        wait(std::move(saving));
        const auto stored = wait(service->getSession(id));
        ASSERT_TRUE(stored);
        ASSERT_FALSE(stored->messages.isEmpty());
        EXPECT_EQ(stored->messages.first().content, QStringLiteral("你好"));
    }
}
