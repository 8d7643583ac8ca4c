/*
 * Runs the controller of one chat session against a real chat service and a scripted model server,
 * and at the end against a service whose send throws. Tests queue the server's answers first, send
 * a message or raise a permission request, then read the outcome from the session object they
 * share with the service. The controller is bound by session id and a plain service pointer, so
 * the session must exist before it, and it must be gone before the service is restarted.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/desktop/ai/chat/standalone_chat_fixture.h"
#include "app/view/desktop/ai/chat/chat_session_controller.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include <QPointer>

using namespace tavrio;
using namespace tavrio::test;
using base::test::wait;

namespace {

class ChatSessionControllerTest : public StandaloneChatFixture
{
protected:
    // Creates the session and makes it current. The returned pointer stays live: tests read its
    // messages, title and streaming flag after controller calls without fetching it again.
    std::shared_ptr<ChatSession> newSession()
    {
        auto session = wait(service->createSession());
        wait(service->setCurrentSession(session->id));
        return session;
    }
    // Packs role, type and content into one string per message, as in "user/text/你好", so that one
    // comparison checks all three.
    static QStringList shape(const ChatSession &s)
    {
        QStringList out;
        for (const ChatMessage &m : s.messages)
            out.append(chatMessageRoleName(m.role) + u'/' + chatMessageTypeName(m.type) + u'/' + m.content);
        return out;
    }
};

} // namespace

TEST_F(ChatSessionControllerTest, StreamsAReplyAndIgnoresBlankText)
{
    const auto session = newSession();
    ChatSessionController controller(session->id, service.get());
    // Three spaces count as no text: no message is added and no request goes out. No reply is
    // queued yet, so the server's request list tells the whole story.
    wait(controller.streamMessage(QStringLiteral("   ")));
    EXPECT_TRUE(session->messages.isEmpty());
    EXPECT_TRUE(server.requests.isEmpty());

    // Replies are taken in order: the first answers the message, the second answers the title
    // request. Swapped, the chat would be titled 你好，我在.
    replies.push_back(oaText("你好，我在"));
    replies.push_back(oaText("问候"));
    wait(controller.streamMessage(QStringLiteral("你好")));
    EXPECT_FALSE(controller.isSending);
    ASSERT_GE(session->messages.size(), 2);
    EXPECT_EQ(shape(*session).first(), "user/text/你好");
    EXPECT_EQ(session->messages[1].content, QStringLiteral("你好，我在"));
    // The title is asked for after the first exchange.
    EXPECT_TRUE(waitUntil([&] { return session->title == QStringLiteral("问候"); }, 5000));
    EXPECT_EQ(controller.messages().size(), session->messages.size());
}

TEST_F(ChatSessionControllerTest, ProviderErrorIsStoredAsAnErrorMessageAndSurvivesReopening)
{
    const auto session = newSession();
    // The id is what carries over the restart. The controller lives in the inner block because it
    // holds a plain pointer to the service that restart() replaces.
    const QString id = session->id;
    {
        ChatSessionController controller(id, service.get());
        replies.push_back(status(401));
        // The 401 does not escape as an exception. The turn ends normally, with the question at
        // index 0 and an assistant message of type error at index 1.
        wait(controller.streamMessage(QStringLiteral("你好")));
        EXPECT_FALSE(controller.isSending);
        ASSERT_EQ(session->messages.size(), 2);
        EXPECT_EQ(session->messages[1].type, ChatMessageType::error);
        EXPECT_EQ(session->messages[1].role, ChatMessageRole::assistant);
        EXPECT_FALSE(session->messages[1].content.isEmpty());
    }
    restart();
    const auto reopened = wait(service->getSession(id));
    ASSERT_TRUE(reopened);
    // A new controller on the reloaded session shows both messages, so the error type was stored
    // and not just held in memory.
    ChatSessionController again(id, service.get());
    const QList<ChatMessage> shown = again.messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].type, ChatMessageType::error);
}

TEST_F(ChatSessionControllerTest, StopEndsTheReplyAndClearsSending)
{
    const auto session = newSession();
    ChatSessionController controller(session->id, service.get());
    QPointer<ChatSessionController> guard(&controller);
    bool stopped = false;
    // Stops from inside the session's own change notice, once it streams and holds two messages,
    // the question and the reply. The flag is set before stopStreaming(), so a notice raised by
    // the stop itself does not stop a second time.
    session->addObserver([&] {
        if (!stopped && session->isStreaming && session->messages.size() >= 2 && guard) {
            stopped = true;
            guard->stopStreaming();
        }
    });
    replies.push_back(oaText("很长的回答"));
    wait(controller.streamMessage(QStringLiteral("讲个故事")));
    // Without this check the two below would also pass for a reply that simply ran to its end.
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(controller.isSending);
    EXPECT_FALSE(session->isStreaming);
}

TEST_F(ChatSessionControllerTest, PermissionRequestBecomesACardAndTheAnswerRemovesIt)
{
    const auto session = newSession();
    // Both rounds share one session, so each must leave it without messages: the next round waits
    // for a count of exactly 1.
    for (const PermissionDecision decision : {PermissionDecision::allowOnce, PermissionDecision::deny}) {
        auto *controller = new ChatSessionController(session->id, service.get());
        controller->onInit(nullptr, nullptr);
        // Another session's request is not this controller's.
        wait(PermissionService::instance().checkPermission(base::Json{{"noteId", "n1"}}, "update_note", std::nullopt,
                                                           QStringLiteral("other")));
        // The second round asks for the same note and function again and must still get a request,
        // so an allowOnce answer is not remembered.
        const auto request = wait(PermissionService::instance().checkPermission(
            base::Json{{"noteId", "n1"}}, "update_note", std::nullopt, session->id));
        ASSERT_TRUE(request);
        ASSERT_TRUE(waitUntil([&] { return session->messages.size() == 1; }, 3000));
        const ChatMessage card = session->messages[0];
        EXPECT_EQ(card.type, ChatMessageType::permissionRequest);
        EXPECT_EQ(card.content, request->description);
        // The empty default makes a missing key fail the comparison.
        EXPECT_EQ(card.metadata->value("requestId", std::string()), request->id.toStdString());
        EXPECT_EQ(card.metadata->value("functionName", std::string()), "update_note");

        wait(controller->handlePermissionDecision(request->id, decision));
        EXPECT_TRUE(session->messages.isEmpty());
        EXPECT_NE(request->status, PermissionRequestStatus::pending);
        // Compares two booleans: allowOnce must give approved, and deny must give something else.
        // The line above already rules out pending.
        EXPECT_EQ(request->status == PermissionRequestStatus::approved, decision == PermissionDecision::allowOnce);
        // Unmounted, it hears no more requests.
        controller->onDispose();
        wait(PermissionService::instance().checkPermission(base::Json{{"noteId", "n2"}}, "update_note", std::nullopt,
                                                           session->id));
        // Runs events already queued, so that a card posted late would be seen by the check below.
        QCoreApplication::processEvents();
        EXPECT_TRUE(session->messages.isEmpty());
        delete controller;
    }
}

namespace {

// A chat service whose send throws, as a broken store or provider set-up does.
class ThrowingChatService final : public ChatService
{
public:
    // The one session handed out for whatever id is asked, so the controller finds its chat and
    // gets as far as the send.
    std::shared_ptr<ChatSession> session = std::make_shared<ChatSession>(QStringLiteral("s1"), QStringLiteral("sp"),
                                                                         QStringLiteral("新对话"));
    QCoro::Task<void> setProvider(AIProviderConfig) override { co_return; }
    QCoro::Task<void> streamMessage(QString, StepSink, TextDeltaSink) override
    {
        // The co_return after the throw makes this a coroutine. The exception is therefore kept in
        // the task and comes out where the task is awaited, not at the call.
        throw base::Error(QStringLiteral("数据库已关闭"));
        co_return;
    }
    QString streamingText(const QString &) const override { return {}; }
    QCoro::Task<void> generateTitle(std::shared_ptr<ChatSession>) override { co_return; }
    QCoro::Task<void> stopStreaming() override { co_return; }
    std::optional<ChatContext> currentContext() const override { return std::nullopt; }
    QCoro::Task<QList<std::shared_ptr<ChatSession>>> getSessions() override { co_return {session}; }
    QCoro::Task<std::shared_ptr<ChatSession>> getSession(QString) override { co_return session; }
    std::shared_ptr<ChatSession> getSessionSync(const QString &) const override { return session; }
    std::shared_ptr<ChatSession> currentSession() const override { return session; }
    QCoro::Task<std::shared_ptr<ChatSession>> createSession() override { co_return session; }
    QCoro::Task<void> setCurrentSession(QString) override { co_return; }
    QCoro::Task<void> saveSessionHistory(std::shared_ptr<ChatSession>) override { co_return; }
    QCoro::Task<void> deleteSession(QString) override { co_return; }
};

} // namespace

TEST_F(ChatSessionControllerTest, AThrownSendFailureIsToldToTheUser)
{
    ThrowingChatService broken;
    ChatSessionController controller(QStringLiteral("s1"), &broken);
    // The wait returns normally, so the controller caught the error itself. It clears isSending,
    // then the same error text is found in the log and in the toast, each with its own prefix.
    wait(controller.streamMessage(QStringLiteral("你好")));
    EXPECT_FALSE(controller.isSending);
    EXPECT_TRUE(console.contains(QStringLiteral("流式发送消息失败: 数据库已关闭")));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("发送失败: 数据库已关闭"));
}
