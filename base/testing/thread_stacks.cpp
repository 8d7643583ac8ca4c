/*
 * Prints the stacks of a process's threads by running gdb as a child, and keeps a watchdog over
 * the test run that does the same when a test overruns. The gtest callbacks only set or clear a
 * deadline under the mutex. A thread of the listener's own sleeps on the condition variable until
 * that deadline and prints from there, so a stuck test thread cannot hold up its own report.
 */
#include "base/testing/thread_stacks.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace base::test {

void printThreadStacks(pid_t pid, const char *why)
{
    std::printf("[stacks] %s: threads of process %d\n", why, int(pid));
    // The child writes straight to the same descriptor, so the heading has to leave our buffer
    // first or it would show up after the stacks.
    std::fflush(stdout);
    const std::string target = std::to_string(pid);
    // Bounded: a debugger that cannot attach must not become the hang.
    const char *argv[] = {"timeout",
                          "60",
                          "gdb",
                          "-p",
                          target.c_str(),
                          "-batch",
                          "-nx",
                          "-ex",
                          "set pagination off",
                          "-ex",
                          "thread apply all bt",
                          nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "timeout", nullptr, nullptr, const_cast<char **>(argv), environ) != 0) {
        std::printf("[stacks] no debugger to run\n");
        return;
    }
    int status = 0;
    // Keeps the caller here until the stacks are out, and reaps the child.
    waitpid(child, &status, 0);
    std::fflush(stdout);
}

bool hasDebugger()
{
    const char *argv[] = {"timeout", "30", "gdb", "--version", nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool started = posix_spawnp(&child, "timeout", &quiet, nullptr, const_cast<char **>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    // Starting timeout proves nothing about gdb: timeout exits with 127 when it cannot find the
    // command, so only a normal exit with status 0 counts.
    return started && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {

class HangReporter final : public ::testing::EmptyTestEventListener
{
public:
    explicit HangReporter(std::chrono::seconds after) : _after(after), _watch([this] { watch(); }) {}
    ~HangReporter() override
    {
        {
            // Set under the lock, so the watcher cannot check the flag, miss the notification and
            // then sleep for good while join waits for it.
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _changed.notify_all();
        _watch.join();
    }

    void OnTestStart(const ::testing::TestInfo &info) override
    {
        arm(std::string(info.test_suite_name()) + '.' + info.name());
    }
    void OnTestEnd(const ::testing::TestInfo &) override { disarm(); }
    // Nothing disarms this one, so the watch covers what runs after the last test until the
    // listener itself is deleted.
    void OnTestProgramEnd(const ::testing::UnitTest &) override { arm("the exit after the last test"); }

private:
    void arm(std::string what)
    {
        {
            std::lock_guard lock(_mutex);
            _what = std::move(what);
            _deadline = std::chrono::steady_clock::now() + _after;
        }
        _changed.notify_all();
    }
    void disarm()
    {
        {
            std::lock_guard lock(_mutex);
            _deadline.reset();
        }
        _changed.notify_all();
    }
    void watch()
    {
        std::unique_lock lock(_mutex);
        while (!_stop) {
            if (!_deadline) {
                _changed.wait(lock);
                continue;
            }
            const auto deadline = *_deadline;
            // A timeout counts only if the deadline is still the one waited for. If test A ends
            // and test B starts just as A's wait runs out, the deadline is already B's, and the
            // loop waits again without a report.
            if (_changed.wait_until(lock, deadline) == std::cv_status::timeout && _deadline == deadline) {
                const std::string why = _what + " takes longer than " + std::to_string(_after.count()) + " s";
                // Cleared so that each arming reports at most once; a past deadline left in place
                // would time out again at once.
                _deadline.reset();
                // The debugger may take up to a minute, and arm and disarm need the mutex
                // meanwhile. The text was built before this, while _what could not change.
                lock.unlock();
                printThreadStacks(getpid(), why.c_str());
                lock.lock();
            }
        }
    }

    const std::chrono::seconds _after;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::optional<std::chrono::steady_clock::time_point> _deadline;
    std::string _what;
    bool _stop = false;
    // Declared last, so the thread starts only after the members it reads are constructed.
    std::thread _watch;
};

} // namespace

void reportHangsAfter(std::chrono::seconds after)
{
    // An empty variable keeps the caller's value. Text that is no number becomes 0 through atoi,
    // which turns the report off just as a plain 0 does.
    if (const char *text = std::getenv("TAVRIO_TEST_HANG_REPORT_S"); text && *text)
        after = std::chrono::seconds(std::atoi(text));
    if (after.count() <= 0)
        return;
    // gtest owns its listeners and deletes them only as the process ends.
    ::testing::UnitTest::GetInstance()->listeners().Append(new HangReporter(after));
}

} // namespace base::test
