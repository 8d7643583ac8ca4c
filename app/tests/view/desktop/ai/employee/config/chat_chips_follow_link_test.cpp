// The chat with an employee whose agent runs on the other device, opened while
// the LAN host is down: the header's device chip and the composer's model chip
// show what they can, and once the host is up they show the other device's name
// and the employee's model, again after every restart of the host.
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"

#include "app/service/employee_chat/chat_selectors.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_header.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/selectors/chat_selector_installer.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/ai/selectors/model_selector_view.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/employee_online_tracker.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/persistence/entities/device_config_entity.h"
#include "agent/src/rpc/rpc_protocol.h"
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

using base::test::wait;

class ChatChipsFollowTheLink : public ConfigTwoDevicesTest
{
protected:
    void SetUp() override
    {
        ConfigTwoDevicesTest::SetUp();
        installChatSelectors();
        agent::AiEmployeeEntity record = employee(b);
        record.apiBaseUrl = model.baseUrl();
        record.permissionConfig.reset();
        for (const QString &on : {a, b})
            storeEmployee(on, record);
    }

    void TearDown() override
    {
        ChatSelectorFactory::install({}, {});
        ConfigTwoDevicesTest::TearDown();
    }

    void nameB(const QString &name)
    {
        agent::DeviceInfoConfig info;
        info.name = name;
        wait(agent::DeviceClient::getInstance(b).updateDeviceInfo(info));
    }

    agent::test::FakeLlmServer model{[](const agent::test::FakeLlmServer::Request &) {
        return agent::test::FakeLlmServer::Reply{
            200, agent::test::FakeLlmServer::sse(
                     {R"({"choices":[{"index":0,"delta":{"content":"好的。"},"finish_reason":null}]})",
                      R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
    }};

    void startHostOn(quint16 port)
    {
        agent::LanHostSettings settings = hostSettings();
        settings.port = port;
        startHost(settings);
    }
};

TEST_F(ChatChipsFollowTheLink, TheDeviceAndModelChipsShowTheOtherDeviceOnceTheHostIsUpAfterEachRestart)
{
    const quint16 port = host().hostPort();
    nameB(QStringLiteral("乙机-0"));
    wait(host().stop());
    ASSERT_TRUE(waitUntil([&] { return adapter->connectionState() != AIDeviceClient::ConnectionState::connected; }));

    ChatWindow open = openChat();
    QPointer<ChatViewController> chat = open.chat;
    DesktopEmployeeChatStack *stack = open.stack;
    QWidget &window = *open.window;
    EmployeeChatHeader *header = stack->chatView()->header();
    ASSERT_TRUE(header);
    const auto modelChip = [&]() -> QString {
        auto *view = stack->findChild<ModelSelectorView *>(QStringLiteral("modelSelectorView"));
        return view ? view->shownText() : QStringLiteral("(none)");
    };
    // Off the LAN the other device has no name here.
    ASSERT_TRUE(waitUntil([&] { return header->employee() && chat->agentProxy; }, 20000));
    EXPECT_EQ(header->deviceChipLabel(), QStringLiteral("远程设备"));
    EXPECT_TRUE(window.grab().save(ui_kit::test::galleryPath(QStringLiteral("chat_chips_host_down_light"))));

    for (int restart = 1; restart <= 3; ++restart) {
        SCOPED_TRACE(restart);
        // Renamed while the host is down, so each return shows a name it has not shown.
        const QString name = QStringLiteral("乙机-") + QString::number(restart);
        nameB(name);
        startHostOn(port);
        ASSERT_TRUE(waitUntil(
            [&] {
            return header->deviceChipLabel() == name && modelChip() == QStringLiteral("openai")
                   && header->connectionLabel() == QStringLiteral("已连接");
            },
            30000))
            << header->deviceChipLabel().toStdString() << " / " << modelChip().toStdString() << " / "
            << header->connectionLabel().toStdString();
        auto *chip = header->deviceChip();
        ASSERT_TRUE(chip);
        EXPECT_EQ(chip->accessibleName(), name);
        if (restart == 1) {
            EXPECT_TRUE(window.grab().save(ui_kit::test::galleryPath(QStringLiteral("chat_chips_host_up_light"))));
            // A message answered leaves both as they are, also while the
            // model chip reads its entries again after the answer.
            auto *selector = dynamic_cast<ModelSelectorController *>(&chat->modelSelectorController());
            ASSERT_TRUE(selector);
            QStringList shown;
            QObject watching;
            QObject::connect(selector, &ModelSelectorController::updateView, &watching, [&] { shown << modelChip(); });
            send(stack->inputSection()->editor(), QStringLiteral("你好"));
            ASSERT_TRUE(waitUntil([&] { return model.requests.size() == 1 && !chat->isSending(); }, 30000));
            ASSERT_TRUE(waitUntil(
                [&] { return chat->chatWindowStatus() == ChatWindowStatus::idle && !selector->isLoading(); }));
            EXPECT_EQ(header->deviceChipLabel(), name);
            EXPECT_EQ(modelChip(), QStringLiteral("openai"));
            EXPECT_FALSE(shown.contains(QStringLiteral("未配置"))) << shown.join(u'|').toStdString();
        }

        wait(host().stop());
        ASSERT_TRUE(
            waitUntil([&] { return adapter->connectionState() != AIDeviceClient::ConnectionState::connected; }, 30000));
    }
}

// The host stops while the chat is open: the link tries again, the header
// reads 连接中 and the employee reads offline here, also after the employee's
// record changed meanwhile, and once the host is back both read as before.
TEST_F(ChatChipsFollowTheLink, WhileTheLinkComesBackTheHeaderReadsConnectingAndTheEmployeeOffline)
{
    const quint16 port = host().hostPort();
    ChatWindow open = openChat();
    QWidget &window = *open.window;
    EmployeeChatHeader *header = open.stack->chatView()->header();
    ASSERT_TRUE(header);
    const auto online = [&] { return adapter->isEmployeeOnline(QStringLiteral("emp-1")); };
    const auto shown = [&] {
        auto *chip = header->findChild<QWidget *>(QStringLiteral("connectionIndicator"));
        return chip ? chip->accessibleName() : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return shown() == QStringLiteral("已连接") && online() == true; }, 20000))
        << shown().toStdString();

    wait(host().stop());
    ASSERT_TRUE(waitUntil([&] { return shown() == QStringLiteral("连接中") && online() == false; }, 20000))
        << shown().toStdString();
    EXPECT_NE(adapter->connectionState(), AIDeviceClient::ConnectionState::connected);
    EXPECT_TRUE(window.grab().save(ui_kit::test::galleryPath(QStringLiteral("chat_header_link_coming_back_light"))));
    // The record changes here and every employee is read again: still out of reach.
    agent::AiEmployeeEntity changed = *storedEmployee(a);
    changed.description = QStringLiteral("整理周报");
    changed.updateTime = 200;
    storeEmployee(a, changed);
    wait(agent::DeviceClient::getInstance(a).context().onlineTracker().refreshEmployeeOnlineStates());
    // One more turn of the database: what the change told the chat has reached it.
    ASSERT_EQ(storedEmployee(a)->updateTime, 200);
    EXPECT_EQ(shown(), QStringLiteral("连接中"));
    EXPECT_EQ(online(), false);

    startHostOn(port);
    EXPECT_TRUE(waitUntil([&] { return shown() == QStringLiteral("已连接") && online() == true; }, 30000))
        << shown().toStdString();
}

// After a restart a paired device that does not answer is online: the model
// chip reads the employee's model at once instead of 未配置 until that call
// runs out (30 s), and what that device answers later still joins the list.
TEST_F(ChatChipsFollowTheLink, AfterARestartTheModelChipReadsTheModelWhileAPairedPeerIsSilent)
{
    restartDevices();
    const QString peerId = QStringLiteral("dev-silent");
    agent::LanClientServiceImpl &peer = connectedClient(peerId);
    std::vector<agent::RpcRequest> held;
    QObject scope;
    QObject::connect(&peer, &agent::LanClientServiceImpl::messageReceived, &scope, [&](const agent::LanMessage &m) {
        if (m.type != agent::LanMessageType::rpcRequest)
            return;
        agent::RpcRequest request = agent::RpcRequest::fromJson(agent::rpc_protocol::payloadOf(m));
        request.fromDeviceId = m.fromId.value_or(QString());
        if (request.method == QStringLiteral("hostGetModelConfigs"))
            held.push_back(request);
    });

    ChatWindow open = openChat();
    DesktopEmployeeChatStack *stack = open.stack;
    const auto modelChip = [&]() -> QString {
        auto *view = stack->findChild<ModelSelectorView *>(QStringLiteral("modelSelectorView"));
        return view ? view->shownText() : QStringLiteral("(none)");
    };
    ASSERT_TRUE(waitUntil([&] { return modelChip() == QStringLiteral("openai"); }, 10000)) << modelChip().toStdString();
    ASSERT_FALSE(held.empty()) << "the chip asked the silent device too";

    // The device answers at last, long after the chip went on.
    auto *selector = dynamic_cast<ModelSelectorController *>(&open.chat->modelSelectorController());
    ASSERT_TRUE(selector);
    const base::Json late{
        {"uuid", "late"}, {"name", "迟到的配置"}, {"type", "openai"}, {"model", "m-late"}, {"isSelected", false}};
    wait(peer.sendLanMessage(agent::rpc_protocol::envelope(
        agent::LanMessageType::rpcResponse, peerId, held.front().fromDeviceId,
        agent::RpcResponse::successOf(held.front().requestId, base::Json{{"modelConfigs", base::Json::array({late})}})
            .toJson())));
    EXPECT_TRUE(waitUntil(
        [&] {
        for (const AIConfigInfo &entry : selector->configs())
            if (entry.name == QStringLiteral("迟到的配置"))
                return true;
        return false;
        },
        10000));
    EXPECT_EQ(modelChip(), QStringLiteral("openai"));
}

} // namespace
} // namespace tavrio::test
