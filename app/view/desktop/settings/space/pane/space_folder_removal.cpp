/*
 * Decides what may be deleted from a space's storage folder, then deletes it. plan() changes
 * nothing on disk: it resolves the folder, checks it against guarded folders and other spaces, and
 * picks a kind. run() acts on that kind in the background, or throws. A plan describes the folder
 * as it was when made, so it should be made shortly before it is run.
 */
#include "app/view/desktop/settings/space/pane/space_folder_removal.h"

#include "agent/src/device/device_client.h"
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/settings/space/pane/space_settings_texts.h"
#include "backup/src/config/zoltbak_config.h"
#include "base/app_paths.h"
#include "base/background.h"
#include "base/error.h"
#include "base/safe_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrio {

namespace paneTexts = space_settings_texts;

namespace {

// canonicalFilePath() is empty for a path that does not exist, so such a path falls back to its
// cleaned absolute form and can still be compared.
QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
}

// Folders that hold more than one space's files, or the user's own.
QStringList protectedFolders()
{
    // Guarding the base of the generated folders protects the spaces beneath it, yet a single
    // folder in it can still be removed.
    QStringList folders{base::dataRoot(), QDir::homePath(), base::documentsDir(), SpaceFolderRemoval::generatedBase()};
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        folders << documents;
    QStringList out;
    for (const QString &folder : folders) {
        if (!folder.isEmpty())
            out << canonical(folder);
    }
    return out;
}

bool removeEntry(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a broken one, hence the second test. A missing name
    // counts as removed, since a space need not have written every entry.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A link goes as a link: what it points at is not the space's.
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

} // namespace

QString SpaceFolderRemoval::generatedBase()
{
    return base::documentsDir() + QStringLiteral("/tavrio_spaces");
}

// The list is built once, on first use; C++ makes that initialisation thread-safe, which matters
// because run() calls this from a background thread.
const QStringList &SpaceFolderRemoval::ownEntries()
{
    // Each name as its maker spells it, so what a maker adds is removed too.
    static const QStringList names = [] {
        const QString db = QString::fromLatin1(SpaceUtil::kDatabaseFileName);
        QStringList out{db,
                        db + QStringLiteral("-wal"),
                        db + QStringLiteral("-shm"),
                        db + QStringLiteral("-journal"),
                        QString::fromLatin1(ZoltWebAssetsFileManager::kAssetsFolderName),
                        QString::fromLatin1(ZoltWebAssetsFileManager::kDownloadFolderName),
                        QString::fromLatin1(SpaceUtil::kCacheFolderName),
                        QString::fromLatin1(agent::DeviceClient::kDatabaseFolder),
                        QString::fromLatin1(agent::DeviceClient::kSkillsFolder)};
        // The backup engine's trees, public and private, at the top of its local root.
        backup::ZoltbakConfig probe;
        probe.localRoot = QStringLiteral("root");
        probe.secretKey = QStringLiteral("key");
        for (const QString &path : {probe.getLocalPublicBlockDir(), probe.getLocalSecretAssetPath()}) {
            // Skips "root/" (4 + 1 characters) and keeps the first segment: "root/a/b" gives "a".
            // Two trees under the same top folder add it once.
            const QString top = path.mid(probe.localRoot.size() + 1).section(u'/', 0, 0);
            if (!top.isEmpty() && !out.contains(top))
                out << top;
        }
        return out;
    }();
    return names;
}

SpaceFolderRemoval SpaceFolderRemoval::plan(const QString &storagePath, const QStringList &otherSpacePaths)
{
    SpaceFolderRemoval removal;
    // A blank path, like a missing one or one that is no folder, leaves the kind at nothing, and
    // run() then succeeds without touching the disk.
    if (storagePath.trimmed().isEmpty())
        return removal;
    const QFileInfo info(storagePath);
    if (!info.exists() || !info.isDir())
        return removal;
    const QString folder = canonical(storagePath);
    removal.folder = folder;
    const auto refuse = [&removal](const QString &text) {
        removal.kind = Kind::refused;
        removal.reason = text + removal.folder;
        return removal;
    };
    if (QDir(folder).isRoot())
        return refuse(paneTexts::kProtectedFolder);
    // Refuses a guarded folder and one that contains a guarded folder. Lying inside one is
    // allowed, or no generated folder could pass.
    for (const QString &guarded : protectedFolders()) {
        if (folder == guarded || base::isInside(folder, guarded))
            return refuse(paneTexts::kProtectedFolder);
    }
    for (const QString &other : otherSpacePaths) {
        if (other.trimmed().isEmpty())
            continue;
        if (canonical(other) == folder || base::isInside(folder, other))
            return refuse(paneTexts::kFolderHoldsSpace);
    }
    const QString parent = QFileInfo(folder).absolutePath();
    // Being a direct child of the base is what counts: base/a goes whole, while base/a/b loses
    // just the space's own entries.
    removal.kind = parent == canonical(generatedBase()) ? Kind::wholeFolder : Kind::ownFiles;
    return removal;
}

QCoro::Task<void> SpaceFolderRemoval::run() const
{
    switch (kind) {
    case Kind::nothing: co_return;
    case Kind::refused: throw base::Error(reason);
    case Kind::wholeFolder:
    case Kind::ownFiles: break;
    }
    const bool whole = kind == Kind::wholeFolder;
    const QString target = folder;
    // Answers with the first path that could not be removed, or an empty string for success. The
    // captures are copies, so the work does not reach into this object. Whatever was removed
    // before a failure stays removed.
    const QString failed = co_await base::runInBackground([whole, target]() -> QString {
        if (whole)
            return QDir(target).removeRecursively() ? QString() : target;
        for (const QString &name : ownEntries()) {
            const QString path = target + u'/' + name;
            if (!removeEntry(path))
                return path;
        }
        // Nothing of the user's left in it: the folder itself goes too.
        QDir().rmdir(target);
        // rmdir() fails on a folder that still holds files, which is an expected outcome here, so
        // its result is not checked.
        return QString();
    });
    if (!failed.isEmpty())
        throw base::Error(paneTexts::kRemoveFailed + failed);
}

} // namespace tavrio
