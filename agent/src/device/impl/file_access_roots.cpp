/*
 * Holds the folders and single files that may be reached by path and decides for a given path
 * whether it lies within them. Shared folders, work folders and announced files are kept apart,
 * because work folders are replaced as a set while the others come and go one by one. allows and
 * allowsChange share one check, _allows, and differ only in whether a root folder itself is
 * accepted.
 */
#include "agent/src/device/impl/file_access_roots.h"

#include "base/safe_path.h"

#include <QDir>
#include <QFileInfo>

namespace agent {

namespace {

// canonicalFilePath gives empty text for a path that does not exist; the cleaned absolute path
// then stands in, so missing files can still be compared.
QString canonicalFile(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

void FileAccessRoots::addFolder(const QString &folder, const QString &label)
{
    if (folder.isEmpty())
        return;
    // Only the spelling is normalised here, links stay as they are. removeFolder must build the
    // key in the same way or it would not find the entry.
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!_folders.contains(clean))
        _folders << clean;
    if (!label.isEmpty())
        _labels.insert(clean, label);
}

void FileAccessRoots::removeFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    _folders.removeAll(clean);
    _labels.remove(clean);
}

void FileAccessRoots::setWorkFolders(const QStringList &folders)
{
    // An empty list thus takes away all work folders, while shared folders stay.
    _workFolders.clear();
    for (const QString &folder : folders) {
        if (!folder.isEmpty() && !QFileInfo(folder).isRelative())
            _workFolders << QDir::cleanPath(folder);
    }
}

void FileAccessRoots::addFile(const QString &file)
{
    if (!file.isEmpty())
        _files.insert(canonicalFile(file));
}

void FileAccessRoots::removeFile(const QString &file)
{
    _files.remove(canonicalFile(file));
}

QList<FileAccessRoots::RootFolder> FileAccessRoots::rootFolders() const
{
    QList<RootFolder> roots;
    QSet<QString> seen;
    for (const QString &folder : _folders + _workFolders) {
        const QString canonical = canonicalFile(folder);
        // Two spellings that lead to the same directory are listed once. The first wins, and
        // shared folders come first, so a labelled entry is kept over a work folder for the same
        // place.
        if (seen.contains(canonical))
            continue;
        seen.insert(canonical);
        roots << RootFolder{folder, _labels.value(folder)};
    }
    return roots;
}

bool FileAccessRoots::allows(const QString &path) const
{
    return _allows(path, true);
}

bool FileAccessRoots::allowsChange(const QString &path) const
{
    return _allows(path, false);
}

bool FileAccessRoots::_allows(const QString &path, bool rootItself) const
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    // A relative path would be read against whatever the current folder happens to be.
    if (QFileInfo(path).isRelative())
        return false;
    // A dangling link cannot be resolved, yet writing through it would create
    // its target wherever it points; no component of the path may be one.
    for (QString part = QDir::cleanPath(path); part.size() > 1; part = QFileInfo(part).path()) {
        const QFileInfo info(part);
        // exists() follows the link, so both tests together pick out links whose target is
        // missing. A link to something that exists goes on to the root checks.
        if (info.isSymLink() && !info.exists())
            return false;
    }
    for (const QString &folder : _folders + _workFolders) {
        if (base::isInside(folder, path))
            return true;
        if (rootItself && canonicalFile(path) == canonicalFile(folder))
            return true;
    }
    // An announced file is accepted for reading and for changing alike, even when it lies outside
    // every folder.
    return _files.contains(canonicalFile(path));
}

QString pathNotAllowedMessage(const QString &path)
{
    return QStringLiteral("无权访问该路径: ") + path;
}

} // namespace agent
