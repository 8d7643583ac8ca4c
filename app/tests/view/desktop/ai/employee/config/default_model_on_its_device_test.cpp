// An employee on 使用默认模型 bound to the other device, chatted with from
// this one: it answers on its device's model, and with none at all this chat
// says why.
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"

#include "app/entity/space_config.h"
#include "app/service/ai/ai_config_service.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/lan_auto_starter.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/view/desktop/ai/employee/chat/thread_entry.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/device_client.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "base/testing/wait.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;
using base::test::wait;

// Every text the thread shows for its groups: replies and their errors.
QStringList shownTexts(DesktopEmployeeChatStack *stack)
{
    QStringList texts;
    for (const ThreadEntry &e : stack->chatView()->entries()) {
        if (!e.group)
            continue;
        texts << e.group->message.content;
        for (const ChatMessage &error : e.group->errors)
            texts << error.content;
    }
    return texts;
}

class DefaultModelOnItsDevice : public ConfigTwoDevicesTest
{
protected:
    void SetUp() override
    {
        ConfigTwoDevicesTest::SetUp();
        // dev-b is a space of its own machine, its model chosen in its AI settings;
        // the device client learns it as the auto-starter tells it.
        SpaceConfig space;
        space.uuid = b;
        space.storagePath = _home->file(QStringLiteral("space-b"));
        wait(SpaceConfigService::instance().addConfig(space));
        agent::DeviceClient::getInstance(b).setLocalModelConfigProvider(
            [] { return LanAutoStarter::localModelConfigs(QStringLiteral("dev-b")); });
        agent::AiEmployeeEntity record = employee(b);
        // 使用默认模型: no model of its own.
        record.provider.reset();
        record.model.reset();
        record.apiKey.reset();
        record.apiBaseUrl.reset();
        record.modelConfig.reset();
        record.permissionConfig.reset();
        for (const QString &on : {a, b})
            storeEmployee(on, record);
    }
    void selectOnB(bool selected)
    {
        AIConfigInfo info;
        info.uuid = QStringLiteral("cfg-b");
        info.name = QStringLiteral("书房的模型");
        info.type = AIProviderType::openai;
        info.apiKey = QStringLiteral("sk-b");
        info.baseUrl = model.baseUrl();
        info.model = QStringLiteral("house-model");
        info.isSelected = selected;
        wait(AIConfigService::instance(b).saveConfig(info));
    }

    FakeLlmServer model{[](const FakeLlmServer::Request &) {
        return FakeLlmServer::Reply{
            200, FakeLlmServer::sse(
                     {R"({"choices":[{"index":0,"delta":{"content":"书房的模型在答"},"finish_reason":null}]})",
                      R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
    }};
};

TEST_F(DefaultModelOnItsDevice, TheOtherDevicesModelAnswersAndWithoutOneTheChatSaysWhy)
{
    ChatWindow open = openChat();
    QPointer<ChatViewController> chat = open.chat;
    DesktopEmployeeChatStack *stack = open.stack;
    QWidget &window = *open.window;
    ASSERT_TRUE(waitUntil([&] { return chat->agentProxy && stack->chatView()->pageName() == "empty"; }, 20000));
    ChatInputEditor *editor = stack->inputSection()->editor();
    ASSERT_TRUE(waitUntil([&] { return editor->isReady(); }, 10000));

    // No model on dev-b at all: no request goes out, and the chat here says so.
    send(editor, QStringLiteral("你好"));
    const QString why = QStringLiteral("处理失败: AI未配置，请先选择AI提供商");
    ASSERT_TRUE(waitUntil([&] { return shownTexts(stack).contains(why); }, 20000))
        << shownTexts(stack).join(u'|').toStdString();
    // It stays once the chat has pulled the other device's messages again.
    ASSERT_TRUE(waitUntil([&] { return chat->chatWindowStatus() == ChatWindowStatus::idle; }, 20000));
    wait(chat->agentProxy->syncWithRemote());
    agent::test::settle(100);
    EXPECT_TRUE(shownTexts(stack).contains(why)) << shownTexts(stack).join(u'|').toStdString();
    EXPECT_TRUE(model.requests.isEmpty());
    stack->chatView()->scrollToEnd();
    EXPECT_TRUE(
        window.grab().save(ui_kit::test::galleryPath(QStringLiteral("chat_remote_default_model_missing_light"))));

    // Made there, even never chosen: dev-b's model answers the next message.
    selectOnB(false);
    ASSERT_TRUE(waitUntil([&] { return chat->chatWindowStatus() == ChatWindowStatus::idle; }, 20000));
    send(editor, QStringLiteral("再来"));
    ASSERT_TRUE(waitUntil([&] { return shownTexts(stack).contains(QStringLiteral("书房的模型在答")); }, 20000))
        << shownTexts(stack).join(u'|').toStdString();
    ASSERT_EQ(model.requests.size(), 1);
    EXPECT_EQ(base::Json::parse(model.requests.front().body.toStdString())["model"], "house-model");
    EXPECT_EQ(model.requests.front().headers.value("authorization"), "Bearer sk-b");
    stack->chatView()->scrollToEnd();
    EXPECT_TRUE(window.grab().save(ui_kit::test::galleryPath(QStringLiteral("chat_remote_default_model_light"))));
}

} // namespace
} // namespace tavrio::test
