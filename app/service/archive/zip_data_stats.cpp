#include "app/service/archive/zip_data_stats.h"

#include "base/error.h"

#include <QHashFunctions>

namespace tavrio {

namespace {

qint64 countMember(const base::Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return 0;
    if (!it->is_number_integer())
        throw base::Error(QStringLiteral("%1 不是整数").arg(QString::fromLatin1(key)));
    return it->get<qint64>();
}

} // namespace

base::Json ZipDataStats::toJson() const
{
    return base::Json{{"noteCount", noteCount},
                      {"taskCount", taskCount},
                      {"docCount", docCount},
                      {"linkCount", linkCount},
                      {"fileCount", fileCount}};
}

ZipDataStats ZipDataStats::fromJson(const base::Json &json)
{
    if (!json.is_object())
        return {};
    return {countMember(json, "noteCount"), countMember(json, "taskCount"), countMember(json, "docCount"),
            countMember(json, "linkCount"), countMember(json, "fileCount")};
}

QString ZipDataStats::toString() const
{
    return QStringLiteral("ZipDataStats(noteCount: %1, taskCount: %2, docCount: %3, linkCount: %4, fileCount: %5)")
        .arg(noteCount)
        .arg(taskCount)
        .arg(docCount)
        .arg(linkCount)
        .arg(fileCount);
}

size_t qHash(const ZipDataStats &stats, size_t seed)
{
    return seed ^ ::qHash(stats.noteCount) ^ ::qHash(stats.taskCount) ^ ::qHash(stats.docCount) ^ ::qHash(stats.linkCount)
        ^ ::qHash(stats.fileCount);
}

} // namespace tavrio
