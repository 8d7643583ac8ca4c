#pragma once

#include "app/service/config/config_service_impl.h"
#include "app/service/terminal/terminal_link_state_manager.h"
#include "app/view/desktop/terminal/emulator/terminal_emulator.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

namespace tavrio::test {

inline bool waitFor(const std::function<bool()> &done, int ms = 10'000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets output that may be on its way arrive.
inline void settle(int ms)
{
    waitFor([] { return false; }, ms);
}

// Every line of the buffer, scrollback first.
inline QString screenText(const TerminalEmulator &terminal)
{
    QStringList lines;
    for (int i = 0; i < terminal.totalLines(); ++i)
        lines << terminal.lineText(i);
    return lines.join(QLatin1Char('\n'));
}

inline bool isZombie(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

// A fresh config store and terminal registry, HOME pointing at the temp folder.
class TerminalFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _home = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        base::test::wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    }
    void TearDown() override
    {
        TerminalController::resetForTesting();
        TerminalController::setSchedulerForTesting(nullptr);
        TerminalController::setShellForTesting(std::nullopt);
        TerminalLinkStateManager::resetForTesting();
        ConfigServiceImpl::resetForTesting();
        qputenv("HOME", _home);
    }

    base::test::TempHome home;

private:
    QByteArray _home;
};

} // namespace tavrio::test
