#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

struct zip;
struct zip_source;

namespace tavrio {

// Writes a space archive into a temporary file beside the target; the target
// is replaced only by commit(), so a failed or dropped export leaves an
// existing file as it was. File entries only, deflated, mode 0644.
class SpaceArchiveWriter final
{
public:
    // Creates the target's missing folders; throws base::Error when it cannot.
    explicit SpaceArchiveWriter(QString targetPath);
    ~SpaceArchiveWriter();
    SpaceArchiveWriter(const SpaceArchiveWriter &) = delete;
    SpaceArchiveWriter &operator=(const SpaceArchiveWriter &) = delete;

    // A later entry of the same name replaces the earlier one in its place.
    void addBytes(const QString &name, const QByteArray &bytes);
    // The file is read when the archive is written, not now.
    void addFile(const QString &name, const QString &path);
    // Takes out the file entries whose file can no longer be opened, so one
    // attachment gone since it was listed costs only itself; gives their names.
    QStringList dropUnreadableFiles();
    // Takes out the entry of that name, when there is one.
    void remove(const QString &name);
    // Writes the archive and renames it over the target; throws base::Error.
    void commit();

private:
    void addSource(const QString &name, ::zip_source *source);

    QString _target;
    QString _temp;
    zip *_zip = nullptr;
    QHash<QString, QString> _files;
};

} // namespace tavrio
