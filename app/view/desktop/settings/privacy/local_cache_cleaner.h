#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace tavrio {

// Empties the folders under the data root that only ever hold copies: the
// chat's fetched files, thumbnails and temporary files. Spaces, documents,
// databases and the configuration store live elsewhere and are not touched.
class LocalCacheCleaner final
{
public:
    struct Result
    {
        qint64 freedBytes = 0;
        QStringList failures; // paths that could not be removed
    };

    static QStringList cacheFolderNames();
    // Runs off the UI thread; the folders stay, their content goes.
    static QCoro::Task<Result> clear(QString dataRoot);
    // "B", "KB", "MB", "GB", "TB" in steps of 1024; whole bytes, two decimals above.
    static QString formatSize(qint64 bytes);
};

} // namespace tavrio
