#include "app/service/sync/zoltbak_merge_store.h"

#include "base/testing/child_step.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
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
    const base::test::ChildStep child = base::test::runChildStep(
        QStringLiteral("MergeStoreExitStep.DISABLED_LetsGoAsTheApplicationEnds"),
        {{QString::fromLatin1(kFolder), folder.path()}}, std::chrono::seconds(60));
    ASSERT_TRUE(child.ended) << "the child did not end\n" << child.output;
    EXPECT_TRUE(child.passed) << child.output;

    auto store = wait(ZoltbakMergeStore::open(folder.path(), QStringLiteral("merge")));
    EXPECT_EQ(wait(store->read(QStringLiteral("row.1"))), QStringLiteral("written as the app ended"));
}

TEST(MergeStoreExitStep, DISABLED_LetsGoAsTheApplicationEnds)
{
    const QString folder = qEnvironmentVariable(kFolder);
    ASSERT_FALSE(folder.isEmpty()) << "runs only as the child of the test above";
    auto store = wait(ZoltbakMergeStore::open(folder, QStringLiteral("merge")));
    store->write(QStringLiteral("row.1"), QStringLiteral("written as the app ended"));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [last = std::move(store)] {}, Qt::QueuedConnection);
}

// Every text comes back as written from the file, in the box's format,
// whatever it holds that JSON must escape.
TEST(MergeStoreFileTest, TextsThatNeedEscapingComeBackFromTheFileAsWritten)
{
    QTemporaryDir folder;
    const QStringList texts{
        QStringLiteral(R"({"uuid":"a","text":"say \"hi\" \\ there"})"),
        QStringLiteral("行一\n行二\r\t制表\b\f"),
        QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f),
        QStringLiteral("😀 表情与中文"),
        QString(),
    };
    {
        auto store = wait(ZoltbakMergeStore::open(folder.path(), QStringLiteral("merge")));
        for (qsizetype i = 0; i < texts.size(); ++i)
            store->write(QStringLiteral("row.%1").arg(i), texts[i]);
        wait(store->flush());
    }
    auto reopened = wait(ZoltbakMergeStore::open(folder.path(), QStringLiteral("merge")));
    for (qsizetype i = 0; i < texts.size(); ++i)
        EXPECT_EQ(wait(reopened->read(QStringLiteral("row.%1").arg(i))), texts[i]) << i;
}

} // namespace
