/*
 * Decides which paths tools may read without asking and which are closed to them. The checks
 * compare path text, so callers must pass canonical paths, and the refusals for the keys folder
 * and for files with several names come before any permission.
 */
#include "agent/src/agent/tool/tool_path_scope.h"

#include "agent/src/agent/tool/permission_path.h"

#include "base/app_paths.h"
#include "base/platform/local_roots.h"

#include <QDir>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace agent {

ToolPathScope ToolPathScope::defaultScope()
{
    return ToolPathScope().withWorkingFolder(QDir::currentPath());
}

ToolPathScope ToolPathScope::withWorkingFolder(const QString &folder) const
{
    ToolPathScope scope = *this;
    // Cleared first, so an empty, root or home folder leaves the scope without a working folder
    // while the allowed roots stay.
    scope.workingFolder.clear();
    if (folder.isEmpty())
        return scope;
    const QString canonical = PermissionPath::canonical(folder);
    const QString home = PermissionPath::canonical(base::platform::profileFolder());
    if (canonical == u"/" || canonical == home || QDir(canonical).isRoot())
        return scope;
    scope.workingFolder = canonical;
    return scope;
}

bool ToolPathScope::isInside(const QString &folder, const QString &path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    if (path == folder)
        return true;
    // The added slash keeps siblings apart: "/a/b" holds "/a/b/c" but not "/a/bc".
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

bool ToolPathScope::covers(const QString &path) const
{
    if (isForbidden(path) || hasOtherNames(path))
        return false;
    if (isInside(workingFolder, path))
        return true;
    for (const QString &root : allowedRoots) {
        if (isInside(PermissionPath::canonical(root), path))
            return true;
    }
    return false;
}

QString ToolPathScope::keysFolder()
{
    return PermissionPath::canonical(base::dataRoot() + QStringLiteral("/keys"));
}

bool ToolPathScope::isForbidden(const QString &path)
{
    return isInside(keysFolder(), path);
}

// False for the keys folder itself, which isForbidden handles.
bool ToolPathScope::holdsKeysFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString keys = keysFolder();
    return path == u"/" || keys.startsWith(path.endsWith(u'/') ? path : path + u'/');
}

bool ToolPathScope::isInGitFolder(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts).contains(QStringLiteral(".git"));
}

bool ToolPathScope::hasOtherNames(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // Directories commonly have a link count above one, so only regular files are judged by it.
    return S_ISREG(status.st_mode) && status.st_nlink > 1;
#endif
}

bool ToolPathScope::isWalkBarrier(const QFileInfo &entry, const QString &root)
{
    const QString path = entry.absoluteFilePath();
    if (entry.isSymLink()) {
        const QString target = entry.canonicalFilePath();
        // The canonical target is empty for a dangling link, which therefore counts as a barrier.
        if (target.isEmpty() || !isInside(root, target) || isForbidden(target))
            return true;
    }
    if (isForbidden(PermissionPath::canonical(path)))
        return true;
    // lstat does not follow links, so for a link the target's path is checked instead.
    return hasOtherNames(entry.isSymLink() ? entry.canonicalFilePath() : path);
}

} // namespace agent
