#include "app/service/import/data_stats.h"

#include <QHashFunctions>
#include <QStringList>

namespace tavrio {

QString DataStats::compactSummary() const
{
    const std::pair<const char *, qint64> marks[] = {
        {"📝 ", noteCount}, {"📄 ", docCount}, {"✅ ", taskCount}, {"🔗 ", linkCount}, {"📁 ", fileCount}};
    QStringList parts;
    for (const auto &[mark, count] : marks)
        if (count > 0)
            parts << QString::fromUtf8(mark) + QString::number(count);
    return parts.isEmpty() ? QStringLiteral("无数据") : parts.join(QStringLiteral("  "));
}

base::Json DataStats::toJson() const
{
    return base::Json{{"noteCount", noteCount},
                      {"taskCount", taskCount},
                      {"docCount", docCount},
                      {"linkCount", linkCount},
                      {"fileCount", fileCount}};
}

QString DataStats::toString() const
{
    return QStringLiteral("DataStats(noteCount: %1, taskCount: %2, docCount: %3, linkCount: %4, fileCount: %5)")
        .arg(noteCount)
        .arg(taskCount)
        .arg(docCount)
        .arg(linkCount)
        .arg(fileCount);
}

size_t qHash(const DataStats &stats, size_t seed)
{
    return qHashMulti(seed, stats.noteCount, stats.taskCount, stats.docCount, stats.linkCount, stats.fileCount);
}

} // namespace tavrio
