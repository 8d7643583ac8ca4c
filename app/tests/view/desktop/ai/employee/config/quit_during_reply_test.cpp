// The app quits while a reply streams, for every kind of chat: the AI 助手,
// an employee whose agent runs here, one whose agent runs on the other device
// (read on this device and on that one, which quits too) and one chatted with
// from a phone. The exit's drain ends each turn as a stop does: after the
// restart the store holds what streamed, marked 已打断, and the chat opened
// again shows it so.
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

#include "agent/src/service/message_store_service.h"
#include "agent/tests/fakes/fake_llm_server.h"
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

enum class Chat { assistant, desktop, phone };

struct QuitCase
{
    const char *name;
    Chat chat;
    // Where the employee's agent runs, where the person chats, and whose store
    // is read after the restart.
    QString agentOn;
    QString chatOn;
    QString readOn;
};

const QuitCase kCases[] = {
    {"AIAssistant", Chat::assistant, {}, QStringLiteral("dev-a"), QStringLiteral("dev-a")},
    {"EmployeeHere", Chat::desktop, QStringLiteral("dev-a"), QStringLiteral("dev-a"), QStringLiteral("dev-a")},
    {"RemoteEmployeeOnTheClient", Chat::desktop, QStringLiteral("dev-b"), QStringLiteral("dev-a"),
     QStringLiteral("dev-a")},
    {"RemoteEmployeeOnTheHost", Chat::desktop, QStringLiteral("dev-b"), QStringLiteral("dev-a"),
     QStringLiteral("dev-b")},
    {"RemoteEmployeeOnThePhone", Chat::phone, QStringLiteral("dev-b"), QStringLiteral("dev-p"),
     QStringLiteral("dev-p")},
};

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
        for (ChatMessageBubble *b : bubbles)
            if (b->isVisible() && b->message().role == ChatMessageRole::assistant && !b->message().content.isEmpty())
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
        for (const agent::ChatMessage &m : stored)
            rows << agent::messageRoleName(m.role) + u':' + m.content.value_or(QString()) + u':'
                        + agent::messageStatusName(m.status);
        return rows;
    }

    FakeLlmServer model{[](const FakeLlmServer::Request &) {
        FakeLlmServer::Reply slow{
            200, FakeLlmServer::sse({content(QStringLiteral("先列出")), content(QStringLiteral("本周"))})};
        slow.stallAfter = true;
        return slow;
    }};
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
        chat.send(kAsked);
        QStringList shown;
        ASSERT_TRUE(waitUntil(
            [&] {
            shown = chat.replies();
            return model.stalledCount() == 1 && shown.contains(kStreamed);
            },
            20000))
            << shown.join(u'|').toStdString();
        if (chat.assistant())
            session = chat.assistant()->controller()->currentSession()->id;
        // The window closes: its pages go with it.
    }
    // The exit's drain: every turn ends within the bound, nothing is left pending.
    EXPECT_EQ(base::PendingWork::drain(std::chrono::seconds(5)), QStringList()) << "the exit waited out its bound";
    // The services end, and the app starts again over the same folders.
    assistant.reset();
    phone.reset();
    local_store::LocalAIChatService::resetForTesting();
    restartDevices();
    if (c.chat == Chat::assistant)
        startAssistant();

    const QStringList expected = c.chat == Chat::assistant ? QStringList{u"user:" + kAsked + u":none",
                                                                         u"assistant:" + kStreamed + u":interrupted"}
                                                           : QStringList{u"user:" + kAsked + u":interrupted",
                                                                         u"assistant:" + kStreamed + u":none"};
    EXPECT_EQ(storedRows(), expected) << storedRows().join(u'|').toStdString();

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
        return replies == QStringList{kStreamed} && marks == QStringList{QStringLiteral("已打断")};
        },
        20000))
        << replies.join(u'|').toStdString() << " / " << marks.join(u'|').toStdString();
    EXPECT_EQ(model.requests.size(), 1) << "nothing was asked again after the restart";
    EXPECT_TRUE(again.window.grab().save(
        ui_kit::test::galleryPath(QStringLiteral("chat_quit_during_reply_") + QString::fromLatin1(c.name))));
}

INSTANTIATE_TEST_SUITE_P(Kinds, QuitDuringReply, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrio::test
