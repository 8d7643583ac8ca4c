#include "app/view/desktop/settings/privacy/local_cache_cleaner.h"

#include "base/background.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace tavrio {

QStringList LocalCacheCleaner::cacheFolderNames()
{
    return {QStringLiteral("file_cache"), QStringLiteral("thumbnails"), QStringLiteral("temp"), QStringLiteral("tmp")};
}

QCoro::Task<LocalCacheCleaner::Result> LocalCacheCleaner::clear(QString dataRoot)
{
    auto job = [dataRoot]() {
        Result result;
        for (const QString &name : cacheFolderNames()) {
            const QDir folder(QDir(dataRoot).filePath(name));
            if (!folder.exists())
                continue;
            const QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                               | QDir::System);
            for (const QFileInfo &entry : entries) {
                // Links are removed as links; what they point to is not ours.
                if (entry.isDir() && !entry.isSymLink()) {
                    qint64 size = 0;
                    QDirIterator it(entry.absoluteFilePath(), QDir::Files | QDir::Hidden | QDir::System,
                                    QDirIterator::Subdirectories);
                    while (it.hasNext()) {
                        it.next();
                        if (!it.fileInfo().isSymLink())
                            size += it.fileInfo().size();
                    }
                    if (QDir(entry.absoluteFilePath()).removeRecursively())
                        result.freedBytes += size;
                    else
                        result.failures << entry.absoluteFilePath();
                } else {
                    const qint64 size = entry.isSymLink() ? 0 : entry.size();
                    if (QFile::remove(entry.absoluteFilePath()))
                        result.freedBytes += size;
                    else
                        result.failures << entry.absoluteFilePath();
                }
            }
        }
        return result;
    };
    co_return co_await base::runInBackground(std::move(job));
}

QString LocalCacheCleaner::formatSize(qint64 bytes)
{
    if (bytes <= 0)
        return QStringLiteral("0 B");
    static const char *units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = double(bytes);
    int unit = 0;
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    const QString number = unit == 0 ? QString::number(bytes) : QString::number(value, 'f', 2);
    return number + QLatin1Char(' ') + QString::fromLatin1(units[unit]);
}

} // namespace tavrio
