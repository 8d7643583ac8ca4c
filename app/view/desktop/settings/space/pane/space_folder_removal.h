#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace tavrio {

// What deleting a space may do to its storage folder. Only a folder the app
// generated under <Documents>/tavrio_spaces goes whole; a folder the user
// picked keeps everything but the space's own files, and goes when that
// leaves it empty; folders that hold more
// than this space (home, Documents, the data root, a filesystem root, one
// holding another space) are not touched at all.
struct SpaceFolderRemoval
{
    enum class Kind { nothing, wholeFolder, ownFiles, refused };

    Kind kind = Kind::nothing;
    QString folder;
    // The user's text for a refused removal.
    QString reason;

    // `otherSpacePaths` are the storage paths of every other space.
    static SpaceFolderRemoval plan(const QString &storagePath, const QStringList &otherSpacePaths);
    // The base folder generated space folders live in.
    static QString generatedBase();
    // The names a space writes into its storage folder.
    static const QStringList &ownEntries();

    // Carries the plan out off the UI thread; a refused plan or a failed
    // removal throws base::Error with the user's text.
    QCoro::Task<void> run() const;
};

} // namespace tavrio
