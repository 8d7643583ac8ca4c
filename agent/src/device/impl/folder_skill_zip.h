#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace agent {

enum class ZipFormat { flat, singleWrapped, multiSkill };

QString zipFormatName(ZipFormat format);

// How skill folders sit inside an archive.
struct ZipStructure
{
    ZipFormat format = ZipFormat::flat;
    QStringList skillRoots; // under the target folder; "" is the target itself
    QString stripPrefix;    // removed from the front of every entry name
};

struct ZipEntry
{
    QString name; // as stored
    bool isDirectory = false;
    bool isLink = false;
    QByteArray content;
};

// Every file under the folder, at any depth, as one entry named by its
// relative path with "/"; folders get no entries. Throws on failure.
void packDirectoryToZip(const QString &folder, const QString &zipFilePath);

// Decodes a whole archive in memory, entries in archive order. Throws on a
// damaged archive.
std::vector<ZipEntry> readZipArchive(const QByteArray &bytes);

ZipStructure analyzeZipStructure(const std::vector<ZipEntry> &entries);

// Unpacks the archive into the target folder, which ends up holding exactly
// the archive's content (minus the prefix); gives the skill folders found.
// An entry that would land outside the target, or a link, refuses the whole
// archive before anything is deleted or written.
QStringList unpackZip(const QString &zipFile, const QString &targetFolder);

// A name that stays one folder below its parent: not empty, no "." or "..",
// no separator, no drive part.
bool isSingleFolderName(const QString &name);

} // namespace agent
