#include "app/service/sync/zoltbak_merge_store.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

using namespace tavrio;
using base::test::wait;

namespace {

constexpr char kFolder[] = "TAVRIO_MERGE_STORE_EXIT_FOLDER";

// A store whose last hold goes with an event the application object drops as
// it ends (a hold let go on a later turn that never came): the write waiting in
// it reaches the disk, and the process ends.
TEST(MergeStoreExitTest, AStoreLetGoAsTheApplicationEndsWritesWhatWaitsAndTheProcessEnds)
{
    QTemporaryDir folder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFolder), folder.path());
    env.insert(QStringLiteral("TAVRIO_TEST_HANG_REPORT_S"), QStringLiteral("0"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=MergeStoreExitStep.DISABLED_LetsGoAsTheApplicationEnds")});
    const bool ended = child.waitForFinished(60'000);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    const std::string output = child.readAll().toStdString();
    ASSERT_TRUE(ended) << "the child did not end\n" << output;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;

    auto store = wait(ZoltbakMergeStore::open(folder.path(), QStringLiteral("merge")));
    EXPECT_EQ(wait(store->read(QStringLiteral("row.1"))), QStringLiteral("written as the app ended"));
}

TEST(MergeStoreExitStep, DISABLED_LetsGoAsTheApplicationEnds)
{
    const QString folder = qEnvironmentVariable(kFolder);
    ASSERT_FALSE(folder.isEmpty()) << "runs only as the child of the test above";
    auto store = wait(ZoltbakMergeStore::open(folder, QStringLiteral("merge")));
    store->write(QStringLiteral("row.1"), QStringLiteral("written as the app ended"));
    QMetaObject::invokeMethod(QCoreApplication::instance(), [last = std::move(store)] {}, Qt::QueuedConnection);
}

} // namespace
