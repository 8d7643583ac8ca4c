#include "base/testing/thread_stacks.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A test that outlasts the hang report's bound says where it stands: the
// stacks name the function it is stuck in.
TEST(HangReport, ATestThatOutlastsItsBoundPrintsItsStacks)
{
    if (!base::test::hasDebugger())
        GTEST_SKIP() << "no debugger on this machine";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIO_TEST_HANG_REPORT_S"), QStringLiteral("1"));
    env.insert(QStringLiteral("TAVRIO_HANGING_STEP"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                          QStringLiteral("--gtest_filter=HangReport.DISABLED_Hangs")});
    ASSERT_TRUE(child.waitForStarted(30'000));
    QString output;
    // The debugger's report ends with the main thread, which holds the step.
    while (!output.contains(QStringLiteral("stuckUntilReported")) && child.state() == QProcess::Running)
        if (child.waitForReadyRead(1000) || child.state() == QProcess::Running)
            output += QString::fromUtf8(child.readAll());
    output += QString::fromUtf8(child.readAll());
    child.kill();
    child.waitForFinished(10'000);
    EXPECT_TRUE(output.contains(QStringLiteral("[stacks] HangReport.DISABLED_Hangs takes longer than 1 s")))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("stuckUntilReported"))) << output.toStdString();
}

// Stands until the test above has read its stacks and ends it.
[[gnu::noinline]] void stuckUntilReported()
{
    for (int i = 0; i < 1200; ++i)
        QThread::msleep(100);
}

TEST(HangReport, DISABLED_Hangs)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TAVRIO_HANGING_STEP")) << "runs only as the child of the test above";
    stuckUntilReported();
}

} // namespace
