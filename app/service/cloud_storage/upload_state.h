#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QList>
#include <QString>

namespace tavrio {

// How far one chunked upload has come: the start offsets of the chunks done.
struct UploadState
{
    QString localPath;
    QString remotePath;
    qint64 fileSize = 0;
    QList<qint64> completedChunks;
    qint64 currentPos = 0;
    base::DateTime timestamp = base::DateTime::now();

    // Lowercase hex MD5 of the local path directly followed by the remote path.
    static QString stateKey(const QString &localPath, const QString &remotePath);
    QString stateKey() const { return stateKey(localPath, remotePath); }

    base::Json toJson() const;
    // Throws std::invalid_argument when a required key is missing or of another kind.
    static UploadState fromJson(const base::Json &json);
};

} // namespace tavrio
