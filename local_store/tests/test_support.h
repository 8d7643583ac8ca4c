#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace local_store::test {

// Runs the sqlite3 shell on a file; returns its standard output.
QString sqliteShell(const QString &file, const QString &commands, int *exitCode = nullptr);
bool haveSqliteShell();
QByteArray fileHash(const QString &path);
QString goldenPath(const QString &name);

// Collects what the database layer prints while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    QStringList lines() const;
    bool contains(const QString &part) const;
    int count(const QString &part) const;
    void clear();

private:
    mutable std::mutex _mutex;
    QStringList _lines;
};

} // namespace local_store::test

#include <ostream>
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
