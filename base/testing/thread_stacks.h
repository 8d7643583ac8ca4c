#pragma once

#include <chrono>

#include <sys/types.h>

namespace base::test {

// Writes every thread's stack of the process to this process's stdout (by a
// debugger, when the machine has one): a test that finds a process stuck says
// where before it ends it.
void printThreadStacks(pid_t pid, const char *why);

// Whether the debugger that prints the stacks runs on this machine.
bool hasDebugger();

// Prints this process's stacks when one test, or the exit after the last one,
// takes longer than `after` (TAVRIO_TEST_HANG_REPORT_S overrides), so a run
// that ctest ends at its timeout has said where it hung. Once per test.
void reportHangsAfter(std::chrono::seconds after);

} // namespace base::test
