/*
 * Checks how an employee's permission rules are changed, stored as JSON and shown, from the
 * controller alone up to the complete path a user takes through the pages. Rule changes go through
 * the permission controller owned by the employee info controller; the result must agree in the
 * stored record, in the info controller's copy and in the rows of the view. The stored text is
 * also parsed with the agent's own reader, because app and agent have separate types for the same
 * format. Saving and loading are asynchronous, so the tests wait for a state before they compare
 * it.
 */
#include "app/tests/view/mobile/ai/employee/mobile_employee_fixture.h"

#include "app/service/ai/employee_permission_config.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/permission_mode_chip.h"
#include "app/view/mobile/ai/chat/mobile_ai_chat_page.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_employee_config_view.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_inline_edit_field.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_detail_page.h"
#include "app/view/mobile/ai/employee/detail/permission/mobile_employee_permission_controller.h"
#include "app/view/mobile/ai/employee/detail/permission/mobile_employee_permission_view.h"
#include "app/view/mobile/ai/employee/detail/permission/mobile_permission_rule_sheet.h"
#include "app/view/mobile/ai/employee/mobile_employee_create_page.h"
#include "app/view/mobile/ai/employee/mobile_employee_list_page.h"
#include "app/view/mobile/ai/employee/mobile_employee_texts.h"
#include "app/view/mobile/ai/employee/mobile_employee_tile.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "base/clock.h"
#include "base/testing/wait.h"

#include "agent/src/agent/tool/permission_config.h"
#include "agent/src/service/employee_manager.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {

namespace texts = mobile_employee_texts;

namespace {

using Kind = GlobalPermissionType;

// The tests that store their employee directly use the one fixed id on device a. Storing again
// under that id replaces the configuration, which lets the table test run its cases one after
// another.
class MobileEmployeePermissionTest : public MobileEmployeeTest
{
protected:
    agent::AiEmployeeEntity put(std::optional<QString> permissionConfig)
    {
        agent::AiEmployeeEntity e = storeEmployee(a, kId, QStringLiteral("测试助手"));
        e.permissionConfig = std::move(permissionConfig);
        base::test::wait(agent::EmployeeManagerImpl::getInstance(a).saveEmployee(e));
        return e;
    }
    // The employee must exist, as the lookup is dereferenced unchecked. A record without a
    // configuration reads as an empty string.
    QString storedConfig() { return stored(a, kId)->permissionConfig.value_or(QString()); }
    // The agent reads the same rules the tab holds.
    static void expectAgentReadsTheSame(const QString &text, const mobile::EmployeePermissionController &c)
    {
        // Parses the text with the agent's reader and compares rule by rule in stored order. The
        // sizes are asserted first, so the index loop cannot run past the shorter list; that
        // assertion leaves only the lambda, and the other list is still compared.
        const agent::PermissionConfig read = agent::PermissionConfig::fromJsonString(text);
        const auto same = [](const QList<EmployeePermissionRule> &mine, const QList<agent::PermissionRule> &theirs) {
            ASSERT_EQ(mine.size(), theirs.size());
            for (int i = 0; i < mine.size(); ++i) {
                EXPECT_EQ(theirs[i].tool, mine[i].tool());
                EXPECT_EQ(theirs[i].arg, mine[i].arg());
                EXPECT_EQ(theirs[i].pattern, mine[i].pattern());
                // The two sides use different enum types, so the modes are compared by name. The
                // names are what the JSON holds.
                EXPECT_EQ(agent::PermissionMatchModes::name(theirs[i].mode), PermissionRuleModes::name(mine[i].mode()));
                EXPECT_EQ(theirs[i].createTime, mine[i].createTime());
            }
        };
        same(c.whitelist(), read.whitelist);
        same(c.blacklist(), read.blacklist);
    }

    const QString kId = QStringLiteral("e-1");
};

TEST_F(MobileEmployeePermissionTest, StoredFormRoundTrip)
{
    using Change = std::function<QCoro::Task<void>(mobile::EmployeePermissionController &)>;
    // One row of the table: the text stored before, one change made through the controller, and
    // the exact text expected afterwards. Whole strings are compared, so key order and omitted
    // keys are part of the contract.
    struct Case
    {
        const char *name;
        const char *stored;
        Change change;
        // "@NOW@" stands for the creation time of the rule the change made.
        const char *expected;
    };
    const auto now = [] { return base::DateTime::now(base::Clock::current()); };
    const Case cases
        [] =
            {
                {"a missing blacklist and a missing mode", R"({"whitelist":[{"tool":"file_read","pattern":"/a"}]})",
                 [&](mobile::EmployeePermissionController &c) {
        // The change touches only the blacklist, yet the saved text also completes the old
        // whitelist rule with "mode":"regex", the meaning of a missing mode. A missing arg or
        // createTime stays missing.
        return c.addBlacklistRule(
            {"git_operations", QStringLiteral("action"), "push", PermissionRuleMode::exact, now()});
                 },
                 R"({"whitelist":[{"tool":"file_read","pattern":"/a","mode":"regex"}],"blacklist":[{"tool":"git_operations","arg":"action","pattern":"push","mode":"exact","createTime":"@NOW@"}]})"},
                {"an unknown tool is kept",
                 R"({"whitelist":[{"tool":"web_fetch","pattern":"x","mode":"exact"}],"blacklist":[]})",
                 [&](mobile::EmployeePermissionController &c) {
        // A rule with mode all needs no pattern, but the empty pattern is still written out. The
        // web_fetch rule ahead of it keeps its place and values.
        return c.addWhitelistRule({"command_execute", std::nullopt, "", PermissionRuleMode::all, now()});
                 },
                 R"({"whitelist":[{"tool":"web_fetch","pattern":"x","mode":"exact"},{"tool":"command_execute","pattern":"","mode":"all","createTime":"@NOW@"}],"blacklist":[]})"},
   {"an edit moves the rule to the end and keeps its time",
        R"({"whitelist":[{"tool":"file_read","arg":"path","pattern":"/1","mode":"exact","createTime":"2024-01-01T00:00:00.000"},{"tool":"file_read","arg":"path","pattern":"/2","mode":"exact"}],"blacklist":[]})",
        [](mobile::EmployeePermissionController &c) {
        // The rule is copied before the call, because replaceRule() changes the list it came from.
        // The rule for /1 returns as /1.* behind /2, and passing on its createTime keeps the 2024
        // time.
        const EmployeePermissionRule first = c.whitelist().first();
        return c.replaceRule(first, {first.tool(), first.arg(), "/1.*", PermissionRuleMode::regex, first.createTime()},
                             true);
    },
        R"({"whitelist":[{"tool":"file_read","arg":"path","pattern":"/2","mode":"exact"},{"tool":"file_read","arg":"path","pattern":"/1.*","mode":"regex","createTime":"2024-01-01T00:00:00.000"}],"blacklist":[]})"},
        {"twins: removing one keeps the other",
         R"({"whitelist":[{"tool":"note_read","pattern":"n","mode":"exact"},{"tool":"note_read","pattern":"n","mode":"exact"}],"blacklist":[]})",
         [](mobile::EmployeePermissionController &c) { return c.removeWhitelistRule(c.whitelist().first()); },
         R"({"whitelist":[{"tool":"note_read","pattern":"n","mode":"exact"}],"blacklist":[]})"},
        {"neither key", R"({"other":1})",
         [&](mobile::EmployeePermissionController &c) {
        // With neither list present both start empty, and both are written. The foreign key
        // "other" is not carried over into the saved text.
        return c.addWhitelistRule({"note_read", std::nullopt, "日记", PermissionRuleMode::exact, now()});
         },
         R"({"whitelist":[{"tool":"note_read","pattern":"日记","mode":"exact","createTime":"@NOW@"}],"blacklist":[]})"},
        };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(QString::fromUtf8(c.stored));
        // A new controller loads each case from the store, so no rules are left over from the case
        // before.
        MobileEmployeeInfoController info(kId, false);
        base::test::wait(info.loadEmployeeData(kId));
        mobile::EmployeePermissionController &tab = *info.permissionController();
        base::test::wait(c.change(tab));
        QString expected = QString::fromUtf8(c.expected);
        // Puts the actual time of the new rule in place of the marker. The rule from 2024 is
        // passed over, as its time already stands in the expected text; otherwise its time could
        // take the marker's place.
        for (const EmployeePermissionRule &rule : tab.whitelist() + tab.blacklist())
            if (rule.createTime() && rule.createTime()->toIso8601().startsWith(QLatin1String("20")))
                if (!expected.contains(rule.createTime()->toIso8601()))
                    expected.replace(QStringLiteral("@NOW@"), rule.createTime()->toIso8601());
        EXPECT_EQ(storedConfig(), expected);
        // The record held in memory has to match the stored one, or a later save or reload from it
        // would bring back the old rules.
        EXPECT_EQ(info.employee()->permissionConfig, expected);
        expectAgentReadsTheSame(storedConfig(), tab);
    }
}

TEST_F(MobileEmployeePermissionTest, MissingModeShowsAsRegexAndEmptyItemsAreMuted)
{
    put(QStringLiteral(
        R"({"whitelist":[{"tool":"file_read","pattern":"/w/.*"}],"blacklist":[{"tool":"file_read","pattern":"/etc","mode":"exact"}]})"));
    go(texts::detailRoute + kId);
    auto *detail = pageAs<MobileEmployeeDetailPage>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitFor([&] { return detail->isShowingContent(); }));
    // The rules load after the skills and MCP tabs have loaded theirs.
    ASSERT_TRUE(waitFor([&] {
        const mobile::EmployeePermissionController *rules = detail->controller()->permissionController();
        return rules && !rules->whitelist().isEmpty();
    }));
    tap(detail->tabButton(MobileEmployeeInfoController::permissionTab));
    auto *view = qobject_cast<mobile::EmployeePermissionView *>(
        detail->tabView(MobileEmployeeInfoController::permissionTab));
    ASSERT_TRUE(view);
    // The stored rules concern a single tool, yet 14 cards are listed: items without rules have a
    // card as well.
    EXPECT_EQ(view->cardCount(), 14);
    EXPECT_TRUE(view->ruleRows(Kind::fileRead, true).isEmpty()); // collapsed
    tap(view->itemHeader(Kind::fileRead));
    // A row is the mode's label followed by the pattern. The whitelist rule has no stored mode and
    // is shown as 正则 (regex), while the blacklist rule keeps its 精确 (exact).
    EXPECT_EQ(view->ruleRows(Kind::fileRead, true), QStringList{QStringLiteral("正则 /w/.*")});
    EXPECT_EQ(view->ruleRows(Kind::fileRead, false), QStringList{QStringLiteral("精确 /etc")});
    tap(view->itemHeader(Kind::fileRead));
    EXPECT_TRUE(view->ruleRows(Kind::fileRead, true).isEmpty());
}

TEST_F(MobileEmployeePermissionTest, ARuleBeingStoredSurvivesTheDetailPageReloadingTheOldRecord)
{
    put(QStringLiteral(R"({"whitelist":[],"blacklist":[]})"));
    MobileEmployeeInfoController info(kId, false);
    base::test::wait(info.loadEmployeeData(kId));
    mobile::EmployeePermissionController &tab = *info.permissionController();
    // A QCoro task starts running when it is called, so the change is already under way while the
    // task is held here. It is awaited only after the reload below, which puts that reload in the
    // middle of the save.
    QCoro::Task<void> adding = tab.addWhitelistRule({"command_execute", QStringLiteral("command"), "ls",
                                                     PermissionRuleMode::exact,
                                                     base::DateTime::now(base::Clock::current())});
    // The page's own load finishing now hands the tab the record read before the change.
    tab.loadPermissions();
    base::test::wait(std::move(adding));
    ASSERT_EQ(tab.whitelist().size(), 1);
    EXPECT_EQ(tab.whitelist()[0].pattern(), QStringLiteral("ls"));
    // The info controller's record now holds the rule too. That is why the second reload below,
    // which reads this record, still finds one rule.
    EXPECT_TRUE(info.employee()->permissionConfig.value_or(QString()).contains(QStringLiteral("\"ls\"")));
    tab.loadPermissions();
    EXPECT_EQ(tab.whitelist().size(), 1);
}

// A person creates an employee, finds it in the list 开始对话 opens, and
// chats with it: the chat opens ready for typing.
TEST_F(MobileEmployeePermissionTest, ACreatedEmployeeIsListedAndOpensAChatReadyForTyping)
{
    go(texts::listRoute);
    tap(pageAs<MobileEmployeeListPage>()->createButton());
    auto *create = pageAs<MobileEmployeeCreatePage>();
    ASSERT_TRUE(create);
    ASSERT_TRUE(waitFor([&] { return !create->isLoading(); }));
    typeInto(create->nameField(), QStringLiteral("新来的助手"));
    tap(create->createButton());
    MobileEmployeeListPage *list = nullptr;
    MobileEmployeeTile *tile = nullptr;
    // The card is found by the stored name, not by position. List and tile are looked up afresh in
    // each poll, so no pointer from an earlier state of the list is kept.
    ASSERT_TRUE(waitFor([&] {
        list = pageAs<MobileEmployeeListPage>();
        tile = nullptr;
        for (MobileEmployeeTile *t : list ? list->tiles() : QList<MobileEmployeeTile *>())
            if (const auto e = stored(a, t->employeeId()); e && e->name == QStringLiteral("新来的助手"))
                tile = t;
        return tile != nullptr;
    }));
    // The id is copied before the tap, because the list page and its tiles may not outlive the
    // navigation.
    const QString id = tile->employeeId();
    tap(tile->card());
    auto *detail = pageAs<MobileEmployeeDetailPage>();
    ASSERT_TRUE(detail);
    // Visible content alone is not enough: the send button must be enabled as well, or the tap
    // would do nothing.
    ASSERT_TRUE(waitFor([&] { return detail->isShowingContent() && detail->sendButton()->isEnabled(); }));
    tap(detail->sendButton());
    ASSERT_TRUE(waitFor([&] { return currentKey() == texts::chatRoute + id; }));
    auto *chat = pageAs<mobile::MobileAiChatPage>();
    ASSERT_TRUE(chat);
    // Asks the chat's window for its focus widget. Unlike QApplication::focusWidget(), this also
    // works when the test window is not the active one.
    ASSERT_TRUE(waitFor([&] { return chat->input() && chat->window()->focusWidget() == chat->input(); }));
}

TEST_F(MobileEmployeePermissionTest, ACreatedEmployeeGetsItsPromptAndARuleAsAUserTypesThem)
{
    go(texts::listRoute);
    auto *list = pageAs<MobileEmployeeListPage>();
    ASSERT_TRUE(list);
    tap(list->createButton());
    auto *create = pageAs<MobileEmployeeCreatePage>();
    ASSERT_TRUE(create);
    ASSERT_TRUE(waitFor([&] { return !create->isLoading(); }));
    typeInto(create->nameField(), QStringLiteral("运维助手"));
    tap(create->createButton());
    // Two rows stand for one card, so tiles()[0] below is the new employee.
    ASSERT_TRUE(
        waitFor([&] { return pageAs<MobileEmployeeListPage>() && pageAs<MobileEmployeeListPage>()->rowCount() == 2; }));
    tap(pageAs<MobileEmployeeListPage>()->tiles()[0]->card());
    auto *detail = pageAs<MobileEmployeeDetailPage>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitFor([&] { return detail->isShowingContent(); }));
    const QString id = detail->controller()->employeeId();

    // The prompt, typed into its field.
    auto *config = qobject_cast<mobile::EmployeeConfigView *>(detail->tabView(MobileEmployeeInfoController::configTab));
    mobile::InlineEditField *prompt = config->promptField();
    // The click switches the prompt to editing; the events are then processed before text goes to
    // its editor.
    QTest::mouseClick(prompt, Qt::LeftButton, {}, prompt->rect().center());
    settle();
    typeInto(prompt->editor(), QStringLiteral("只在 /srv 下工作"));
    tap(prompt->saveButton());
    ASSERT_TRUE(waitFor([&] { return stored(a, id)->systemPrompt == QStringLiteral("只在 /srv 下工作"); }));
    ASSERT_TRUE(waitFor([&] { return toasts().contains(QStringLiteral("已保存")); }));

    // A rule, through the add sheet.
    tap(detail->tabButton(MobileEmployeeInfoController::permissionTab));
    auto *view = qobject_cast<mobile::EmployeePermissionView *>(
        detail->tabView(MobileEmployeeInfoController::permissionTab));
    tap(view->itemHeader(Kind::commandExecute));
    tap(view->addButton(Kind::commandExecute, true));
    ASSERT_TRUE(waitFor([&] { return sheets().size() == 1; }));
    auto *sheet = sheets()[0]->findChild<mobile::PermissionRuleSheet *>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->mode(), PermissionRuleMode::regex);
    EXPECT_EQ(sheet->patternLabel(), QStringLiteral("匹配模式（正则表达式）"));
    for (bool dark : {false, true}) {
        useTheme(dark);
        // The sheet stays open while the theme changes, so both pictures show the same live sheet
        // following the theme.
        png(QStringLiteral("mobile_employee_rule_sheet"), dark);
    }
    useTheme(false);
    // Blank: refused, the sheet stays.
    typeInto(sheet->patternField(), QStringLiteral("   "));
    tap(sheet->submitButton());
    EXPECT_TRUE(toasts().contains(QStringLiteral("请输入匹配模式")));
    // The blank pattern was refused, so the sheet must still be there for the next attempt.
    ASSERT_EQ(sheets().size(), 1);
    sheet->patternField()->clear();
    typeInto(sheet->patternField(), QStringLiteral("  git status "));
    // The chips stand in the order exact, regex, all. The third hides the pattern field, and going
    // back to the first must bring the typed text back unchanged, spaces included.
    tap(sheet->chips()[2]);
    EXPECT_FALSE(sheet->showsPattern());
    tap(sheet->chips()[0]);
    EXPECT_EQ(sheet->patternField()->text(), QStringLiteral("  git status "));
    tap(sheet->submitButton());
    // The sheet is gone as soon as it is submitted, whereas the rule reaches the store later and
    // has to be awaited.
    EXPECT_TRUE(sheets().isEmpty());
    ASSERT_TRUE(waitFor(
        [&] { return stored(a, id)->permissionConfig.value_or(QString()).contains(QStringLiteral("git status")); }));
    const QString text = *stored(a, id)->permissionConfig;
    // Only the start and the end are compared, as the creation time between them differs from run
    // to run. The pattern is stored trimmed, and "command" was filled in as the argument without
    // the user naming it.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        R"({"whitelist":[{"tool":"command_execute","arg":"command","pattern":"git status","mode":"exact","createTime":")")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(R"("}],"blacklist":[]})"))) << text.toStdString();
    ASSERT_TRUE(waitFor(
        [&] { return view->ruleRows(Kind::commandExecute, true) == QStringList{QStringLiteral("精确 git status")}; }));
    // Prompt and rules share one employee record, so saving the rules must not write back an older
    // prompt.
    EXPECT_EQ(stored(a, id)->systemPrompt, QStringLiteral("只在 /srv 下工作"));
    for (bool dark : {false, true}) {
        useTheme(dark);
        detail->update();
        png(QStringLiteral("mobile_employee_permission_tab"), dark);
    }
    useTheme(false);

    // Editing: the sheet opens on the rule's mode and pattern; the saved rule keeps its time.
    const QString created =
        EmployeePermissionConfig::read(stored(a, id)->permissionConfig).whitelist.first().createTime()->toIso8601();
    tap(view->ruleButton(Kind::commandExecute, true, 0, QStringLiteral("编辑")));
    ASSERT_TRUE(waitFor([&] { return sheets().size() == 1; }));
    sheet = sheets()[0]->findChild<mobile::PermissionRuleSheet *>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->mode(), PermissionRuleMode::exact);
    EXPECT_EQ(sheet->patternField()->text(), QStringLiteral("git status"));
    tap(sheet->chips()[1]);
    sheet->patternField()->clear();
    typeInto(sheet->patternField(), QStringLiteral("git (status|log)"));
    tap(sheet->submitButton());
    // The view and the store are awaited separately, since a row on screen does not prove that the
    // rule has been saved.
    ASSERT_TRUE(waitFor([&] {
        return view->ruleRows(Kind::commandExecute, true) == QStringList{QStringLiteral("正则 git (status|log)")};
    }));
    ASSERT_TRUE(waitFor([&] { return stored(a, id)->permissionConfig->contains(QStringLiteral("git (status|log)")); }));
    const auto edited = EmployeePermissionConfig::read(stored(a, id)->permissionConfig).whitelist;
    // Still one rule with the original createTime: the edit replaced the old rule and did not add
    // a second one.
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0].mode(), PermissionRuleMode::regex);
    EXPECT_EQ(edited[0].arg(), QStringLiteral("command"));
    EXPECT_EQ(edited[0].createTime()->toIso8601(), created);

    // Deleting asks in a sheet first.
    tap(view->ruleButton(Kind::commandExecute, true, 0, QStringLiteral("删除")));
    ASSERT_TRUE(waitFor([&] { return sheets().size() == 1; }));
    png(QStringLiteral("mobile_employee_rule_delete"), false);
    // The confirming button has the same label as the one on the row, so the search is limited to
    // the sheet.
    tap(button(sheets()[0], QStringLiteral("删除")));
    // Removing the last rule leaves both lists in the text as empty arrays; the configuration is
    // not reset to an absent value.
    ASSERT_TRUE(waitFor(
        [&] { return *stored(a, id)->permissionConfig == QStringLiteral(R"({"whitelist":[],"blacklist":[]})"); }));
}

} // namespace

} // namespace tavrio::test
