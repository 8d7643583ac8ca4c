#pragma once

#include <QList>
#include <QString>

class QProcess;

namespace base::platform {

// Makes the child of `process` the root of a tree that a kill can end whole:
// it leads a session and process group of its own, it adopts the orphans of
// its descendants (Linux child subreaper), so a `setsid` grandchild stays
// below it, and every descendant inherits `marker` in its environment, which
// finds those that still leave after the root has gone.
void setOwnProcessTree(QProcess &process, const QString &marker);
// A fresh marker for one command.
QString newProcessTreeMarker();
// The live processes of the tree: descendants of the root, members of its
// session or group, carriers of the marker and their descendants.
QList<qint64> processTree(qint64 rootPid, const QString &marker);
// A root pid of 0 stands for a root already reaped, whose pid may belong to
// someone else by now: only the marker counts then.
// Stops every process of the tree (so none can fork while it is collected),
// collects again until no new one appears, then kills them all.
void killProcessTree(qint64 rootPid, const QString &marker);

} // namespace base::platform
