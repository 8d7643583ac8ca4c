#pragma once

#include "base/testing/child_step.h"

#include <gtest/gtest.h>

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

using ChildRun = base::test::ChildStep;

// Runs the disabled test `suiteDotName` of this binary in a child process of its
// own, handing it `folder`, and answers whether it ran and passed. The child has
// no watcher thread of the test runner's own either.
inline ChildRun runStarvedStep(const QString &suiteDotName, const QString &folder, int deadlineMs = 120'000)
{
    ChildRun run = base::test::runChildStep(suiteDotName, {{QString::fromLatin1(kStarvedStepFolder), folder}},
                                            std::chrono::milliseconds(deadlineMs));
    if (!run.ended)
        run.output = "the child did not finish\n" + run.output;
    return run;
}

} // namespace agent::test
