#include "agent/src/agent/tool/builtin/file_manage_tools.h"

#include "agent/tests/tool/no_free_file_handles.h"
#include "agent/tests/tool/tool_test_support.h"

#include <unistd.h>

namespace agent {
namespace {

using test::run;

const QString kListFailed = QStringLiteral("列出目录内容失败: ");

class FileListUnreadableTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The temporary tree must be removable again.
        for (const char *folder : {"locked", "open/locked"})
            QFile(tree.path(QString::fromLatin1(folder)))
                .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    std::string p(const QString &relative) const { return tree.path(relative).toStdString(); }
    test::TempTree tree;
    FileListTool list;
};

TEST_F(FileListUnreadableTest, AFolderWithoutReadRightFailsInsteadOfLookingEmpty)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a folder of mode 000, so the refusal cannot be shown as root";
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

TEST_F(FileListUnreadableTest, AFolderThatCannotBeOpenedFailsForEveryUser)
{
    tree.write("full/a.txt", "a");
    // The pool's worker exists before no file can be opened.
    ASSERT_FALSE(run(list, base::Json{{"path", p("full")}}).isError);
    tool::ToolResult result;
    {
        test::NoFreeFileHandles noHandles;
        ASSERT_TRUE(noHandles.active());
        result = run(list, base::Json{{"path", p("full")}});
    }
    EXPECT_TRUE(result.isError);
    EXPECT_EQ(result.content, kListFailed + QStringLiteral("Too many open files: ") + tree.path("full"));
    EXPECT_FALSE(run(list, base::Json{{"path", p("full")}}).isError);
}

} // namespace
} // namespace agent
