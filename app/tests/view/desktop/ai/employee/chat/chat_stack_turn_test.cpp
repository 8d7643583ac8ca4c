#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/view/desktop/ai/employee/chat/thread_entry.h"

#include "app/service/ai/permission_service.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/permission/permission_decision_menu.h"
#include "app/widgets/ai/permission/permission_request_card.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include "editor/widget/edit_surface.h"

#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>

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

void pressEnter(QWidget *target)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(target, &event);
    }
}

// One turn as a user takes it: employee emp-1 runs here on a real agent whose
// model is the loopback fake provider. The message is typed into the composer
// and sent with Enter; the tool call shows running until the permission card
// is answered, then done; the reply streams in and the stored turn reads back.
TEST(DesktopChatStackTurnTest, TypeSendApproveAndReadTheStoredTurnBack)
{
    base::test::TempHome home;
    base::setConsoleSinkForTesting([](const QString &) {});
    useTheme(false);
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

    QPointer<ChatViewController> chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"),
                                                               &device);
    {
        QWidget window;
        window.resize(1000, 760);
        auto *stack = new DesktopEmployeeChatStack(chat, {}, &window);
        stack->setGeometry(window.rect());
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(waitUntil([&] { return chat->agentProxy && stack->chatView()->pageName() == "empty"; }, 10000));

        ChatInputEditor *editor = stack->inputSection()->editor();
        ASSERT_TRUE(waitUntil([&] { return editor->isReady(); }, 5000));
        editor->surface()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return editor->surface()->hasFocus(); }, 3000));
        typeInto(editor->surface(), QStringLiteral("跑一下检查"));
        pressEnter(editor->surface());

        // The tool call waits for the answer: shown running, the card in the thread.
        ASSERT_TRUE(waitUntil([&] { return chat->groupedMessages.pendingPermissionMessage.has_value(); }, 20000));
        const auto runningShown = [&] {
            for (const ThreadEntry &e : stack->chatView()->entries())
                if (e.group)
                    for (const ToolCallEntry &call : e.group->toolCalls)
                        if (call.isRunning() && call.toolCall.functionName == QStringLiteral("run_check"))
                            return true;
            return false;
        };
        EXPECT_TRUE(waitUntil(runningShown, 5000));
        PermissionRequestCard *card = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
            stack->chatView()->scrollToEnd();
            for (PermissionRequestCard *c : stack->findChildren<PermissionRequestCard *>())
                if (c->isVisible() && !c->isDecided())
                    card = c;
            return card != nullptr;
            },
            5000));
        EXPECT_TRUE(ran.isEmpty());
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
        QStringList labels;
        for (const auto &e : menu->entries())
            labels << e.label;
        ASSERT_TRUE(clicked) << labels.join("|").toStdString();

        const auto done = [&] {
            const GroupedMessages &g = chat->groupedMessages;
            return chat->chatWindowStatus() == ChatWindowStatus::idle && !g.pendingPermissionMessage
                   && !g.groups.isEmpty() && g.groups.last().message.content == QStringLiteral("检查通过");
        };
        ASSERT_TRUE(waitUntil(done, 20000));
        EXPECT_EQ(ran, QStringList({"make check"}));
        // The thread shows the finished tool call and the reply.
        bool toolDone = false;
        bool reply = false;
        ASSERT_TRUE(waitUntil(
            [&] {
            for (const ThreadEntry &e : stack->chatView()->entries()) {
                if (!e.group)
                    continue;
                for (const ToolCallEntry &call : e.group->toolCalls)
                    toolDone = toolDone || (!call.isRunning() && call.isSuccess());
                reply = reply || e.group->message.content == QStringLiteral("检查通过");
            }
            return toolDone && reply;
            },
            5000));
        EXPECT_TRUE(editor->documentEmpty());
    }
    // The stack released its controller with the window.
    EXPECT_TRUE(waitUntil(
        [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return chat.isNull();
        },
        3000));

    // What was stored reads back through the cached proxy.
    const QList<agent::AgentMessage> stored = base::test::wait(cached->getMessages());
    QStringList contents;
    for (const agent::AgentMessage &m : stored)
        contents << m.content.value_or(QString());
    EXPECT_TRUE(contents.join("|").contains(QStringLiteral("跑一下检查"))) << contents.join("|").toStdString();
    EXPECT_TRUE(contents.contains(QStringLiteral("检查通过"))) << contents.join("|").toStdString();

    base::test::wait(cached->dispose());
    cached.reset();
    proxy.reset();
    base::test::wait(agentImpl->dispose());
    agentImpl.reset();
    PermissionService::resetForTesting();
    agent::MessageStoreServiceImpl::resetForTesting();
    agent::DatabaseManager::resetForTesting();
    base::setConsoleSinkForTesting({});
}

} // namespace
