/*
 * Checks how a permission request is shown and how an answer to it travels back. A message goes
 * into a menu model that lists the choices, a request card that shows them, a detail sheet and a
 * rule dialog; clicks on these end as calls recorded by a RecordingActions, which the tests
 * compare field by field. Decisions and popups arrive through the event loop, so the tests wait
 * for a condition before they read a result. A rule dialog must be gone before the next one is
 * opened, because dialogs are found by searching the application's windows. Console output is
 * silenced in both fixtures, and the picture tests save each scene in a light and a dark theme.
 */
#include "app/tests/widgets/ai/permission/chat_card_test_support.h"
#include "app/theme/app_theme.h"
#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/chat_message_bubble/bubble_styles.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"
#include "app/widgets/ai/permission/custom_permission_rule_dialog.h"
#include "app/widgets/ai/permission/permission_decision_menu.h"
#include "app/widgets/ai/permission/permission_detail_sheet.h"
#include "app/widgets/ai/permission/permission_menu_model.h"
#include "app/widgets/ai/permission/permission_request_card.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "base/console.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

using Json = base::Json;
using Entry = PermissionMenuEntry;

// Turns a menu into one flat list of strings, with section headers in brackets and whatever is
// neither item nor header as "--". A single comparison then checks order, kind and label together,
// and list positions still match entry positions.
QStringList itemLabels(const QList<Entry> &entries)
{
    QStringList labels;
    for (const Entry &e : entries) {
        if (e.kind == Entry::Kind::item)
            labels << e.label;
        else if (e.kind == Entry::Kind::sectionHeader)
            labels << QStringLiteral("[") + e.label + QStringLiteral("]");
        else
            labels << QStringLiteral("--");
    }
    return labels;
}

// A label that is missing reads "<absent>", so it cannot be mistaken for an empty one.
QString labelText(QWidget *root, const char *name)
{
    auto *label = root->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<absent>");
}

// A light theme holds for each test of this fixture, which is why the pictures saved from its
// tests pass false as the dark flag.
class PermissionCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
    }
    void TearDown() override { base::setConsoleSinkForTesting({}); }
    ScopedKitTheme theme{false};
};

TEST_F(PermissionCardTest, MenuItemsFollowTheFamilyInEitherSpelling)
{
    // One row per permission type: labels[i] and decisions[i] describe the same menu entry.
    struct Row
    {
        const char *type;
        Json args;
        QStringList labels;
        QList<PermissionDecision> decisions;
        // Compared for the git_operations rows alone; in the other rows the value is just a
        // filler.
        QString rememberSubtitle;
    };
    using D = PermissionDecision;
    // The snake_case and camelCase spellings are separate inputs, and the two do not always lead
    // to the same menu. An empty type still gets a usable menu, while command_execute without a
    // command falls back to a single plain "允许一次".
    const Row rows[] = {
        {"git_operations",
         Json{{"action", "status"}},
         {"允许一次", "记住此操作", "全部允许"},
         {D::allowOnce, D::allowAndRememberExact, D::allowAll},
         QStringLiteral("git status")},
        {"git_operations",
         Json::object(),
         {"允许一次", "记住此操作", "全部允许"},
         {D::allowOnce, D::allowAndRememberExact, D::allowAll},
         QString()},
        {"noteWrite",
         Json::object(),
         {"允许一次", "记住此笔记", "本次会话全部允许"},
         {D::allowOnce, D::allowAndRememberExact, D::allowAll},
         QString()},
        {"taskRead",
         Json::object(),
         {"允许一次", "记住此任务", "本次会话全部允许"},
         {D::allowOnce, D::allowAndRememberExact, D::allowAll},
         QString()},
        {"file_delete",
         Json{{"path", "/w/a.txt"}},
         {"允许一次", "记住此路径", "记住此文件夹"},
         {D::allowOnce, D::allowAndRememberExact, D::allowAndRememberPattern},
         QString()},
        {"file_read",
         Json{{"path", "/w/a.txt"}},
         {"允许一次", "记住此路径", "记住此文件夹"},
         {D::allowOnce, D::allowAndRememberExact, D::allowAndRememberPattern},
         QString()},
        // The direct chat path's camelCase names fall to the plain menu.
        {"fileRead",
         Json{{"path", "/w/a.txt"}},
         {"允许一次", "本次会话全部允许"},
         {D::allowOnce, D::allowAll},
         QString()},
        {"bashCommand",
         Json{{"command", "ls"}},
         {"允许一次", "本次会话全部允许"},
         {D::allowOnce, D::allowAll},
         QString()},
        {"", Json::object(), {"允许一次", "本次会话全部允许"}, {D::allowOnce, D::allowAll}, QString()},
        {"command_execute", Json::object(), {"允许一次"}, {D::allowOnce}, QString()},
    };
    for (const Row &row : rows) {
        // Puts the type into each failure message, since all the rows share the same checks.
        SCOPED_TRACE(row.type);
        // The model needs nothing but the message, so menus can be checked without building a
        // widget.
        const PermissionMenuModel model(permissionMessage(QString::fromLatin1(row.type), row.args));
        const QList<Entry> entries = model._buildPermissionMenuItems();
        EXPECT_EQ(itemLabels(entries), row.labels);
        // Stops before the loop below can index past the end of the row's decisions.
        ASSERT_EQ(entries.size(), row.decisions.size());
        for (int i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(model.choiceFor(entries[i]).decision, row.decisions[i]) << i;
            // Command mode and custom pattern stay unset here. They are filled for choices on a
            // parsed command, so a value in these rows would turn a plain answer into a pattern
            // rule.
            EXPECT_FALSE(model.choiceFor(entries[i]).commandMode);
            EXPECT_FALSE(model.choiceFor(entries[i]).customPattern);
        }
        // Entry 1 is the remember entry. Its subtitle repeats the action, so "status" gives "git
        // status", and a missing action gives no subtitle rather than a bare "git".
        if (QString::fromLatin1(row.type) == u"git_operations")
            EXPECT_EQ(entries[1].subtitle, row.rememberSubtitle);
    }

    // A suggested pattern adds the custom rule last, in every family.
    for (const char *type : {"git_operations", "noteRead", "file_write", "fileDelete", "command_execute"}) {
        // The same arguments serve all five types; what is tested is that the pattern alone brings
        // in the extra entry.
        const PermissionMenuModel model(permissionMessage(QString::fromLatin1(type), Json{{"command", "ls -la"}},
                                                          Json{{"suggestedPattern", "^ls\\b.*"}}));
        const QList<Entry> entries = model._buildPermissionMenuItems();
        ASSERT_FALSE(entries.isEmpty());
        EXPECT_EQ(entries.last().label, QStringLiteral("自定义规则...")) << type;
        EXPECT_EQ(entries.last().subtitle, QStringLiteral("^ls\\b.*"));
        // This entry is marked by its action, because choosing it opens a dialog and the pattern
        // is settled there.
        EXPECT_EQ(entries.last().action, Entry::Action::customRule);
    }
}

TEST_F(PermissionCardTest, CommandMenusFollowRiskAndSubCommands)
{
    // A simple critical command offers only once, untinted modes never carry "推荐".
    {
        const PermissionMenuModel model(
            permissionMessage(QStringLiteral("command_execute"), Json{{"command", "rm -rf /"}}));
        const QList<Entry> entries = model._buildPermissionMenuItems();
        // Remembering is not on offer for a critical command, so the menu shrinks to one entry
        // that carries the risk as its tint.
        EXPECT_EQ(itemLabels(entries), QStringList{QStringLiteral("仅一次")});
        EXPECT_EQ(entries[0].tintRisk, CommandRiskLevel::critical);
        EXPECT_FALSE(entries[0].recommended);
    }
    // A line that does not parse (blank) offers all five modes without examples.
    {
        // Three blanks are a command that is present but has nothing to parse. That differs from
        // the row above with no command argument, which gives "允许一次" alone.
        const PermissionMenuModel model(permissionMessage(QStringLiteral("command_execute"), Json{{"command", "   "}}));
        const QList<Entry> entries = model._buildPermissionMenuItems();
        EXPECT_EQ(itemLabels(entries),
                  (QStringList{"仅一次", "记住此命令", "记住命令组合", "记住命令前缀", "全部允许"}));
        for (const Entry &e : entries) {
            EXPECT_TRUE(e.subtitle.isEmpty());
            EXPECT_FALSE(e.tintRisk);
            // With no sub-command there is nothing to build a pattern from, so the mode is offered
            // without one.
            EXPECT_FALSE(model.choiceFor(e).customPattern);
        }
    }
    // A compound line: once for all, then one section per sub-command with its own modes.
    const QString line = QStringLiteral("ls -la && docker rm web");
    // The test parses the line itself and pins what the menu depends on: two parts, the first
    // read-only, the second high risk. If the parser's verdict changes, these asserts fail first
    // and point at the cause.
    const ParsedCommand parsed = CommandParser::parse(line);
    ASSERT_EQ(parsed.subCommands.size(), 2);
    ASSERT_EQ(parsed.subCommands[0].category, CommandCategory::readonly);
    ASSERT_EQ(parsed.subCommands[1].riskLevel, CommandRiskLevel::high);
    const PermissionMenuModel model(
        permissionMessage(QStringLiteral("command_execute"), Json{{"command", line.toStdString()}}));
    const QList<Entry> entries = model._buildPermissionMenuItems();
    // Positions used below: 0 is the choice for the whole line, 2 the first header, 3 to 7 its
    // five modes, 9 the second header and 10 to 13 its four. The high-risk part has no "全部允许",
    // which is why its section is one shorter.
    EXPECT_EQ(itemLabels(entries), (QStringList{"仅一次（全部执行）", "--", "[命令 1]", "仅一次", "记住此命令",
                                                "记住命令组合", "记住命令前缀", "全部允许", "--", "[命令 2]", "仅一次",
                                                "记住此命令", "记住命令组合", "记住命令前缀"}));
    EXPECT_EQ(entries[2].subtitle, QStringLiteral("ls -la"));
    EXPECT_EQ(entries[9].risk, CommandRiskLevel::high);
    QStringList recommended;
    for (const Entry &e : entries) {
        if (e.recommended)
            recommended << QString::number(*e.subCommandIndex) + u':' + e.label;
    }
    // readonly recommends the prefix; the container command its exact form.
    EXPECT_EQ(recommended, (QStringList{"0:记住命令前缀", "1:记住此命令"}));
    // The subtitle shows what would be remembered: the first part of the line, not the whole line.
    EXPECT_EQ(entries[4].subtitle, QStringLiteral("精确匹配: ls -la"));

    // Section 2's "记住此命令" remembers that sub-command's exact pattern only.
    const PermissionChoice choice = model.choiceFor(entries[11]);
    // The decision says that a pattern is to be remembered and the mode says how it was built, so
    // an exact rule also arrives as allowAndRememberPattern.
    EXPECT_EQ(choice.decision, PermissionDecision::allowAndRememberPattern);
    EXPECT_EQ(choice.commandMode, CommandApprovalMode::rememberExact);
    EXPECT_EQ(choice.customPattern,
              CommandPermissionPatternBuilder::buildPattern(parsed.subCommands[1], CommandApprovalMode::rememberExact));
    // Guards against the pattern being built from the whole line: the text "ls" occurs only in the
    // first sub-command.
    EXPECT_FALSE(choice.customPattern->contains(QStringLiteral("ls")));
    // Once for the whole line is a plain allow once.
    EXPECT_EQ(model.choiceFor(entries[0]).decision, PermissionDecision::allowOnce);
}

TEST_F(PermissionCardTest, BubbleStylesPermissionTables)
{
    const struct
    {
        const char *type;
        const char *resource;
        // Just the beginning of the hint is compared; the full sentence is checked once below, for
        // commands.
        const char *hintStart;
    } rows[] = {
        {"noteRead", "笔记", "\"允许一次\"仅本次有效，\"记住此资源\""},
        {"taskWrite", "任务", "\"允许一次\"仅本次有效，\"记住此资源\""},
        {"docWrite", "文档", "\"允许一次\"仅本次有效，\"记住此资源\""},
        {"git_operations", "操作", "\"允许一次\"仅本次有效，\"记住此操作\"将自动允许相同Git操作"},
        {"command_execute", "命令", "\"仅一次\"仅本次有效，\"记住此命令\"将自动允许相同命令"},
        {"bashCommand", "资源", "\"允许一次\"仅本次有效，\"记住此路径/文件夹\"将自动允许类似操作"},
        {"file_read", "资源", "\"允许一次\"仅本次有效，\"记住此路径/文件夹\"将自动允许类似操作"},
    };
    // Notes, tasks and documents differ in their resource name but share one hint. bashCommand and
    // file_read fall to the general name 资源 and the hint about paths.
    for (const auto &row : rows) {
        const QString type = QString::fromLatin1(row.type);
        // Types are plain ASCII, but the expected texts are Chinese and must be decoded as UTF-8;
        // as Latin-1 they would come out garbled and never match.
        EXPECT_EQ(BubbleStyles::getResourceTypeName(type), QString::fromUtf8(row.resource)) << row.type;
        const QString hint = BubbleStyles::getPermissionHintText(type);
        EXPECT_TRUE(hint.startsWith(QString::fromUtf8(row.hintStart))) << hint.toStdString();
        // The hint opens with a straight quotation mark and not a typographic one.
        EXPECT_EQ(hint.front(), u'"');
    }
    EXPECT_EQ(BubbleStyles::getPermissionHintText(QStringLiteral("command_execute")),
              QStringLiteral("\"仅一次\"仅本次有效，\"记住此命令\"将自动允许相同命令，\"全部允许\"将自动允许所有命令"));
    // The current theme is the light one that the fixture installed.
    const AppTheme &theme = AppTheme::current();
    EXPECT_EQ(BubbleStyles::getRiskColor(CommandRiskLevel::safe, theme), QColor(0x4C, 0xAF, 0x50));
    EXPECT_EQ(BubbleStyles::getRiskColor(CommandRiskLevel::low, theme), QColor(0xFB, 0xC0, 0x2D));
    EXPECT_EQ(BubbleStyles::getRiskColor(CommandRiskLevel::medium, theme), QColor(0xFF, 0x98, 0x00));
    EXPECT_EQ(BubbleStyles::getRiskColor(CommandRiskLevel::high, theme), QColor(0xFF, 0x57, 0x22));
    // Critical takes the theme's error colour, so it is compared with the theme and not with a
    // literal like the four levels above.
    EXPECT_EQ(BubbleStyles::getRiskColor(CommandRiskLevel::critical, theme), toQColor(theme.scheme.error));
}

TEST_F(PermissionCardTest, StatesHintsAndInfoSections)
{
    // One record for all the cards of this test. The check at the end shows that building cards,
    // whatever their state, decides nothing.
    RecordingActions actions;
    {
        // No permissionDecision in the metadata means the request is still pending. That is the
        // state with the hint, the count of remembered rules and the buttons.
        PermissionRequestCard card(permissionMessage(QStringLiteral("command_execute"), Json{{"command", "rm -rf /"}},
                                                     Json{{"rememberedRuleCount", 3}}),
                                   &actions);
        EXPECT_EQ(labelText(&card, "permissionTitle"), QStringLiteral("🔒 权限请求"));
        EXPECT_EQ(labelText(&card, "riskBadgeText"), QStringLiteral("⛔ 极危"));
        EXPECT_EQ(labelText(&card, "riskWarningText"),
                  QStringLiteral("⚠️ 极危操作：此命令可能造成系统损坏或数据丢失！"));
        EXPECT_EQ(labelText(&card, "rememberedRulesText"), QStringLiteral("已有 3 条授权规则"));
        EXPECT_TRUE(labelText(&card, "permissionHintText").startsWith(u'"'));
        EXPECT_NE(card.findChild<QWidget *>(QStringLiteral("permissionDeny")), nullptr);
    }
    // Both stored words for a yes must look the same on the card.
    for (const char *decision : {"allowAlways", "allow"}) {
        PermissionRequestCard card(
            permissionMessage(QStringLiteral("command_execute"), Json{{"command", "ls"}},
                              Json{{"permissionDecision", decision}, {"rememberedRuleCount", 2}}),
            &actions);
        EXPECT_EQ(labelText(&card, "permissionTitle"), QStringLiteral("✅ 已允许"));
        EXPECT_EQ(labelText(&card, "decisionText"), QStringLiteral("✅ 已允许"));
        EXPECT_EQ(card.findChild<QWidget *>(QStringLiteral("permissionHint")), nullptr);
        // The metadata does hold a count of 2, yet the line is hidden: once decided, the card no
        // longer shows what would help to decide.
        EXPECT_EQ(card.findChild<QWidget *>(QStringLiteral("rememberedRules")), nullptr);
        EXPECT_EQ(card.findChild<QWidget *>(QStringLiteral("permissionDeny")), nullptr);
        // The link to the details outlives the decision.
        EXPECT_NE(card.findChild<QWidget *>(QStringLiteral("permissionDetails")), nullptr);
    }
    {
        PermissionRequestCard card(permissionMessage(QStringLiteral("file_delete"), Json{{"path", "/w/old.log"}},
                                                     Json{{"permissionDecision", "deny"}, {"rememberedRuleCount", 0}}),
                                   &actions);
        EXPECT_EQ(labelText(&card, "permissionTitle"), QStringLiteral("❌ 已拒绝"));
        EXPECT_EQ(labelText(&card, "decisionText"), QStringLiteral("❌ 已拒绝"));
        // What was asked stays readable after the answer, here the path of a refused delete.
        EXPECT_EQ(labelText(&card, "filePath"), QStringLiteral("/w/old.log"));
    }
    {
        // No function name: neither the function line nor the command info, whatever args hold.
        PermissionRequestCard card(
            permissionMessage(QStringLiteral("command_execute"), Json{{"command", "ls"}}, Json{{"functionName", ""}}),
            &actions);
        EXPECT_EQ(card.findChild<QWidget *>(QStringLiteral("commandInfo")), nullptr);
        EXPECT_EQ(card.findChild<QWidget *>(QStringLiteral("permissionFunction")), nullptr);
        // This card is pending, but its metadata has no count, so there is no line about rules.
        EXPECT_EQ(card.findChild<QWidget *>(QStringLiteral("rememberedRules")), nullptr);
    }
    {
        // An unparsable command shows raw, without risk; an empty git action hides its line.
        PermissionRequestCard command(permissionMessage(QStringLiteral("command_execute"), Json{{"command", "  "}}),
                                      &actions);
        EXPECT_NE(command.findChild<QWidget *>(QStringLiteral("rawCommand")), nullptr);
        EXPECT_EQ(command.findChild<QWidget *>(QStringLiteral("riskBadge")), nullptr);
        PermissionRequestCard git(permissionMessage(QStringLiteral("git_operations"), Json{{"action", ""}}), &actions);
        EXPECT_EQ(git.findChild<QWidget *>(QStringLiteral("gitInfo")), nullptr);
    }
    {
        // Without a request id nothing can be decided.
        PermissionRequestCard card(
            permissionMessage(QStringLiteral("noteRead"), Json::object(), Json{{"requestId", nullptr}}), &actions);
        // The null replaces the default id, which is "r1" in the tests below. The buttons stay on
        // the card and are disabled, so it keeps its shape but cannot send an answer that belongs
        // to no request.
        EXPECT_FALSE(card.findChild<QAbstractButton *>(QStringLiteral("permissionDeny"))->isEnabled());
        EXPECT_FALSE(card.findChild<QAbstractButton *>(QStringLiteral("permissionAllowMenu"))->isEnabled());
    }
    EXPECT_TRUE(actions.permissionCalls.isEmpty());
}

// An MCP call asks under the wrapper's name; the card says which of the
// server's tools runs, with what, and what each choice lets run.
TEST_F(PermissionCardTest, AnMcpCallNamesTheServersToolItsArgumentsAndWhatEachChoiceLetsRun)
{
    RecordingActions actions;
    // The wrapper's arguments are nested: toolName picks the tool on the server, and the inner
    // arguments are what that tool receives.
    const Json call{{"toolName", "read_text_file"}, {"arguments", {{"path", "/home/me/notes.txt"}, {"head", 20}}}};
    const Json meta{{"functionName", "mcp_fs_call_tool"}, {"suggestedPattern", "read_text_file"}};
    PermissionRequestCard card(permissionMessage(QStringLiteral("mcp_fs_call_tool"), call, meta), &actions);
    auto *tool = card.findChild<ElidedTextLabel *>(QStringLiteral("mcpToolName"));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->text(), QStringLiteral("read_text_file"));
    // The server's name is the part of the function name between "mcp_" and "_call_tool", so
    // mcp_fs_call_tool gives fs.
    EXPECT_EQ(labelText(&card, "mcpServer"), QStringLiteral("服务器 fs"));
    // Each argument has a label of its own, named after its key. A number is shown as its text.
    EXPECT_EQ(labelText(&card, "mcpArg_path"), QStringLiteral("/home/me/notes.txt"));
    EXPECT_EQ(labelText(&card, "mcpArg_head"), QStringLiteral("20"));
    EXPECT_EQ(labelText(&card, "permissionHintText"),
              QStringLiteral("\"允许一次\"仅本次有效，\"本次会话全部允许\"将在本次会话中自动允许 MCP 服务器 \"fs\" 的全部工具"));
    // Reads the menu from the card's own model, so the entries are those that its button would
    // open.
    const QList<Entry> entries = card.model()._buildPermissionMenuItems();
    EXPECT_EQ(itemLabels(entries), (QStringList{"允许一次", "本次会话全部允许", "自定义规则..."}));
    EXPECT_EQ(entries[0].subtitle, QStringLiteral("read_text_file"));
    // The broad choice covers the whole server and not just read_text_file, and its subtitle has
    // to say so. The first entry names the single tool instead.
    EXPECT_EQ(entries[1].subtitle, QStringLiteral("服务器 fs 的全部工具"));
    EXPECT_EQ(entries[1].decision, PermissionDecision::allowAll);

    // The last two fields hold expected label texts, with "<absent>" where the label must not
    // exist.
    struct Row
    {
        const char *name;
        QString function;
        Json args;
        bool shown;
        QString noArguments;
        QString more;
    };
    // Seven arguments, k1 to k7. The card shows five and sums up the rest, so the line speaks of 2
    // more.
    Json many = Json::object();
    for (int i = 1; i <= 7; ++i)
        many["k" + std::to_string(i)] = i;
    const Row rows[] = {
        {"no arguments", "mcp_fs_call_tool", Json{{"toolName", "list_allowed_directories"}}, true, "无参数", "<absent>"},
        {"more than five", "mcp_fs_call_tool", Json{{"toolName", "search"}, {"arguments", many}}, true, "<absent>",
         "另有 2 个参数，见详情"},
        {"no tool name", "mcp_fs_call_tool", Json{{"arguments", Json::object()}}, false, "<absent>", "<absent>"},
        {"not a wrapper", "tool_call", call, false, "<absent>", "<absent>"},
    };
    for (const Row &row : rows) {
        PermissionRequestCard other(
            permissionMessage(row.function, row.args, Json{{"functionName", row.function.toStdString()}}), &actions);
        // Compares presence with the expected flag, so a block shown without need fails just like
        // one that is missing.
        EXPECT_EQ(other.findChild<QWidget *>(QStringLiteral("mcpToolInfo")) != nullptr, row.shown) << row.name;
        EXPECT_EQ(labelText(&other, "mcpNoArguments"), row.noArguments) << row.name;
        EXPECT_EQ(labelText(&other, "mcpMoreArguments"), row.more) << row.name;
    }
    EXPECT_TRUE(actions.permissionCalls.isEmpty());
}

// Clicks menu entry `label` (the n-th of that label) of the card's open menu.
void chooseFromMenu(PermissionRequestCard &card, const QString &label, int nth = 0)
{
    // A fatal assert returns from this helper only, and the calling test goes on. The callers
    // notice a failed choice when the call they wait for does not arrive.
    card.openMenu();
    PermissionDecisionMenu *menu = card.menu();
    ASSERT_NE(menu, nullptr);
    int seen = 0;
    for (int i = 0; i < menu->entries().size(); ++i) {
        // The counter moves only when kind and label both match, since && stops at the first
        // false. With nth 1, "记住此命令" in the compound menu passes over entry 4 and picks entry 11.
        if (menu->entries()[i].kind == Entry::Kind::item && menu->entries()[i].label == label && seen++ == nth) {
            // Buttons are numbered by their place among all entries, headers and dividers
            // included, so the index must come from entries() and not from a count of items.
            auto *item = menu->findChild<QAbstractButton *>(QStringLiteral("menuItem_") + QString::number(i));
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(item->isEnabled());
            item->click();
            // Leaves at once: the click closes the menu, so neither it nor its entries should be
            // touched afterwards.
            return;
        }
    }
    FAIL() << "no entry " << label.toStdString();
}

TEST_F(PermissionCardTest, ChoicesReachThePageDecisionWithTheirArguments)
{
    // Declared before the page, so it still exists while the page and its cards are being
    // destroyed.
    RecordingActions actions;
    CardPage page;
    const QString line = QStringLiteral("ls -la && docker rm web");
    auto *compound = new PermissionRequestCard(
        permissionMessage(QStringLiteral("command_execute"), Json{{"command", line.toStdString()}}), &actions);
    auto *simple = new PermissionRequestCard(
        permissionMessage(QStringLiteral("command_execute"), Json{{"command", "git status"}}), &actions);
    auto *git = new PermissionRequestCard(permissionMessage(QStringLiteral("git_operations"), Json{{"action", "push"}}),
                                          &actions);
    page.add(compound);
    page.add(simple);
    page.add(git);
    page.fit();
    // The cards must be on a shown page before their menus are opened.
    page.show();

    // The second entry of this label belongs to "docker rm web", the second part of the line.
    chooseFromMenu(*compound, QStringLiteral("记住此命令"), 1);
    chooseFromMenu(*simple, QStringLiteral("仅一次"));
    chooseFromMenu(*git, QStringLiteral("记住此操作"));
    // The git card has already been answered once, but the recording does not rebuild it, so its
    // refuse button is still there and sends another call.
    git->findChild<QAbstractButton *>(QStringLiteral("permissionDeny"))->click();
    // Decisions come in through the event loop. Waiting for all four also makes the indexing below
    // valid, and their order is the order of the clicks.
    ASSERT_TRUE(waitUntil([&] { return actions.permissionCalls.size() == 4; }, 5000));

    const ParsedCommand parsed = CommandParser::parse(line);
    const auto &c = actions.permissionCalls;
    EXPECT_EQ(c[0].requestId, QStringLiteral("r1"));
    EXPECT_EQ(c[0].decision, PermissionDecision::allowAndRememberPattern);
    EXPECT_EQ(c[0].commandMode, CommandApprovalMode::rememberExact);
    // The expected pattern is built from the second sub-command alone, the same way as in the menu
    // test.
    EXPECT_EQ(c[0].customPattern,
              CommandPermissionPatternBuilder::buildPattern(parsed.subCommands[1], CommandApprovalMode::rememberExact));
    // For a single command "仅一次" also travels as allowAndRememberPattern. The mode once is what
    // limits it, so a reader of the call must look at the mode and not at the decision alone.
    EXPECT_EQ(c[1].decision, PermissionDecision::allowAndRememberPattern);
    EXPECT_EQ(c[1].commandMode, CommandApprovalMode::once);
    EXPECT_FALSE(c[1].customPattern);
    // A remembered git action needs neither mode nor pattern; the decision is enough.
    EXPECT_EQ(c[2].decision, PermissionDecision::allowAndRememberExact);
    EXPECT_FALSE(c[2].commandMode);
    EXPECT_FALSE(c[2].customPattern);
    EXPECT_EQ(c[3].decision, PermissionDecision::deny);
    // A choice closes the menu; nothing changes on the card until the page rebuilds it.
    EXPECT_TRUE(waitUntil([&] { return compound->menu() == nullptr || !compound->menu()->isVisible(); }, 2000));
    EXPECT_EQ(labelText(compound, "permissionTitle"), QStringLiteral("🔒 权限请求"));

    // A failing decision tells the user and leaves the card pending.
    actions.failWith = QStringLiteral("代理已断开");
    // The failure is switched on after the four earlier answers have arrived, so it can only hit
    // this one.
    simple->findChild<QAbstractButton *>(QStringLiteral("permissionDeny"))->click();
    // The message is a prefix followed by the text of the failure. The last toast is read through
    // a static call, not from a card.
    EXPECT_TRUE(waitUntil([] { return Toast::lastMessage() == QStringLiteral("操作失败: 代理已断开"); }, 5000));
    EXPECT_NE(simple->findChild<QWidget *>(QStringLiteral("permissionDeny")), nullptr);
}

// The open rule dialog of the application, if any.
CustomPermissionRuleDialog *openRuleDialog()
{
    // The dialog stands in a window of its own, so searching below the card or the page would not
    // find it.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // Visibility is checked on the window, so a dialog that is closed but not yet deleted no
        // longer counts as open.
        if (auto *dialog = top->findChild<CustomPermissionRuleDialog *>(); dialog && top->isVisible())
            return dialog;
    }
    return nullptr;
}

TEST_F(PermissionCardTest, CustomRuleSendsTheTrimmedPatternAndNothingForBlanks)
{
    RecordingActions actions;
    CardPage page;
    auto *card = new PermissionRequestCard(permissionMessage(QStringLiteral("command_execute"),
                                                             Json{{"command", "npm run build"}},
                                                             Json{{"suggestedPattern", "^npm run .*"}}),
                                           &actions);
    page.add(card);
    page.fit();
    page.show();

    chooseFromMenu(*card, QStringLiteral("自定义规则..."));
    CustomPermissionRuleDialog *dialog = nullptr;
    // The wait stores the pointer as it tests it. A dialog left over from an earlier step would
    // satisfy it at once, hence the waits for closing further down.
    ASSERT_TRUE(waitUntil([&] { return (dialog = openRuleDialog()) != nullptr; }, 5000));
    // The field starts with the suggested pattern, so confirming without an edit accepts the
    // suggestion.
    EXPECT_EQ(dialog->patternField()->text(), QStringLiteral("^npm run .*"));
    EXPECT_EQ(labelText(dialog, "ruleTypeInfo"), QStringLiteral("权限类型: 命令执行"));
    // The two spaces at each end must be gone from the pattern that is sent, while those inside it
    // must survive.
    dialog->patternField()->setText(QStringLiteral("  ^npm run (build|test)$  "));
    dialog->findChild<QPushButton *>(QStringLiteral("ruleConfirm"))->click();
    ASSERT_TRUE(waitUntil([&] { return actions.permissionCalls.size() == 1; }, 5000));
    EXPECT_EQ(actions.permissionCalls[0].decision, PermissionDecision::allowAndRememberPattern);
    // A rule written by hand has no mode, even when the request is for a command.
    EXPECT_FALSE(actions.permissionCalls[0].commandMode);
    EXPECT_EQ(actions.permissionCalls[0].customPattern, QStringLiteral("^npm run (build|test)$"));
    // The old dialog must be gone first, or the next search would return it instead of the new
    // one.
    ASSERT_TRUE(waitUntil([] { return openRuleDialog() == nullptr; }, 5000));

    // Blanks are a valid pattern as typed, but the empty result sends nothing.
    chooseFromMenu(*card, QStringLiteral("自定义规则..."));
    ASSERT_TRUE(waitUntil([&] { return (dialog = openRuleDialog()) != nullptr; }, 5000));
    dialog->patternField()->setText(QStringLiteral("   "));
    // In Qt, setText does not emit textEdited, which stands for typing by the user. The test emits
    // it so that whatever listens for typing sees the blanks.
    Q_EMIT dialog->patternField()->textEdited(dialog->patternField()->text());
    auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("ruleConfirm"));
    EXPECT_TRUE(confirm->isEnabled());
    confirm->click();
    ASSERT_TRUE(waitUntil([] { return openRuleDialog() == nullptr; }, 5000));
    // Gives a call that was queued by mistake the chance to arrive before the count is read. The 1
    // is the call from the first dialog.
    QCoreApplication::processEvents();
    EXPECT_EQ(actions.permissionCalls.size(), 1);

    // Cancelling sends nothing either.
    chooseFromMenu(*card, QStringLiteral("自定义规则..."));
    ASSERT_TRUE(waitUntil([&] { return (dialog = openRuleDialog()) != nullptr; }, 5000));
    // The field still holds the suggested pattern here, so this shows that Cancel drops a usable
    // rule.
    dialog->findChild<QPushButton *>(QStringLiteral("ruleCancel"))->click();
    ASSERT_TRUE(waitUntil([] { return openRuleDialog() == nullptr; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(actions.permissionCalls.size(), 1);
}

// The interface of the first shown node under `face` with this role and name.
QAccessibleInterface *findAccessible(QAccessibleInterface *face, QAccessible::Role role, const QString &name)
{
    // A hidden node ends the search for its whole subtree, so a match must be shown along with all
    // its parents. The null check lets the recursion pass in whatever child() returns.
    if (!face || face->state().invisible)
        return nullptr;
    if (face->role() == role && face->text(QAccessible::Name) == name)
        return face;
    // Depth first, in child order: a parent is tested before its children, and the first match
    // wins.
    for (int i = 0; i < face->childCount(); ++i)
        if (QAccessibleInterface *found = findAccessible(face->child(i), role, name))
            return found;
    return nullptr;
}

// The 允许一次 ▾ menu is a menu to assistive tools, and its 自定义规则... dialog
// fits the window it opens over, a phone's as a desktop's: every control
// whole on the screen (scrolled to in a short window) and working by mouse.
TEST_F(PermissionCardTest, TheMenuReadsAsAMenuAndTheCustomRuleDialogFitsItsWindow)
{
    const struct
    {
        const char *name;
        QSize window;
    } windows[] = {{"phone", {390, 844}}, {"desktop", {1000, 760}}, {"short", {1000, 380}}};
    // Long and without a space, which makes it hard to wrap. It also starts with the folder named
    // in the suggested pattern, so the test button must report a match.
    const QString path = QStringLiteral("/home/me/projects/tavrio/notes/2026/weekly-report-draft-final.md");
    for (const auto &w : windows) {
        SCOPED_TRACE(w.name);
        // A fresh record, window and card for each size, so the count of one call at the end of a
        // round holds for that round.
        RecordingActions actions;
        QWidget window;
        window.resize(w.window);
        auto *column = new QVBoxLayout(&window);
        auto *card = new PermissionRequestCard(
            permissionMessage(QStringLiteral("file_write"), Json{{"path", path.toStdString()}},
                              Json{{"suggestedPattern", "^/home/me/projects/.*"}}),
            &actions);
        column->addWidget(card);
        column->addStretch(1);
        window.show();
        QApplication::setActiveWindow(&window);
        auto *opener = card->findChild<QAbstractButton *>(QStringLiteral("permissionAllowMenu"));
        ASSERT_TRUE(waitUntil([&] { return opener->isVisible(); }, 3000));

        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(&window);
        QAccessibleInterface *button = findAccessible(root, QAccessible::ButtonMenu, QStringLiteral("允许一次"));
        ASSERT_NE(button, nullptr);
        // The button has to announce that it opens something and that this is closed at the
        // moment; the state is read again once the menu is up.
        EXPECT_TRUE(button->state().hasPopup);
        EXPECT_TRUE(button->state().collapsed);
        QTest::mouseClick(opener, Qt::LeftButton, {}, opener->rect().center());
        ASSERT_TRUE(waitUntil([&] { return card->menu() && card->menu()->isVisible(); }, 3000));
        EXPECT_TRUE(button->state().expanded);
        // The search starts at the window's own root, so the menu must hang in the window's
        // accessible tree to be found.
        QAccessibleInterface *menu = findAccessible(root, QAccessible::PopupMenu, QStringLiteral("允许一次"));
        ASSERT_NE(menu, nullptr);
        QStringList items;
        // Dividers and headers are skipped, since they are not offered as menu items.
        for (const Entry &e : card->menu()->entries())
            if (e.kind == Entry::Kind::item) {
                QAccessibleInterface *item = findAccessible(menu, QAccessible::MenuItem, e.label);
                // Continues after a failure, so one run reports all the entries that cannot be
                // found.
                EXPECT_NE(item, nullptr) << e.label.toStdString();
                if (item)
                    items << item->text(QAccessible::Name);
            }
        EXPECT_TRUE(items.contains(QStringLiteral("自定义规则..."))) << items.join(u'|').toStdString();

        // If the entry is missing this stays at -1. No button is called "menuItem_-1", so the
        // assert below stops the test.
        int custom = -1;
        for (int i = 0; i < card->menu()->entries().size(); ++i)
            if (card->menu()->entries()[i].label == QStringLiteral("自定义规则..."))
                custom = i;
        auto *entry = card->menu()->findChild<QAbstractButton *>(QStringLiteral("menuItem_") + QString::number(custom));
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        CustomPermissionRuleDialog *dialog = nullptr;
        // The width is part of the condition because a dialog can be found before it has been laid
        // out.
        ASSERT_TRUE(waitUntil([&] { return (dialog = openRuleDialog()) != nullptr && dialog->width() > 0; }, 5000));
        // Handling one layout request can post the next for a parent or child, so a few rounds are
        // run before anything is measured.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget *host = dialog->window();
        // The host is a window as large as the one below it, and the dialog has to find its place
        // inside.
        EXPECT_EQ(host->size(), window.size());
        EXPECT_LE(dialog->width(), CustomPermissionRuleDialog::kWidth);
        // The full width is demanded only where there is room: 1000 leaves enough, while the
        // phone's 390 may narrow the dialog.
        if (w.window.width() > 600)
            EXPECT_EQ(dialog->width(), CustomPermissionRuleDialog::kWidth);
        auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("ruleScroll"));
        ASSERT_NE(scroll, nullptr);
        // The whole control, as a person scrolls to it (a field's own answer names only its caret).
        const auto bringIntoView = [&](QWidget *control) {
            // mapTo needs an ancestor, so each control passed in must sit inside the scroll area's
            // content, Cancel and Confirm included.
            const QPoint at = control->mapTo(scroll->widget(), QPoint());
            // Aims at the control's centre with half its size as margin, rounded up so that odd
            // sizes fit. At a width of 101 the centre is 50, and a margin of 51 reaches past the
            // edge at 101, which 50 would miss.
            scroll->ensureVisible(at.x() + control->width() / 2, at.y() + control->height() / 2,
                                  (control->width() + 1) / 2, (control->height() + 1) / 2);
        };
        // Each control, brought into view, stands whole inside the window at no less than its least size.
        const QRect screen = host->rect();
        for (const char *name : {"ruleCopy", "ruleReset", "rulePattern", "ruleTestValue", "ruleTest", "ruleCancel",
                                 "ruleConfirm"}) {
            auto *control = dialog->findChild<QWidget *>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr) << name;
            bringIntoView(control);
            // The control's place in the host's coordinates, taken after the scrolling that has
            // just moved it.
            const QRect at(control->mapTo(host, QPoint()), control->size());
            EXPECT_TRUE(screen.contains(at)) << name << " at " << at.x() << "," << at.y() << " " << at.width() << "x"
                                             << at.height();
            // Being inside the window is not enough, since the viewport clips its content. The
            // control must lie wholly within the visible part as well.
            const QRect seen(scroll->viewport()->mapTo(host, QPoint()), scroll->viewport()->size());
            EXPECT_TRUE(seen.contains(at)) << name;
            // Catches a control that fits only because the layout has squeezed it.
            EXPECT_GE(at.width(), control->minimumSizeHint().width()) << name;
        }
        // The short window is pictured later, once it has a test result to show.
        if (std::string(w.name) != "short") {
            bringIntoView(dialog->patternField());
            savePng(*host, QStringLiteral("permission_rule_dialog_") + QString::fromLatin1(w.name), false);
        }

        // The controls work where they stand.
        QTest::mouseClick(dialog->testField(), Qt::LeftButton);
        QTest::keyClicks(dialog->testField(), path);
        auto *test = dialog->findChild<QPushButton *>(QStringLiteral("ruleTest"));
        // This click is a real mouse event at a position, unlike click() in the earlier tests, so
        // the button has to be scrolled into view first.
        bringIntoView(test);
        QTest::mouseClick(test, Qt::LeftButton, {}, test->rect().center());
        EXPECT_EQ(dialog->testResult(), QStringLiteral("✅ 匹配成功"));
        // Where the window has room, the dialog grows to hold the answer: nothing to scroll to.
        // (On the phone this long unbroken path wraps a few pixels taller than its label measures.)
        if (std::string(w.name) == "desktop") {
            // The scroll range follows the layout a turn late: settle it first.
            for (int i = 0; i < 4; ++i)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // A maximum of zero means that the whole content fits and there is nothing to scroll.
            EXPECT_TRUE(waitUntil([&] { return scroll->verticalScrollBar()->maximum() == 0; }, 2000))
                << scroll->verticalScrollBar()->maximum();
        }
        if (std::string(w.name) == "short") {
            // Scrolls back to the test button so that the picture of the short window shows that
            // part.
            bringIntoView(test);
            savePng(*host, QStringLiteral("permission_rule_dialog_short"), false);
        }
        auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("ruleConfirm"));
        bringIntoView(confirm);
        QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
        ASSERT_TRUE(waitUntil([&] { return actions.permissionCalls.size() == 1; }, 5000));
        // The suggested pattern goes out unchanged; the value typed into the test field only
        // served to try it.
        EXPECT_EQ(actions.permissionCalls[0].customPattern, QStringLiteral("^/home/me/projects/.*"));
        ASSERT_TRUE(waitUntil([] { return openRuleDialog() == nullptr; }, 5000));
        // Carries out the deletions scheduled by deleteLater now, so nothing of this dialog is
        // left for the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PermissionCardTest, DetailsLinkOpensTheSheetInEveryState)
{
    RecordingActions actions;
    // The empty string stands for a pending request: no decision is put into the metadata at all,
    // instead of an empty one.
    for (const char *decision : {"", "deny"}) {
        CardPage page;
        Json meta = Json::object();
        if (*decision)
            meta["permissionDecision"] = decision;
        auto *card = new PermissionRequestCard(
            permissionMessage(QStringLiteral("file_write"), Json{{"path", "/w/a.md"}}, meta), &actions);
        page.add(card);
        page.fit();
        page.show();
        card->findChild<QAbstractButton *>(QStringLiteral("permissionDetails"))->click();
        PermissionDetailSheet *sheet = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
            // Like the rule dialog, the sheet is looked for below each top-level window. It must
            // also be visible, so a sheet that is still being opened is not taken too early.
            for (QWidget *top : QApplication::topLevelWidgets())
                if ((sheet = top->findChild<PermissionDetailSheet *>()) && sheet->isVisible())
                    return true;
            return false;
            },
            5000));
        // The sheet has to be a direct child of its host; any other parent makes the cast null and
        // stops the test.
        auto *host = qobject_cast<BottomSheetHost *>(sheet->parentWidget());
        ASSERT_NE(host, nullptr);
        // The sheet takes 65 percent of the height, whatever the state of the request.
        EXPECT_DOUBLE_EQ(host->heightShare(), 0.65);
        EXPECT_NE(sheet->findChild<QWidget *>(QStringLiteral("filePathSection")), nullptr);
        sheet->findChild<QAbstractButton *>(QStringLiteral("detailClose"))->click();
        ASSERT_TRUE(waitUntil([&] { return !host || !host->isVisible(); }, 5000));
        // Deletes the closed sheet within this round, so the search in the second round cannot
        // meet it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Looking at the details must not answer the request.
    EXPECT_TRUE(actions.permissionCalls.isEmpty());
}

// Has no theme member, because the theme depends on the parameter; each test makes its own as its
// first step. True means dark.
class PermissionPictures : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
    }
    void TearDown() override { base::setConsoleSinkForTesting({}); }
};

TEST_P(PermissionPictures, CardsPerRiskAndState)
{
    ScopedKitTheme theme(GetParam());
    RecordingActions actions;
    // One picture per sample: the file name, then the type, arguments and metadata of the message.
    struct Sample
    {
        const char *png;
        const char *type;
        Json args;
        Json meta;
    };
    // The command samples run through the risk levels from safe to critical. The others add a file
    // delete, an allowed and a refused request, and an MCP call.
    const Sample risks[] = {
        {"permission_card_safe", "command_execute", Json{{"command", "ls -la"}, {"workingDir", "/home/me/project"}},
         Json{{"rememberedRuleCount", 2}}},
        {"permission_card_low", "command_execute", Json{{"command", "npm install"}}, Json::object()},
        {"permission_card_medium", "command_execute", Json{{"command", "curl https://example.com"}}, Json::object()},
        {"permission_card_high", "command_execute", Json{{"command", "docker rm web"}}, Json::object()},
        {"permission_card_critical", "command_execute", Json{{"command", "rm -rf /"}}, Json::object()},
        {"permission_card_file_delete", "file_delete", Json{{"path", "/home/me/project/old.log"}},
         Json{{"suggestedPattern", "^/home/me/project/.*"}}},
        {"permission_card_allowed", "noteWrite", Json{{"noteId", "n-1"}}, Json{{"permissionDecision", "allowAlways"}}},
        {"permission_card_denied", "git_operations", Json{{"action", "push"}}, Json{{"permissionDecision", "deny"}}},
        {"permission_card_mcp", "mcp_fs_call_tool",
         Json{{"toolName", "read_text_file"},
              {"arguments", {{"path", "/home/me/project/README.md"}, {"head", 40}, {"encoding", "utf-8"}}}},
         Json{{"functionName", "mcp_fs_call_tool"}, {"suggestedPattern", "read_text_file"}}},
    };
    for (const Sample &s : risks) {
        // Each sample gets a page of its own, so each picture shows a single card.
        CardPage page(420);
        // Samples without a command get a general sentence as message body, the others one that
        // repeats the command.
        const QString command = base::stringMember(s.args, "command").value_or(QString());
        page.add(
            new PermissionRequestCard(permissionMessage(QString::fromLatin1(s.type), s.args, s.meta,
                                                        command.isEmpty() ? QStringLiteral("AI 请求访问一个资源")
                                                                          : QStringLiteral("执行命令: ") + command),
                                      &actions));
        page.fit();
        savePng(page, QString::fromLatin1(s.png), GetParam());
    }

    // The open menu of a compound command, drawn over its card.
    CardPage page(420);
    // The suggested pattern adds the custom rule to a menu that already has a section for each of
    // the two sub-commands, which makes this a long one.
    auto *card = new PermissionRequestCard(
        permissionMessage(QStringLiteral("command_execute"), Json{{"command", "ls -la && docker rm web"}},
                          Json{{"suggestedPattern", "^ls -la$"}}, QStringLiteral("执行命令: ls -la && docker rm web")),
        &actions);
    page.add(card);
    // The stretch takes up the extra height, so the card stays at the top when the page grows.
    page.addStretch();
    page.fit();
    // Leaves 620 below the card for the open menu. The picture is taken of the page, so whatever
    // hangs below its edge would be cut off.
    page.resize(page.width(), page.height() + 620);
    page.show();
    card->openMenu();
    ASSERT_TRUE(waitUntil([&] { return card->menu() && card->menu()->isVisible(); }, 3000));
    savePng(page, QStringLiteral("permission_card_menu"), GetParam());
    // Closes the menu while its card still exists; the page and the card go at the end of the
    // test.
    card->closeMenu();

    // An MCP call's menu: what each choice lets run.
    CardPage mcpPage(420);
    auto *mcp = new PermissionRequestCard(
        permissionMessage(QStringLiteral("mcp_fs_call_tool"),
                          Json{{"toolName", "write_file"}, {"arguments", {{"path", "/home/me/a.txt"}, {"content", "你好"}}}},
                          Json{{"functionName", "mcp_fs_call_tool"}, {"suggestedPattern", "write_file"}},
                          QStringLiteral("工具 \"mcp_fs_call_tool\" 请求执行权限")),
        &actions);
    mcpPage.add(mcp);
    mcpPage.addStretch();
    mcpPage.fit();
    // Much less room than above is enough: an MCP menu with a suggestion has three entries and no
    // sections.
    mcpPage.resize(mcpPage.width(), mcpPage.height() + 260);
    mcpPage.show();
    mcp->openMenu();
    ASSERT_TRUE(waitUntil([&] { return mcp->menu() && mcp->menu()->isVisible(); }, 3000));
    savePng(mcpPage, QStringLiteral("permission_card_mcp_menu"), GetParam());
    mcp->closeMenu();
}

TEST_P(PermissionPictures, DetailSheet)
{
    ScopedKitTheme theme(GetParam());
    QWidget window;
    window.resize(460, 900);
    window.show();
    // The arguments mix strings, a number, a list and a null, so the picture shows each kind of
    // value. The command has two parts, like the one in the menu picture.
    const ChatMessage message = permissionMessage(
        QStringLiteral("command_execute"),
        Json{{"command", "docker rm web && rm -rf /tmp/build"},
             {"workingDir", "/home/me/project"},
             {"timeout", 30},
             {"env", Json::array({"CI=1", "NODE_ENV=production", "LONG_VARIABLE_NAME=some-long-value"})},
             {"note", nullptr}},
        Json{{"functionName", "command_execute"}},
        QStringLiteral("AI 请求执行命令: docker rm web && rm -rf /tmp/build"));
    BottomSheetHost *host = PermissionDetailSheet::createHost(&window, message);
    host->open();
    // The host hands back its content as a general type. The cast holds because createHost is what
    // put the sheet in there.
    auto *sheet = static_cast<PermissionDetailSheet *>(host->dialog());
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }, 3000));
    savePng(*host, QStringLiteral("permission_detail_sheet"), GetParam());
    // Dismissed before the window it was opened over is destroyed at the end of the test.
    host->dismiss();
}

// Runs each picture test twice and ends its name in the theme.
INSTANTIATE_TEST_SUITE_P(Themes, PermissionPictures, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

TEST_F(PermissionCardTest, DetailSheetSections)
{
    // Most sheets below are built directly, without a host or an event loop, because only their
    // child widgets are looked at.
    QWidget window;
    window.resize(460, 900);
    {
        // No metadata: the neutral chip and the description alone.
        ChatMessage bare(QStringLiteral("perm_x"), ChatMessageRole::assistant, ChatMessageType::permissionRequest,
                         QStringLiteral("请求"));
        PermissionDetailSheet sheet(bare);
        // Without metadata there is no type to name, so the chip shows the same neutral label as
        // for an unknown type.
        EXPECT_EQ(sheet.findChild<ToolCallBadge *>(QStringLiteral("typeChip"))->text(), QStringLiteral("权限请求"));
        EXPECT_NE(sheet.findChild<QWidget *>(QStringLiteral("descriptionSection")), nullptr);
        for (const char *absent :
             {"functionSection", "commandSection", "filePathSection", "gitSection", "argumentsSection"})
            EXPECT_EQ(sheet.findChild<QWidget *>(QString::fromLatin1(absent)), nullptr) << absent;
    }
    // The two spellings lead to different labels on purpose of the table: fileDelete gives 删除权限
    // and file_delete gives 文件删除. Merging them would change what one of them shows.
    EXPECT_EQ(PermissionDetailSheet::_getPermissionTypeLabel(QStringLiteral("fileDelete")), QStringLiteral("删除权限"));
    EXPECT_EQ(PermissionDetailSheet::_getPermissionTypeLabel(QStringLiteral("file_delete")),
              QStringLiteral("文件删除"));
    EXPECT_EQ(PermissionDetailSheet::_getPermissionTypeLabel(QStringLiteral("git_operations")),
              QStringLiteral("Git操作"));
    EXPECT_EQ(PermissionDetailSheet::_getPermissionTypeLabel(QStringLiteral("mcp_call")), QStringLiteral("权限请求"));
    // A missing value and an explicit JSON null are different inputs but print alike.
    EXPECT_EQ(PermissionDetailSheet::_formatValue(std::nullopt), QStringLiteral("null"));
    EXPECT_EQ(PermissionDetailSheet::_formatValue(Json(nullptr)), QStringLiteral("null"));
    // A short list is printed whole, one entry per line with an indent of two.
    EXPECT_EQ(PermissionDetailSheet::_formatValue(Json::array({"a", "b", "c"})),
              QStringLiteral("[\n  \"a\",\n  \"b\",\n  \"c\"\n]"));
    const QString cut = PermissionDetailSheet::_formatValue(
        Json::array({"alpha-beta-gamma", "delta-epsilon", "zeta-eta-theta"}));
    // The cut keeps 60 characters and adds three dots. This list happens to be 63 characters long
    // uncut as well, so it is the ending checked next that proves the cut.
    EXPECT_EQ(cut.size(), 63);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("...")));
    EXPECT_EQ(PermissionDetailSheet::_formatValue(Json(30)), QStringLiteral("30"));
    {
        // An unparsable command keeps its copy button but shows no risk; a low command is light green here.
        PermissionDetailSheet blank(permissionMessage(QStringLiteral("command_execute"), Json{{"command", "  "}}));
        // The section depends on the command argument being there, not on whether it can be
        // parsed.
        EXPECT_NE(blank.findChild<QWidget *>(QStringLiteral("commandSection")), nullptr);
        EXPECT_EQ(blank.findChild<QWidget *>(QStringLiteral("riskBadge")), nullptr);
        EXPECT_EQ(blank.findChild<QWidget *>(QStringLiteral("riskWarning")), nullptr);
        PermissionDetailSheet low(
            permissionMessage(QStringLiteral("command_execute"), Json{{"command", "npm install"}}));
        // The colour is the sheet's own: BubbleStyles gives the same low risk a yellow. The badge
        // background is that green at an opacity of 0.2.
        EXPECT_EQ(low.findChild<ToolCallBadge *>(QStringLiteral("riskBadge"))->background(),
                  ChatCardPalette::alpha(QColor(0x8B, 0xC3, 0x4A), 0.2));
    }
    {
        PermissionDetailSheet sheet(permissionMessage(QStringLiteral("file_delete"), Json{{"path", "/w/a.txt"}}));
        // The title follows the type of request, so a delete is announced as one and not merely as
        // a path.
        EXPECT_EQ(labelText(&sheet, "filePathSectionTitle"), QStringLiteral("删除文件"));
        PermissionDetailSheet git(permissionMessage(QStringLiteral("git_operations"), Json{{"action", "status"}}));
        // Only the action was given, so the section has exactly one row and no empty ones for
        // values that are missing.
        EXPECT_EQ(git.findChild<QWidget *>(QStringLiteral("gitSection"))
                      ->findChildren<QWidget *>(QStringLiteral("infoRow"))
                      .size(),
                  1);
    }
    // An agent's request wraps its tool's arguments under the function's own name; the sheet reads inside.
    struct Wrapped
    {
        // Type and function are separate because they can differ: the last row has the type of a
        // command but the function name of an MCP wrapper.
        const char *type;
        const char *function;
        Json args;
        // Object name of either the label itself or a section around it; the lookup below handles
        // both.
        const char *label;
        const char *expected;
    };
    for (const Wrapped &w : {
             Wrapped{"command_execute", "command_execute",
                     Json{{"toolName", "command_execute"}, {"arguments", {{"command", "make check"}}}}, "commandText",
                     "make check"},
             Wrapped{"file_write", "file_write",
                     Json{{"toolName", "file_write"}, {"arguments", {{"path", "/w/b.md"}, {"content", "x"}}}},
                     "filePathSection", "/w/b.md"},
             // Another tool's name under toolName is an MCP call's own argument, not an envelope.
             Wrapped{"command_execute", "mcp_sh_call_tool",
                     Json{{"toolName", "run"}, {"arguments", {{"command", "ls"}}}}, "commandText", "<absent>"},
         }) {
        SCOPED_TRACE(w.function);
        // The function name goes in through the metadata, where it is compared with the toolName
        // inside the arguments. Equal names mark an envelope to be opened.
        PermissionDetailSheet wrapped(permissionMessage(QString::fromLatin1(w.type), w.args,
                                                        Json{{"functionName", w.function}}));
        QString shown = QStringLiteral("<absent>");
        // Tries the name as a label first. If it belongs to a section, the labels inside are
        // searched for the expected text, and "<absent>" remains when neither holds it.
        if (auto *label = wrapped.findChild<QLabel *>(QString::fromLatin1(w.label)))
            shown = label->text();
        else if (auto *section = wrapped.findChild<QWidget *>(QString::fromLatin1(w.label)))
            for (QLabel *l : section->findChildren<QLabel *>())
                if (l->text() == QString::fromUtf8(w.expected))
                    shown = l->text();
        EXPECT_EQ(shown, QString::fromUtf8(w.expected));
    }
    // The arguments' copy button takes the whole pretty JSON, not the cut values.
    const Json args{{"list", Json::array({"alpha-beta-gamma", "delta-epsilon", "zeta-eta-theta"})}, {"n", 1}};
    PermissionDetailSheet sheet(permissionMessage(QStringLiteral("mcp_call"), args));
    sheet.findChild<QAbstractButton *>(QStringLiteral("argumentsCopy"))->click();
    // The clipboard must hold the complete arguments as JSON with an indent of two, list and
    // number together.
    EXPECT_EQ(QApplication::clipboard()->text(), base::jsonToString(args, 2));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("已复制到剪贴板"));
}

} // namespace
