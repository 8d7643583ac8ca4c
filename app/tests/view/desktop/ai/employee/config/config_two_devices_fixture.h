#pragma once

#include "app/service/ai/ai_config_info.h"
#include "app/service/ai/device_client_adapter.h"

#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/tests/lan/lan_test_support.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace tavrio {
class ChatInputEditor;
class ChatViewController;
class DesktopEmployeeChatStack;
} // namespace tavrio

namespace tavrio::test {

// Two devices of one space on a real loopback LAN host: this one is dev-a
// (also the current space, with its own model configurations) and reaches
// the device layer through its adapter; dev-b is the other device.
class ConfigTwoDevicesTest : public agent::test::LanLoopbackTest
{
protected:
    static inline const QString a = QStringLiteral("dev-a");
    static inline const QString b = QStringLiteral("dev-b");

    void SetUp() override;
    void TearDown() override;

    // Stores the record on `device` as it is.
    void storeEmployee(const QString &device, const agent::AiEmployeeEntity &employee);
    std::optional<agent::AiEmployeeEntity> storedEmployee(const QString &device);
    static agent::AiEmployeeEntity employee(const QString &boundTo);
    void saveConfig(const AIConfigInfo &config);
    bool waitUntil(const std::function<bool()> &done, int ms = 10000);
    // The devices' end as the app's exit ends them, and their next start over
    // the same folders, registered with the host again.
    void restartDevices();

    // The devices of the space, each a device client on the host; a fixture
    // may add more before SetUp.
    QStringList devices{a, b};

    // The chat with emp-1 in a window of its own, shown as the team page shows it.
    struct ChatWindow
    {
        QPointer<ChatViewController> chat;
        std::unique_ptr<QWidget> window;
        DesktopEmployeeChatStack *stack = nullptr;
    };
    ChatWindow openChat();
    // Typed into the composer and sent with Enter once it is ready for it, as a person does.
    static void send(ChatInputEditor *editor, const QString &text);

    std::unique_ptr<DeviceClientAdapter> adapter;
    bool withoutClient = false; // the factory answers none

private:
    void _startDevices();
    void _endDevices();
};

} // namespace tavrio::test
