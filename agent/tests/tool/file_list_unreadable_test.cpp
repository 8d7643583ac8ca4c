#include "agent/src/agent/tool/builtin/file_manage_tools.h"

#include "agent/tests/tool/as_ordinary_user.h"
#include "agent/tests/tool/no_free_file_handles.h"
#include "agent/tests/tool/tool_test_support.h"

#include <QThreadPool>

namespace agent {
namespace {

using test::ranAsOrdinaryUser;
using test::run;

const QString kListFailed = QStringLiteral("列出目录内容失败: ");

class FileListUnreadableTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The temporary tree must be removable again.
        for (const char *folder : {"locked", "open/locked", "names", "open/names"})
            QFile(tree.path(QString::fromLatin1(folder)))
                .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    std::string p(const QString &relative) const { return tree.path(relative).toStdString(); }
    test::TempTree tree;
    FileListTool list;
};

TEST_F(FileListUnreadableTest, AFolderWithoutReadRightFailsInsteadOfLookingEmpty)
{
    if (ranAsOrdinaryUser())
        return;
    tree.write("locked/secret.txt", "s");
    tree.write("open/a.txt", "a");
    tree.write("open/locked/b.txt", "b");
    ASSERT_TRUE(QFile(tree.path("locked")).setPermissions(QFileDevice::Permissions()));
    ASSERT_TRUE(QFile(tree.path("open/locked")).setPermissions(QFileDevice::Permissions()));

    const auto flat = run(list, base::Json{{"path", p("locked")}});
    EXPECT_TRUE(flat.isError);
    EXPECT_EQ(flat.content, kListFailed + QStringLiteral("Permission denied: ") + tree.path("locked"));

    // Listed flat, the unreadable subfolder is only a name; walked into, it fails the walk.
    EXPECT_EQ(run(list, base::Json{{"path", p("open")}}).content,
              QStringLiteral("[DIR] locked\n[FILE] a.txt (1 bytes)"));
    const auto deep = run(list, base::Json{{"path", p("open")}, {"recursive", true}});
    EXPECT_TRUE(deep.isError);
    EXPECT_EQ(deep.content, kListFailed + QStringLiteral("Permission denied: ") + tree.path("open/locked"));
}

// Mode r--: the folder gives its names, but no entry's status can be read.
TEST_F(FileListUnreadableTest, AFolderThatCanBeReadButNotSearchedFailsAtTheFirstStatus)
{
    if (ranAsOrdinaryUser())
        return;
    tree.write("names/a.txt", "a");
    tree.write("open/a.txt", "a");
    tree.write("open/names/b.txt", "b");
    for (const char *folder : {"names", "open/names"})
        ASSERT_TRUE(QFile(tree.path(QString::fromLatin1(folder))).setPermissions(QFile::ReadOwner));

    struct Case
    {
        const char *folder;
        bool recursive;
        const char *unreadable;
    };
    for (const Case &c : {Case{"names", false, "names/a.txt"}, Case{"open", true, "open/names/b.txt"}}) {
        SCOPED_TRACE(c.folder);
        const auto result = run(list,
                                base::Json{{"path", p(QString::fromLatin1(c.folder))}, {"recursive", c.recursive}});
        EXPECT_TRUE(result.isError);
        EXPECT_EQ(result.content,
                  kListFailed + QStringLiteral("Permission denied: ") + tree.path(QString::fromLatin1(c.unreadable)));
    }
    // Its own status lives in the searchable parent, so flat it is still a folder.
    EXPECT_EQ(run(list, base::Json{{"path", p("open")}}).content,
              QStringLiteral("[DIR] names\n[FILE] a.txt (1 bytes)"));
}

TEST_F(FileListUnreadableTest, AFolderThatCannotBeOpenedFailsForEveryUser)
{
    tree.write("full/a.txt", "a");
    const test::ChildRun child = test::runStarvedStep(QStringLiteral("FileListStarvedStep.DISABLED_ListsWithoutFreeHandles"),
                                                      tree.path("full"));
    EXPECT_TRUE(child.passed) << child.output;
}

// Runs only in the child process that runStarvedStep starts: that process holds
// nothing but this test, its main thread and one pool worker, so the empty handle
// table meets only the listing under test.
TEST(FileListStarvedStep, DISABLED_ListsWithoutFreeHandles)
{
    const QString folder = test::starvedStepFolder();
    ASSERT_FALSE(folder.isEmpty()) << "runs only as the child of runStarvedStep";
    // One worker that never expires: the starved call then needs no new thread,
    // whose event dispatcher would want a wake-up handle.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    FileListTool list;
    const base::Json arguments{{"path", folder.toStdString()}};
    ASSERT_FALSE(run(list, arguments).isError);
    tool::ToolResult result;
    {
        test::NoFreeFileHandles noHandles;
        ASSERT_TRUE(noHandles.active());
        result = run(list, arguments);
    }
    EXPECT_TRUE(result.isError);
    EXPECT_EQ(result.content, kListFailed + QStringLiteral("Too many open files: ") + folder);
    EXPECT_FALSE(run(list, arguments).isError);
}

} // namespace
} // namespace agent
