#pragma once

#include <QString>
#include <QStringList>

namespace base::platform {

// The system shell and the arguments that make it run one command line:
// /bin/sh -c on Unix, cmd /c on Windows.
QString shellProgram();
QStringList shellArguments(const QString &commandLine);

} // namespace base::platform
