#pragma once

#include <QHash>
#include <QList>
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
    // `label` names the folder at the top level instead of its last part.
    void addFolder(const QString &folder, const QString &label = {});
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
    struct RootFolder
    {
        QString path;
        QString label;
    };
    // Every folder root, shared or work folder, each once: what a peer that
    // starts at "/" is shown instead of a refusal.
    QList<RootFolder> rootFolders() const;

private:
    bool _allows(const QString &path, bool rootItself) const;

    QStringList _folders;
    QHash<QString, QString> _labels;
    QStringList _workFolders;
    QSet<QString> _files;
};

// The answer's text for a path outside every root.
QString pathNotAllowedMessage(const QString &path);

} // namespace agent
