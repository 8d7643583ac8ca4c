#pragma once

#include <QString>
#include <QStringList>

class QProcess;

namespace base::platform {

// Makes the child of `process` lead a process group of its own, so that a kill
// reaches everything the command started, background children included.
void setOwnProcessGroup(QProcess &process);
// Ends the process with the given id together with the processes it started.
void killProcessGroup(qint64 pid);

// The system shell and the arguments that make it run one command line:
// /bin/sh -c on Unix, cmd /c on Windows.
QString shellProgram();
QStringList shellArguments(const QString &commandLine);

} // namespace base::platform
