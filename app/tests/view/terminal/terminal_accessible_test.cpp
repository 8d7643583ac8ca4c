#include "app/tests/view/terminal/terminal_test_support.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/terminal/emulator/terminal_screen_view.h"
#include "app/view/desktop/terminal/terminal_view.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;
using tavrio::test::waitFor;

namespace {

using TerminalAccessible = tavrio::test::TerminalFixture;

// Every shown node under `root` as "role name", as an assistive tool walks it.
QStringList shownNodes(QAccessibleInterface *root)
{
    QStringList out;
    if (!root || root->state().invisible)
        return out;
    if (const QString name = root->text(QAccessible::Name); !name.isEmpty())
        out << QString::number(int(root->role())) + u' ' + name;
    for (int i = 0; i < root->childCount(); ++i)
        out << shownNodes(root->child(i));
    return out;
}

// The start screen's controls and the running terminal are found by an
// assistive tool: the screen reads as a terminal whose text is what it shows.
TEST_F(TerminalAccessible, TheStartScreenAndTheRunningTerminalReadAsTheyShow)
{
    test::useTheme(false);
    ConfigServiceImpl::instance().writeConfig(TerminalController::kDefaultShellKey, QStringLiteral("/bin/bash"));
    auto &controller = TerminalController::instance(QStringLiteral("read"));
    TerminalView panel(&controller, true);
    panel.resize(900, 560);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QStringList start = shownNodes(QAccessible::queryAccessibleInterface(&panel));
    for (const QString &expected : {QString::number(int(QAccessible::StaticText)) + u' ' + TerminalView::kFolderLabel,
                                    QString::number(int(QAccessible::Button)) + u' ' + TerminalView::kChangeFolder,
                                    QString::number(int(QAccessible::Button)) + u' ' + TerminalView::kStart})
        EXPECT_TRUE(start.contains(expected)) << expected.toStdString() << " in " << start.join(u'|').toStdString();
    QAccessibleInterface *types = QAccessible::queryAccessibleInterface(panel.typeBox());
    ASSERT_TRUE(types);
    EXPECT_EQ(types->role(), QAccessible::ComboBox);

    QTest::mouseClick(panel.startButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return panel.screen() && controller.pty; }));
    QTest::keyClicks(panel.screen(), QStringLiteral("echo read-by-tools"));
    QTest::keyClick(panel.screen(), Qt::Key_Return);
    QAccessibleInterface *screen = QAccessible::queryAccessibleInterface(panel.screen());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->role(), QAccessible::Terminal);
    EXPECT_EQ(screen->text(QAccessible::Name), QStringLiteral("终端"));
    ASSERT_TRUE(screen->textInterface());
    ASSERT_TRUE(waitFor([&] {
        return screen->textInterface()->text(0, -1).split(u'\n').contains(QStringLiteral("read-by-tools"));
    })) << screen->textInterface()->text(0, -1).toStdString();
    EXPECT_EQ(screen->textInterface()->characterCount(), int(screen->textInterface()->text(0, -1).size()));
    const int caret = screen->textInterface()->cursorPosition();
    EXPECT_GT(caret, screen->textInterface()->text(0, -1).indexOf(QStringLiteral("read-by-tools")));
    EXPECT_TRUE(shownNodes(QAccessible::queryAccessibleInterface(&panel))
                    .contains(QString::number(int(QAccessible::Button)) + u' ' + TerminalView::kFullScreen));
}

} // namespace
