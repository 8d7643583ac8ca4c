#pragma once

#include <QString>

namespace agent {

// The name a device gives its operating system to its peers and models.
inline QString thisSystemName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

} // namespace agent
