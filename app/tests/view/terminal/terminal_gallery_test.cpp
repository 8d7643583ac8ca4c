/*
 * Renders the terminal's views to gallery images in the light and the dark theme, and checks
 * scrollback contents along the way. Each theme gets its own controller, which is shared by the
 * views built on it: a start screen, then a panel that connects and runs a real shell. The list
 * pages are built without being told of that controller, so the running terminal has to reach them
 * on its own, and closing it has to empty the next list. Output arrives asynchronously, so each
 * step waits for a visible result before the next begins.
 */
#include "app/tests/view/terminal/terminal_test_support.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/terminal/emulator/terminal_screen_view.h"
#include "app/view/desktop/terminal/list/terminal_list_page.h"
#include "app/view/desktop/terminal/terminal_view.h"
#include "base/platform/pty_process.h"
#include "ui_kit/tests/gallery.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace tavrio;
using tavrio::test::screenText;
using tavrio::test::waitFor;

namespace {

using TerminalGallery = tavrio::test::TerminalFixture;

TEST_F(TerminalGallery, StartScreenRunningTerminalAndList)
{
    ConfigServiceImpl::instance().writeConfig(TerminalController::kDefaultShellKey, QStringLiteral("/bin/bash"));
    for (const bool dark : {false, true}) {
        test::useTheme(dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        // A separate id gives each theme a fresh terminal, so scrollback from the light pass
        // cannot show up in the dark one.
        const QString id = dark ? QStringLiteral("dark") : QStringLiteral("light");
        auto &controller = TerminalController::instance(id);
        {
            // The inner scope destroys this view before the panel below is built on the same
            // controller.
            TerminalView start(&controller, true);
            start.resize(900, 560);
            start.show();
            test::settle(30);
            ui_kit::test::saveGallery(&start, QStringLiteral("terminal_start") + suffix);
        }
        TerminalView panel(&controller, true);
        panel.resize(900, 560);
        panel.show();
        controller.connect(home.path());
        // Both are dereferenced from here on, and connecting may finish later, hence a fatal
        // check.
        ASSERT_TRUE(waitFor([&] { return panel.screen() && controller.pty; }));
        // The doubled backslash sends the characters \033 to the shell, whose printf turns them
        // into the escape byte; the closing \r acts as the Enter key.
        controller.pty->write(
            "clear; printf '\\033[31m红色 red \\033[1;32m绿色 green\\033[0m \\033[44m 蓝底 \\033[0m 中文宽字符\\n'\r");
        ASSERT_TRUE(waitFor([&] { return screenText(*controller.terminal).contains(QStringLiteral("中文宽字符")); }));
        test::settle(60);
        // An upper bound on repaints: output has to be gathered into few paints.
        EXPECT_LE(panel.screen()->paintCount(), 40);
        ui_kit::test::saveGallery(&panel, QStringLiteral("terminal_running") + suffix);
        if (!dark) {
            // After a flood, the wheel brings back rows kept as plain text.
            controller.pty->write("seq 1 200000; printf '\\033[33m%s\\033[0m\\n' done\r");
            ASSERT_TRUE(waitFor(
                [&] {
                const int cursorLine = controller.terminal->scrollbackLines() + controller.terminal->cursor().y();
                for (int line = cursorLine; line >= 0 && line > cursorLine - 3; --line)
                    if (controller.terminal->lineText(line) == QStringLiteral("done"))
                        return true;
                return false;
                },
                30'000));
            EXPECT_GT(controller.terminal->plainRunLines(), 100'000);
            const QPoint middle = panel.screen()->rect().center();
            for (int i = 0; i < 10; ++i) {
                QWheelEvent wheel(middle, panel.screen()->mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(panel.screen(), &wheel);
            }
            // Ten wheel events at three lines each, counted up from the bottom, where the offset
            // is 0.
            EXPECT_EQ(panel.screen()->scrollOffset(), 30);
            test::settle(60);
            ui_kit::test::saveGallery(&panel, QStringLiteral("terminal_scrolled_back_after_flood") + suffix);

            // The same after a flood of coloured lines, kept in their compact form.
            controller.pty->write("clear; awk 'BEGIN { for (i = 1; i <= 50000; i++) printf \"\\033[3%dm%06d\\033[0m "
                                  "构建 \\033[1mstep\\033[0m \\033[44m ok \\033[0m\\n\", i % 8, i }'; echo fin\r");
            ASSERT_TRUE(waitFor(
                [&] {
                const int cursorLine = controller.terminal->scrollbackLines() + controller.terminal->cursor().y();
                for (int line = cursorLine; line >= 0 && line > cursorLine - 3; --line)
                    if (controller.terminal->lineText(line) == QStringLiteral("fin"))
                        return true;
                return false;
                },
                30'000));
            EXPECT_GT(controller.terminal->styledRunLines(), 40'000);
            for (int i = 0; i < 10; ++i) {
                QWheelEvent wheel(middle, panel.screen()->mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(panel.screen(), &wheel);
            }
            test::settle(60);
            // At offset 0 the first visible row is line scrollbackLines(), so subtracting the
            // offset gives the row now at the top, however far the wheel went.
            const int top = controller.terminal->scrollbackLines() - panel.screen()->scrollOffset();
            const QString shown = controller.terminal->lineText(top);
            EXPECT_TRUE(shown.contains(QStringLiteral("构建 step  ok"))) << shown.toStdString();
            // The row starts with its own number padded to six digits, which tells its colour:
            // 049961 gives 49961 % 8 = 1, so kAnsi[1].
            EXPECT_EQ(controller.terminal->cell(top, 0).foreground, TerminalEmulator::kAnsi[shown.left(6).toInt() % 8]);
            EXPECT_FALSE(controller.terminal->cell(top, 0).bold);
            // Columns follow from the padding: digits in 0 to 5, a space, two double-width
            // characters from 7 to 10, a space, "step" from 12, a space, then the blue background
            // from 17.
            EXPECT_EQ(controller.terminal->cell(top, 7).width, 2);
            EXPECT_TRUE(controller.terminal->cell(top, 12).bold);
            EXPECT_EQ(controller.terminal->cell(top, 17).background, TerminalEmulator::kAnsi[4]);
            ui_kit::test::saveGallery(&panel, QStringLiteral("terminal_scrolled_back_after_coloured_flood") + suffix);
        }

        TerminalListPage list(new TerminalListController);
        list.resize(1100, 700);
        list.show();
        // One card in the dark pass too, because the light controller was closed at the end of its
        // own pass.
        ASSERT_TRUE(waitFor([&] { return list.cards().size() == 1; }));
        test::settle(60);
        ui_kit::test::saveGallery(&list, QStringLiteral("terminal_list") + suffix);
        controller.close();
        TerminalListPage empty(new TerminalListController);
        empty.resize(1100, 500);
        test::settle(30);
        EXPECT_TRUE(empty.cards().isEmpty());
        // This page is never shown, so isVisible() would be false; isVisibleTo asks whether the
        // child would appear if the page did.
        EXPECT_TRUE(empty.emptyState()->isVisibleTo(&empty));
        ui_kit::test::saveGallery(&empty, QStringLiteral("terminal_list_empty") + suffix);
    }
}

} // namespace
