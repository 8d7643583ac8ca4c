/*
 * Drives the employee configuration tab's controller, without its widgets, against the real stores
 * of two connected devices. Each test puts records in place, calls the controller as the tab
 * would, and compares three places: what the controller holds and reports, what dev-a has stored,
 * and what reaches dev-b. The first two are read as soon as a waited call returns, while dev-b is
 * polled, because the record travels there over the loopback host. Toast texts are compared in
 * order, so an extra or missing message fails as well.
 */
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_controller.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/device_client.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using base::test::wait;

// A controller over emp-1 that notes its toasts and the records it hands up.
struct Tab
{
    // Both callbacks capture this Tab, so it has to stay where it was built. They are attached
    // before any call, so the lists hold everything from the first load on.
    explicit Tab(const QString &id = QStringLiteral("emp-1")) : controller(id)
    {
        QObject::connect(&controller, &EmployeeConfigController::toastRequested, &controller,
                         [this](const QString &t) { toasts << t; });
        controller.setOnEmployeeInfoUpdate([this](const agent::AiEmployeeEntity &e) { handed << e; });
    }
    EmployeeConfigController controller;
    QStringList toasts;
    QList<agent::AiEmployeeEntity> handed;
};

using EmployeeConfigControllerTest = ConfigTwoDevicesTest;

TEST_F(EmployeeConfigControllerTest, FieldEditsAreStoredBroadcastAndHandedUpAndAnEmptyNameIsRefused)
{
    storeEmployee(a, employee(a));
    Tab tab;
    wait(tab.controller.loadEmployeeAndConfigs());
    ASSERT_TRUE(tab.controller.employee());
    EXPECT_TRUE(tab.controller.isEmployeeOnline());

    // The refusal happens before any write: the old name and the update time of 100 both stay.
    wait(tab.controller.saveField(QStringLiteral("name"), QString()));
    EXPECT_EQ(tab.toasts, QStringList{QStringLiteral("名称不能为空")});
    EXPECT_EQ(storedEmployee(a)->name, QStringLiteral("写作助手"));
    EXPECT_EQ(storedEmployee(a)->updateTime, 100);
    // A field name the controller does not take is dropped silently. It changes no time here, and
    // the toast list checked further down has no entry for it.
    wait(tab.controller.saveField(QStringLiteral("avatar"), QStringLiteral("x")));
    EXPECT_EQ(storedEmployee(a)->updateTime, 100);
    EXPECT_TRUE(tab.handed.isEmpty());

    struct Step
    {
        const char *field;
        QString text;
    };
    // An empty description is accepted where an empty name is not, and it is stored as no value
    // rather than as an empty string.
    const Step steps[] = {{"name", QStringLiteral("周报助手")},
                          {"description", QString()},
                          {"systemPrompt", QStringLiteral("只用中文回答。")}};
    for (const Step &step : steps)
        wait(tab.controller.saveField(QString::fromLatin1(step.field), step.text));
    // Skips the first toast, the refused name, which leaves one 已保存 for each of the three steps.
    EXPECT_EQ(tab.toasts.mid(1), (QStringList{"已保存", "已保存", "已保存"}));
    // One record handed up per accepted edit; the two refused calls before added none.
    ASSERT_EQ(tab.handed.size(), 3);
    // Each edit starts from the previous one's stored record.
    const agent::AiEmployeeEntity stored = *storedEmployee(a);
    EXPECT_EQ(stored.name, QStringLiteral("周报助手"));
    EXPECT_FALSE(stored.description);
    EXPECT_EQ(stored.systemPrompt, QStringLiteral("只用中文回答。"));
    EXPECT_GT(stored.updateTime, 100);
    // The record handed up, the one held and the one stored must be equal in full, update time
    // included, or the next edit would start from stale data.
    EXPECT_EQ(tab.handed.last(), stored);
    EXPECT_EQ(*tab.controller.employee(), stored);
    // The broadcast brings the record to the other device.
    ASSERT_TRUE(waitUntil([&] {
        // The prompt is the last of the three edits and each record builds on the one before, so
        // once it has arrived the new name and the cleared description must be there as well.
        const auto there = storedEmployee(b);
        return there && there->systemPrompt == stored.systemPrompt;
    }));
    EXPECT_EQ(storedEmployee(b)->name, QStringLiteral("周报助手"));
    EXPECT_FALSE(storedEmployee(b)->description);
}

TEST_F(EmployeeConfigControllerTest, WithoutADeviceClientSavesAndBindingsFailAndKeepTheRecord)
{
    Tab tab;
    // Set directly instead of loaded, since this test stores nothing on either device.
    tab.controller.setEmployee(employee(a));
    // Flipped after the controller is built; the factory reads the flag whenever a client is asked
    // for, so the calls below find none.
    withoutClient = true;
    wait(tab.controller.saveField(QStringLiteral("name"), QStringLiteral("新名")));
    wait(tab.controller.bindDevice(b));
    AIConfigInfo chosen;
    chosen.uuid = QStringLiteral("c");
    chosen.model = QStringLiteral("gpt-4o-mini");
    // Not waited for, yet its toast is expected right after, so a missing client has to be
    // reported before this call returns.
    tab.controller.updateModelConfig(chosen);
    EXPECT_EQ(tab.toasts, (QStringList{"保存失败: 设备客户端不可用", "设备绑定失败: 设备客户端不可用",
                                       "模型配置保存失败: 设备客户端不可用"}));
    // Compared with a fresh copy, so a new name, binding or update time left behind by a failed
    // save would show.
    EXPECT_EQ(*tab.controller.employee(), employee(a));
    EXPECT_TRUE(tab.handed.isEmpty());
    // Without a client the load still has to finish: the list is empty and the loading flag is
    // down again, so the tab does not keep waiting.
    wait(tab.controller.loadLanDevices());
    EXPECT_TRUE(tab.controller.lanDevices().isEmpty());
    EXPECT_FALSE(tab.controller.isLoadingDevices());
    EXPECT_FALSE(tab.controller.isEmployeeOnline());
}

TEST_F(EmployeeConfigControllerTest, AnEmployeeOnlyTheOtherDeviceHasIsPulledOnLoad)
{
    // dev-a starts without the record, so the load has to fetch it from dev-b.
    storeEmployee(b, employee(b));
    Tab tab;
    wait(tab.controller.loadEmployeeAndConfigs());
    ASSERT_TRUE(tab.controller.employee());
    EXPECT_EQ(tab.controller.employee()->name, QStringLiteral("写作助手"));
    // The pulled record is also kept in dev-a's own store, not just in the controller.
    EXPECT_TRUE(storedEmployee(a));
}

// Builds a configuration whose name comes from its id, for example openai配置. A key or address
// given as nullopt stays absent, which is not the same as empty.
AIConfigInfo config(const char *uuid, AIProviderType type, const char *model, std::optional<QString> key,
                    std::optional<QString> baseUrl)
{
    AIConfigInfo info;
    info.uuid = QString::fromLatin1(uuid);
    info.name = QString::fromLatin1(uuid) + QStringLiteral("配置");
    info.type = type;
    info.model = QString::fromLatin1(model);
    info.apiKey = std::move(key);
    info.baseUrl = std::move(baseUrl);
    return info;
}

TEST_F(EmployeeConfigControllerTest, AModelPickedInTheSelectorIsStoredSetOnTheAgentAndAnnounced)
{
    storeEmployee(a, employee(a));
    // Agrees with the stored employee on provider, model and address but not on the key, sk-1
    // against sk-old. The tab is still expected to show it as the current configuration.
    saveConfig(config("openai", AIProviderType::openai, "gpt-4o", QStringLiteral("sk-1"),
                      QStringLiteral("http://127.0.0.1:9/v1")));
    // Has no address of its own, so an address left over from the previous provider would be
    // noticed after the switch.
    saveConfig(config("deepseek", AIProviderType::deepseek, "deepseek-chat", QStringLiteral("sk-2"), std::nullopt));
    int told = 0;
    // The callback writes to a local by reference, so it is removed at the end of the test, before
    // that local goes away.
    const int token = agent::DeviceClient::getInstance(b).addRemoteModelConfigUpdatedCallback([&told] { ++told; });
    Tab tab;
    // Starts loading without handing back anything to wait on, hence the poll for the current
    // configuration.
    tab.controller.onInit();
    ASSERT_TRUE(waitUntil([&] { return tab.controller.currentConfig().has_value(); }));
    EXPECT_EQ(tab.controller.currentConfig()->uuid, QStringLiteral("openai"));
    ModelSelectorController *selector = tab.controller.modelSelectorController();
    wait(selector->initialize());

    const auto configs = selector->configs();
    // Found by id, so the test does not depend on the order in which the selector lists its
    // entries.
    const auto chosen = std::find_if(configs.begin(), configs.end(),
                                     [](const AIConfigInfo &c) { return c.uuid == QLatin1String("deepseek"); });
    ASSERT_NE(chosen, configs.end());
    // Waiting covers the selector's part only; the toast is the sign that the controller has
    // finished saving what was picked.
    wait(selector->onConfigSelected(*chosen));
    ASSERT_TRUE(waitUntil([&] { return tab.toasts.contains(QStringLiteral("模型配置已保存")); }));
    EXPECT_EQ(tab.toasts, QStringList{QStringLiteral("模型配置已保存")});
    EXPECT_EQ(tab.controller.currentConfig()->uuid, QStringLiteral("deepseek"));
    const agent::AiEmployeeEntity stored = *storedEmployee(a);
    EXPECT_EQ(stored.provider, QStringLiteral("deepseek"));
    EXPECT_EQ(stored.model, QStringLiteral("deepseek-chat"));
    EXPECT_EQ(stored.apiKey, QStringLiteral("sk-2"));
    // The previous provider's address does not stay with the new key.
    EXPECT_FALSE(stored.apiBaseUrl);
    EXPECT_EQ(tab.handed.last(), stored);
    // The employee's agent runs with the new model; the other device hears of both changes.
    agent::CachedAgentProxy *proxy = wait(
        adapter->getOrCreateAgentProxy(QStringLiteral("emp-1"), std::nullopt, std::nullopt));
    ASSERT_TRUE(proxy);
    // Asks the employee's agent itself, because a correct stored record alone would not show that
    // the agent had switched models.
    const auto running = wait(proxy->getProviderConfigAsync());
    ASSERT_TRUE(running);
    EXPECT_EQ(running->model, QStringLiteral("deepseek-chat"));
    // At least one announcement is required and the exact number is left open, so repeated notices
    // do not fail the test.
    EXPECT_TRUE(waitUntil([&] { return told >= 1; }));
    EXPECT_TRUE(waitUntil([&] {
        const auto there = storedEmployee(b);
        return there && there->model == QStringLiteral("deepseek-chat");
    }));
    agent::DeviceClient::getInstance(b).removeRemoteModelConfigUpdatedCallback(token);
}

TEST_F(EmployeeConfigControllerTest, BindingToTheOtherDeviceSendsTheRecordAndPermissionsThere)
{
    storeEmployee(a, employee(a));
    // The other device holds an older copy without the permission rules.
    agent::AiEmployeeEntity stale = employee(a);
    // With the rules missing on dev-b, finding them there after the binding proves that they came
    // with the record from dev-a.
    stale.permissionConfig.reset();
    storeEmployee(b, stale);
    Tab tab;
    wait(tab.controller.loadEmployeeAndConfigs());
    // Before the device list is loaded the subtitle falls back to the bare id, dev-b; once the
    // list is there it has to be something else.
    EXPECT_EQ(tab.controller.getDeviceSubtitle(b), b);
    wait(tab.controller.loadLanDevices());
    QStringList listed;
    for (const auto &d : tab.controller.lanDevices())
        listed << d.id;
    // The list includes this device too, not just the other one.
    EXPECT_TRUE(listed.contains(a) && listed.contains(b)) << listed.join(u',').toStdString();
    EXPECT_NE(tab.controller.getDeviceSubtitle(b), b);

    wait(tab.controller.bindDevice(b));
    EXPECT_EQ(tab.toasts, QStringList{QStringLiteral("设备绑定成功")});
    const agent::AiEmployeeEntity here = *storedEmployee(a);
    // Binding moves both device fields together, from dev-a to dev-b.
    EXPECT_EQ(here.currentDeviceId, b);
    EXPECT_EQ(here.deviceId, b);
    EXPECT_EQ(tab.handed.last(), here);
    // The binding returns once dev-a's side is done, so dev-b's copy is polled until it names
    // dev-b as the current device.
    ASSERT_TRUE(waitUntil([&] {
        const auto there = storedEmployee(b);
        return there && there->currentDeviceId == b;
    }));
    const agent::AiEmployeeEntity there = *storedEmployee(b);
    EXPECT_EQ(there.permissionConfig, employee(a).permissionConfig);
    EXPECT_EQ(there.systemPrompt, employee(a).systemPrompt);
    EXPECT_EQ(there.deviceId, b);
    // Being online now depends on dev-b, and that may become known a little later than the binding
    // itself, so it is polled.
    EXPECT_TRUE(waitUntil([&] { return tab.controller.isEmployeeOnline(); }));
}

} // namespace
} // namespace tavrio::test
