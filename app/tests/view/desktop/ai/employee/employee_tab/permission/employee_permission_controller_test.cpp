/*
 * Drives the permission controller against a scripted device and compares the configuration text
 * that ends up stored. A test builds rules with newRule or editedRule, passes them to the add and
 * remove calls, and waits for each, since each edit writes the whole configuration again.
 * Successful stores also hand the updated record to a callback, while failed ones return or toast
 * the error. A fixed clock makes the creation times in the expected texts predictable.
 */
#include "app/tests/view/desktop/ai/employee/employee_tab/permission/employee_tab_device_fixture.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_controller.h"
#include "app/widgets/app/toast.h"

#include "agent/src/agent/tool/permission_config.h"

#include "base/clock.h"

using namespace tavrio;
using base::test::wait;

namespace {

// 2024-03-05T06:07:08.009 in UTC+8.
constexpr qint64 kPermissionMicros = 1709590028009000;
constexpr auto kTime = "2024-03-05T06:07:08.009";

class EmployeePermissionControllerTest : public test::EmployeeTabDeviceTest
{
protected:
    void SetUp() override
    {
        // The clock is fixed before the base fixture sets itself up and released after that
        // fixture is torn down, so whatever the base does in between already runs on the fixed
        // time.
        base::Clock::setCurrentForTesting(&clock);
        EmployeeTabDeviceTest::SetUp();
    }
    void TearDown() override
    {
        EmployeeTabDeviceTest::TearDown();
        base::Clock::setCurrentForTesting(nullptr);
    }

    // A record without a configuration gives an empty string here, so a comparison with an
    // expected text fails instead of throwing.
    QString storedConfig() { return stored().permissionConfig.value_or(QString()); }

    base::FixedClock clock{kPermissionMicros, QTimeZone(8 * 3600)};
};

// Builds the expected text of a configuration from the rules of its two lists. Both lists go into
// one arg call, so a percent sign inside a rule isn't taken for a placeholder. $T is replaced
// last, once the rules are in place, because it stands inside them.
QString golden(const char *whitelist, const char *blacklist = "")
{
    return QStringLiteral(R"({"whitelist":[%1],"blacklist":[%2]})")
        .arg(QString::fromUtf8(whitelist), QString::fromUtf8(blacklist))
        .replace(QStringLiteral("$T"), QString::fromUtf8(kTime));
}

TEST_F(EmployeePermissionControllerTest, AddEditDeleteStoreTheWholeConfigurationAndHandTheRecordToTheFrame)
{
    EmployeePermissionController controller(createEmployee());
    wait(controller.refreshData());
    int updates = 0;
    // The record handed over must carry the time of its own store. The comparison uses the clock's
    // present value, so it still holds after the clock is advanced further down.
    controller.setOnEmployeeInfoUpdate([&updates, this](const agent::AiEmployeeEntity &e) {
        ++updates;
        EXPECT_EQ(e.updateTime, clock.nowMs());
    });

    using T = GlobalPermissionType;
    // The blanks around the typed path are trimmed, as the stored pattern shows. The arg key
    // "path" isn't passed in: newRule takes it from the type.
    const auto exact = EmployeePermissionController::newRule(T::fileRead, PermissionRuleMode::exact, "  /w/a.txt ");
    EXPECT_EQ(wait(controller.addWhitelistRule(exact)), std::nullopt);
    EXPECT_EQ(storedConfig(),
              golden(R"({"tool":"file_read","arg":"path","pattern":"/w/a.txt","mode":"exact","createTime":"$T"})"));

    // Types without argument key, and mode all whatever was typed.
    wait(controller.addBlacklistRule(
        EmployeePermissionController::newRule(T::noteRead, PermissionRuleMode::regex, "x")));
    // Mode all discards the typed pattern and also omits the arg key, although file_write has one,
    // as the later edit to regex shows.
    const auto all = EmployeePermissionController::newRule(T::fileWrite, PermissionRuleMode::all, "typed");
    wait(controller.addWhitelistRule(all));
    EXPECT_EQ(storedConfig(),
              golden(R"({"tool":"file_read","arg":"path","pattern":"/w/a.txt","mode":"exact","createTime":"$T"},)"
                     R"({"tool":"file_write","pattern":"","mode":"all","createTime":"$T"})",
                     R"({"tool":"note_read","pattern":"x","mode":"regex","createTime":"$T"})"));

    // Editing the all-mode rule to regex gives it the type's argument key, keeps
    // its time and moves it to the end (two stores: without it, then with it).
    clock.advanceMs(60000);
    // Created one minute later, so this rule is stamped 06:08:08.009 while the older ones keep
    // 06:07:08.009. That tells a kept time from a new one in the text below.
    wait(controller.addWhitelistRule(
        EmployeePermissionController::newRule(T::gitOperations, PermissionRuleMode::exact, "status")));
    const auto edited = EmployeePermissionController::editedRule(all, PermissionRuleMode::regex, " /w/.* ");
    // An edit is a removal followed by an addition. The old rule has to be named for the removal,
    // and the new one lands behind git_operations, which was added in the meantime.
    wait(controller.removeWhitelistRule(all));
    wait(controller.addWhitelistRule(edited));
    EXPECT_EQ(
        storedConfig(),
        golden(
            R"({"tool":"file_read","arg":"path","pattern":"/w/a.txt","mode":"exact","createTime":"$T"},)"
            R"({"tool":"git_operations","arg":"action","pattern":"status","mode":"exact","createTime":"2024-03-05T06:08:08.009"},)"
            R"({"tool":"file_write","arg":"path","pattern":"/w/.*","mode":"regex","createTime":"$T"})",
            R"({"tool":"note_read","pattern":"x","mode":"regex","createTime":"$T"})"));
    EXPECT_EQ(controller.getWhitelistRules(T::fileWrite).size(), 1);

    // Of two rules with the same content only the chosen one goes.
    const auto twin = EmployeePermissionRule(exact.tool(), exact.arg(), exact.pattern(), exact.mode(),
                                             exact.createTime());
    wait(controller.addWhitelistRule(twin));
    wait(controller.removeWhitelistRule(exact));
    ASSERT_EQ(controller.getWhitelistRules(T::fileRead).size(), 1);
    EXPECT_TRUE(controller.getWhitelistRules(T::fileRead)[0] == twin);
    // One update for each store: the first three additions, git_operations, the two halves of the
    // edit, then adding the twin and removing exact.
    EXPECT_EQ(updates, 8);
    EXPECT_EQ(controller.employee->permissionConfig, stored().permissionConfig);

    // The agent reads what was stored.
    const auto agentConfig = agent::PermissionConfig::fromJsonString(storedConfig());
    // Left in the whitelist are git_operations, the edited file_write and the twin; the twin is
    // what allows /w/a.txt below.
    EXPECT_EQ(agentConfig.whitelist.size(), 3);
    EXPECT_EQ(agentConfig.blacklist.size(), 1);
    EXPECT_EQ(agentConfig.evaluate("file_read", base::Json{{"path", "/w/a.txt"}}), agent::PermissionVerdict::allow);
}

TEST_F(EmployeePermissionControllerTest, AllowAllAndClearAllToastOnlyAfterTheStore)
{
    createEmployee(
        golden(R"({"tool":"file_read","pattern":"a","mode":"exact"})", R"({"tool":"task_read","mode":"all"})"));
    // The controller starts with nothing but the id, so the two rules found after refreshData can
    // only have come from the stored record.
    agent::AiEmployeeEntity shell;
    shell.uuid = QStringLiteral("emp-1");
    EmployeePermissionController controller(shell);
    wait(controller.refreshData());
    ASSERT_EQ(controller.whitelist.size(), 1);
    ASSERT_EQ(controller.blacklist.size(), 1);

    // Allowing all replaces both lists: the old file_read rule and the blacklisted task_read are
    // gone from the text expected below.
    wait(controller.allowAll());
    EXPECT_EQ(Toast::lastMessage(), EmployeePermissionController::kAllowedAllToast);
    // One rule for each type, in table order and without arg even where the type has a key,
    // because the mode is all.
    QStringList rules;
    for (const GlobalPermissionTypeInfo &info : globalPermissionTypes())
        rules << QStringLiteral(R"({"tool":"%1","pattern":"","mode":"all","createTime":"%2"})")
                     .arg(info.permissionType, QString::fromUtf8(kTime));
    EXPECT_EQ(storedConfig(), golden(rules.join(u',').toUtf8().constData()));
    for (const GlobalPermissionTypeInfo &info : globalPermissionTypes())
        EXPECT_EQ(controller.getWhitelistRules(info.type).size(), 1);

    wait(controller.clearAll());
    EXPECT_EQ(Toast::lastMessage(), EmployeePermissionController::kClearedToast);
    // Clearing stores a configuration with two empty lists; it doesn't remove the text from the
    // record.
    EXPECT_EQ(storedConfig(), QStringLiteral(R"({"whitelist":[],"blacklist":[]})"));
}

TEST(EmployeePermissionFailureTest, AFailedStoreIsToastedWithItsErrorAndTheListsKeepTheChange)
{
    // Fails its stores without further setup, with the message 磁盘已满 expected below.
    test::ScriptedDevice failing;
    AIDeviceClient::setFactory([&failing](const QString &) { return &failing; });
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-9");
    EmployeePermissionController controller(employee);
    int updates = 0;
    controller.setOnEmployeeInfoUpdate([&updates](const agent::AiEmployeeEntity &) { ++updates; });
    for (const bool allow : {true, false}) {
        // Both rounds expect the same message, so the last one is wiped first. Otherwise the
        // second round would pass on the toast of the first.
        Toast::show(nullptr, QString());
        wait(allow ? controller.allowAll() : controller.clearAll());
        EXPECT_EQ(Toast::lastMessage(), QStringLiteral("同步权限配置到远程agent失败: 磁盘已满"));
        // The lists change even though the store fails: 14 rules after allowing all, none after
        // clearing.
        EXPECT_EQ(controller.whitelist.size(), allow ? 14 : 0);
    }
    const auto rule = EmployeePermissionController::newRule(GlobalPermissionType::taskRead, PermissionRuleMode::all,
                                                            "");
    // A single addition returns the bare error text, without the prefix used in the toast; success
    // would return nullopt.
    EXPECT_EQ(wait(controller.addBlacklistRule(rule)), QStringLiteral("磁盘已满"));
    EXPECT_EQ(controller.blacklist.size(), 1);
    // A failed store neither calls the callback nor touches the record, so from here the lists are
    // ahead of the record's configuration.
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(controller.employee->permissionConfig);
    // The factory refers to the local device, so it is reset before that device goes out of scope.
    AIDeviceClient::setFactory({});
}

TEST_F(EmployeePermissionControllerTest, BrokenEntriesStayStoredThroughEveryEdit)
{
    const QString text = QString::fromUtf8(
        R"({"whitelist":[{"pattern":"no tool"},{"tool":"file_read","pattern":"/a","mode":"exact"}],)"
        R"("blacklist":[{"tool":"web_fetch","pattern":"x","mode":"exact","createTime":12}]})");
    EmployeePermissionController controller(createEmployee(text));
    // Fills the lists from the record the controller already holds, so there is nothing to wait
    // for.
    controller.loadPermissions();
    EXPECT_EQ(controller.whitelist.size(), 1);
    EXPECT_EQ(controller.blacklist.size(), 0);
    // One entry has no tool; the other has a number as its createTime, which makes it unreadable
    // although its remaining keys are fine.
    EXPECT_EQ(controller.unreadableRuleCount(), 2);
    wait(controller.addBlacklistRule(
        EmployeePermissionController::newRule(GlobalPermissionType::noteWrite, PermissionRuleMode::all, "")));
    // Unreadable entries follow the readable rules, so {"pattern":"no tool"}, first in the
    // original text, is now second. Their content is unchanged, down to the number 12.
    EXPECT_EQ(storedConfig(), golden(R"({"tool":"file_read","pattern":"/a","mode":"exact"},{"pattern":"no tool"})",
                                     R"({"tool":"note_write","pattern":"","mode":"all","createTime":"$T"},)"
                                     R"({"tool":"web_fetch","pattern":"x","mode":"exact","createTime":12})"));
    // Clearing empties the readable rules but not the unreadable entries, so the result isn't the
    // pair of empty lists seen for a configuration without such entries.
    wait(controller.clearAll());
    EXPECT_EQ(storedConfig(), golden(R"({"pattern":"no tool"})",
                                     R"({"tool":"web_fetch","pattern":"x","mode":"exact","createTime":12})"));
}

TEST_F(EmployeePermissionControllerTest, OpenTypesSurviveRefreshAndReplace)
{
    EmployeePermissionController controller(createEmployee(golden(R"({"tool":"web_fetch","pattern":"u"})")));
    controller.togglePermissionExpanded("file_read");
    // Toggled twice, so it ends closed, while file_read, toggled once, stays open.
    controller.togglePermissionExpanded("note_read");
    controller.togglePermissionExpanded("note_read");
    wait(controller.refreshData());
    EXPECT_TRUE(controller.isPermissionExpanded("file_read"));
    EXPECT_FALSE(controller.isPermissionExpanded("note_read"));
    // A rule of a type outside the table is kept and written back with the next store.
    ASSERT_EQ(controller.whitelist.size(), 1);
    // Starts with an empty record, so the id, the open types and the web_fetch rule seen below
    // must all come over from the old controller in onReplace.
    EmployeePermissionController next(agent::AiEmployeeEntity{});
    next.onReplace(nullptr, &controller);
    EXPECT_EQ(next.employeeId, QStringLiteral("emp-1"));
    EXPECT_TRUE(next.isPermissionExpanded("file_read"));
    wait(next.addWhitelistRule(
        EmployeePermissionController::newRule(GlobalPermissionType::taskRead, PermissionRuleMode::all, "")));
    // The web_fetch rule gains the mode regex it was read with, but no createTime, since it had
    // none.
    EXPECT_EQ(storedConfig(), golden(R"({"tool":"web_fetch","pattern":"u","mode":"regex"},)"
                                     R"({"tool":"task_read","pattern":"","mode":"all","createTime":"$T"})"));
}

// The page read its record again while a rule's sheet was open, so the rule the
// sheet holds is no longer in the lists itself: the one written the same goes,
// once, and an edit replaces it rather than adding a second.
TEST_F(EmployeePermissionControllerTest, ARuleShownBeforeAReloadIsStillTheOneRemovedOrReplaced)
{
    EmployeePermissionController controller(createEmployee());
    wait(controller.refreshData());
    using T = GlobalPermissionType;
    // The clock stands still in this test, so two rules for the same path are alike down to their
    // creation time.
    const auto rule = [](const char *path) {
        return EmployeePermissionController::newRule(T::fileRead, PermissionRuleMode::exact, path);
    };
    for (const char *path : {"/w/a.txt", "/w/a.txt", "/w/b.txt"})
        EXPECT_EQ(wait(controller.addWhitelistRule(rule(path))), std::nullopt);
    // %1 is filled by rows below, while $T stays in place until golden replaces it.
    const auto row = R"({"tool":"file_read","arg":"path","pattern":"/w/%1.txt","mode":"exact","createTime":"$T"})";
    const auto rows = [&row](std::initializer_list<const char *> names) {
        QStringList out;
        for (const char *name : names)
            out << QString::fromUtf8(row).arg(QString::fromUtf8(name));
        return golden(out.join(u',').toUtf8().constData());
    };

    // Copied out of the list, because the reload that follows replaces the list's rules.
    const EmployeePermissionRule twin = controller.whitelist[1];
    wait(controller.refreshData());
    // Two stored rules match this text. Exactly one may go: removing both would leave just b,
    // removing none would leave a, a, b.
    EXPECT_EQ(wait(controller.removeWhitelistRule(twin)), std::nullopt);
    EXPECT_EQ(storedConfig(), rows({"a", "b"}));

    // The list is now a, b, so index 1 is the rule for b.
    const EmployeePermissionRule shown = controller.whitelist[1];
    wait(controller.refreshData());
    wait(controller.removeWhitelistRule(shown));
    // Had the removal found nothing after the reload, this addition would leave a, b, c instead of
    // a, c.
    wait(controller.addWhitelistRule(
        EmployeePermissionController::editedRule(shown, PermissionRuleMode::exact, "/w/c.txt")));
    EXPECT_EQ(storedConfig(), rows({"a", "c"}));
}

} // namespace
