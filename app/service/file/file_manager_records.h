#pragma once

#include "local_store/src/models/zolt_file_info.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

// The kind of item that references a file.
enum class ReferenceType { note, document, taskNote, taskFile };

QString referenceTypeName(ReferenceType type);

// One reference of a file, as the file pane lists it.
struct FileReferenceType
{
    ReferenceType type = ReferenceType::note;
    QString sourceId;
    std::optional<QString> sourceName;

    QString toString() const;
    bool operator==(const FileReferenceType &) const = default;
};

struct ReferencedFile
{
    local_store::ZoltFileInfo fileInfo;
    // In the order found; never two of the same type and source.
    QList<FileReferenceType> references;
};

struct FileManagerResult
{
    QList<ReferencedFile> referencedFiles;
    QList<local_store::ZoltFileInfo> unreferencedFiles;
    // Bytes of every live file of the space.
    qint64 totalSize = 0;
};

struct SpaceUsageInfo
{
    qint64 usedSpace = 0;
    qint64 totalSpace = 0;
    int totalFileCount = 0;
    int referencedFileCount = 0;
    int unreferencedFileCount = 0;
};

} // namespace tavrio
