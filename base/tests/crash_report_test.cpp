#include "base/testing/child_step.h"
#include "base/testing/thread_stacks.h"

#include <gtest/gtest.h>

namespace {

// A test that crashes says which it was and where: the report names the test
// and the function that crashed, and the process still ends by its signal.
TEST(CrashReport, ACrashPrintsItsTestAndItsStacks)
{
    if (!base::test::hasDebugger())
        GTEST_SKIP() << "no debugger on this machine";
    const auto step = base::test::runChildStep(QStringLiteral("CrashReport.DISABLED_Crashes"),
                                               {{QStringLiteral("TAVRIO_CRASHING_STEP"), QStringLiteral("1")}});
    EXPECT_TRUE(step.ended);
    EXPECT_FALSE(step.passed);
    EXPECT_NE(step.output.find("[crash] signal 11 during CrashReport.DISABLED_Crashes"), std::string::npos)
        << step.output;
    EXPECT_NE(step.output.find("crashesHere"), std::string::npos) << step.output;
}

[[gnu::noinline]] void crashesHere(volatile int *target)
{
    *target = 1;
}

TEST(CrashReport, DISABLED_Crashes)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TAVRIO_CRASHING_STEP")) << "runs only as the child of the test above";
    // Read at run time, so the compiler cannot turn the write into a trap of its own.
    volatile int *volatile nowhere = nullptr;
    crashesHere(nowhere);
}

} // namespace
