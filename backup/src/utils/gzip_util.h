#pragma once

#include "backup/src/utils/content_limits.h"

#include <QByteArray>
#include <QString>

namespace backup {

// gzip with a header (deflate level 6, window bits 15 + 16, memory level 8),
// so zcat and other devices read what this writes. Blocking.
class GZipUtil final
{
public:
    static QByteArray compressBytes(const QByteArray &bytes);
    // Inflation stops with ContentTooLargeError once the output passes maxSize.
    static QByteArray decompressBytes(const QByteArray &bytes, qint64 maxSize = limits::kMaxDecompressedBytes);
    // The compressed size, or -1 for an empty source (then the target is empty too).
    static qint64 compressFile(const QString &sourcePath, const QString &targetPath);
    static void decompressFile(const QString &sourcePath, const QString &targetPath,
                               qint64 maxSize = limits::kMaxDecompressedBytes);
};

} // namespace backup
