/*
 * Finds out through /proc whether a given process tree owns a listening socket, and builds server
 * start-up on that answer. Socket inodes listed for the port are compared with the descriptors
 * each process in the tree holds open. untilListening polls this check until the server listens,
 * ends or runs out of time, and startOnFreePort turns those three outcomes into success, another
 * attempt or giving up.
 */
#include "base/testing/listening_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

#include <arpa/inet.h>
#include <csignal>
#include <sys/prctl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace base::test {

namespace {

// The inodes of the sockets listening on the port; nullopt when the kernel's
// lists cannot be read.
std::optional<QSet<QString>> listeningInodes(int port)
{
    QSet<QString> inodes;
    bool readable = false;
    // The kernel prints ports as four upper-case hex digits: 8080 becomes "1F90" and 80 becomes
    // "0050".
    const QString hexPort = QStringLiteral("%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // One readable table is enough, so a system without IPv6 still gets an answer.
        readable = true;
        file.readLine();
        while (!file.atEnd()) {
            const QStringList fields = QString::fromLatin1(file.readLine()).split(u' ', Qt::SkipEmptyParts);
            // Field 1 is the local address as "address:port", field 3 the state, where 0A means
            // listening, and field 9 the inode. The address part is not compared, so a server
            // bound to the wildcard address matches too.
            if (fields.size() > 9 && fields[1].endsWith(u':' + hexPort) && fields[3] == QLatin1String("0A"))
                inodes.insert(fields[9]);
        }
    }
    return readable ? std::optional(inodes) : std::nullopt;
}

// Maps each parent to its children in one pass over /proc, then walks down from root. A process
// that ends during the scan is skipped when its stat file no longer opens.
QSet<qint64> processTree(qint64 root)
{
    QHash<qint64, QList<qint64>> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // Cutting after the last ')' also copes with a name that holds one. "12 (my app) S 7 ..."
        // leaves "S 7 ...", so rest[1] is the parent, 7.
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold spaces.
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1)
            children[rest[1].toLongLong()].append(pid);
    }
    QSet<qint64> tree{root};
    QList<qint64> pending{root};
    while (!pending.isEmpty()) {
        for (qint64 child : children.value(pending.takeLast())) {
            if (!tree.contains(child)) {
                tree.insert(child);
                pending.append(child);
            }
        }
    }
    return tree;
}

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The port is
// free again once the socket closes, so another process may take it before the server does;
// startOnFreePort retries for that reason.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

} // namespace

bool processListensOn(qint64 pid, int port)
{
    const std::optional<QSet<QString>> inodes = listeningInodes(port);
    if (!inodes)
        return accepts(port);
    // QProcess gives 0 as the id of a process that is not running. With no listening inode there
    // is nothing to match, and the scan of /proc is spared.
    if (inodes->isEmpty() || pid <= 0)
        return false;
    for (qint64 member : processTree(pid)) {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(member));
        for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            // The link's own text: Qt would make "socket:[inode]" a path.
            char link[64] = {};
            const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), link, sizeof link - 1);
            const QString target = QString::fromLatin1(link, length > 0 ? length : 0);
            // For "socket:[4711]", mid(8) leaves "4711]" and chopped(1) leaves "4711", the form in
            // which the inodes were collected.
            if (target.startsWith(QLatin1String("socket:[")) && inodes->contains(target.mid(8).chopped(1)))
                return true;
        }
    }
    return false;
}

void endWithThisProcess(QProcess &process)
{
    const pid_t parent = ::getpid();
    // The modifier runs in the child between fork and exec, so the parent's id is captured
    // beforehand. The death signal setting survives an ordinary exec.
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test may have gone between the fork and the line above.
        if (::getppid() != parent)
            ::_exit(1);
    });
}

Listening untilListening(QProcess &process, int port, std::chrono::milliseconds deadline)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < deadline.count()) {
        if (process.state() == QProcess::NotRunning)
            return Listening::ended;
        if (process.state() == QProcess::Running && processListensOn(process.processId(), port))
            return Listening::yes;
        // Serves as the pause between polls, returns early when the process ends, and lets
        // QProcess update its state without an event loop.
        process.waitForFinished(50);
    }
    return Listening::silent;
}

int startOnFreePort(QProcess &process, const std::function<void(QProcess &, int port)> &start,
                    std::chrono::milliseconds deadline)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int port = freePort();
        if (port == 0)
            return 0;
        // Has to come before start, because the modifier takes effect only when the process is
        // launched.
        endWithThisProcess(process);
        start(process, port);
        if (!process.waitForStarted(5000))
            return 0;
        switch (untilListening(process, port, deadline)) {
        case Listening::yes:
            return port;
        case Listening::silent:
            process.kill();
            process.waitForFinished(5000);
            return 0;
        case Listening::ended:
            // Leaves only the switch; the loop then tries another port, five attempts at most. A
            // server that fails for some other reason is also started five times before 0 is
            // returned.
            break;
        }
    }
    return 0;
}

} // namespace base::test
