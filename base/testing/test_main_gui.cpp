#include "base/reset_registry.h"
#include "base/testing/crash_report.h"
#include "base/testing/test_selection.h"
#include "base/testing/thread_stacks.h"

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!base::test::selectTestsOfSources(argc, argv))
        return 1;
    // Under ctest's timeout of a whole binary (300 s for most).
    base::test::reportHangsAfter(std::chrono::seconds(150));
    base::test::reportCrashes();
    const int status = RUN_ALL_TESTS();
    // What the last test left goes while the application object still stands,
    // not in static destruction.
    base::resetAllForTesting();
    return status;
}
