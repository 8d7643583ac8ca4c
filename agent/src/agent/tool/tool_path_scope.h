#pragma once

#include <QString>
#include <QStringList>

class QFileInfo;

namespace agent {

// Where an agent's tools may read without asking, and what none may touch.
// Every path here is canonical (PermissionPath::canonical).
struct ToolPathScope
{
    // The working folder (the project's folder); reads inside it need no question.
    QString workingFolder;
    // Further folders whose reads need no question.
    QStringList allowedRoots;

    // The working folder when none is set: the process's current folder, unless
    // that is the file system root or the home folder, which would free everything.
    static ToolPathScope defaultScope();
    ToolPathScope withWorkingFolder(const QString &folder) const;

    // Inside the working folder or an allowed root, and no file whose other
    // names may lie elsewhere.
    bool covers(const QString &path) const;

    static bool isInside(const QString &folder, const QString &path);
    // The data root's keys/ folder, which holds the master key.
    static QString keysFolder();
    static bool isForbidden(const QString &path);
    // A folder the keys folder lies in (the data root, the home folder, "/"):
    // whatever reads it whole (cp -r, grep -r, tar) reads the key too.
    static bool holdsKeysFolder(const QString &path);
    // Inside a .git folder, where a written hook or config runs on the next git command.
    static bool isInGitFolder(const QString &path);
    // A regular file with more than one name: another name may lie outside.
    static bool hasOtherNames(const QString &path);

    // For walks: an entry that must not be entered or read from a walk rooted at
    // `root` (canonical): links that leave the root, files with other names,
    // the keys folder.
    static bool isWalkBarrier(const QFileInfo &entry, const QString &root);
};

} // namespace agent
