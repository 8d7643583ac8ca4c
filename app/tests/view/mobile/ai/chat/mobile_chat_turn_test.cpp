#include "app/view/mobile/ai/chat/mobile_ai_chat_page.h"
#include "app/view/mobile/ai/chat/mobile_chat_list_view.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"

#include "app/service/ai/permission_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/ai/permission/permission_decision_menu.h"
#include "app/widgets/ai/permission/permission_request_card.h"
#include "app/widgets/ai/tool_calls_panel/tool_calls_panel.h"
#include "ui_kit/tests/gallery.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace tavrio;
using namespace tavrio::test;
using agent::test::FakeLlmServer;
using base::Json;

namespace {

void typeInto(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// One turn as a user takes it on a phone-sized window: employee emp-1 runs
// here on a real agent whose model is the loopback fake provider. The
// message is typed into the composer and sent with the keyboard's send key;
// the tool call waits on the permission card in the list, which is answered
// there; the reply streams in and the stored turn reads back.
TEST(MobileChatTurnTest, TypeSendApproveAndReadTheStoredTurnBack)
{
    base::test::TempHome home;
    base::setConsoleSinkForTesting([](const QString &) {});
    useTheme(false);
    base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
    agent::DatabaseManager::resetForTesting();
    agent::MessageStoreServiceImpl::resetForTesting();
    PermissionService::resetForTesting();
    QDir().mkpath(home.file("db"));
    base::test::wait(agent::DatabaseManager::getInstance("dev-a").initialize(home.file("db")));

    int served = 0;
    FakeLlmServer server([&served](const FakeLlmServer::Request &) {
        if (served++ == 0)
            return FakeLlmServer::Reply{
                200,
                FakeLlmServer::sse(
                    {R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"call_1","type":"function","function":{"name":"run_check","arguments":"{\"command\":\"make check\"}"}}]}}]})",
                     R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"})};
        return FakeLlmServer::Reply{
            200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"检查"}}]})",
                                     R"({"choices":[{"index":0,"delta":{"content":"通过"}}]})",
                                     R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
    });
    const agent::ProviderConfig config = agent::ProviderConfig::fromMap(
        Json{{"provider", "openai"},
             {"model", "gpt-4o"},
             {"apiKey", "sk-test"},
             {"baseUrl", server.baseUrl().toStdString()}});
    auto adapter = std::make_shared<agent::LlmChatAdapter>();
    adapter->configurePersistence(QStringLiteral("dev-a"), &agent::MessageStoreServiceImpl::getInstance("dev-a"));
    auto agentImpl = std::make_unique<agent::AgentImpl>(adapter, QStringLiteral("dev-a"), QStringLiteral("emp-1"));
    base::test::wait(agentImpl->initialize(QStringLiteral("emp-1")));
    base::test::wait(agentImpl->setProvider(config));
    QStringList ran;
    agent::ToolSpec spec;
    spec.name = QStringLiteral("run_check");
    spec.description = QStringLiteral("运行检查");
    spec.inputJsonSchema = Json{{"type", "object"}, {"properties", {{"command", {{"type", "string"}}}}}};
    spec.requiresPermission = true;
    spec.permissionType = QStringLiteral("command_execute");
    spec.permissionArgKey = QStringLiteral("command");
    spec.handler = [&ran](Json arguments) -> QCoro::Task<agent::tool::ToolResult> {
        ran << QString::fromStdString(arguments["command"].get<std::string>());
        co_return agent::tool::ToolResult::success(QStringLiteral("全部通过"));
    };
    agentImpl->toolRegistry().registerTool(std::make_shared<agent::TableTool>(std::move(spec)));
    std::shared_ptr<agent::AgentProxy> proxy(
        agent::AgentProxy::local(QStringLiteral("dev-a"), QStringLiteral("emp-1"), agentImpl.get()).release());
    auto cached = std::make_unique<agent::CachedAgentProxy>(QStringLiteral("dev-a"), QStringLiteral("emp-1"),
                                                            agent::MessageStoreServiceImpl::getInstance("dev-a"),
                                                            agent::CachedAgentProxy::SessionSummarySynced(), proxy);
    proxy->attach();
    base::test::wait(cached->initialize());

    FakeChatDevice device;
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-1");
    employee.name = QStringLiteral("小检");
    employee.currentDeviceId = QStringLiteral("dev-a");
    device.employees[employee.uuid] = employee;
    device.proxies[QStringLiteral("dev-a")] = cached.get();
    QObject::connect(agentImpl.get(), &agent::IAgent::onEvent, &device, [&device](const agent::AgentEvent &event) {
        agent::AgentEvent republished = event;
        republished.employeeId = QStringLiteral("emp-1");
        republished.fromDeviceId = QStringLiteral("dev-a");
        Q_EMIT device.agentEvent(republished);
    });

    const QString draftKey = mobile::ChatViewController::draftKey(QStringLiteral("emp-1"));
    {
        QWidget window;
        window.resize(390, 844);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *chat = new mobile::ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"), &device);
        auto *page = new mobile::MobileAiChatPage(chat);
        layout->addWidget(page);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(waitUntil([&] { return chat->agentProxy && page->bodyPage() == "empty"; }, 10000));
        EXPECT_EQ(page->titleText(), QStringLiteral("小检"));
        EXPECT_TRUE(page->subtitleText().startsWith(QStringLiteral("本机")));

        QPlainTextEdit *input = page->input();
        input->setFocus();
        ASSERT_TRUE(waitUntil([&] { return input->hasFocus(); }, 3000));
        typeInto(input, QStringLiteral("跑一下检查"));
        EXPECT_TRUE(page->sendEnabled());
        EXPECT_EQ(ConfigServiceImpl::instance().readValue(draftKey).toString(), QStringLiteral("跑一下检查"));
        QTest::keyClick(input, Qt::Key_Return);

        // The tool call waits for the answer: the card is in the list.
        ASSERT_TRUE(waitUntil([&] { return chat->groupedMessages.pendingPermissionMessage.has_value(); }, 20000));
        EXPECT_TRUE(input->toPlainText().isEmpty());
        EXPECT_TRUE(ConfigServiceImpl::instance().readValue(draftKey).isNull());
        // Rows are rebuilt as the turn's state changes: look the card up afresh each time.
        QPointer<PermissionRequestCard> card;
        const auto findCard = [&] {
            page->list()->scrollToNewest();
            card = nullptr;
            for (PermissionRequestCard *c : page->list()->findChildren<PermissionRequestCard *>())
                if (c->isVisible() && !c->isDecided())
                    card = c;
            return !card.isNull();
        };
        ASSERT_TRUE(waitUntil(findCard, 5000));
        EXPECT_TRUE(ran.isEmpty());
        QTest::qWait(100);
        EXPECT_TRUE(ui_kit::test::saveGallery(&window, QStringLiteral("mobile_chat_turn_permission_light")));
        ASSERT_TRUE(waitUntil(findCard, 5000));
        card->openMenu();
        PermissionDecisionMenu *menu = card->menu();
        ASSERT_NE(menu, nullptr);
        bool clicked = false;
        for (int i = 0; i < menu->entries().size() && !clicked; ++i) {
            if (menu->entries()[i].label == QStringLiteral("允许一次")) {
                if (auto *item = menu->findChild<QAbstractButton *>(QStringLiteral("menuItem_") + QString::number(i))) {
                    item->click();
                    clicked = true;
                }
            }
        }
        ASSERT_TRUE(clicked);

        // The answer went through the controller: the tool ran and the reply streamed in.
        const auto done = [&] {
            const GroupedMessages &g = chat->groupedMessages;
            return chat->chatWindowStatus() == ChatWindowStatus::idle && !g.pendingPermissionMessage
                   && !g.groups.isEmpty() && g.groups.last().message.content == QStringLiteral("检查通过");
        };
        ASSERT_TRUE(waitUntil(done, 20000));
        EXPECT_EQ(ran, QStringList({"make check"}));
        ASSERT_TRUE(waitUntil(
            [&] {
            page->list()->scrollToNewest();
            const QStringList keys = page->list()->builtKeys();
            bool reply = false;
            for (const QString &key : keys)
                if (QWidget *w = page->list()->hostedWidget(key))
                    reply = reply
                            || w->findChild<QWidget *>(QStringLiteral("bubble_")
                                                       + chat->groupedMessages.groups.last().message.id);
            return reply;
            },
            5000));
        EXPECT_FALSE(page->sendIsStop());
        QTest::qWait(100);
        EXPECT_TRUE(ui_kit::test::saveGallery(&window, QStringLiteral("mobile_chat_turn_done_light")));
    }

    // What was stored reads back through the cached proxy.
    const QList<agent::AgentMessage> stored = base::test::wait(cached->getMessages());
    QStringList contents;
    for (const agent::AgentMessage &m : stored)
        contents << m.content.value_or(QString());
    EXPECT_TRUE(contents.contains(QStringLiteral("跑一下检查"))) << contents.join("|").toStdString();
    EXPECT_TRUE(contents.contains(QStringLiteral("检查通过"))) << contents.join("|").toStdString();

    base::test::wait(cached->dispose());
    cached.reset();
    proxy.reset();
    base::test::wait(agentImpl->dispose());
    agentImpl.reset();
    ConfigServiceImpl::resetForTesting();
    PermissionService::resetForTesting();
    agent::MessageStoreServiceImpl::resetForTesting();
    agent::DatabaseManager::resetForTesting();
    base::setConsoleSinkForTesting({});
}

} // namespace
