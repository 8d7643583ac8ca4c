#include "agent/src/skill/skill_archive_bounds.h"

#include "base/error.h"

namespace agent {

namespace {

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1 << 20), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

void SkillArchiveBounds::checkCount(qint64 entries) const
{
    if (entries > maxEntries)
        throw base::Error(QStringLiteral("ZIP 条目数量 %1 超出上限 %2").arg(entries).arg(maxEntries));
}

void SkillArchiveBounds::checkStated(const QString &name, qint64 size, qint64 packedSize, qint64 &total) const
{
    checkWritten(name, size, total + size);
    total += size;
    // A thousand to one is a bomb, not a file; small entries pack as they like.
    if (size > base::kSkillInflationFloorBytes && size > qMax<qint64>(packedSize, 1) * maxInflation)
        throw base::Error(QStringLiteral("ZIP 条目压缩比异常: %1（解压后 %2 字节，压缩后 %3 字节，上限 %4 倍）")
                              .arg(name)
                              .arg(size)
                              .arg(packedSize)
                              .arg(maxInflation));
}

void SkillArchiveBounds::checkWritten(const QString &name, qint64 entryBytes, qint64 totalBytes) const
{
    if (entryBytes > maxEntryBytes)
        throw base::Error(QStringLiteral("ZIP 条目过大: ") + name + QStringLiteral(" (上限 ") + megabytes(maxEntryBytes)
                          + QStringLiteral(")"));
    if (totalBytes > maxTotalBytes)
        throw base::Error(QStringLiteral("ZIP 解压后总大小超出上限 ") + megabytes(maxTotalBytes));
}

} // namespace agent
