/*
 * Starts device clients against one loopback host, restarts them and takes them down, and gives
 * tests direct access to each device's stored employee and to a live chat window. SetUp lays the
 * configuration folder, the current space and the host before the clients connect, because they
 * need the host's port. A restart leaves the host and the folders alone and goes through the same
 * start again, while the end disconnects the clients first. The adapter is rebuilt on each start,
 * and the installed factory reads it at call time, so callers get the current one.
 */
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"

#include "app/entity/space_config.h"
#include "app/service/ai/ai_config_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/device_lan_client.h"
#include "app/service/sync/device_manager_service.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/reset_agents.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_controller.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/service/employee_manager.h"

#include "base/testing/wait.h"
#include "editor/widget/edit_surface.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace tavrio::test {

using base::test::wait;

namespace {

// Called before the first start, on a restart and at the end, so that no run begins with the
// clients or agents of the one before.
void resetDeviceLayer()
{
    DeviceLanClient::resetForTesting();
    DeviceManagerService::resetForTesting();
    resetAgents();
}

} // namespace

void ConfigTwoDevicesTest::SetUp()
{
    resetAppSingletonsForTesting();
    // Goes before the lines that use the inherited _home folder and the host.
    agent::test::LanLoopbackTest::SetUp();
    resetDeviceLayer();
    wait(ConfigServiceImpl::instance().init(_home->file(QStringLiteral("config"))));
    SpaceConfig space;
    space.uuid = a;
    space.storagePath = _home->file(QStringLiteral("space"));
    wait(SpaceConfigService::instance().addConfig(space));
    // Only dev-a gets a space here, and it is made current. A test that needs model settings on
    // dev-b adds that space itself.
    wait(SpaceConfigService::instance().updateCurrentSpace(a));
    useTheme(false);
    startHost(hostSettings());
    _startDevices();
    // The id asked for is ignored: callers get dev-a's adapter, or null while withoutClient is
    // set. Both members are read on each call, so a test may flip the flag midway and a restart
    // may replace the adapter.
    AIDeviceClient::setFactory(
        [this](const QString &) -> AIDeviceClient * { return withoutClient ? nullptr : adapter.get(); });
}

void ConfigTwoDevicesTest::_startDevices()
{
    for (const QString &id : std::as_const(devices)) {
        agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
        client.setClientSettings(clientSettings());
        agent::DeviceClientConfig config;
        // The folder is named after the device id alone, for example dev-b, so a restarted device
        // opens the data it left.
        config.storagePath = _home->file(id);
        config.host = QStringLiteral("127.0.0.1");
        config.port = host().hostPort();
        config.topic = QStringLiteral("t");
        wait(client.initialize(config));
        wait(client.connect());
    }
    // A finished connect is not taken as enough; the devices count as started once the host lists
    // every one of them.
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(devices.cbegin(), devices.cend(), [&](const QString &id) { return registered(id); });
    }));
    adapter = std::make_unique<DeviceClientAdapter>(a);
}

void ConfigTwoDevicesTest::_endDevices()
{
    for (const QString &id : std::as_const(devices)) {
        agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
        // A device whose start did not get as far as initialize has no connection or agents to
        // end.
        if (!client.isInitialized())
            continue;
        wait(client.disconnect());
        wait(client.context().agentManager().disposeAll());
    }
    // Lets events still queued by the disconnects run while the adapter and the device layer
    // exist.
    agent::test::settle(50);
    adapter.reset();
    resetDeviceLayer();
}

void ConfigTwoDevicesTest::restartDevices()
{
    // As the exit's last step: the services go at once, with no event taken in between.
    adapter.reset();
    // Unlike _endDevices, nothing is disconnected or disposed first, so whatever the next start
    // finds is what had already been stored.
    resetDeviceLayer();
    agent::LanClientServiceImpl::resetForTesting();
    // The host saw them leave before they come back.
    ASSERT_TRUE(waitUntil([&] {
        // Without this wait, the check in _startDevices could be met at once by the old
        // registrations, before the new clients had registered.
        return std::none_of(devices.cbegin(), devices.cend(), [&](const QString &id) { return registered(id); });
    }));
    _startDevices();
}

void ConfigTwoDevicesTest::TearDown()
{
    // The factory captures this fixture, so it is taken out before the fixture goes.
    AIDeviceClient::setFactory({});
    EmployeeConfigController::setSelectorPeersFactoryForTesting({});
    // The clients leave before the base's teardown, while the host is still there to disconnect
    // from.
    _endDevices();
    agent::test::LanLoopbackTest::TearDown();
    resetAppSingletonsForTesting();
}

// A record with a model, key, address and permission rules of its own, so a test can see which of
// them a save keeps, replaces or clears. Tests for the default model reset those fields.
agent::AiEmployeeEntity ConfigTwoDevicesTest::employee(const QString &boundTo)
{
    agent::AiEmployeeEntity record;
    record.uuid = QStringLiteral("emp-1");
    record.name = QStringLiteral("写作助手");
    record.description = QStringLiteral("整理会议纪要与周报");
    record.systemPrompt = QStringLiteral("你是一名细心的写作助手。");
    record.provider = QStringLiteral("OpenAI");
    record.model = QStringLiteral("gpt-4o");
    record.apiKey = QStringLiteral("sk-old");
    record.apiBaseUrl = QStringLiteral("http://127.0.0.1:9/v1");
    record.modelConfig = QStringLiteral(R"({"options":{"temperature":0.3}})");
    record.permissionConfig = QStringLiteral(R"({"mode":"regex","whitelist":["read_file"],"blacklist":[]})");
    record.deviceId = boundTo;
    record.currentDeviceId = boundTo;
    // A fixed, tiny time: an unchanged 100 shows that nothing was saved, and any real save gives a
    // larger value.
    record.createTime = record.updateTime = 100;
    return record;
}

void ConfigTwoDevicesTest::storeEmployee(const QString &device, const agent::AiEmployeeEntity &record)
{
    wait(agent::EmployeeManagerImpl::getInstance(device).saveEmployee(record));
}

std::optional<agent::AiEmployeeEntity> ConfigTwoDevicesTest::storedEmployee(const QString &device)
{
    // Looks up only emp-1, the id employee() gives; a device without it yields an empty optional,
    // which callers must check before dereferencing.
    return wait(agent::EmployeeManagerImpl::getInstance(device).getEmployee(QStringLiteral("emp-1")));
}

void ConfigTwoDevicesTest::saveConfig(const AIConfigInfo &config)
{
    wait(AIConfigService::instance(a).saveConfig(config));
}

bool ConfigTwoDevicesTest::waitUntil(const std::function<bool()> &done, int ms)
{
    return agent::test::waitUntil(done, ms);
}

ConfigTwoDevicesTest::ChatWindow ConfigTwoDevicesTest::openChat()
{
    ChatWindow open;
    // Held through a QPointer, which turns null when the stack deletes the chat. The stack is a
    // child of the window, so dropping the window's unique_ptr ends all three.
    open.chat = new ChatViewController(QStringLiteral("emp-1"), QStringLiteral("emp-1"), adapter.get());
    open.window = std::make_unique<QWidget>();
    open.window->resize(1000, 760);
    // The stack owns the chat from here and lets it go with itself.
    open.stack = new DesktopEmployeeChatStack(open.chat, {}, open.window.get());
    open.stack->setGeometry(open.window->rect());
    open.window->show();
    // send() waits for the editor to have keyboard focus, which a widget gets only in the active
    // window.
    QApplication::setActiveWindow(open.window.get());
    return open;
}

void ConfigTwoDevicesTest::send(ChatInputEditor *editor, const QString &text)
{
    // An empty document means that the previous message has left the box; typing earlier would
    // join the two texts.
    ASSERT_TRUE(agent::test::waitUntil([&] { return editor->isReady() && editor->documentEmpty(); }, 10000));
    // A click into the box, as a person does, puts the caret there.
    QTest::mouseClick(editor->surface(), Qt::LeftButton, {}, QPoint(20, 12));
    ASSERT_TRUE(agent::test::waitUntil([&] { return editor->surface()->hasFocus(); }, 10000));
    // One press and release per UTF-16 unit, so 周报怎么写 gives five pairs. The key code is unknown
    // because the character travels in the event's text.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(editor->surface(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(editor->surface(), &release);
    }
    // sendEvent delivers at once, so the whole text is in the editor before Enter arrives.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent enter(type, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(editor->surface(), &enter);
    }
}

} // namespace tavrio::test
