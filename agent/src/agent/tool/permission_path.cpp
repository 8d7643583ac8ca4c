#include "agent/src/agent/tool/permission_path.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace agent {

bool PermissionPath::isPathType(const QString &permissionType)
{
    return permissionType == u"file_read" || permissionType == u"file_write" || permissionType == u"file_patch"
           || permissionType == u"file_delete" || permissionType == u"directory_create";
}

namespace {

QString canonicalAt(const QString &path, int depth);

} // namespace

QString PermissionPath::canonical(const QString &path)
{
    return canonicalAt(path, 0);
}

namespace {

QString canonicalAt(const QString &path, int depth)
{
    if (path.isEmpty())
        return path;
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
    // Walk the components so that ".." applies to the resolved target of a link,
    // as the kernel does, and not to the link's own name.
    QString resolved = QStringLiteral("/");
    bool exists = true;
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == u".")
            continue;
        if (part == u"..") {
            resolved = QFileInfo(resolved).path();
            if (!exists)
                exists = QFileInfo::exists(resolved);
            continue;
        }
        QString candidate = resolved.endsWith(u'/') ? QString(resolved + part) : QString(resolved + u'/' + part);
        if (exists) {
            const QFileInfo info(candidate);
            if (info.exists() || info.isSymLink()) {
                const QString target = info.canonicalFilePath();
                if (!target.isEmpty())
                    candidate = target;
                else if (info.isSymLink() && depth < 8)
                    candidate = canonicalAt(info.symLinkTarget(), depth + 1); // a dangling link writes at its target
                exists = !target.isEmpty();
            } else {
                exists = false;
            }
        }
        resolved = candidate;
    }
    return QDir::cleanPath(resolved);
}

} // namespace
} // namespace agent
