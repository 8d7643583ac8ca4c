#pragma once

#include "base/json_util.h"

#include <QString>

namespace agent {

// The host's record of one file in its upload cache.
struct FileMetadata
{
    QString fileId;
    QString fileName;
    qint64 fileSize = 0;
    QString sha256;
    qint64 createdAtMicros = 0;
    QString filePath;

    // filePath stays on this machine.
    base::Json toMap() const;
};

} // namespace agent
