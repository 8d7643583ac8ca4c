#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

namespace tavrio::test {

// A folder in the system's temporary folder for a test binary's pictures,
// made once per run and kept afterwards so they can be looked at; its path is
// printed once. Never the source or build tree.
inline QString pictureFolder(const char *prefix = "tavrio-test-pictures")
{
    static const QString path = [prefix] {
        QTemporaryDir dir(QDir::tempPath() + QLatin1Char('/') + QLatin1String(prefix) + QStringLiteral("-XXXXXX"));
        dir.setAutoRemove(false);
        std::printf("[ pictures ] PNGs in %s\n", qPrintable(dir.path()));
        std::fflush(stdout);
        return dir.path();
    }();
    return path;
}

inline QString picturePath(const QString &file)
{
    return pictureFolder() + QLatin1Char('/') + file;
}

} // namespace tavrio::test
