// What the composer's model chip shows is what the turn uses, in every kind
// of chat: the one configuration made in 设置 → AI (never chosen as current)
// answers the AI 助手 and an employee without a model of its own, here or on
// the other device, whether it was made before a restart or while the chat
// was open showing 未配置.
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/chat_functions.h"
#include "app/service/ai/chat_service_impl.h"
#include "app/service/ai/permission_service.h"
#include "app/service/employee_chat/chat_selectors.h"
#include "app/service/employee_chat/chat_window_status.h"
#include "app/view/desktop/ai/chat/chat_session_view.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_controller.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_view.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/selectors/chat_selector_installer.h"
#include "app/widgets/ai/selectors/model_selector_view.h"
#include "local_store/src/services/local_ai_chat_service.h"

#include "agent/tests/fakes/fake_llm_server.h"
#include "base/testing/wait.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QVBoxLayout>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;

const QString kAsked = QStringLiteral("周报怎么写");
// Must equal the content the fake server streams below: the test looks for a bubble whose whole
// text is this string, so changing one without the other only shows up as a timeout.
const QString kAnswer = QStringLiteral("先列出本周");
const QString kConfigName = QStringLiteral("书房的模型");

struct ChipCase
{
    // Becomes both the test's name suffix and the end of the screenshot's file name, so it has to
    // be unique and made of letters, digits or underscores.
    const char *name;
    // True opens the AI 助手 page and leaves agentOn empty; false opens the chat with emp-1 and
    // needs agentOn.
    bool assistant;
    QString agentOn; // an employee's: where its agent runs
    // Decides when the configuration is saved: before the services are reset and started again, or
    // once the open chat's chip already shows 未配置.
    bool madeBeforeARestart;
};

const ChipCase kCases[] = {
    {"AIAssistantAfterARestart", true, {}, true},
    {"AIAssistantMadeWhileOpen", true, {}, false},
    {"EmployeeHereAfterARestart", false, QStringLiteral("dev-a"), true},
    {"EmployeeHereMadeWhileOpen", false, QStringLiteral("dev-a"), false},
    {"RemoteEmployeeMadeWhileOpen", false, QStringLiteral("dev-b"), false},
};

// Runs both kinds of chat over the two-device fixture, with one fake model server as the only
// address the configuration points to. A request that arrives there therefore came from the
// configuration the chip is expected to name.
class ChipIsTheTurnsModel : public ConfigTwoDevicesTest, public ::testing::WithParamInterface<ChipCase>
{
protected:
    void SetUp() override
    {
        // The base goes first, since storeEmployee below writes into the device stores it starts.
        ConfigTwoDevicesTest::SetUp();
        installChatSelectors();
        ChatFunctions::install();
        // An empty agentOn, as in the AI 助手 cases, binds the record to dev-a; the employee is
        // stored there too, although that chat never opens it.
        agent::AiEmployeeEntity record = employee(GetParam().agentOn.isEmpty() ? a : GetParam().agentOn);
        // 使用默认模型: no model of its own.
        record.provider.reset();
        record.model.reset();
        record.apiKey.reset();
        record.apiBaseUrl.reset();
        record.modelConfig.reset();
        record.permissionConfig.reset();
        // Both devices hold the same record, so the agent finds it whether it runs on dev-a or on
        // dev-b.
        for (const QString &on : {a, b})
            storeEmployee(on, record);
        if (GetParam().assistant)
            startAssistant();
    }
    void TearDown() override
    {
        // Released here because the fixture's members outlive TearDown, and by then the base has
        // reset the services and the device layer.
        assistant.reset();
        ChatFunctions::clearForTesting();
        ChatSelectorFactory::install({}, {});
        ConfigTwoDevicesTest::TearDown();
    }

    void startAssistant() { assistant = std::make_unique<ChatServiceImpl>(a, nullptr, &PermissionService::instance()); }

    // Saved as 设置 → AI saves a new configuration: not chosen as current.
    void makeConfiguration()
    {
        AIConfigInfo config;
        config.uuid = QStringLiteral("cfg");
        config.name = kConfigName;
        config.type = AIProviderType::openai;
        config.apiKey = QStringLiteral("sk-chip");
        // Ties the configuration to the fake server, whose port is known only once the server
        // member exists.
        config.baseUrl = model.baseUrl();
        config.model = QStringLiteral("chip-model");
        config.isSelected = false;
        saveConfig(config);
    }

    // Answers every request alike, whatever it asks: one chunk with the text, one that stops, then
    // the end marker. The title request of the AI 助手 gets the same words as the reply.
    FakeLlmServer model{[](const FakeLlmServer::Request &) {
        return FakeLlmServer::Reply{
            200,
            FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"先列出本周"},"finish_reason":null}]})",
                                R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
    }};
    std::unique_ptr<ChatServiceImpl> assistant;
};

TEST_P(ChipIsTheTurnsModel, TheTurnAnswersWithTheModelTheChipShows)
{
    const ChipCase &c = GetParam();
    // The configuration is saved while the first run's services are up, and the chat is opened
    // only after the second start, so the chip can show it only if it outlived the resets.
    if (c.madeBeforeARestart) {
        makeConfiguration();
        // The app ends and starts again over the same folders.
        assistant.reset();
        // Reset after the assistant that may use them is gone, and before the devices come back.
        local_store::LocalAIChatService::resetForTesting();
        AIConfigService::resetForTesting();
        restartDevices();
        if (c.assistant)
            startAssistant();
    }

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    DesktopAIChatView *page = nullptr;
    ChatWindow employeeChat;
    if (c.assistant) {
        window.resize(900, 680);
        page = new DesktopAIChatView(new DesktopAIChatController(assistant.get()));
        layout->addWidget(page);
        window.show();
        QApplication::setActiveWindow(&window);
    } else {
        employeeChat = openChat();
    }
    // Bound only after either branch has made its window; the employee's is held by a unique_ptr,
    // so the widget stays at its address.
    QWidget &shownWindow = c.assistant ? window : *employeeChat.window;
    // Looked up anew on each call, because the editor appears only once the page has loaded its
    // session or the employee's chat has its agent proxy. Until then it is null, which the waits
    // below read as not ready yet.
    const auto editor = [&]() -> ChatInputEditor * {
        if (page)
            return page->controller()->loaded() && page->sessionView() ? page->sessionView()->editor() : nullptr;
        return employeeChat.chat && employeeChat.chat->agentProxy ? employeeChat.stack->inputSection()->editor()
                                                                  : nullptr;
    };
    // The two bracketed texts match neither 未配置 nor the configuration's name, so a failed wait
    // prints whether the chip was absent or still without text.
    const auto chip = [&]() -> QString {
        QWidget *composer = editor();
        auto *view = composer ? composer->findChild<ModelSelectorView *>(QStringLiteral("modelSelectorView")) : nullptr;
        if (!view)
            return QStringLiteral("(none)");
        return view->shownText().isEmpty() ? QStringLiteral("(loading)") : view->shownText();
    };
    ASSERT_TRUE(waitUntil([&] { return editor() && editor()->isReady(); }, 20000));
    if (!c.madeBeforeARestart) {
        // Seeing 未配置 first proves that the open chat had settled on having no model. Saving
        // earlier could let the chip's first load find the configuration, and the update of an
        // open chat would go untested.
        ASSERT_TRUE(waitUntil([&] { return chip() == QStringLiteral("未配置"); }, 20000)) << chip().toStdString();
        makeConfiguration();
    }
    ASSERT_TRUE(waitUntil([&] { return chip() == kConfigName; }, 20000)) << chip().toStdString();

    send(editor(), kAsked);
    QStringList replies;
    ASSERT_TRUE(waitUntil(
        [&] {
        // Each poll starts over, since a bubble's text can grow between polls and partial texts
        // would otherwise pile up in the list and in the failure message.
        replies.clear();
        for (ChatMessageBubble *b : shownWindow.findChildren<ChatMessageBubble *>())
            if (b->isVisible() && b->message().role == ChatMessageRole::assistant)
                replies << b->message().content;
        return replies.contains(kAnswer);
        },
        20000))
        << replies.join(u'|').toStdString() << " / requests " << model.requests.size();
    // Every request is the shown configuration's, its key and its model: the
    // reply's, and the AI 助手's title asked for after it.
    ASSERT_FALSE(model.requests.empty());
    // The loop passes over an empty list without checking anything, which is why the assertion
    // before it demands at least one request.
    for (const auto &request : model.requests) {
        EXPECT_EQ(request.headers.value("authorization"), "Bearer sk-chip");
        EXPECT_EQ(base::Json::parse(request.body.toStdString())["model"], "chip-model");
    }
    // Checked again after the turn, so that a reply which switches the chip to another model fails
    // too.
    EXPECT_TRUE(waitUntil([&] { return chip() == kConfigName; }, 20000)) << chip().toStdString();
    // Null in the AI 助手 cases, which skip this. An employee's chat has to be idle before the
    // picture is taken.
    if (employeeChat.chat)
        EXPECT_TRUE(waitUntil([&] { return employeeChat.chat->chatWindowStatus() == ChatWindowStatus::idle; }, 20000));
    EXPECT_TRUE(shownWindow.grab().save(
        ui_kit::test::galleryPath(QStringLiteral("chat_chip_is_the_turns_model_") + QString::fromLatin1(c.name))));
}

// Names each run by its case, for example
// Chats/ChipIsTheTurnsModel.TheTurnAnswersWithTheModelTheChipShows/EmployeeHereMadeWhileOpen,
// instead of by an index.
INSTANTIATE_TEST_SUITE_P(Chats, ChipIsTheTurnsModel, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrio::test
