#pragma once

namespace base::test {

// On a crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE) writes the test that ran and
// every thread's stack (by a debugger, when the machine has one) to stdout,
// then ends the process by the same signal: a crash seen once in a loaded run
// says where it happened. TAVRIO_TEST_CRASH_REPORT=0 turns it off.
void reportCrashes();

} // namespace base::test
