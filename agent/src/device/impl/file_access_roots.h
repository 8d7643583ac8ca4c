#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace agent {

// The parts of this device's file system that other devices may reach over
// the file methods: whole folders (the skills folder, employees' work folders,
// folders the user shared) and single files announced in file messages.
// Paths are compared after canonicalisation, so "..", links and relative
// spellings cannot step outside.
class FileAccessRoots final
{
public:
    void addFolder(const QString &folder);
    void removeFolder(const QString &folder);
    // Employees' work folders change with their records; the whole set is replaced.
    void setWorkFolders(const QStringList &folders);
    void addFile(const QString &file);
    void removeFile(const QString &file);

    // A root folder itself counts for reading and listing; changes (write,
    // delete, rename) need a path strictly inside a root or an announced file.
    bool allows(const QString &path) const;
    bool allowsChange(const QString &path) const;
    QStringList folders() const { return _folders; }

private:
    bool _allows(const QString &path, bool rootItself) const;

    QStringList _folders;
    QStringList _workFolders;
    QSet<QString> _files;
};

// The answer's text for a path outside every root.
QString pathNotAllowedMessage(const QString &path);

} // namespace agent
