#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

struct zip;

namespace tavrio {

// One file entry of an archive as its central directory declares it.
struct ArchiveEntry
{
    quint64 index = 0;
    QString name;
    qint64 size = 0;
    qint64 compressedSize = 0;
};

// Limits an archive must keep before anything of it is inflated.
struct ArchiveLimits
{
    qint64 maxEntries = 500000;
    qint64 maxJsonEntry = 64LL << 20;
    qint64 maxManifest = 1LL << 20;
    // Entries above this size may inflate at most `maxRatio` times their stored size.
    qint64 ratioFloor = 1LL << 20;
    qint64 maxRatio = 100;
    qint64 maxTotal = 2LL << 30;
};

// A space archive opened for reading. The central directory is read and judged
// once, at open; entries are looked up by name or prefix and inflated one at a
// time, never past the size they declare.
class SpaceArchiveReader final
{
public:
    // Throws ArchiveRefused for a name that could leave a folder, a link, an
    // encrypted or oddly compressed entry, or sizes beyond the limits; base::Error
    // when the file is no ZIP archive.
    static std::unique_ptr<SpaceArchiveReader> open(const QString &path, const ArchiveLimits &limits = {});
    ~SpaceArchiveReader();

    // File entries in archive order (directory entries are left out).
    const std::vector<ArchiveEntry> &entries() const { return _entries; }
    const ArchiveEntry *find(const QString &name) const;
    // Entries whose names start with prefix and end with suffix, in archive order.
    std::vector<const ArchiveEntry *> withPrefix(const QString &prefix, const QString &suffix) const;
    // Throws base::Error when the entry inflates to other than its declared size.
    QByteArray read(const ArchiveEntry &entry) const;
    // As read, then strict UTF-8.
    QString readText(const ArchiveEntry &entry) const;

private:
    explicit SpaceArchiveReader(zip *archive);
    zip *_zip;
    std::vector<ArchiveEntry> _entries;
    QHash<QString, size_t> _byName;
};

// The archive breaks a rule checked before any write.
class ArchiveRefused : public std::runtime_error
{
public:
    // The reason in Chinese, as the import shows it.
    explicit ArchiveRefused(const QString &why) : std::runtime_error(why.toStdString()) {}
};

// A libzip error code as the import shows it.
QString zipErrorText(int code);

// True for an entry name made only of plain relative components.
bool isPlainEntryName(const QByteArray &rawName);

} // namespace tavrio
