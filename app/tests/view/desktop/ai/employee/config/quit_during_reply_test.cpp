// The app quits while a turn runs, for every kind of chat and every kind of
// turn: the AI 助手, an employee whose agent runs here, one whose agent runs
// on the other device (read on this device and on that one, which quits too)
// and one chatted with from a phone; a scheduled task's run, a sub-agent that
// a turn's call started, a turn waiting between two attempts and one waiting
// on a question to the person (a permission card, a confirmation). The exit's
// drain ends each turn as a stop does: nothing asks its model after it, no
// card is left to answer, and after the restart the store holds what
// streamed to the person, marked 已打断, and the chat opened again shows it
// so. The kinds of turn (agent::kTurnKinds) and the statuses a running turn
// can be in (agent::kAgentStatuses) are the agent's own lists: one without a
// row fails.
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/chat_service_impl.h"
#include "app/service/ai/permission_service.h"
#include "app/view/desktop/ai/chat/chat_session_view.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_controller.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_view.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/view/desktop/ai/employee/chat/message_status_indicator.h"
#include "app/view/mobile/ai/chat/mobile_ai_chat_page.h"
#include "app/view/mobile/ai/chat/mobile_chat_list_view.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/bubble_text_content.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "local_store/src/services/local_ai_chat_service.h"

#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/processor/turn_kind.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/persistence/stores/scheduled_task_store.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/scheduled_task_manager.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "base/clock.h"
#include "base/pending_work.h"
#include "base/testing/wait.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;

const QString p = QStringLiteral("dev-p");
const QString kAsked = QStringLiteral("周报怎么写");
const QString kStreamed = QStringLiteral("先列出本周");

const QString kCancelled = QStringLiteral("工具调用已取消: spawn_sub_agent");
const QString kCommandCancelled = QStringLiteral("工具调用已取消: command_execute");
const QString kConfirmCancelled = QStringLiteral("工具调用已取消: confirm");
const QString kTaskName = QStringLiteral("周报");

enum class Chat { assistant, desktop, phone };
// Where the turn is when the app quits.
enum class Phase { streaming, waitingToRetry, waitingOnPermission, waitingOnConfirmation };

struct QuitCase
{
    const char *name;
    agent::TurnKind kind;
    Phase phase;
    // The status of the agent that runs the turn at the quit.
    agent::AgentStatus status;
    Chat chat;
    // Where the employee's agent runs, where the person chats, and whose store
    // is read after the restart.
    QString agentOn;
    QString chatOn;
    QString readOn;
};

using agent::AgentStatus;
using agent::TurnKind;
const QString here = QStringLiteral("dev-a");
const QString other = QStringLiteral("dev-b");

const auto Q = TurnKind::question;
const QuitCase kCases[] = {
    {"AIAssistant", Q, Phase::streaming, AgentStatus::streaming, Chat::assistant, {}, here, here},
    {"EmployeeHere", Q, Phase::streaming, AgentStatus::streaming, Chat::desktop, here, here, here},
    {"RemoteEmployeeOnTheClient", Q, Phase::streaming, AgentStatus::streaming, Chat::desktop, other, here, here},
    {"RemoteEmployeeOnTheHost", Q, Phase::streaming, AgentStatus::streaming, Chat::desktop, other, here, other},
    {"RemoteEmployeeOnThePhone", Q, Phase::streaming, AgentStatus::streaming, Chat::phone, other,
     QStringLiteral("dev-p"), QStringLiteral("dev-p")},
    {"ScheduledTaskHere", TurnKind::scheduledTask, Phase::streaming, AgentStatus::streaming, Chat::desktop, here, here,
     here},
    // The parent runs its call while the sub-agent streams.
    {"SubAgentHere", TurnKind::subAgent, Phase::streaming, AgentStatus::processing, Chat::desktop, here, here, here},
    {"WaitingToRetryHere", Q, Phase::waitingToRetry, AgentStatus::retrying, Chat::desktop, here, here, here},
    {"AIAssistantWaitingOnPermission",
     Q,
     Phase::waitingOnPermission,
     AgentStatus::waitingPermission,
     Chat::assistant,
     {},
     here,
     here},
    {"WaitingOnPermissionHere", Q, Phase::waitingOnPermission, AgentStatus::waitingPermission, Chat::desktop, here,
     here, here},
    {"WaitingOnPermissionOnTheHost", Q, Phase::waitingOnPermission, AgentStatus::waitingPermission, Chat::desktop,
     other, here, other},
    {"WaitingOnConfirmationHere", Q, Phase::waitingOnConfirmation, AgentStatus::waitingPermission, Chat::desktop, here,
     here, here},
};

bool waitsOnQuestion(const QuitCase &c)
{
    return c.phase == Phase::waitingOnPermission || c.phase == Phase::waitingOnConfirmation;
}

// What the store keeps of the turn after the restart, row by row.
QStringList expectedRows(const QuitCase &c)
{
    if (c.chat == Chat::assistant)
        return {u"user:" + kAsked + u":none", u"assistant:" + kStreamed + u":interrupted"};
    switch (c.kind) {
    case TurnKind::scheduledTask:
        return {QStringLiteral("system:【定时任务：") + kTaskName + QStringLiteral("】:interrupted"),
                u"assistant:" + kStreamed + u":none"};
    case TurnKind::subAgent:
        // Nothing of the sub-agent's own text: it never reached the chat.
        return {u"user:" + kAsked + u":interrupted", QStringLiteral("assistant:[spawn_sub_agent]:none"),
                u"tool:" + kCancelled + u":none"};
    case TurnKind::question: break;
    }
    if (c.phase == Phase::waitingToRetry)
        return {u"user:" + kAsked + u":interrupted"};
    // The call asked about reads cancelled: nobody answered, and it never ran.
    if (c.phase == Phase::waitingOnPermission)
        return {u"user:" + kAsked + u":interrupted", QStringLiteral("assistant:[command_execute]:none"),
                u"tool:" + kCommandCancelled + u":none"};
    if (c.phase == Phase::waitingOnConfirmation)
        return {u"user:" + kAsked + u":interrupted", QStringLiteral("assistant:[confirm]:none"),
                u"tool:" + kConfirmCancelled + u":none"};
    return {u"user:" + kAsked + u":interrupted", u"assistant:" + kStreamed + u":none"};
}

// The replies the chat shows again: what streamed to the person.
QStringList expectedReplies(const QuitCase &c)
{
    if (c.chat == Chat::assistant)
        return {kStreamed};
    if (c.kind == TurnKind::subAgent || c.phase != Phase::streaming)
        return {};
    return {kStreamed};
}

// How many requests the model has seen in all: none after the exit.
int expectedRequests(const QuitCase &c)
{
    return c.kind == TurnKind::subAgent ? 2 : 1;
}

bool isScheduledRecord(const ChatMessage &m)
{
    return m.metadata && m.metadata->is_object() && m.metadata->value("trigger", std::string()) == "scheduled_task";
}

QByteArray content(const QString &text);

// One model answer that asks for a call, after `text` when there is one.
FakeLlmServer::Reply callAfterText(const QString &name, const base::Json &arguments, const QString &text = {})
{
    const base::Json delta{
        {"tool_calls", base::Json::array({base::Json{
                           {"index", 0},
                           {"id", "call_1"},
                           {"type", "function"},
                           {"function", {{"name", base::toStd(name)}, {"arguments", arguments.dump()}}}}})}};
    QList<QByteArray> events;
    if (!text.isEmpty())
        events << content(text);
    events << QByteArray::fromStdString(
        base::Json{{"choices", base::Json::array({{{"index", 0}, {"delta", delta}}})}}.dump())
           << R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})"
           << "[DONE]";
    return {200, FakeLlmServer::sse(events)};
}

FakeLlmServer::Reply call(const QString &name, const base::Json &arguments)
{
    return callAfterText(name, arguments);
}

// One model answer that asks for a sub-agent.
FakeLlmServer::Reply spawnSubAgent()
{
    const QByteArray call =
        R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"call_1","type":"function",)"
        R"("function":{"name":"spawn_sub_agent","arguments":"{\"task\":\"列出本周要点\"}"}}]}}]})";
    return {200, FakeLlmServer::sse(
                     {call, R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"})};
}

QByteArray content(const QString &text)
{
    return R"({"choices":[{"index":0,"delta":{"content":")" + text.toUtf8() + R"("},"finish_reason":null}]})";
}

void type(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &release);
    }
    for (const QEvent::Type event : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent enter(event, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(target, &enter);
    }
}

// The page of the case's kind in a window of its own: its composer, the
// replies it shows and the status marks under the questions.
class ChatOfTheKind
{
public:
    ChatOfTheKind(Chat chat, AIDeviceClient *client, ChatServiceImpl *service) : _chat(chat)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        switch (chat) {
        case Chat::assistant:
            window.resize(900, 680);
            _assistant = new DesktopAIChatView(new DesktopAIChatController(service));
            layout->addWidget(_assistant);
            break;
        case Chat::desktop:
            window.resize(1000, 760);
            _employee = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"), client);
            _stack = new DesktopEmployeeChatStack(_employee, {});
            layout->addWidget(_stack);
            break;
        case Chat::phone:
            window.resize(390, 844);
            _phone = new mobile::ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"), client);
            _phonePage = new mobile::MobileAiChatPage(_phone);
            layout->addWidget(_phonePage);
            break;
        }
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Loaded, and the composer has the keyboard.
    bool ready()
    {
        QWidget *input = composer();
        if (!input)
            return false;
        if (!input->hasFocus())
            input->setFocus();
        return input->hasFocus();
    }
    void send(const QString &text) { type(composer(), text); }
    QStringList replies()
    {
        QList<ChatMessageBubble *> bubbles;
        if (_assistant && _assistant->sessionView()) {
            bubbles = _assistant->sessionView()->bubbles();
        } else if (_stack) {
            _stack->chatView()->scrollToEnd();
            bubbles = _stack->findChildren<ChatMessageBubble *>();
        } else if (_phonePage) {
            _phonePage->list()->scrollToNewest();
            bubbles = _phonePage->list()->findChildren<ChatMessageBubble *>();
        }
        QStringList out;
        // A scheduled task's record shows on the employee's side: it is the turn's question.
        for (ChatMessageBubble *b : bubbles)
            if (b->isVisible() && b->message().role == ChatMessageRole::assistant && !b->message().content.isEmpty()
                && !isScheduledRecord(b->message()))
                out << (b->textContent() && !_assistant ? b->textContent()->shownText() : b->message().content);
        return out;
    }
    QStringList marks()
    {
        QStringList out;
        if (_phonePage) {
            for (QWidget *w : _phonePage->list()->findChildren<QWidget *>(QStringLiteral("statusIndicator")))
                if (w->isVisible())
                    out << w->accessibleName();
            return out;
        }
        for (MessageStatusIndicator *chip : window.findChildren<MessageStatusIndicator *>())
            if (chip->isVisible())
                out << chip->label();
        return out;
    }
    // A question to the person stands open in the chat: a permission or
    // confirmation card.
    bool showsCard()
    {
        if (_assistant) {
            const std::shared_ptr<ChatSession> session = _assistant->controller()->currentSession();
            return session && std::any_of(session->messages.cbegin(), session->messages.cend(), [](const auto &m) {
                       return m.type == ChatMessageType::permissionRequest;
                   });
        }
        if (_employee)
            return _employee->groupedMessages.pendingPermissionMessage.has_value()
                   || _employee->groupedMessages.pendingConfirmMessage.has_value();
        return false;
    }
    DesktopAIChatView *assistant() const { return _assistant; }

    QWidget window;

private:
    QWidget *composer()
    {
        switch (_chat) {
        case Chat::assistant:
            if (_assistant->controller()->loaded() && _assistant->sessionView()
                && _assistant->sessionView()->editor()->isReady())
                return _assistant->sessionView()->editor()->surface();
            return nullptr;
        case Chat::desktop:
            if (_employee && _employee->agentProxy && _stack->inputSection()->editor()->isReady())
                return _stack->inputSection()->editor()->surface();
            return nullptr;
        case Chat::phone:
            if (_phone && _phone->agentProxy && _phonePage->bodyPage() != "loading")
                return _phonePage->input();
            return nullptr;
        }
        return nullptr;
    }

    Chat _chat;
    DesktopAIChatView *_assistant = nullptr;
    QPointer<ChatViewController> _employee;
    DesktopEmployeeChatStack *_stack = nullptr;
    QPointer<mobile::ChatViewController> _phone;
    mobile::MobileAiChatPage *_phonePage = nullptr;
};

class QuitDuringReply : public ConfigTwoDevicesTest, public ::testing::WithParamInterface<QuitCase>
{
protected:
    void SetUp() override
    {
        devices << p;
        ConfigTwoDevicesTest::SetUp();
        if (GetParam().chat == Chat::assistant) {
            AIConfigInfo config;
            config.uuid = QStringLiteral("cfg");
            config.name = QStringLiteral("测试");
            config.type = AIProviderType::openai;
            config.apiKey = QStringLiteral("sk-test");
            config.baseUrl = model.baseUrl();
            config.model = QStringLiteral("m1");
            config.isSelected = true;
            saveConfig(config);
            // As the app starts it: the AI 助手 offers its tools to the model.
            ChatFunctions::install();
            startAssistant();
        } else {
            agent::AiEmployeeEntity record = employee(GetParam().agentOn);
            record.apiBaseUrl = model.baseUrl();
            record.model = QStringLiteral("m1");
            record.apiKey = QStringLiteral("sk-b");
            record.permissionConfig.reset();
            for (const QString &on : std::as_const(devices))
                storeEmployee(on, record);
        }
    }
    void TearDown() override
    {
        assistant.reset();
        ChatFunctions::clearForTesting();
        phone.reset();
        ConfigTwoDevicesTest::TearDown();
    }

    void startAssistant() { assistant = std::make_unique<ChatServiceImpl>(a, nullptr, &PermissionService::instance()); }
    AIDeviceClient *clientOfChat()
    {
        if (GetParam().chatOn == p) {
            if (!phone)
                phone = std::make_unique<DeviceClientAdapter>(p);
            return phone.get();
        }
        return adapter.get();
    }

    // The store's rows of the chat on the case's device: role, text and how the turn ended.
    QStringList storedRows()
    {
        QStringList rows;
        if (GetParam().chat == Chat::assistant) {
            for (const ChatMessage &m : base::test::wait(assistant->getSession(session))->messages)
                rows << chatMessageRoleName(m.role) + u':' + m.content + u':'
                            + messageProcessingStatusName(m.processingStatus);
            return rows;
        }
        const QList<agent::ChatMessage> stored = base::test::wait(
            agent::MessageStoreServiceImpl::getInstance(GetParam().readOn)
                .getMessagesWithDeviceId(GetParam().agentOn, QStringLiteral("emp-1")));
        for (const agent::ChatMessage &m : stored) {
            // A row's first line names it; calls and results by what they are.
            QString text = m.content.value_or(QString()).section(u'\n', 0, 0);
            QStringList calls;
            for (const agent::ToolCall &call : m.toolCalls.value_or(QList<agent::ToolCall>()))
                calls << call.name;
            if (!calls.isEmpty())
                text += u'[' + calls.join(u',') + u']';
            QStringList results;
            for (const agent::ToolResult &r : m.toolResults.value_or(QList<agent::ToolResult>()))
                results << r.content;
            if (!results.isEmpty())
                text = results.join(u',');
            rows << agent::messageRoleName(m.role) + u':' + text + u':' + agent::messageStatusName(m.status);
        }
        return rows;
    }

    // The turn of the case's kind begins: the person asks, or the schedule fires.
    void startTurn(ChatOfTheKind &chat)
    {
        if (GetParam().kind != TurnKind::scheduledTask) {
            chat.send(kAsked);
            return;
        }
        agent::AiScheduledTaskEntity task;
        task.uuid = QStringLiteral("task-1");
        task.employeeId = QStringLiteral("emp-1");
        task.name = kTaskName;
        task.scheduleType = QStringLiteral("cron");
        task.scheduleExpression = QStringLiteral("0 3 * * *");
        task.repeatType = QStringLiteral("once");
        task.taskType = QStringLiteral("task");
        task.taskConfig = QStringLiteral(R"({"action":"sendMessage","message":"周报怎么写"})");
        // Due now: the next tick runs it.
        task.nextExecutionAt = base::Clock::current().nowMs() - 1000;
        base::test::wait(agent::DeviceClient::getInstance(GetParam().agentOn)
                             .context()
                             .agentManager()
                             .scheduledTasks()
                             .createTask(task));
    }
    agent::AgentImpl *runningAgent() const
    {
        if (GetParam().chat == Chat::assistant)
            return nullptr;
        return agent::DeviceClient::getInstance(GetParam().agentOn)
            .context()
            .agentManager()
            .getLocalAgent(QStringLiteral("emp-1"));
    }
    // A question of the turn still waits for an answer, where it runs.
    bool questionWaits() const
    {
        if (GetParam().chat == Chat::assistant)
            return !PermissionService::instance().pendingRequests().isEmpty();
        agent::AgentImpl *running = runningAgent();
        return running && (running->getPendingPermissionRequest() || running->getPendingConfirmRequest());
    }
    // The turn is where the case quits it: streaming what the chat shows,
    // between two attempts with nothing shown, or waiting on the card the
    // chat shows; the agent that runs it says so too.
    bool turnIsWhereItQuits(ChatOfTheKind &chat, QStringList &shown)
    {
        shown = chat.replies();
        if (agent::AgentImpl *running = runningAgent(); GetParam().chat != Chat::assistant)
            if (!running || running->status() != GetParam().status)
                return false;
        if (GetParam().phase == Phase::waitingToRetry)
            return model.requests.size() == 1;
        if (waitsOnQuestion(GetParam()))
            return model.requests.size() == 1 && questionWaits() && chat.showsCard()
                   && (GetParam().chat != Chat::assistant || shown.contains(kStreamed));
        if (GetParam().kind == TurnKind::subAgent)
            return model.requests.size() == 2 && model.stalledCount() == 1;
        return model.stalledCount() == 1 && shown.contains(kStreamed);
    }

    FakeLlmServer::Reply answer(const FakeLlmServer::Request &request) const
    {
        if (GetParam().phase == Phase::waitingToRetry)
            return {429, {R"({"error":{"message":"slow down"}})"}, {{"Retry-After", "60"}}};
        if (GetParam().phase == Phase::waitingOnPermission && GetParam().chat == Chat::assistant)
            return callAfterText(
                QStringLiteral("write_file"),
                base::Json{{"path", base::toStd(_home->file(QStringLiteral("周报.md")))}, {"content", "本周"}},
                kStreamed);
        if (GetParam().phase == Phase::waitingOnPermission)
            return call(QStringLiteral("command_execute"), base::Json{{"command", "make check"}});
        if (GetParam().phase == Phase::waitingOnConfirmation)
            return call(QStringLiteral("confirm"),
                        base::Json{{"title", "选一个方案"},
                                   {"message", "两个方案"},
                                   {"options", base::Json::array({base::Json{{"key", "a"}, {"label", "方案A"}},
                                                                  base::Json{{"key", "b"}, {"label", "方案B"}}})}});
        // The sub-agent is asked with its own prompt; the parent asks for it.
        if (GetParam().kind == TurnKind::subAgent && !request.body.contains("负责完成分配的任务"))
            return spawnSubAgent();
        FakeLlmServer::Reply slow{
            200, FakeLlmServer::sse({content(QStringLiteral("先列出")), content(QStringLiteral("本周"))})};
        slow.stallAfter = true;
        return slow;
    }

    FakeLlmServer model{[this](const FakeLlmServer::Request &request) { return answer(request); }};
    std::unique_ptr<ChatServiceImpl> assistant;
    std::unique_ptr<DeviceClientAdapter> phone;
    QString session;
};

TEST_P(QuitDuringReply, WhatStreamedIsKeptAndReadsInterruptedAfterTheRestart)
{
    const QuitCase &c = GetParam();
    {
        ChatOfTheKind chat(c.chat, clientOfChat(), assistant.get());
        ASSERT_TRUE(waitUntil([&] { return chat.ready(); }, 20000));
        startTurn(chat);
        QStringList shown;
        ASSERT_TRUE(waitUntil([&] { return turnIsWhereItQuits(chat, shown); }, 20000))
            << shown.join(u'|').toStdString() << " / " << model.requests.size();
        if (chat.assistant())
            session = chat.assistant()->controller()->currentSession()->id;
        // The window closes: its pages go with it.
    }
    // The exit's drain: every turn ends within the bound, nothing is left
    // pending, and no request stays open to the model (a sub-agent's included).
    EXPECT_EQ(base::PendingWork::drain(std::chrono::seconds(5)), QStringList()) << "the exit waited out its bound";
    EXPECT_TRUE(waitUntil([&] { return model.stalledCount() == 0; }, 5000)) << "a model request outlived the exit";
    EXPECT_FALSE(questionWaits()) << "a card of the ended turn can still be answered";
    // The exit itself ended the turn: nothing is left for the next start to settle.
    EXPECT_EQ(storedRows(), expectedRows(c)) << "as the exit left it: " << storedRows().join(u'|').toStdString();
    // The services end, and the app starts again over the same folders.
    assistant.reset();
    phone.reset();
    local_store::LocalAIChatService::resetForTesting();
    restartDevices();
    if (c.chat == Chat::assistant)
        startAssistant();

    EXPECT_EQ(storedRows(), expectedRows(c)) << storedRows().join(u'|').toStdString();
    if (c.kind == TurnKind::scheduledTask) {
        // The run reads as what it was: not done, and due again at its next time.
        const auto task = base::test::wait(
            agent::ScheduledTaskStore(agent::DatabaseManager::getInstance(c.agentOn)).find(QStringLiteral("task-1")));
        ASSERT_TRUE(task);
        EXPECT_EQ(task->lastExecutionResult, QStringLiteral("failed"));
        EXPECT_EQ(task->lastExecutionError, QStringLiteral("任务执行被打断，未完成"));
        EXPECT_EQ(task->enabled, 1);
        EXPECT_GT(task->nextExecutionAt.value_or(0), base::Clock::current().nowMs());
    }

    ChatOfTheKind again(c.chat, clientOfChat(), assistant.get());
    if (again.assistant()) {
        ASSERT_TRUE(waitUntil([&] { return again.ready(); }, 20000));
        base::test::wait(again.assistant()->controller()->switchSession(session));
    }
    QStringList replies;
    QStringList marks;
    ASSERT_TRUE(waitUntil(
        [&] {
        replies = again.replies();
        marks = again.marks();
        return replies == expectedReplies(c) && marks == QStringList{QStringLiteral("已打断")} && !again.showsCard();
        },
        20000))
        << replies.join(u'|').toStdString() << " / " << marks.join(u'|').toStdString() << " / " << again.showsCard();
    EXPECT_EQ(model.requests.size(), expectedRequests(c)) << "nothing was asked again after the restart";
    EXPECT_TRUE(again.window.grab().save(
        ui_kit::test::galleryPath(QStringLiteral("chat_quit_during_reply_") + QString::fromLatin1(c.name))));
}

INSTANTIATE_TEST_SUITE_P(Kinds, QuitDuringReply, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Every way a turn begins has its row: a kind added to the agent's list
// without one fails here.
TEST(QuitDuringReplyKinds, EveryKindOfTurnHasItsRow)
{
    for (const TurnKind kind : agent::kTurnKinds)
        EXPECT_TRUE(std::any_of(std::begin(kCases), std::end(kCases), [kind](const QuitCase &c) {
            return c.kind == kind;
        })) << agent::turnKindName(kind).toStdString();
}

// Every status an employee's running turn can be in has its row: a status
// added to the agent's list without one fails here.
TEST(QuitDuringReplyKinds, EveryStatusOfARunningTurnHasItsRow)
{
    for (const AgentStatus status : agent::kAgentStatuses) {
        if (status == AgentStatus::idle || status == AgentStatus::disposed)
            continue;
        EXPECT_TRUE(std::any_of(std::begin(kCases), std::end(kCases), [status](const QuitCase &c) {
            return c.chat != Chat::assistant && c.status == status;
        })) << agent::agentStatusName(status).toStdString();
    }
}

} // namespace
} // namespace tavrio::test
