#include "app/widgets/file_picker/local_file_system_adapter.h"
#include "base/platform/local_roots.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

void touch(const QString &path, const QByteArray &data = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(LocalAdapter, ListsFoldersFirstThenFilesByLowerCaseName)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString root = tmp.path();
    touch(root + "/b.txt");
    touch(root + "/A.txt", "hello");
    QDir(root).mkdir("z");
    QDir(root).mkdir("B");
    QFile::link(root + "/z", root + "/link_to_z");
    QFile::link(root + "/nowhere", root + "/dangling");

    LocalFileSystemAdapter adapter;
    EXPECT_EQ(adapter.id(), "local");
    EXPECT_EQ(adapter.name(), "本地文件");
    const auto items = base::test::wait(adapter.listDirectory(root));
    QStringList names;
    for (const auto &i : items)
        names << i.name;
    // A link to a folder counts as a file; a dangling link is skipped.
    EXPECT_EQ(names, (QStringList{"B", "z", "A.txt", "b.txt", "link_to_z"}));
    EXPECT_EQ(items[2].size, 5);
    EXPECT_TRUE(items[2].modified);
    EXPECT_EQ(items[0].path, root + "/B");

    try {
        base::test::wait(adapter.listDirectory(root + "/missing"));
        FAIL() << "listing a missing folder succeeded";
    } catch (const FileSystemError &e) {
        EXPECT_EQ(e.message(), "目录不存在");
    }

    EXPECT_TRUE(base::test::wait(adapter.createDirectory(root + "/n1/n2")));
    EXPECT_TRUE(QFileInfo(root + "/n1/n2").isDir());
    EXPECT_FALSE(base::test::wait(adapter.createDirectory(root + "/b.txt/sub"))); // under a file
}

#ifndef Q_OS_WIN
TEST(LocalAdapter, SlashRootsHomeParentsAndCrumbs)
{
    QTemporaryDir home;
    const QByteArray saved = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    LocalFileSystemAdapter adapter;
    const auto roots = base::test::wait(adapter.getRootPaths());
    qputenv("HOME", saved);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0].path, "/");
    EXPECT_EQ(roots[1].path, QDir::cleanPath(home.path()));
    EXPECT_TRUE(roots[1].isDirectory);

    EXPECT_EQ(adapter.getParentPath("/home/me"), "/home");
    EXPECT_EQ(adapter.getParentPath("/home"), "/");
    EXPECT_EQ(adapter.getParentPath("/"), "/");
    EXPECT_EQ(adapter.getBreadcrumbs("/home/me"), (QStringList{"/home", "/home/me"}));
    EXPECT_EQ(adapter.getBreadcrumbs(""), QStringList{"本地文件"});
}
#endif
