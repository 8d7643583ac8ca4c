#include "base/testing/crash_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace base::test {

namespace {

// Read by the signal handler, which may not allocate: fixed buffers only.
char runningTest[512] = "no test";

void writeText(const char *text)
{
    for (size_t left = std::strlen(text); left > 0;) {
        const ssize_t written = ::write(STDOUT_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

// Decimal digits of `value` into `out`, which holds at least 21 bytes.
void formatNumber(long value, char *out)
{
    char digits[21];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 20);
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    out[n] = '\0';
}

void onCrash(int signal)
{
    char number[21];
    formatNumber(signal, number);
    writeText("\n[crash] signal ");
    writeText(number);
    writeText(" during ");
    writeText(runningTest);
    writeText("\n");
    char pid[21];
    formatNumber(long(::getpid()), pid);
    // A debugger run by this process may attach to it where the system asks for leave.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        ::execlp("timeout", "timeout", "60", "gdb", "-p", pid, "-batch", "-nx", "-ex", "set pagination off", "-ex",
                 "thread apply all bt", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

class RunningTest final : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &info) override { set(info.test_suite_name(), info.name()); }
    void OnTestEnd(const ::testing::TestInfo &) override { set("the end of the last test", ""); }
    static void set(const char *suite, const char *name)
    {
        std::snprintf(runningTest, sizeof runningTest, "%s%s%s", suite, *name ? "." : "", name);
    }
};

} // namespace

void reportCrashes()
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    return; // the sanitizer's own report says more
#endif
#endif
    if (const char *text = std::getenv("TAVRIO_TEST_CRASH_REPORT"); text && std::strcmp(text, "0") == 0)
        return;
    // A stack overflow leaves no stack for the handler: it runs on one of its own.
    static char alternate[1 << 16];
    stack_t stack{};
    stack.ss_sp = alternate;
    stack.ss_size = sizeof alternate;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action
    {
    };
    action.sa_handler = onCrash;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE})
        ::sigaction(signal, &action, nullptr);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTest);
}

} // namespace base::test
