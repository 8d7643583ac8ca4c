/*
 * Helpers for tests that run real tools against real files and processes. A test plants files in a
 * TempTree, calls run to drive a tool to its result, and uses processAlive with waitUntil to watch
 * for a process to end. The waiting helpers run the Qt event loop on the calling thread, so queued
 * events and timers go on meanwhile.
 */
#pragma once

#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/persistence/state_error.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/tool/wait_within.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>

namespace agent::test {

// Throws when the deadline passes, and rethrows whatever the tool itself threw.
inline tool::ToolResult run(AgentTool &tool, base::Json arguments, int timeoutMs = 20000)
{
    return waitWithin(tool.execute(std::move(arguments)), timeoutMs);
}

// A temporary folder with helpers to plant files.
class TempTree
{
public:
    // The canonical form has symbolic links resolved, so it matches paths that were resolved
    // elsewhere even if the temporary folder is reached through a link.
    QString root() const { return QDir(_dir.path()).canonicalPath(); }
    QString path(const QString &relative) const { return root() + u'/' + relative; }
    void write(const QString &relative, const QByteArray &bytes) const
    {
        const QString file = path(relative);
        // QFile does not create missing folders, so the parents come first. The file is flushed
        // and closed when `out` goes out of scope.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
    }
    void mkdir(const QString &relative) const { QDir().mkpath(path(relative)); }
    QByteArray read(const QString &relative) const
    {
        QFile in(path(relative));
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }

private:
    QTemporaryDir _dir;
};

// A killed process may linger as a zombie until someone reaps it; that counts as gone.
inline bool processAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The process name stands in parentheses and may itself contain one, so the last ")" ends it,
    // and the state letter follows after a space. In "42 (a) b) Z 1" that is index 8, and index 10
    // holds the Z.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() && text.at(close + 2) != 'Z';
}

template<typename Predicate>
bool waitUntil(Predicate predicate, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The predicate is tested before the first wait, so a condition that already holds returns at
    // once. The time is checked between steps of 20 ms, so the deadline can be overrun by about
    // one step.
    while (!predicate()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        spinFor(20);
    }
    return true;
}

} // namespace agent::test
