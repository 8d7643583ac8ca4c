#include "base/safe_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace base;

TEST(SafePath, Names)
{
    for (const char *bad : {"", ".", "..", "a/b", "a\\b"})
        EXPECT_FALSE(isSafeName(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(isSafeName(QString(QChar(0))));
    for (const char *good : {"a", "设备-1", "..a", "a.."})
        EXPECT_TRUE(isSafeName(QString::fromUtf8(good))) << good;
}

TEST(SafePath, ResolveInsideRefusesEscapes)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    for (const char *bad : {"", "/etc/passwd", "../x", "a/../../x", "a\\..\\..\\x", "C:/x", "/", "a/.."}) {
        // "a/.." names the base itself: refused as well.
        EXPECT_FALSE(resolveInside(base, QString::fromUtf8(bad)).has_value()) << bad;
    }
    EXPECT_EQ(resolveInside(base, "a/b.txt"), QDir::cleanPath(base + "/a/b.txt"));
    EXPECT_EQ(resolveInside(base, "a//./b"), QDir::cleanPath(base + "/a/b"));
    EXPECT_THROW(requireInside(base, "../x"), UnsafePathError);
}

TEST(SafePath, SymlinkOutOfBaseIsRefused)
{
    QTemporaryDir dir, outside;
    ASSERT_TRUE(QFile::link(outside.path(), dir.filePath("link")));
    EXPECT_FALSE(resolveInside(dir.path(), "link/secret").has_value());
    EXPECT_FALSE(isInside(dir.path(), dir.filePath("link/secret")));
    EXPECT_TRUE(isInside(dir.path(), dir.filePath("new/file")));
}
