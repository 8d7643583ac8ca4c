// The model asks for a call with megabytes of arguments that needs the
// person's permission: an employee here, one on the other device (its card
// sent over the LAN) and the AI 助手. The card shows, the device stores and
// the peers get a bounded view of the call that says what it left out; the
// question is still answered, here refused, for the call itself.
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/chat_service_impl.h"
#include "app/service/ai/permission_service.h"
#include "app/service/employee_chat/chat_window_status.h"
#include "app/view/desktop/ai/chat/chat_session_view.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_controller.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_view.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/permission/permission_request_card.h"

#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/tool/question_view.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;
using base::test::wait;

// Bytes a bounded view takes at most: every character of it may be three in UTF-8.
constexpr std::size_t kViewBytes = 4 * agent::kQuestionViewChars;
const QString kHugeAsked = QStringLiteral("把日志整理一下");

// One place where the model may ask for the call. For the assistant agentOn stays empty, as the
// code reads it for employees only.
struct HugeCallCase
{
    const char *name;
    bool assistant;
    QString agentOn;
};

const HugeCallCase kHugeCallCases[] = {
    {"EmployeeHere", false, QStringLiteral("dev-a")},
    {"RemoteEmployee", false, QStringLiteral("dev-b")},
    {"AIAssistant", true, {}},
};

// Builds the streamed reply that asks for the call: the assistant writes a file into the given
// folder, an employee runs a command. Both carry the same 3 MiB text, which is 3,145,728
// characters.
FakeLlmServer::Reply hugeCall(bool assistant, const QString &folder)
{
    const std::string huge(3 * 1024 * 1024, 'x');
    const base::Json arguments = assistant ? base::Json{{"path", base::toStd(folder + QStringLiteral("/日志.md"))},
                                                        {"content", huge}}
                                           : base::Json{{"command", "echo " + huge}};
    // The arguments are dumped into a string inside the JSON, since the chat completions format
    // carries them as text and not as an object.
    const base::Json delta{
        {"tool_calls", base::Json::array({base::Json{{"index", 0},
                                                     {"id", "call_1"},
                                                     {"type", "function"},
                                                     {"function",
                                                      {{"name", assistant ? "write_file" : "command_execute"},
                                                       {"arguments", arguments.dump()}}}}})}};
    // Three events: the call itself, a finish reason that tells the client to act on it, and the
    // end mark of the stream.
    return {200, FakeLlmServer::sse(
                     {QByteArray::fromStdString(
                          base::Json{{"choices", base::Json::array({{{"index", 0}, {"delta", delta}}})}}.dump()),
                      R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"})};
}

class QuestionOfAHugeCall : public ConfigTwoDevicesTest, public ::testing::WithParamInterface<HugeCallCase>
{
protected:
    // Prepares one of the two ways into the chat. Both are pointed at the fake model server, which
    // is a member and so is already there when this runs.
    void SetUp() override
    {
        ConfigTwoDevicesTest::SetUp();
        if (GetParam().assistant) {
            AIConfigInfo config;
            config.uuid = QStringLiteral("cfg");
            config.name = QStringLiteral("测试");
            config.type = AIProviderType::openai;
            config.apiKey = QStringLiteral("sk-test");
            config.baseUrl = model.baseUrl();
            config.model = QStringLiteral("m1");
            config.isSelected = true;
            saveConfig(config);
            ChatFunctions::install();
            assistant = std::make_unique<ChatServiceImpl>(a, nullptr, &PermissionService::instance());
            // The assistant needs no employee record, so the rest is skipped.
            return;
        }
        agent::AiEmployeeEntity record = employee(GetParam().agentOn);
        record.apiBaseUrl = model.baseUrl();
        record.model = QStringLiteral("m1");
        record.apiKey = QStringLiteral("sk-b");
        // Drops the permissions the fixture's record may carry, so that no stored rule answers the
        // question before a person does.
        record.permissionConfig.reset();
        // Stored on both devices, as they keep separate databases: one shows the chat and the
        // other may be the one that runs the agent.
        for (const QString &on : {a, b})
            storeEmployee(on, record);
    }
    void TearDown() override
    {
        // The service goes before the functions it may call and before the devices of the base
        // fixture. For the employee cases the pointer is null and this does nothing.
        assistant.reset();
        ChatFunctions::clearForTesting();
        ConfigTwoDevicesTest::TearDown();
    }

    // Looks on the device that runs the agent, which is the other one in the remote case, and not
    // on the device that shows the chat.
    agent::AgentImpl *runningAgent() const
    {
        return agent::DeviceClient::getInstance(GetParam().agentOn)
            .context()
            .agentManager()
            .getLocalAgent(QStringLiteral("emp-1"));
    }

    // The call first; once refused, a short answer.
    FakeLlmServer model{[this](const FakeLlmServer::Request &) {
        // The first request gets the huge call. Later ones get a short text, so the chat can
        // finish once the refusal has been sent back to the model.
        if (++asked > 1)
            return FakeLlmServer::Reply{
                200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"好的"},"finish_reason":null}]})",
                                         R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
        return hugeCall(GetParam().assistant, _home->path());
    }};
    // Counts the requests of one test; the fixture is made anew for each case, so it starts from
    // zero.
    int asked = 0;
    std::unique_ptr<ChatServiceImpl> assistant;
};

std::size_t bytesOf(const ChatMessage &card)
{
    // Measures both places where the arguments could end up, the text and the metadata; a card
    // without metadata counts its text alone.
    return card.content.toUtf8().size() + (card.metadata ? card.metadata->dump().size() : 0);
}

// Follows one question through the chat: sent, shown as a card, stored, and refused. The assistant
// and the employees differ in how the chat is opened and where the pending question is found, so
// the test branches on the page pointer, which is set for the assistant alone.
TEST_P(QuestionOfAHugeCall, TheCardShowsStoresAndSendsABoundedView)
{
    QWidget window;
    DesktopAIChatView *page = nullptr;
    ChatWindow employeeChat;
    ChatInputEditor *editor = nullptr;
    if (GetParam().assistant) {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(900, 680);
        page = new DesktopAIChatView(new DesktopAIChatController(assistant.get()));
        layout->addWidget(page);
        window.show();
        QApplication::setActiveWindow(&window);
        // Loading ends before the session view is sure to exist, so both are waited for before the
        // editor is taken from it.
        ASSERT_TRUE(waitUntil([&] { return page->controller()->loaded() && page->sessionView(); }, 20000));
        editor = page->sessionView()->editor();
    } else {
        employeeChat = openChat();
        ASSERT_TRUE(waitUntil([&] { return employeeChat.chat->agentProxy; }, 20000));
        editor = employeeChat.stack->inputSection()->editor();
    }
    // Text sent to an editor that is not ready could be lost, and then the model would not be
    // asked at all.
    ASSERT_TRUE(waitUntil([&] { return editor->isReady(); }, 20000));
    send(editor, kHugeAsked);

    // The card the chat shows.
    std::optional<ChatMessage> card;
    // The card is copied out of the chat while waiting, so the checks below work on a fixed
    // message even if the chat changes.
    ASSERT_TRUE(waitUntil(
        [&] {
        if (page) {
            if (const auto session = page->controller()->currentSession())
                for (const ChatMessage &m : session->messages)
                    if (m.type == ChatMessageType::permissionRequest)
                        card = m;
        } else if (employeeChat.chat) {
            card = employeeChat.chat->groupedMessages.pendingPermissionMessage;
        }
        return card.has_value();
        },
        20000));
    // Had the arguments gone into the card whole, it would be over 3 MiB and far beyond this
    // limit.
    EXPECT_LT(bytesOf(*card), kViewBytes);
    EXPECT_NE(card->metadata->dump().find("省略了"), std::string::npos) << "the view says what it left out";
    QWidget &shown = page ? window : *employeeChat.window;
    EXPECT_TRUE(waitUntil(
        [&] {
        // A card may exist and still be hidden, so finding the widget is not enough.
        for (PermissionRequestCard *c : shown.findChildren<PermissionRequestCard *>())
            if (c->isVisible())
                return true;
        return false;
        },
        20000))
        << "the card is on the page";
    EXPECT_TRUE(shown.grab().save(
        ui_kit::test::galleryPath(QStringLiteral("permission_card_of_a_huge_call_") + GetParam().name)));

    // The assistant's question is held by the permission service of this process. It has no
    // employee session on a device, so its case ends in this block.
    if (page) {
        const QList<std::shared_ptr<PermissionRequest>> pending = PermissionService::instance().pendingRequests();
        // Exactly one question is open, so the one refused below is the one the card shows.
        ASSERT_EQ(pending.size(), 1);
        // The question is answered for the call itself.
        EXPECT_GT(pending.first()->args.dump().size(), std::size_t(3 * 1024 * 1024));
        PermissionService::instance().denyPermission(pending.first()->id);
        // The refusal goes back to the model, whose short second answer ends the stream.
        EXPECT_TRUE(waitUntil([&] { return !page->controller()->currentSession()->isStreaming; }, 20000));
        return;
    }
    // What the agent's device stores of the question.
    std::optional<agent::SessionSummaryEntity> summary;
    // The summary is written apart from the card and may come later, so it is read again until it
    // holds a pending permission.
    ASSERT_TRUE(waitUntil(
        [&] {
        // Read from the database of the device that runs the agent; in the remote case that is not
        // the device with the chat window.
        summary = wait(agent::SessionSummaryStore(agent::DatabaseManager::getInstance(GetParam().agentOn))
                           .getSummary(QStringLiteral("emp-1"), GetParam().agentOn));
        return summary && summary->hasPendingPermission();
        },
        20000));
    // The stored question keeps to the same limit as the card.
    EXPECT_LT(summary->pendingPermission->toUtf8().size(), qsizetype(kViewBytes));
    agent::AgentImpl *running = runningAgent();
    ASSERT_TRUE(running && running->getPendingPermissionRequest());
    // Answered on the running agent itself and by the id of its own request, so the refusal
    // applies to the call it is holding.
    wait(running->respondToPermission(running->getPendingPermissionRequest()->requestId,
                                      agent::PermissionDecision::deny));
    // The chat turns idle after the refusal and the second answer have reached it, which for the
    // remote employee means over the LAN.
    EXPECT_TRUE(waitUntil(
        [&] { return employeeChat.chat && employeeChat.chat->chatWindowStatus() == ChatWindowStatus::idle; }, 20000));
}

// The case names become part of the test names, where GoogleTest accepts letters, digits and
// underscores but no spaces or dashes; the picture files use them as well.
INSTANTIATE_TEST_SUITE_P(Chats, QuestionOfAHugeCall, ::testing::ValuesIn(kHugeCallCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrio::test
