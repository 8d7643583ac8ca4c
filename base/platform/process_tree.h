#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

// The reaper program (tavrio-reaper) that runs a command as its child and is
// the subreaper of everything below it, so what the command orphans stays
// below it instead of going to init; empty where there is none.
QString processReaperProgram();

// What to start for `program` and `arguments`: the reaper in front of them
// when there is one. A reaped process must keep its standard input open (the
// write channel of its QProcess) until it has ended: the reaper ends the tree
// when that input ends, which is how it learns of the app's end. It also ends
// the tree once the program itself has ended, and exits as the program did.
struct ProcessTreeLaunch
{
    QString program;
    QStringList arguments;
    bool reaped = false;
};
ProcessTreeLaunch processTreeLaunch(const QString &program, const QStringList &arguments);

// The live processes of the tree: descendants of the root, members of its
// session or group, carriers of the marker and their descendants.
QList<qint64> processTree(qint64 rootPid, const QString &marker);
// A root pid of 0 stands for a root already reaped, whose pid may belong to
// someone else by now: only the marker counts then.
// Stops every process of the tree (so none can fork while it is collected),
// collects again until no new one appears, then kills them all.
void killProcessTree(qint64 rootPid, const QString &marker);

} // namespace base::platform
