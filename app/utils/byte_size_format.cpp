#include "app/utils/byte_size_format.h"

namespace tavrio {

QString formatByteSize(qint64 bytes, ByteUnit largestUnit)
{
    constexpr qint64 kKb = 1024;
    constexpr qint64 kMb = kKb * 1024;
    constexpr qint64 kGb = kMb * 1024;
    const auto scaled = [bytes](qint64 unit, const char *name) -> QString {
        return QString::number(static_cast<double>(bytes) / static_cast<double>(unit), 'f', 1) + QLatin1Char(' ')
               + QLatin1String(name);
    };
    if (bytes < kKb || largestUnit == ByteUnit::B)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < kMb || largestUnit == ByteUnit::KB)
        return scaled(kKb, "KB");
    if (bytes < kGb || largestUnit == ByteUnit::MB)
        return scaled(kMb, "MB");
    return scaled(kGb, "GB");
}

} // namespace tavrio
