/*
 * Picks the app's folders, with TAVRIO_HOME overriding the platform's locations and a folder under
 * the home directory as the last resort.
 */
#include "base/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace base {

bool isIsolatedHome()
{
    // A variable set to an empty string counts as unset.
    return !qEnvironmentVariableIsEmpty("TAVRIO_HOME");
}

QString dataRoot()
{
    if (isIsolatedHome())
        return QDir::cleanPath(qEnvironmentVariable("TAVRIO_HOME"));
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.tavrio");
    return QDir::cleanPath(dir);
}

QString documentsDir()
{
    if (isIsolatedHome())
        return dataRoot() + QStringLiteral("/Documents");
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/Documents");
    return QDir::cleanPath(dir);
}

QString executableDir()
{
    // Qt needs the application object for this path; before it exists, the current folder is used.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

} // namespace base
