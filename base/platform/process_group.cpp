#include "base/platform/process_group.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <QStringList>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace base::platform {

void setOwnProcessGroup(QProcess &process)
{
#ifdef Q_OS_WIN
    Q_UNUSED(process);
#else
    process.setChildProcessModifier([] { ::setsid(); });
#endif
}

void killProcessGroup(qint64 pid)
{
    if (pid <= 0)
        return;
#ifdef Q_OS_WIN
    QProcess::execute(QStringLiteral("taskkill"),
                      {QStringLiteral("/T"), QStringLiteral("/F"), QStringLiteral("/PID"), QString::number(pid)});
#else
    // The group id is the leader's pid (setsid); the leader itself as a fallback.
    if (::kill(-static_cast<pid_t>(pid), SIGKILL) != 0)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
#endif
}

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
