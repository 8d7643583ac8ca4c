/*
 * Drives the permission rule dialog through its child widgets, found by object name, and checks
 * live validation, reset and copy, the trial match, and the pattern the asynchronous show call
 * finally yields. The behaviour tests share a fixture that holds a theme and silences the console.
 * Most dialogs are never shown: key events and clicks go straight to the widgets, so state can be
 * read right after each call. The show test instead pumps events until the dialog appears and its
 * task finishes. The last suite renders two prepared dialogs to an image per theme.
 */
#include "app/tests/widgets/ai/permission/chat_card_test_support.h"
#include "app/widgets/ai/permission/custom_permission_rule_dialog.h"
#include "app/widgets/app/toast.h"
#include "base/console.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;

namespace {

using Dialog = CustomPermissionRuleDialog;

// Visibility is judged relative to root, so a label counts even while root itself has not been
// shown. A missing label, a hidden one and a blank one all give an empty string.
QString ruleText(QWidget *root, const char *name)
{
    auto *label = root->findChild<QLabel *>(QString::fromLatin1(name));
    return label && label->isVisibleTo(root) ? label->text() : QString();
}

// Clearing first makes the keystrokes replace the pattern instead of adding to it. The dialog
// therefore passes through the empty pattern, and every partial one, before reaching value.
void typePattern(Dialog &dialog, const QString &value)
{
    dialog.patternField()->clear();
    QTest::keyClicks(dialog.patternField(), value);
}

class RuleDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
    }
    void TearDown() override { base::setConsoleSinkForTesting({}); }
    // As a member it is built before SetUp and destroyed after TearDown, so it outlives the
    // dialogs local to a test body. False selects the light theme.
    ScopedKitTheme theme{false};
};

TEST_F(RuleDialogTest, ValidationRows)
{
    // An empty initial pattern is already an error before anything is typed, and a null current
    // value means the current-value widget is not created.
    Dialog dialog(std::nullopt, QStringLiteral("command_execute"), QString());
    auto *confirm = dialog.findChild<QPushButton *>(QStringLiteral("ruleConfirm"));
    EXPECT_EQ(dialog.errorText(), QStringLiteral("模式不能为空"));
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("ruleCurrentValue")), nullptr);

    typePattern(dialog, QStringLiteral("git (status"));
    // The lines below dereference the optional, so the test has to stop here if no error is set.
    ASSERT_TRUE(dialog.errorText());
    EXPECT_TRUE(dialog.errorText()->startsWith(QStringLiteral("无效的正则表达式: ")));
    EXPECT_LE(dialog.errorText()->size() - QStringLiteral("无效的正则表达式: ").size(), 60);
    EXPECT_FALSE(confirm->isEnabled());

    // Blanks are a pattern as typed.
    typePattern(dialog, QStringLiteral("   "));
    EXPECT_TRUE(dialog.isPatternValid());
    EXPECT_FALSE(dialog.errorText());
    EXPECT_TRUE(confirm->isEnabled());

    // Boundary of the cut: 60 characters pass unchanged, while 61 become the first 57 plus three
    // dots, 60 again.
    const QString sixty(60, u'x');
    EXPECT_EQ(Dialog::_simplifyError(sixty), sixty);
    const QString cut = Dialog::_simplifyError(sixty + u'y');
    EXPECT_EQ(cut.size(), 60);
    EXPECT_EQ(cut, QString(57, u'x') + QStringLiteral("..."));
}

TEST_F(RuleDialogTest, ResetCopyAndTexts)
{
    Dialog dialog(QStringLiteral("git status"), QStringLiteral("git_operations"), QStringLiteral("^git status$"));
    EXPECT_NE(dialog.findChild<QWidget *>(QStringLiteral("ruleCurrentValue")), nullptr);
    EXPECT_EQ(ruleText(&dialog, "ruleTypeInfo"), QStringLiteral("权限类型: Git 操作"));
    typePattern(dialog, QStringLiteral("(("));
    EXPECT_FALSE(dialog.isPatternValid());
    // Reset returns to the initial pattern, the third constructor argument, and not to the current
    // value `git status`. The broken `((` beforehand shows that validity is recomputed too.
    dialog.findChild<QAbstractButton *>(QStringLiteral("ruleReset"))->click();
    EXPECT_EQ(dialog.patternField()->text(), QStringLiteral("^git status$"));
    EXPECT_TRUE(dialog.isPatternValid());
    dialog.findChild<QAbstractButton *>(QStringLiteral("ruleCopy"))->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("^git status$"));
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("已复制到剪贴板"));

    // A type with no display name of its own shows its raw identifier and gets the generic
    // request-parameter hint.
    Dialog other(std::nullopt, QStringLiteral("mcp_call"), QStringLiteral(".*"));
    EXPECT_EQ(ruleText(&other, "ruleTypeInfo"), QStringLiteral("权限类型: mcp_call"));
    EXPECT_EQ(ruleText(&other, "ruleHint"), QStringLiteral("输入正则表达式来匹配请求参数"));
    EXPECT_EQ(Dialog::_patternHint(QStringLiteral("command_execute")),
              QStringLiteral("输入正则表达式来匹配命令。例如：git\\s+commit.* 将匹配所有 git commit 命令"));
    EXPECT_EQ(Dialog::_patternHint(QStringLiteral("directory_create")),
              QStringLiteral("输入正则表达式来匹配文件路径。例如：/workspace/.* 将匹配该目录下所有文件"));
    EXPECT_EQ(Dialog::_typeDisplayName(QStringLiteral("file_patch")), QStringLiteral("文件补丁"));
}

TEST_F(RuleDialogTest, TestMatchesAsTheRememberedRuleWould)
{
    // The box answers as the allow check does: the whole value, every simple command.
    const struct
    {
        // `git` fails on `git status` because part of the value is not enough; `git.*` covers it
        // all. `git status.*` would span the whole `git status && rm -rf /` as plain text, yet the
        // answer is false since `rm -rf /` alone does not match. `(git|ls).*` accepts both halves
        // of its line. The path with `..` is refused although its text fits the pattern.
        const char *type;
        const char *pattern;
        const char *value;
        // Null means the pattern does not compile, which is kept apart from false, a valid pattern
        // that does not allow the value.
        std::optional<bool> allowed;
    } rows[] = {
        {"command_execute", "git", "git status", false},
        {"command_execute", "git.*", "git status", true},
        {"command_execute", "git status.*", "git status && rm -rf /", false},
        {"command_execute", "(git|ls).*", "git status && ls", true},
        {"file_read", "/workspace/.*", "/workspace/src/a.cpp", true},
        {"file_read", "/workspace/.*", "/workspace/../etc/passwd", false},
        {"git_operations", "status", "status", true},
        {"git_operations", "stat", "status", false},
        {"mcp_call", "abc", "xabcx", false},
        {"command_execute", "(", "git", std::nullopt},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(Dialog::ruleAllows(QString::fromLatin1(row.type), QString::fromLatin1(row.pattern),
                                     QString::fromLatin1(row.value)),
                  row.allowed)
            << row.type << " " << row.pattern << " " << row.value;
    }

    Dialog dialog(QStringLiteral("git status"), QStringLiteral("command_execute"), QStringLiteral("  git  "));
    auto *test = dialog.findChild<QPushButton *>(QStringLiteral("ruleTest"));
    QTest::keyClicks(dialog.testField(), QStringLiteral(" git status "));
    test->click();
    EXPECT_EQ(dialog.testResult(), QStringLiteral("❌ 不匹配"));
    EXPECT_EQ(dialog.matchFlag(), false);
    // Editing the pattern leaves the result; editing the value clears it.
    typePattern(dialog, QStringLiteral("git.*"));
    EXPECT_EQ(dialog.testResult(), QStringLiteral("❌ 不匹配"));
    // Return in the value field runs the same test as the button. `git.*` must cover the whole
    // value, so a match on ` git status ` shows that the leading blank is dropped first.
    QTest::keyClick(dialog.testField(), Qt::Key_Return);
    EXPECT_EQ(dialog.testResult(), QStringLiteral("✅ 匹配成功"));
    EXPECT_EQ(dialog.matchFlag(), true);
    QTest::keyClick(dialog.testField(), Qt::Key_X);
    EXPECT_FALSE(dialog.testResult());
    typePattern(dialog, QStringLiteral("[a"));
    test->click();
    EXPECT_EQ(dialog.testResult(), QStringLiteral("⚠️ 正则表达式错误"));
    EXPECT_FALSE(dialog.matchFlag());
    // The pattern is still the broken `[a`, yet no error text comes back: an empty value gives no
    // result whatever the pattern is.
    dialog.testField()->clear();
    test->click();
    EXPECT_FALSE(dialog.testResult());
}

TEST_F(RuleDialogTest, ShowYieldsTheTrimmedPatternOrNone)
{
    QWidget window;
    window.resize(640, 720);
    window.show();
    // Both outcomes run against the same window, so each pass must leave no dialog behind for the
    // next.
    for (const bool confirm : {true, false}) {
        auto task = Dialog::show(&window, QStringLiteral("npm test"), QStringLiteral("command_execute"),
                                 QStringLiteral(" ^npm test$ "));
        Dialog *dialog = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
            // The dialog may sit under the given window or under another top-level one, so both
            // are searched. If neither has it, the pointer ends up null and the wait goes on;
            // being found is not enough, it must also be visible.
            dialog = window.findChild<Dialog *>();
            if (!dialog)
                for (QWidget *top : QApplication::topLevelWidgets())
                    if ((dialog = top->findChild<Dialog *>()))
                        break;
            return dialog && dialog->isVisible();
            },
            5000));
        // Its window is named as the dialog, not an empty window among the tree's.
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(dialog->window());
        ASSERT_TRUE(window);
        EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("自定义授权规则"));
        // The click has to precede the wait below, since the task finishes only once the dialog is
        // answered. Confirming yields ` ^npm test$ ` without its outer blanks; cancelling yields
        // null.
        dialog->findChild<QPushButton *>(confirm ? QStringLiteral("ruleConfirm") : QStringLiteral("ruleCancel"))
            ->click();
        const std::optional<QString> result = finishWithin(std::move(task), 5000);
        if (confirm)
            EXPECT_EQ(result, QStringLiteral("^npm test$"));
        else
            EXPECT_FALSE(result);
        QCoreApplication::processEvents();
        // With no event loop running, processEvents() leaves deferred deletions queued, so they
        // are flushed explicitly. Otherwise the next pass could find the old dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The parameter is true for dark. This suite does not derive from the fixture above, so its test
// sets the console sink and theme itself.
class RuleDialogPictures : public ::testing::TestWithParam<bool>
{
};

TEST_P(RuleDialogPictures, DialogWithErrorAndTestResult)
{
    base::setConsoleSinkForTesting([](const QString &) {});
    ScopedKitTheme theme(GetParam());
    CardPage page(520);
    auto *valid = new Dialog(QStringLiteral("git status && ls -la"), QStringLiteral("command_execute"),
                             QStringLiteral("^git status$"));
    QTest::keyClicks(valid->testField(), QStringLiteral("git status"));
    valid->findChild<QPushButton *>(QStringLiteral("ruleTest"))->click();
    page.add(valid);
    // The unclosed group makes this dialog show the validation error and, after the click, the
    // failed test result as well.
    auto *invalid = new Dialog(std::nullopt, QStringLiteral("file_read"), QStringLiteral("/workspace/("));
    QTest::keyClicks(invalid->testField(), QStringLiteral("/workspace/a"));
    invalid->findChild<QPushButton *>(QStringLiteral("ruleTest"))->click();
    page.add(invalid);
    page.fit();
    savePng(page, QStringLiteral("permission_rule_dialog"), GetParam());
    base::setConsoleSinkForTesting({});
}

// The generator names the cases `light` and `dark` in test output in place of numeric indexes.
INSTANTIATE_TEST_SUITE_P(Themes, RuleDialogPictures, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
