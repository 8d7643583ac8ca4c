#include "app/service/config/config_service_impl.h"
#include "app/service/terminal/terminal_link_state_manager.h"
#include "app/tests/view/terminal/terminal_test_support.h"
#include "app/view/desktop/terminal/emulator/terminal_emulator.h"
#include "app/view/desktop/terminal/terminal_agent_command.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "base/clock.h"
#include "base/platform/pty_process.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

using namespace tavrio;
using tavrio::test::screenText;
using tavrio::test::TerminalFixture;
using tavrio::test::waitFor;

namespace {

using Terminals = TerminalFixture;

TEST_F(Terminals, RegistryHandsOutOneControllerPerIdInOrder)
{
    auto &a = TerminalController::instance(QStringLiteral("a"));
    auto &b = TerminalController::instance(QStringLiteral("default"));
    EXPECT_EQ(&TerminalController::instance(QStringLiteral("a")), &a);
    const auto all = TerminalController::getAllInstances();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].first, QStringLiteral("a"));
    EXPECT_EQ(all[1].second, &b);
}

TEST_F(Terminals, StoredShellValuesAndFolders)
{
    auto &config = ConfigServiceImpl::instance();
    const std::pair<std::optional<QString>, TerminalType> rows[] = {
        {std::nullopt, PlatformUtils::getDefaultTerminalForPlatform()},
        {QStringLiteral("bash"), PlatformUtils::getDefaultTerminalForPlatform()},
        {QStringLiteral("/bin/sh"), TerminalType::sh},
        {QStringLiteral("claude"), TerminalType::claude},
    };
    int n = 0;
    for (const auto &[stored, type] : rows) {
        config.writeConfig(TerminalController::kDefaultShellKey, stored ? QVariant(*stored) : QVariant());
        auto &c = TerminalController::instance(QStringLiteral("t%1").arg(n++));
        EXPECT_EQ(c.selectedTerminalType(), type) << stored.value_or(QStringLiteral("unset")).toStdString();
    }
    EXPECT_EQ(TerminalController::instance(QStringLiteral("t3")).getCurrentShell(), QStringLiteral("/bin/bash"));

    // The terminal's own folder wins over the global one when a view attaches.
    auto &c = TerminalController::instance(QStringLiteral("f"));
    c.onInit();
    EXPECT_EQ(c.workPath, std::nullopt);
    config.writeConfig(TerminalController::kGlobalWorkPathKey, home.path());
    c.onInit();
    EXPECT_EQ(c.workPath, home.path());
    const QString own = QDir(home.path()).filePath(QStringLiteral("own"));
    QDir().mkpath(own);
    config.writeConfig(TerminalController::kWorkPathPrefix + QStringLiteral("f"), own);
    c.onInit();
    EXPECT_EQ(c.workPath, own);
    config.writeConfig(TerminalController::kWorkPathPrefix + QStringLiteral("f"), QStringLiteral("/no/such/folder"));
    c.onInit();
    EXPECT_EQ(c.workPath, home.path());
}

TEST_F(Terminals, RunsAShellUntilClosedAndStartsAgain)
{
    ConfigServiceImpl::instance().writeConfig(TerminalController::kDefaultShellKey, QStringLiteral("/bin/bash"));
    auto &c = TerminalController::instance(QStringLiteral("default"));
    c.connect(std::nullopt);
    EXPECT_TRUE(c.isConnected);
    EXPECT_EQ(c.workPath, home.path());
    EXPECT_EQ(ConfigServiceImpl::instance().readConfig<QString>(TerminalController::kWorkPathPrefix
                                                                + QStringLiteral("default")),
              home.path());
    ASSERT_TRUE(waitFor([&] { return c.pty != nullptr; }));
    EXPECT_TRUE(TerminalLinkStateManager::instance().isConnected(QStringLiteral("default")));
    c.terminal->sendText(QStringLiteral("echo h$((0))i; pwd"));
    c.terminal->sendKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(waitFor([&] { return screenText(*c.terminal).contains(QStringLiteral("h0i")); }));
    EXPECT_TRUE(waitFor([&] { return screenText(*c.terminal).contains(home.path()); }));

    c.terminal->sendText(QStringLiteral("exit 3\r"));
    EXPECT_TRUE(waitFor(
        [&] { return screenText(*c.terminal).contains(QStringLiteral("the process exited with exit code 3")); }));
    EXPECT_TRUE(c.isConnected);
    auto *ended = c.terminal.get();
    c.connect(std::nullopt);
    EXPECT_EQ(c.terminal.get(), ended);

    c.restart();
    ASSERT_TRUE(waitFor([&] { return c.pty && c.pty->isRunning(); }));
    const qint64 shell = c.pty->pid();
    c.close();
    EXPECT_FALSE(c.isConnected);
    EXPECT_FALSE(c.terminal);
    EXPECT_EQ(TerminalLinkStateManager::instance().getStatus(QStringLiteral("default")),
              TerminalLinkStatus::disconnected);
    EXPECT_EQ(TerminalController::getAllInstances().size(), 1);
    EXPECT_TRUE(waitFor([&] { return ::kill(pid_t(shell), 0) != 0 || test::isZombie(shell); }));
}

// A flood from a shell in the panel arrives whole and in order, the loop keeps
// its turns, and closing the terminal in the middle of the next flood is safe.
TEST_F(Terminals, AFloodArrivesInOrderAndClosingMidFloodIsSafe)
{
    ConfigServiceImpl::instance().writeConfig(TerminalController::kDefaultShellKey, QStringLiteral("/bin/bash"));
    auto &c = TerminalController::instance(QStringLiteral("default"));
    c.connect(std::nullopt);
    ASSERT_TRUE(waitFor([&] { return c.pty != nullptr; }));
    c.terminal->resize(43, 164);
    c.terminal->sendText(QStringLiteral("seq 1 300000; echo E$((1))ND\r"));
    QElapsedTimer beat;
    beat.start();
    qint64 longestGap = 0;
    QTimer heart;
    QObject::connect(&heart, &QTimer::timeout, [&] { longestGap = qMax(longestGap, beat.restart()); });
    heart.start(5);
    auto endShown = [&] {
        for (int line = c.terminal->totalLines() - 1; line >= c.terminal->scrollbackLines() - 1 && line >= 0; --line)
            if (c.terminal->lineText(line) == QStringLiteral("E1ND"))
                return line;
        return -1;
    };
    ASSERT_TRUE(waitFor([&] { return endShown() >= 0; }, 60'000));
    heart.stop();
    EXPECT_GT(c.terminal->plainRunLines(), 200'000);
    EXPECT_LT(longestGap, 200) << "a loose bound: the bench holds the figure";
    // The numbers before the end line run without a gap back into the scrollback.
    const int end = endShown();
    EXPECT_EQ(c.terminal->lineText(end - 1), QStringLiteral("300000"));
    const int firstKept = c.terminal->lineText(0).toInt();
    ASSERT_GT(firstKept, 0);
    for (int line = 0; line < end; ++line)
        ASSERT_EQ(c.terminal->lineText(line).toInt(), firstKept + line) << "line " << line;

    c.terminal->sendText(QStringLiteral("seq 1 50000000\r"));
    ASSERT_TRUE(waitFor([&] { return c.terminal->plainRunLines() > 400'000; }, 30'000));
    const qint64 shell = c.pty->pid();
    c.close();
    test::settle(300);
    EXPECT_FALSE(c.terminal);
    EXPECT_TRUE(waitFor([&] { return ::kill(pid_t(shell), 0) != 0 || test::isZombie(shell); }));
}

TEST_F(Terminals, FailedSpawnShowsTwoLinesAndStillCountsAsStarted)
{
    TerminalController::setShellForTesting(QStringLiteral("/no/such/shell"));
    auto &c = TerminalController::instance(QStringLiteral("x"));
    c.connect(home.path());
    ASSERT_TRUE(waitFor([&] { return TerminalLinkStateManager::instance().isConnected(QStringLiteral("x")); }));
    const QString text = screenText(*c.terminal);
    EXPECT_TRUE(text.contains(QStringLiteral("Failed to start shell: executable not found: /no/such/shell")));
    EXPECT_TRUE(text.contains(QStringLiteral("Please try selecting a different terminal type.")));
    EXPECT_FALSE(c.pty);
    EXPECT_TRUE(c.isConnected);
}

TEST(TerminalAgentCommand, OnlyUuidsAndDefaultAreTypedQuoted)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_EQ(agentCommandLine(uuid), QStringLiteral("claude '本窗口任务项id：") + uuid
                                          + QStringLiteral("，后续任务项、笔记读写操作使用这个id作为当前任务项id。'"));
    EXPECT_TRUE(agentCommandLine(QStringLiteral("default")));
    for (const char *bad : {"a\";touch x;\"", "$(id)", "`id`", "x;y", "", "0123"})
        EXPECT_FALSE(agentCommandLine(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(singleQuoted(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
}

TEST_F(Terminals, AgentLineIsTypedHalfASecondAfterTheSpawn)
{
    base::FixedClock clock;
    ui_kit::ManualDelayScheduler delays(clock);
    TerminalController::setSchedulerForTesting(&delays);
    TerminalController::setShellForTesting(QStringLiteral("/bin/cat"));
    ConfigServiceImpl::instance().writeConfig(TerminalController::kDefaultShellKey, QStringLiteral("claude"));
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString bad = QStringLiteral("a\";touch x;\"");
    for (const QString &id : {uuid, bad}) {
        auto &c = TerminalController::instance(id);
        c.connect(home.path());
        c.terminal->resize(6, 300);
        delays.advanceMs(TerminalController::kFrameDelayMs);
        ASSERT_TRUE(c.pty);
        delays.advanceMs(TerminalController::kAgentDelayMs - 1);
        test::settle(200);
        EXPECT_FALSE(screenText(*c.terminal).contains(QStringLiteral("claude")));
        EXPECT_FALSE(TerminalLinkStateManager::instance().isConnected(id));
        delays.advanceMs(1);
        EXPECT_TRUE(TerminalLinkStateManager::instance().isConnected(id));
        if (id == uuid) {
            EXPECT_TRUE(waitFor([&] { return screenText(*c.terminal).contains(*agentCommandLine(uuid)); }));
        } else {
            test::settle(200);
            EXPECT_FALSE(screenText(*c.terminal).contains(QStringLiteral("claude '")));
            EXPECT_TRUE(screenText(*c.terminal).contains(TerminalController::kRefusedAgentId));
        }
        c.close();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("x"))));
}

} // namespace
