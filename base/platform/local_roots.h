#pragma once

#include <QChar>
#include <QString>

#include <vector>

namespace base::platform {

// A top-level folder of this computer: a drive on Windows, "/" and the home
// folder elsewhere.
struct LocalRoot
{
    QString name;
    QString path;
};

// Windows: the drive letters A to Z whose root exists, named "C:". Elsewhere:
// "/" and, when set and present, the home folder ($HOME).
std::vector<LocalRoot> localRoots();
// The separator of local paths: "\" on Windows, "/" elsewhere.
QChar localSeparator();
// The user's profile folder: %USERPROFILE% on Windows, $HOME elsewhere; empty when unset.
QString profileFolder();

} // namespace base::platform
