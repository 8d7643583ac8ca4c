/*
 * Runs the folder listing, info, copy, delete and create tools against a real temporary tree. Each
 * test builds the files it needs, sends JSON arguments through the shared run helper and compares
 * the answer text, mostly word for word. Where a tool changes something, the test then looks at
 * the disk too, so a right answer over a wrong result still fails. Steps within one test build on
 * the tree left by the steps before them, so their order matters.
 */
#include "agent/src/agent/tool/builtin/file_manage_tools.h"

#include "agent/tests/tool/tool_test_support.h"

#include <QRegularExpression>

namespace agent {
namespace {

using test::run;

class FileManageToolsTest : public ::testing::Test
{
protected:
    // The JSON arguments take std::string, while the expected answers are put together from the
    // QString of the same tree.path.
    std::string p(const QString &relative) const { return tree.path(relative).toStdString(); }
    test::TempTree tree;
};

TEST_F(FileManageToolsTest, ListTruncatesAtTheLimits)
{
    FileListTool list;
    // Names are padded to three digits, f000 to f599, so text order is also number order.
    for (int i = 0; i < 600; ++i)
        tree.write(QStringLiteral("many/f%1.txt").arg(i, 3, 10, QChar(u'0')), "x");
    const auto flat = run(list, base::Json{{"path", p("many")}});
    const QStringList lines = flat.content.split(u'\n');
    // 500 entries, one line between and the notice make 502; the notice is therefore at index 501.
    ASSERT_EQ(lines.size(), 502);
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.begin() + 500));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[FILE] f")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" (1 bytes)")));
    EXPECT_EQ(lines[501], QStringLiteral("[结果已截断] 列出了 500 条，但目录中还有更多内容。建议: 1) 使用 content_search(searchType=file) "
                                         "按文件名模式缩小范围; 2) 列出子目录而非递归列出; 3) 指定更具体的路径。"));

    // Removing 100 of 600 leaves exactly 500, the limit itself: the answer must then be 500 plain
    // lines without a notice.
    for (int i = 0; i < 100; ++i)
        QFile::remove(tree.path(QStringLiteral("many/f%1.txt").arg(i, 3, 10, QChar(u'0'))));
    EXPECT_EQ(run(list, base::Json{{"path", p("many")}}).content.split(u'\n').size(), 500);
    // A recursive walk has a lower limit, 200, and the 500 files left under many exceed it.
    const auto deep = run(list, base::Json{{"path", p("")}, {"recursive", true}});
    EXPECT_TRUE(deep.content.contains(QStringLiteral("列出了 200 条")));
    // The first entry has no line break before it, so 200 entries give 199 matches and the notice,
    // which also starts with a bracket, gives the last one.
    EXPECT_EQ(deep.content.count(QStringLiteral("\n[")), 200);
}

TEST_F(FileManageToolsTest, ListShowsKindsHiddenEntriesAndLinks)
{
    FileListTool list;
    tree.write("proj/.git/config", "abc");
    tree.write("proj/src/main.cpp", "12345");
    tree.write("proj/.env", "k");
    // The link points back at its own ancestor, so a walk that followed it would go round in a
    // loop.
    QFile::link(tree.path("proj"), tree.path("proj/src/loop"));
    const auto recursive = run(list, base::Json{{"path", p("proj")}, {"recursive", true}});
    // Hiding goes by an entry's own name: .git and .env are left out, yet config inside .git is
    // listed. The link appears as a file without a size and is not walked into. Folders come
    // before files.
    EXPECT_EQ(recursive.content, QStringLiteral("[DIR] src\n[FILE] .git/config (3 bytes)\n[FILE] src/loop\n"
                                                "[FILE] src/main.cpp (5 bytes)"));
    // A trailing slash must not shift the relative names cut from the full paths.
    const auto slash = run(list, base::Json{{"path", p("proj") + "/"}, {"recursive", true}});
    EXPECT_EQ(slash.content, recursive.content);
    const auto hidden = run(list, base::Json{{"path", p("proj")}, {"includeHidden", true}});
    EXPECT_EQ(hidden.content, QStringLiteral("[DIR] .git\n[DIR] src\n[FILE] .env (1 bytes)"));
    tree.mkdir("empty");
    EXPECT_EQ(run(list, base::Json{{"path", p("empty")}}).content, QStringLiteral("目录为空: ") + tree.path("empty"));
    // A path that exists but is a file gets the same answer as a missing folder.
    const auto missing = run(list, base::Json{{"path", p("proj/.env")}});
    EXPECT_TRUE(missing.isError);
    EXPECT_EQ(missing.content, QStringLiteral("目录不存在: ") + tree.path("proj/.env"));
}

TEST_F(FileManageToolsTest, InfoDescribesFilesAndFolders)
{
    FileInfoTool info;
    tree.write("a.txt", "hello");
    // Setting the rights explicitly keeps the expected rw-r--r-- independent of the umask.
    QFile(tree.path("a.txt")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QStringList lines = run(info, base::Json{{"path", p("a.txt")}}).content.split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("路径: ") + tree.path("a.txt"));
    EXPECT_EQ(lines[1], QStringLiteral("类型: 文件"));
    EXPECT_EQ(lines[2], QStringLiteral("大小: 5 bytes"));
    // Takes three or six digits after the point: .678 and .678901 match, .6789 does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^修改时间: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?$"))
                    .match(lines[3])
                    .hasMatch())
        << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("访问时间: ")));
    EXPECT_EQ(lines[5], QStringLiteral("权限模式: rw-r--r--"));
    tree.mkdir("d");
    EXPECT_TRUE(run(info, base::Json{{"path", p("d")}}).content.contains(QStringLiteral("类型: 目录")));
    EXPECT_EQ(run(info, base::Json{{"path", p("none")}}).content, QStringLiteral("路径不存在: ") + tree.path("none"));
}

TEST_F(FileManageToolsTest, CopyFilesAndTrees)
{
    FileCopyTool copy;
    const struct
    {
        // Below 1024 the size is given in bytes; above it one decimal is kept, as 1536 / 1024 =
        // 1.5.
        int bytes;
        const char *size;
    } sizes[] = {{500, "500 B"}, {1536, "1.5 KB"}, {2048, "2.0 KB"}};
    for (const auto &s : sizes) {
        tree.write("s.bin", QByteArray(s.bytes, 'z'));
        // Without overwrite a leftover copy would be refused in the next round. In the first round
        // there is nothing to remove and no out folder either, so the tool has to create the
        // parent.
        QFile::remove(tree.path("out/s.bin"));
        EXPECT_EQ(run(copy, base::Json{{"source", p("s.bin")}, {"destination", p("out/s.bin")}}).content,
                  QStringLiteral("文件已复制: %1 -> %2 (%3)").arg(tree.path("s.bin"), tree.path("out/s.bin"), s.size));
    }
    EXPECT_EQ(run(copy, base::Json{{"source", p("s.bin")}, {"destination", p("out/s.bin")}}).content,
              QStringLiteral("目标文件已存在: %1（设置 overwrite: true 可覆盖）").arg(tree.path("out/s.bin")));
    EXPECT_FALSE(run(copy, base::Json{{"source", p("s.bin")}, {"destination", p("out/s.bin")}, {"overwrite", true}}).isError);
    // Here the destination is the existing folder out, which a file cannot replace.
    EXPECT_TRUE(run(copy, base::Json{{"source", p("s.bin")}, {"destination", p("out")}}).content.startsWith(QStringLiteral("复制失败: ")));

    tree.write("src/a.txt", "new");
    tree.write("src/sub/b.txt", "b");
    QFile::link(tree.path("src"), tree.path("src/sub/up")); // a link back to the root of the copy
    // Recursion has to be switched off explicitly, because the next call leaves it out and copies
    // the whole tree.
    EXPECT_EQ(run(copy, base::Json{{"source", p("src")}, {"destination", p("dst")}, {"recursive", false}}).content,
              QStringLiteral("复制目录需要设置 recursive: true（递归复制整个目录内容）"));
    // Counted are a.txt, sub/b.txt and the folder sub; the link up is neither copied nor counted.
    EXPECT_EQ(run(copy, base::Json{{"source", p("src")}, {"destination", p("dst")}}).content,
              QStringLiteral("目录已复制: %1 -> %2 (2 个文件, 1 个子目录)").arg(tree.path("src"), tree.path("dst")));
    EXPECT_FALSE(QFileInfo::exists(tree.path("dst/sub/up")));

    // Differing content makes the later overwrite visible: old has to become new.
    tree.write("dst/a.txt", "old");
    EXPECT_EQ(run(copy, base::Json{{"source", p("src")}, {"destination", p("dst")}}).content,
              QStringLiteral("目标目录已存在: %1（设置 overwrite: true 可覆盖）").arg(tree.path("dst")));
    run(copy, base::Json{{"source", p("src")}, {"destination", p("dst")}, {"overwrite", true}});
    EXPECT_EQ(tree.read("dst/a.txt"), QByteArray("new"));

    // Copying a folder into itself would keep feeding the copy its own output, so it must fail
    // before the destination is made.
    const auto inside = run(copy, base::Json{{"source", p("src")}, {"destination", p("src/sub/copy")}});
    EXPECT_TRUE(inside.content.startsWith(QStringLiteral("复制失败: "))) << inside.content.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tree.path("src/sub/copy")));
    EXPECT_EQ(run(copy, base::Json{{"source", p("nothing")}, {"destination", p("x")}}).content,
              QStringLiteral("源路径不存在: ") + tree.path("nothing"));
    EXPECT_EQ(run(copy, base::Json{{"source", p("src")}}).content, QStringLiteral("参数错误: destination 不能为空"));
}

TEST_F(FileManageToolsTest, DeleteNeverFollowsLinks)
{
    FileDeleteTool remove;
    tree.write("keep/precious.txt", "p");
    tree.write("tree/a/b.txt", "b");
    QFile::link(tree.path("keep"), tree.path("tree/a/link"));
    QFile::link(tree.path("keep"), tree.path("dirlink"));

    // Unlike copying, deleting a folder with content needs recursive to be given.
    const auto refused = run(remove, base::Json{{"path", p("tree")}});
    EXPECT_TRUE(refused.isError);
    EXPECT_TRUE(refused.content.startsWith(QStringLiteral("删除失败: "))) << refused.content.toStdString();
    EXPECT_EQ(run(remove, base::Json{{"path", p("tree")}, {"recursive", true}}).content,
              QStringLiteral("目录已删除: ") + tree.path("tree"));
    EXPECT_FALSE(QFileInfo::exists(tree.path("tree")));
    EXPECT_EQ(tree.read("keep/precious.txt"), QByteArray("p"));

    run(remove, base::Json{{"path", p("dirlink")}, {"recursive", true}});
    // isSymLink looks at the link itself. An existence check follows it and would also say no if
    // the target had been deleted and the link left dangling.
    EXPECT_FALSE(QFileInfo(tree.path("dirlink")).isSymLink());
    EXPECT_EQ(tree.read("keep/precious.txt"), QByteArray("p"));

    EXPECT_EQ(run(remove, base::Json{{"path", p("keep/precious.txt")}}).content,
              QStringLiteral("文件已删除: ") + tree.path("keep/precious.txt"));
    EXPECT_EQ(run(remove, base::Json{{"path", p("keep/precious.txt")}}).content,
              QStringLiteral("路径不存在: ") + tree.path("keep/precious.txt"));
}

TEST_F(FileManageToolsTest, DirectoryCreate)
{
    DirectoryCreateTool make;
    EXPECT_EQ(run(make, base::Json{{"path", p("a/b/c")}}).content, QStringLiteral("目录已创建: ") + tree.path("a/b/c"));
    EXPECT_TRUE(QFileInfo(tree.path("a/b/c")).isDir());
    EXPECT_EQ(run(make, base::Json{{"path", p("a/b")}}).content, QStringLiteral("目录已存在: ") + tree.path("a/b"));
    // The parent x is missing, so y cannot be made alone once recursive is off.
    const auto flat = run(make, base::Json{{"path", p("x/y")}, {"recursive", false}});
    EXPECT_TRUE(flat.isError);
    EXPECT_TRUE(flat.content.startsWith(QStringLiteral("创建目录失败: ")));
    // An existing file with that name is a failure, not an already existing folder.
    tree.write("file", "f");
    EXPECT_TRUE(run(make, base::Json{{"path", p("file")}}).content.startsWith(QStringLiteral("创建目录失败: ")));
}

} // namespace
} // namespace agent
