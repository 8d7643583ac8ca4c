#include "base/platform/process_group.h"

#include <QStringList>

namespace base::platform {

QString shellProgram()
{
#ifdef Q_OS_WIN
    return QStringLiteral("cmd");
#else
    return QStringLiteral("/bin/sh");
#endif
}

QStringList shellArguments(const QString &commandLine)
{
#ifdef Q_OS_WIN
    return {QStringLiteral("/c"), commandLine};
#else
    return {QStringLiteral("-c"), commandLine};
#endif
}

} // namespace base::platform
