/*
 * Gives the database tests a way to run the sqlite3 shell, hash files, find test data and capture
 * printed lines. ConsoleCapture installs itself as the console sink while it lives and guards its
 * lines with a mutex, since printing may come from another thread.
 */
#include "local_store/tests/test_support.h"

#include "local_store/src/database/console.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace local_store::test {

bool haveSqliteShell()
{
    return !QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty();
}

QString sqliteShell(const QString &file, const QString &commands, int *exitCode)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file});
    p.waitForStarted();
    // Another connection may hold the write lock for a moment.
    p.write(".timeout 20000\n" + commands.toUtf8());
    // The end of input makes the shell quit. The wait below is longer than the 20 seconds allowed
    // for a lock, so the shell can report a busy database first.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A file that cannot be opened gives an empty array, which differs from the hash of an empty file.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

QString goldenPath(const QString &name)
{
    return QString(qEnvironmentVariable("TAVRIO_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/local_store/tests/data/")
                   + name);
}

ConsoleCapture::ConsoleCapture()
{
    setConsoleSinkForTesting([this](const QString &line) {
        std::lock_guard lock(_mutex);
        _lines.append(line);
    });
}

ConsoleCapture::~ConsoleCapture()
{
    // The sink holds a pointer to this object, so it must be removed before the object goes.
    setConsoleSinkForTesting({});
}

QStringList ConsoleCapture::lines() const
{
    std::lock_guard lock(_mutex);
    return _lines;
}

bool ConsoleCapture::contains(const QString &part) const
{
    // count() takes the lock; locking here as well would deadlock, as std::mutex is not recursive.
    return count(part) > 0;
}

int ConsoleCapture::count(const QString &part) const
{
    std::lock_guard lock(_mutex);
    int n = 0;
    // Counts lines, not occurrences: a line holding the part twice adds one.
    for (const auto &l : _lines)
        n += l.contains(part) ? 1 : 0;
    return n;
}

void ConsoleCapture::clear()
{
    std::lock_guard lock(_mutex);
    _lines.clear();
}

} // namespace local_store::test
