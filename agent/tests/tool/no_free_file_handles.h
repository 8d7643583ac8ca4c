#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace agent::test {

// While alive, the process may open no further file: the next open fails with
// EMFILE for every user, root included, which no permission bit achieves.
// Every thread of the process meets the empty table, and GLib ends the process
// when one of them cannot make a wake-up pipe: use it only inside the child
// process of runStarvedStep, never in a process that runs other tests.
class NoFreeFileHandles
{
public:
    NoFreeFileHandles()
    {
        ::getrlimit(RLIMIT_NOFILE, &_saved);
        // The lowest free descriptor is the one the next open would take.
        const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (next >= 0)
            ::close(next);
        rlimit low = _saved;
        low.rlim_cur = rlim_t(next < 0 ? 0 : next);
        _active = next >= 0 && ::setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    ~NoFreeFileHandles() { ::setrlimit(RLIMIT_NOFILE, &_saved); }
    NoFreeFileHandles(const NoFreeFileHandles &) = delete;
    NoFreeFileHandles &operator=(const NoFreeFileHandles &) = delete;

    bool active() const { return _active; }

private:
    rlimit _saved{};
    bool _active = false;
};

inline constexpr char kStarvedStepFolder[] = "TAVRIO_TEST_STARVED_FOLDER";

// The folder a starved step works on; empty outside runStarvedStep's child.
inline QString starvedStepFolder()
{
    return qEnvironmentVariable(kStarvedStepFolder);
}

struct ChildRun
{
    bool passed = false;
    std::string output;
};

// Runs the disabled test `suiteDotName` of this binary in a child process of its
// own, handing it `folder`, and answers whether it ran and passed.
inline ChildRun runStarvedStep(const QString &suiteDotName, const QString &folder, int deadlineMs = 120'000)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kStarvedStepFolder), folder);
    // No watcher thread of the test runner's own either.
    env.insert(QStringLiteral("TAVRIO_TEST_HANG_REPORT_S"), QStringLiteral("0"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + suiteDotName});
    ChildRun run;
    if (!child.waitForFinished(deadlineMs)) {
        child.kill();
        child.waitForFinished(5000);
        run.output = "the child did not finish: " + child.errorString().toStdString() + "\n";
    }
    run.output += child.readAll().toStdString();
    run.passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                 && run.output.find("[  PASSED  ] 1 test.") != std::string::npos;
    return run;
}

} // namespace agent::test
