#pragma once

#include <QString>

namespace agent {

// Path-keyed permission rules compare one form of a path: absolute, cleaned,
// with symbolic links resolved as far as the path exists. Otherwise
// "/proj/../../etc/passwd" would pass a rule written for "/proj/".
struct PermissionPath
{
    // The permission types whose argument is a file system path.
    static bool isPathType(const QString &permissionType);
    static QString canonical(const QString &path);
};

} // namespace agent
