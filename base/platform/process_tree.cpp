#include "base/platform/process_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

#ifdef Q_OS_WIN
#include <QStringList>
#else
#include <csignal>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace base::platform {
namespace {

const char kMarkerName[] = "TAVRIO_PROCESS_TREE";

#ifdef Q_OS_LINUX
struct ProcessStat
{
    qint64 pid = 0;
    qint64 parent = 0;
    qint64 group = 0;
    qint64 session = 0;
    bool zombie = false;
};

bool readStat(qint64 pid, ProcessStat &stat)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    // The command name may hold blanks and parentheses; the fields follow the last ")".
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 4)
        return false;
    stat.pid = pid;
    stat.zombie = fields.at(0) == "Z" || fields.at(0) == "X";
    stat.parent = fields.at(1).toLongLong();
    stat.group = fields.at(2).toLongLong();
    stat.session = fields.at(3).toLongLong();
    return true;
}

bool carriesMarker(qint64 pid, const QByteArray &entry)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> variables = file.readAll().split('\0');
    return variables.contains(entry);
}

QList<ProcessStat> allProcesses()
{
    QList<ProcessStat> list;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        ProcessStat stat;
        if (number && readStat(pid, stat))
            list << stat;
    }
    return list;
}
#endif

} // namespace

QString newProcessTreeMarker()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString processReaperProgram()
{
#ifdef Q_OS_LINUX
    static const QString found = [] {
        // The running program's own folder, then libexec/tavrio beside it or up
        // to three folders above: <prefix>/bin next to <prefix>/libexec, and the
        // build tree, whose binaries sit one to three folders below its top.
        QDir dir(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath());
        const QString name = QStringLiteral("tavrio-reaper");
        QStringList candidates{dir.filePath(name)};
        for (int up = 0; up <= 3; ++up) {
            candidates << dir.filePath(QStringLiteral("libexec/tavrio/") + name);
            if (!dir.cdUp())
                break;
        }
        for (const QString &candidate : std::as_const(candidates)) {
            const QFileInfo info(candidate);
            if (info.isFile() && info.isExecutable())
                return info.absoluteFilePath();
        }
        return QString();
    }();
    return found;
#else
    return QString();
#endif
}

ProcessTreeLaunch processTreeLaunch(const QString &program, const QStringList &arguments)
{
    const QString reaper = processReaperProgram();
    // A program that cannot start is left to fail as itself, with the usual
    // start error, rather than as a reaper whose child exits with 127.
    const QFileInfo named(program);
    const bool startable = program.contains(u'/') ? named.isFile() && named.isExecutable()
                                                  : !QStandardPaths::findExecutable(program).isEmpty();
    if (reaper.isEmpty() || !startable)
        return {program, arguments, false};
    return {reaper, QStringList{program} + arguments, true};
}

void setOwnProcessTree(QProcess &process, const QString &marker)
{
    QProcessEnvironment environment = process.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kMarkerName), marker);
    process.setProcessEnvironment(environment);
#ifndef Q_OS_WIN
    process.setChildProcessModifier([] {
        ::setsid();
#ifdef Q_OS_LINUX
        // Kept across exec: orphans below the shell are adopted by it, not by init.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
#endif
    });
#endif
}

QList<qint64> processTree(qint64 rootPid, const QString &marker)
{
    QList<qint64> tree;
#ifdef Q_OS_LINUX
    if (rootPid <= 0 && marker.isEmpty())
        return tree;
    const QByteArray entry = QByteArray(kMarkerName) + '=' + marker.toUtf8();
    const QList<ProcessStat> processes = allProcesses();
    const qint64 self = ::getpid();
    QSet<qint64> members;
    for (const ProcessStat &p : processes) {
        if (p.pid == self || p.pid == 1 || p.zombie)
            continue;
        const bool ofRoot = rootPid > 0 && (p.pid == rootPid || p.session == rootPid || p.group == rootPid);
        if (ofRoot || (!marker.isEmpty() && carriesMarker(p.pid, entry)))
            members.insert(p.pid);
    }
    // Descendants of every member, to a fixed point.
    bool grew = true;
    while (grew) {
        grew = false;
        for (const ProcessStat &p : processes) {
            if (p.pid == self || p.zombie || members.contains(p.pid))
                continue;
            if (members.contains(p.parent)) {
                members.insert(p.pid);
                grew = true;
            }
        }
    }
    tree = QList<qint64>(members.begin(), members.end());
#else
    Q_UNUSED(marker);
    if (rootPid > 0)
        tree << rootPid;
#endif
    return tree;
}

void killProcessTree(qint64 rootPid, const QString &marker)
{
    if (rootPid <= 0 && marker.isEmpty())
        return;
#ifdef Q_OS_WIN
    Q_UNUSED(marker);
    QProcess::execute(QStringLiteral("taskkill"),
                      {QStringLiteral("/T"), QStringLiteral("/F"), QStringLiteral("/PID"), QString::number(rootPid)});
#else
    QSet<qint64> stopped;
    for (int round = 0; round < 50; ++round) {
        bool added = false;
        for (const qint64 pid : processTree(rootPid, marker)) {
            if (stopped.contains(pid))
                continue;
            ::kill(static_cast<pid_t>(pid), SIGSTOP);
            stopped.insert(pid);
            added = true;
        }
        if (!added)
            break;
    }
    for (const qint64 pid : std::as_const(stopped))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    if (rootPid > 0) {
        // The group of a root that has not run its modifier yet, and the root itself.
        ::kill(-static_cast<pid_t>(rootPid), SIGKILL);
        ::kill(static_cast<pid_t>(rootPid), SIGKILL);
    }
#endif
}

} // namespace base::platform
