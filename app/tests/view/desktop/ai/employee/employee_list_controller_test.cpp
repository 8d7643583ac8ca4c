/*
 * Covers creating employees and keeping the employee list up to date, from static helpers to two
 * connected devices. The plain tests run the helpers over tables of cases. The fixture tests give
 * the controllers device a's adapter and manual timers, so the delayed reload and pull come due
 * only when a test advances the clock, while storage and network work still runs in real time and
 * has to be waited for. Results are read from the list, the toasts and each device's own store,
 * which shows on the receiving side whether a record travelled.
 */
#include "app/service/ai/ai_config_service.h"
#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_list/create_employee_controller.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_controller.h"
#include "base/testing/wait.h"

#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/service/employee_manager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using agent::test::settle;
using agent::test::waitUntil;
using base::test::wait;

// The uuid is built from the name, so config("Two", ...) becomes "Two-id", the id the form test
// looks for. A key of std::nullopt stands for a configuration saved without one.
AIConfigInfo config(const char *name, std::optional<QString> key, bool selected = false)
{
    AIConfigInfo c;
    c.uuid = QString::fromUtf8(name) + QStringLiteral("-id");
    c.name = QString::fromUtf8(name);
    c.type = AIProviderType::anthropic;
    c.model = QStringLiteral("claude-x");
    c.apiKey = std::move(key);
    c.baseUrl = QStringLiteral("http://127.0.0.1:1");
    c.isSelected = selected;
    return c;
}

TEST(EmployeeCreationRecordTest, TheNewRecordCarriesTheDefaultsAndTheChosenConfiguration)
{
    struct Case
    {
        const char *label;
        std::optional<AIConfigInfo> config;
        std::optional<QString> device;
        // Expected values: an empty optional means that the record's field must stay unset.
        std::optional<QString> provider, model, key, baseUrl;
    };
    const Case cases[] = {
        {"no configuration, auto device", std::nullopt, std::nullopt, {}, {}, {}, {}},
        {"with key, on a device", config("Claude", QStringLiteral("sk-1")), QStringLiteral("dev-b"),
         QStringLiteral("anthropic"), QStringLiteral("claude-x"), QStringLiteral("sk-1"),
         QStringLiteral("http://127.0.0.1:1")},
        {"configuration without key", config("Claude", std::nullopt), std::nullopt, QStringLiteral("anthropic"),
         QStringLiteral("claude-x"), std::nullopt, QStringLiteral("http://127.0.0.1:1")},
    };
    for (const Case &c : cases) {
        // The id and the time are passed in, which lets the test expect exact values: 1234 must
        // appear as both the creation and the update time.
        const agent::AiEmployeeEntity e = EmployeeListController::newEmployeeRecord(
            QStringLiteral("u1"), QStringLiteral("写作"), std::nullopt, c.config, c.device, 1234);
        SCOPED_TRACE(c.label);
        EXPECT_EQ(e.uuid, QStringLiteral("u1"));
        EXPECT_EQ(e.role, QStringLiteral("assistant"));
        EXPECT_EQ(e.status, QStringLiteral("active"));
        EXPECT_EQ(e.enableTools, 1);
        EXPECT_EQ(e.enableMcp, 0);
        // One sum covers four flags: as long as none is negative, a total of 0 means that each of
        // them is 0.
        EXPECT_EQ(e.autoApprove + e.sortOrder + e.isPinned + e.deleted, 0);
        EXPECT_EQ(e.createTime, 1234);
        EXPECT_EQ(e.updateTime, 1234);
        // With the automatic choice the record has no device yet; createEmployee fills in the
        // local one, as the creation test below shows.
        EXPECT_EQ(e.deviceId, c.device);
        EXPECT_EQ(e.currentDeviceId, c.device);
        EXPECT_EQ(e.provider, c.provider);
        EXPECT_EQ(e.model, c.model);
        // An unset optional and an empty string compare as different, so the case without a key
        // also fails if the key is stored as "".
        EXPECT_EQ(e.apiKey, c.key);
        EXPECT_EQ(e.apiBaseUrl, c.baseUrl);
        // The description was passed as std::nullopt, and the other fields here have no argument
        // at all, so nothing may have been filled in for them.
        EXPECT_FALSE(e.description || e.avatar || e.systemPrompt || e.modelConfig || e.projectUuid || e.workPath
                     || e.mcpConfig || e.permissionConfig || e.deletedTime);
    }
}

TEST(EmployeeCreationFormTest, DeviceIconsSubtitlesAndModelColoursFollowTheirFirstMatchingRule)
{
    auto dev = [](std::optional<QString> os, bool host = false) {
        agent::LanDeviceInfo d;
        d.id = QStringLiteral("d1");
        d.os = std::move(os);
        d.isHost = host;
        return d;
    };
    // Some rows fit more than one rule and so fix the order. The host flag wins over the system
    // name, as a linux host gets desktop_windows; "linux android" gets monitor, so linux is
    // decided before android. A device without a system name falls through to devices.
    const std::pair<agent::LanDeviceInfo, const char *> icons[] = {
        {dev(QStringLiteral("linux"), true), "desktop_windows"}, {dev(QStringLiteral("Windows 11")), "laptop_windows"},
        {dev(QStringLiteral("MacOS / iOS")), "laptop_mac"},      {dev(QStringLiteral("Darwin")), "laptop_mac"},
        {dev(QStringLiteral("linux android")), "monitor"},       {dev(QStringLiteral("Android 14")), "phone_android"},
        {dev(QStringLiteral("iPhone")), "phone_iphone"},         {dev(std::nullopt), "devices"},
    };
    for (const auto &[device, icon] : icons)
        EXPECT_EQ(CreateEmployeeController::getDeviceIcon(device), QString::fromUtf8(icon)) << device.os->toStdString();

    agent::LanDeviceInfo d;
    d.id = QStringLiteral("d1");
    // With nothing but an id set, the subtitle falls back to that id.
    EXPECT_EQ(CreateEmployeeController::getDeviceSubtitle(d), QStringLiteral("d1"));
    d.type = QStringLiteral("desktop");
    // Present but empty, unlike the unset value above: it must be left out, without a second
    // separator between the type and the address.
    d.os = QString();
    d.ip = QStringLiteral("127.0.0.1");
    EXPECT_EQ(CreateEmployeeController::getDeviceSubtitle(d), QStringLiteral("desktop · 127.0.0.1"));

    // The expected colours come from the current tokens, so the table does not depend on the
    // values of a particular theme.
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    const std::pair<const char *, QColor> colours[] = {
        {"My GPT-4", t.primaryColor()}, {"Claude", t.amberColor()},           {"google gemini", t.blueColor()},
        {"DeepSeek", t.violetColor()},  {"通义千问", t.primaryStrongColor()}, {"local llama", t.mutedColor()},
    };
    // Only the name differs between the rows; the model is "claude-x" in each of them, so the
    // colour has to follow from the name.
    for (const auto &[name, colour] : colours)
        EXPECT_EQ(CreateEmployeeController::getModelColor(t, config(name, std::nullopt)), colour) << name;
}

// Adds nothing to the fixture; TEST_F takes the suite's name from the class, so these tests are
// listed under their own.
class EmployeeListControllerTest : public EmployeeLanTest
{
};

TEST_F(EmployeeListControllerTest, CreationPlacesTheEmployeeOnTheChosenDeviceAndSaysWhenThatFails)
{
    EmployeeListController list(adapter.get(), &timers);
    QStringList toasts;
    QObject::connect(&list, &BaseEmployeeListController::toastRequested, &list,
                     [&](const QString &text) { toasts << text; });
    // This keyword would filter the new employee out of the list. Creation has to clear it, or
    // filteredEmployees() below would be empty.
    list.setSearchKeyword(QStringLiteral("nobody"));

    // On device b: stored here as b's, pushed there.
    wait(list.createEmployee(b, QStringLiteral("周报"), config("Claude", QStringLiteral("sk-secret")),
                             QStringLiteral("写作")));
    EXPECT_EQ(toasts, QStringList{EmployeeListController::kCreated});
    EXPECT_TRUE(list.searchKeyword.isEmpty());
    // The list is read as soon as creation returns, with no timer advanced, so the new employee
    // must not depend on the delayed reload.
    ASSERT_EQ(list.filteredEmployees().size(), 1);
    const agent::AiEmployeeEntity onB = list.employees.first();
    EXPECT_EQ(onB.deviceId, b);
    EXPECT_EQ(onB.currentDeviceId, b);
    EXPECT_EQ(onB.apiKey, QStringLiteral("sk-secret"));
    // Read from b's own store, so it is there only if the push arrived.
    const auto there = stored(b, onB.uuid);
    ASSERT_TRUE(there);
    EXPECT_EQ(there->name, QStringLiteral("写作"));
    EXPECT_EQ(there->description, QStringLiteral("周报"));

    // Auto: this device, nothing pushed and no broadcast to the others.
    toasts.clear();
    wait(list.createEmployee(std::nullopt, std::nullopt, std::nullopt, QStringLiteral("自动")));
    EXPECT_EQ(toasts, QStringList{EmployeeListController::kCreated});
    // The id is generated during creation and the order of the list is not assumed, so the
    // employee is found by its name.
    QString autoId;
    for (const auto &e : list.employees)
        if (e.name == QStringLiteral("自动"))
            autoId = e.uuid;
    ASSERT_FALSE(autoId.isEmpty());
    const auto local = stored(a, autoId);
    ASSERT_TRUE(local);
    // Here the record names the local device, although the caller chose none.
    EXPECT_EQ(local->deviceId, a);
    EXPECT_EQ(local->currentDeviceId, a);
    EXPECT_FALSE(local->provider);
    // A broadcast would have been awaited before the creation returned.
    EXPECT_FALSE(stored(b, autoId));

    // This device chosen by hand: no push, no complaint.
    toasts.clear();
    wait(list.createEmployee(a, std::nullopt, std::nullopt, QStringLiteral("本机")));
    EXPECT_EQ(toasts, QStringList{EmployeeListController::kCreated});

    // The chosen device left the LAN after the form listed it: created here, and the user is told.
    disconnect(b);
    // Creation must start only after the host has dropped b; otherwise the push could still
    // succeed and no failure would be reported.
    ASSERT_TRUE(waitUntil([&] { return !registered(b); }, 10000));
    toasts.clear();
    // The push gives up when the call to the departed device times out (30 s).
    wait(list.createEmployee(b, std::nullopt, std::nullopt, QStringLiteral("孤儿")), std::chrono::seconds(60));
    // Both toasts appear, the failure first: a failed push does not undo the local creation.
    EXPECT_EQ(toasts, (QStringList{EmployeeListController::kSyncToDeviceFailed, EmployeeListController::kCreated}));
    // Four creations, four entries, including the one whose push failed.
    EXPECT_EQ(list.employees.size(), 4);
    // The first creation used this key, and console has collected lines since SetUp, so the check
    // spans the whole test.
    for (const QString &line : console)
        EXPECT_FALSE(line.contains(QStringLiteral("sk-secret"))) << line.toStdString();
}

TEST_F(EmployeeListControllerTest, ABurstOfStoreEventsReloadsOnceAndADeviceComingOnlineIsPulledAfterASecond)
{
    EmployeeListController list(adapter.get(), &timers);
    list.onInit();
    // Waits until no timer is left over from the start, so that the timer counts below belong to
    // the burst.
    ASSERT_TRUE(waitUntil([&] { return list.employees.isEmpty() && timers.singleShotCount() == 0; }));

    for (int i = 0; i < 3; ++i) {
        storeEmployee(a, QStringLiteral("burst-%1").arg(i), QStringLiteral("员工%1").arg(i));
        // Lets the store event reach the list before the clock moves, so that each event restarts
        // the delay at its own time.
        settle(20);
        timers.advanceMs(200);
    }
    // The delay is 300 ms from the last event. The three events come at 0, 200 and 400 on the
    // manual clock, which now stands at 600, so one timer is left with 100 ms to go. Had the first
    // event's timer not been restarted, it would have fired at 300.
    EXPECT_EQ(timers.singleShotCount(), 1);
    EXPECT_TRUE(list.employees.isEmpty());
    // 200 + 99 = 299 ms after the last event, one short of the reload.
    timers.advanceMs(99);
    // A reload started too early would need real time to fill the list, so the check waits before
    // it looks.
    settle(50);
    EXPECT_TRUE(list.employees.isEmpty());
    timers.advanceMs(1);
    ASSERT_TRUE(waitUntil([&] { return list.employees.size() == 3; }));
    EXPECT_EQ(timers.singleShotCount(), 0);

    // An employee made on b while b was away: a's device pulls it as soon as b
    // is back, before the page's own pull, and the list reloads for it.
    disconnect(b);
    // b has to be seen as gone first, or its return would not count as coming online.
    ASSERT_TRUE(waitUntil([&] { return !registered(b); }, 10000));
    storeEmployee(b, QStringLiteral("only-b"), QStringLiteral("远程"));
    device(b);
    ASSERT_TRUE(waitUntil([&] { return stored(a, QStringLiteral("only-b")).has_value(); }, 60000));
    // Beyond the 30 s a call to b waits when b left while it ran.
    ASSERT_TRUE(waitUntil([&] { return agent::DeviceClient::getInstance(a).dataSync().runningPulls() == 0; }, 90000));
    // The reload its event asks for and the page's own pull wait on their timers.
    ASSERT_TRUE(waitUntil([&] { return timers.singleShotCount() == 2; }, 60000));
    // Enough for the reload but not for the page's pull, which has 700 ms left. The fourth
    // employee is "only-b", which a's device has already fetched.
    timers.advanceMs(300);
    ASSERT_TRUE(waitUntil([&] { return list.employees.size() == 4; }, 60000));
    // The page pulls too, a second after b came online: what b made since comes with it.
    storeEmployee(b, QStringLiteral("later-b"), QStringLiteral("远程二"));
    // 300 + 699 = 999 ms, one short of the full second.
    timers.advanceMs(699);
    settle(300);
    EXPECT_FALSE(stored(a, QStringLiteral("later-b")));
    // Completes the 1000 ms; the record can now arrive through the page's own pull.
    timers.advanceMs(1);
    ASSERT_TRUE(waitUntil([&] { return stored(a, QStringLiteral("later-b")).has_value(); }, 60000));
    list.onDispose();
}

TEST_F(EmployeeListControllerTest, TheFormPreselectsTheSelectedConfigurationAndSubmitsTrimmedTexts)
{
    EmployeeListController list(adapter.get(), &timers);
    // The form works on the list it is given, so the list is declared first and outlives it.
    CreateEmployeeController form(&list);
    QStringList toasts;
    QObject::connect(&form, &CreateEmployeeController::toastRequested, &form,
                     [&](const QString &text) { toasts << text; });
    QSignalSpy closes(&form, &CreateEmployeeController::closeRequested);

    // "sp" is the space that SetUp made current, and so the one whose configurations the form
    // loads.
    wait(AIConfigService::instance(QStringLiteral("sp")).saveConfig(config("One", std::nullopt)));
    wait(AIConfigService::instance(QStringLiteral("sp")).saveConfig(config("Two", QStringLiteral("k2"), true)));
    // Pressing 创建 while loading: the form is not there, so the name is empty.
    form.loadResources();
    EXPECT_TRUE(form.isLoading());
    // Refused although resources are still loading; the toast is the one for a missing name, and
    // it appears once.
    EXPECT_FALSE(wait(form.submit()));
    EXPECT_EQ(toasts, QStringList{CreateEmployeeController::kEnterName});
    ASSERT_TRUE(waitUntil([&] { return !form.isLoading(); }, 10000));
    // Both devices are online; the selected configuration is preselected.
    QStringList ids;
    for (const auto &d : list.onlineDevices)
        ids << d.id;
    // Membership is checked one id at a time, since the order of the devices is not fixed.
    EXPECT_TRUE(ids.contains(a) && ids.contains(b)) << ids.join(u',').toStdString();
    ASSERT_EQ(list.aiConfigs.size(), 2);
    ASSERT_TRUE(form.selectedAiConfig);
    EXPECT_EQ(form.selectedAiConfig->uuid, QStringLiteral("Two-id"));

    // Three spaces trim to nothing, so this counts as no name: submit returns false and the form
    // stays open.
    form.name = QStringLiteral("   ");
    EXPECT_FALSE(wait(form.submit()));
    EXPECT_EQ(closes.count(), 0);

    // The spaces around the name are cut off, while a description of spaces only ends up unset,
    // not as an empty text.
    form.name = QStringLiteral("  助手  ");
    form.description = QStringLiteral("   ");
    form.selectDevice(b);
    // True goes together with exactly one close request; the two refused attempts sent none.
    EXPECT_TRUE(wait(form.submit()));
    EXPECT_EQ(closes.count(), 1);
    ASSERT_EQ(list.employees.size(), 1);
    const agent::AiEmployeeEntity e = list.employees.first();
    EXPECT_EQ(e.name, QStringLiteral("助手"));
    EXPECT_FALSE(e.description);
    // The test never picked a configuration, so this key shows that the preselected "Two" was used
    // for the new employee.
    EXPECT_EQ(e.apiKey, QStringLiteral("k2"));
    EXPECT_EQ(e.deviceId, b);
}

} // namespace
} // namespace tavrio::test
