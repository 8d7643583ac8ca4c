/*
 * Checks how an employee's permission rules travel between stored JSON text, the app's rule
 * objects and the agent's own reader. Rules go out through toJson and come back through fromJson,
 * first singly, then as a whole configuration through read and toJsonString. Entries that can't be
 * read have to be counted and kept, so the expected texts are compared whole, key order included.
 * The last test leaves JSON aside and pins the table of permission types with the two name lookups
 * that go with it.
 */
#include "app/service/ai/employee_permission_config.h"
#include "app/service/ai/global_permission_type.h"
#include "app/service/employee_chat/permission_rule_key.h"

#include "agent/src/agent/tool/permission_config.h"

#include "base/clock.h"

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// 2024-03-05T06:07:08.009 in UTC+8.
constexpr qint64 kMicros = 1709590028009000;

class PermissionConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { base::Clock::setCurrentForTesting(&clock); }
    // The override is a plain pointer to the clock member below, so it is cleared here, before the
    // fixture and its clock are destroyed.
    void TearDown() override { base::Clock::setCurrentForTesting(nullptr); }
    base::FixedClock clock{kMicros, QTimeZone(8 * 3600)};
};

TEST_F(PermissionConfigTest, RuleObjectsCarryModeAlwaysAndOptionalKeysOnlyWhenPresent)
{
    const auto time = base::DateTime::fromMicros(kMicros);
    struct Row
    {
        EmployeePermissionRule rule;
        const char *json;
    };
    // An absent arg or createTime drops its key, while pattern and mode are written even when the
    // pattern is empty. Whole milliseconds give three decimals, kMicros + 123 gives six (.009123).
    // The last row is the first row's instant in UTC: 06:07:08 less eight hours is 22:07:08 of the
    // day before, marked by Z.
    const Row rows[] = {
        {{"file_read", QStringLiteral("path"), "/workspace/a.txt", PermissionRuleMode::exact, time},
         R"({"tool":"file_read","arg":"path","pattern":"/workspace/a.txt","mode":"exact","createTime":"2024-03-05T06:07:08.009"})"},
        {{"note_read", std::nullopt, "笔记.*", PermissionRuleMode::regex, std::nullopt},
         R"({"tool":"note_read","pattern":"笔记.*","mode":"regex"})"},
        {{"task_write", std::nullopt, "", PermissionRuleMode::all, base::DateTime::fromMicros(kMicros + 123)},
         R"({"tool":"task_write","pattern":"","mode":"all","createTime":"2024-03-05T06:07:08.009123"})"},
        {{"bg_command", QStringLiteral("command"), "npm", PermissionRuleMode::exact,
          base::DateTime::fromMicros(kMicros, true)},
         R"({"tool":"bg_command","arg":"command","pattern":"npm","mode":"exact","createTime":"2024-03-04T22:07:08.009Z"})"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(base::jsonToString(row.rule.toJson()), QString::fromUtf8(row.json));
}

TEST_F(PermissionConfigTest, CreateTimeReadsBackWithMicrosecondsAndZone)
{
    const char *texts[] = {"2024-03-05T06:07:08.009", "2024-03-05T06:07:08.009123", "2024-03-04T22:07:08.009Z",
                           "2024-03-04T22:07:08.009123Z"};
    // The trailing Z alone decides isUtc. Both forms must come back as they were, or a rule's text
    // would change merely by being loaded and stored.
    for (const char *text : texts) {
        const auto rule = EmployeePermissionRule::fromJson(
            base::Json{{"tool", "file_read"}, {"pattern", "x"}, {"mode", "exact"}, {"createTime", text}});
        ASSERT_TRUE(rule.createTime()) << text;
        EXPECT_EQ(rule.createTime()->toIso8601(), QString::fromUtf8(text));
        EXPECT_EQ(rule.createTime()->isUtc(), QString::fromUtf8(text).endsWith(u'Z'));
    }
    // A space instead of T and absent seconds are accepted on reading, but the time is written in
    // the full form, with T and .000.
    const auto lenient = EmployeePermissionRule::fromJson(
        base::Json{{"tool", "t"}, {"createTime", "2024-03-05 06:07"}});
    EXPECT_EQ(lenient.createTime()->toIso8601(), QStringLiteral("2024-03-05T06:07:00.000"));
    // A string that is no date costs the rule its time, but the rule itself is still read. A
    // createTime that is a number is treated more strictly, as the last row of the next test
    // shows.
    const auto junk = EmployeePermissionRule::fromJson(base::Json{{"tool", "t"}, {"createTime", "yesterday"}});
    EXPECT_FALSE(junk.createTime());
}

TEST_F(PermissionConfigTest, ReadingTable)
{
    struct Row
    {
        const char *text;
        int white, black, unreadable;
        bool warned;
    };
    // Empty text, a null list and foreign keys count as an empty configuration without a warning;
    // text that isn't JSON, or whose root isn't an object, gives an error but no unreadable
    // entries. In the last row three entries fail: one without tool, the bare 5, and the one whose
    // createTime is a number.
    const Row rows[] = {
        {"", 0, 0, 0, false},
        {R"({"whitelist":null})", 0, 0, 0, false},
        {R"({"other":1})", 0, 0, 0, false},
        {"not json", 0, 0, 0, true},
        {"[1]", 0, 0, 0, true},
        {R"({"whitelist":[{"tool":"file_read","pattern":"a"}],"blacklist":[{"tool":"web_fetch"}]})", 1, 1, 0, false},
        // One broken entry leaves the readable ones in both lists.
        {R"({"whitelist":[{"pattern":"x"},{"tool":"file_read"}],"blacklist":[{"tool":"note_read"},5,{"tool":"t","createTime":3}]})",
         1, 1, 3, true},
    };
    for (const Row &row : rows) {
        const auto config = EmployeePermissionConfig::read(QString::fromUtf8(row.text));
        EXPECT_EQ(config.whitelist.size(), row.white) << row.text;
        EXPECT_EQ(config.blacklist.size(), row.black) << row.text;
        EXPECT_EQ(config.unreadableCount(), row.unreadable) << row.text;
        EXPECT_EQ(!config.errors.isEmpty(), row.warned) << row.text;
    }
    // An employee that never had a configuration reads like one with empty text.
    EXPECT_FALSE(EmployeePermissionConfig::read(std::nullopt).errors.size());
}

TEST_F(PermissionConfigTest, MissingOrUnknownModeReadsAsRegexAndBrokenEntriesAreWrittenBackUnchanged)
{
    const QString stored = QString::fromUtf8(
        R"({"whitelist":[{"tool":"file_read","pattern":"/a"},{"pattern":"no tool"},{"tool":"x","mode":"ALL"}],"blacklist":[7]})");
    // The entry without tool is left out of the list, so the rule "x" moves up to index 1. Its
    // mode "ALL" isn't taken for "all", because mode names are matched with their case, and it
    // falls back to regex.
    EmployeePermissionConfig config = EmployeePermissionConfig::read(stored);
    ASSERT_EQ(config.whitelist.size(), 2);
    EXPECT_EQ(config.whitelist[0].mode(), PermissionRuleMode::regex);
    EXPECT_FALSE(config.whitelist[0].arg());
    EXPECT_FALSE(config.whitelist[0].createTime());
    EXPECT_EQ(config.whitelist[1].mode(), PermissionRuleMode::regex);
    // Unreadable entries are kept apart from the rules and written after them, so this appended
    // rule comes out before the 7 that was there first.
    config.blacklist.append({"note_read", std::nullopt, "", PermissionRuleMode::all, std::nullopt});
    EXPECT_EQ(config.toJsonString(),
              QString::fromUtf8(R"({"whitelist":[{"tool":"file_read","pattern":"/a","mode":"regex"},)"
                                R"({"tool":"x","pattern":"","mode":"regex"},{"pattern":"no tool"}],)"
                                R"("blacklist":[{"tool":"note_read","pattern":"","mode":"all"},7]})"));
}

TEST_F(PermissionConfigTest, TheAgentReadsTheSameRulesFromTheWrittenText)
{
    EmployeePermissionConfig config;
    // The odd 5 microseconds would be lost if either side rounded to milliseconds.
    const auto time = base::DateTime::fromMicros(kMicros + 5);
    config.whitelist = {{"file_read", QStringLiteral("path"), "/w/.*\\.dart", PermissionRuleMode::regex, time},
                        {"command_execute", QStringLiteral("command"), "git status", PermissionRuleMode::exact, time},
                        {"note_read", std::nullopt, "", PermissionRuleMode::all, std::nullopt}};
    config.blacklist = {{"file_delete", QStringLiteral("path"), "/etc/passwd", PermissionRuleMode::exact, time}};
    const agent::PermissionConfig read = agent::PermissionConfig::fromJsonString(config.toJsonString());
    // A failed ASSERT_EQ leaves just this lambda, which keeps the loop from indexing past a
    // shorter list; the second call below still runs.
    const auto same = [](const QList<EmployeePermissionRule> &mine, const QList<agent::PermissionRule> &theirs) {
        ASSERT_EQ(mine.size(), theirs.size());
        for (int i = 0; i < mine.size(); ++i) {
            EXPECT_EQ(theirs[i].tool, mine[i].tool());
            EXPECT_EQ(theirs[i].arg, mine[i].arg());
            EXPECT_EQ(theirs[i].pattern, mine[i].pattern());
            // The two sides have separate mode enums, so they are compared by name.
            EXPECT_EQ(agent::PermissionMatchModes::name(theirs[i].mode), PermissionRuleModes::name(mine[i].mode()));
            EXPECT_EQ(theirs[i].createTime, mine[i].createTime());
        }
    };
    same(config.whitelist, read.whitelist);
    same(config.blacklist, read.blacklist);
    // Mode all allows the call even with no arguments, whereas the deny below depends on the value
    // under the rule's arg key, "path".
    EXPECT_EQ(read.evaluate("note_read", base::Json::object()), agent::PermissionVerdict::allow);
    EXPECT_EQ(read.evaluate("file_delete", base::Json{{"path", "/etc/passwd"}}), agent::PermissionVerdict::deny);
}

TEST(GlobalPermissionTypeTest, TableKeysArgKeysAndTheChatNormaliser)
{
    const auto &types = globalPermissionTypes();
    ASSERT_EQ(types.size(), 14);
    // The position in the table has to equal the enum value, so a reordered table or enum fails
    // here.
    for (int i = 0; i < types.size(); ++i)
        EXPECT_EQ(int(types[i].type), i);
    EXPECT_EQ(types[7].permissionType, QStringLiteral("git_operations"));
    EXPECT_EQ(types[7].label, QStringLiteral("Git操作"));
    EXPECT_EQ(permissionArgKeyFor("git_operations"), QStringLiteral("action"));
    EXPECT_EQ(permissionArgKeyFor("bg_command"), QStringLiteral("command"));
    EXPECT_EQ(permissionArgKeyFor("document_write"), std::nullopt);
    EXPECT_EQ(permissionArgKeyFor("web_fetch"), std::nullopt);
    // The chat uses other names for some types, and bg_command has an argument key above but no
    // chat type here.
    EXPECT_EQ(normalizePermissionType("document_read"), PermissionType::docRead);
    EXPECT_EQ(normalizePermissionType("command_execute"), PermissionType::bashCommand);
    EXPECT_EQ(normalizePermissionType("note_delete"), PermissionType::noteDelete);
    EXPECT_EQ(normalizePermissionType("bg_command"), std::nullopt);
}

} // namespace
