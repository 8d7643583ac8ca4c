#include "base/input_bounds.h"

namespace base {

QString describeBytes(qint64 bytes)
{
    const QString bytesText = QString::number(bytes) + QStringLiteral(" 字节");
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MiB（") + bytesText + QStringLiteral("）");
    return bytesText;
}

} // namespace base
