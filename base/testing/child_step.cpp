/*
 * Starts the running test binary again with a filter for one test, and judges the result by the
 * exit and the printed summary together.
 */
#include "base/testing/child_step.h"

#include <QCoreApplication>
#include <QProcess>

namespace base::test {

ChildStep runChildStep(const QString &suiteDotName, const std::vector<std::pair<QString, QString>> &environment,
                       std::chrono::milliseconds deadline)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIO_TEST_HANG_REPORT_S"), QStringLiteral("0"));
    // Inserted last, so the caller's value wins over an inherited one and over the 0 above.
    for (const auto &[name, value] : environment)
        env.insert(name, value);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + suiteDotName});
    ChildStep step;
    step.ended = child.waitForFinished(int(deadline.count()));
    if (!step.ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    step.output = child.readAll().toStdString();
    // Exit code 0 is not enough: gtest also returns it when the filter matches nothing, but then
    // prints "0 tests" instead of "1 test."
    step.passed = step.ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                  && step.output.find("[  PASSED  ] 1 test.") != std::string::npos;
    return step;
}

} // namespace base::test
