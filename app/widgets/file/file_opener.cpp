#include "app/widgets/file/file_opener.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

namespace tavrio {

namespace {

bool open(const QString &path)
{
    if (path.isEmpty())
        return false;
#ifdef Q_OS_WIN
    // The path is one argument, never part of a command line.
    return QProcess::startDetached(QStringLiteral("explorer"), {QDir::toNativeSeparators(path)});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

} // namespace

bool FileOpener::openFolder(const QString &path)
{
    return open(path);
}

bool FileOpener::openFile(const QString &path)
{
    return open(path);
}

} // namespace tavrio
