#pragma once

#include <QProcess>
#include <QString>

namespace base::test {

// The digest the `sha256sum` program prints for the file, empty when it cannot
// run. It waits as long as the program works: hashing a large file on a busy
// machine takes as long as it takes, and ctest's limit bounds a hang.
inline QString sha256sum(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("sha256sum"), {path});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromLatin1(process.readAllStandardOutput()).section(u' ', 0, 0);
}

} // namespace base::test
