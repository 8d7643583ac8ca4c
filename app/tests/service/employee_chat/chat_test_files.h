#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

namespace tavrio::test {

// The digest `sha256sum` prints for the file, empty when it cannot run.
inline QString sha256sum(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("sha256sum"), {path});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
}

// A file of that length; beyond its head it is sparse.
inline QString makeFile(const QString &path, qint64 size, const QByteArray &head = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(head.left(size));
    f.resize(size);
    return path;
}

} // namespace tavrio::test
