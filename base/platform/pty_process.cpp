#include "base/platform/pty_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace base::platform {

// Reaps our pty children on SIGCHLD. It waits only for the pids it knows, so
// QProcess children stay with Qt, and it chains to the handler it replaced.
class ChildReaper final : public QObject
{
public:
    static ChildReaper &instance()
    {
        static ChildReaper *reaper = new ChildReaper;
        return *reaper;
    }

    void watch(qint64 pid, PtyProcess *process) { _children.insert(pid, process); }
    void forget(qint64 pid)
    {
        // Still reaped when it ends, only nobody is told.
        if (_children.contains(pid))
            _children[pid] = nullptr;
    }
    void reapNow() { reap(); }

private:
    ChildReaper()
    {
        if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            qFatal("pty: no pipe for SIGCHLD");
        _notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
        connect(_notifier, &QSocketNotifier::activated, this, [this] {
            char buffer[64];
            while (::read(s_pipe[0], buffer, sizeof buffer) > 0) {}
            reap();
        });
        struct sigaction action = {};
        action.sa_sigaction = &ChildReaper::onSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGCHLD, &action, &s_previous);
    }

    static void onSignal(int signal, siginfo_t *info, void *context)
    {
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] auto written = ::write(s_pipe[1], &byte, 1);
        errno = saved;
        if (s_previous.sa_flags & SA_SIGINFO) {
            if (s_previous.sa_sigaction)
                s_previous.sa_sigaction(signal, info, context);
        } else if (s_previous.sa_handler != SIG_DFL && s_previous.sa_handler != SIG_IGN) {
            s_previous.sa_handler(signal);
        }
    }

    void reap()
    {
        const auto pids = _children.keys();
        for (qint64 pid : pids) {
            int status = 0;
            if (::waitpid(pid_t(pid), &status, WNOHANG) != pid_t(pid))
                continue;
            QPointer<PtyProcess> process = _children.take(pid);
            if (process)
                process->reaped(status);
        }
    }

    static inline int s_pipe[2] = {-1, -1};
    static inline struct sigaction s_previous = {};
    QSocketNotifier *_notifier;
    QHash<qint64, QPointer<PtyProcess>> _children;
};

void signalSession(qint64 sessionId, int signal)
{
    ::kill(-pid_t(sessionId), signal);
    const auto entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid pgrp session ...": comm may hold blanks and ")".
        const QByteArray line = stat.readAll();
        const int close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 3 && fields[3].toLongLong() == sessionId)
            ::kill(pid_t(pid), signal);
    }
}

namespace {

QString resolveProgram(const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isExecutable() && !QFileInfo(program).isDir() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

std::vector<QByteArray> environmentLines(QHash<QString, QString> environment)
{
    if (!environment.contains(QStringLiteral("TERM")))
        environment.insert(QStringLiteral("TERM"), QStringLiteral("xterm-256color"));
    if (!environment.contains(QStringLiteral("LANG")))
        environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    std::vector<QByteArray> lines;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        lines.push_back((it.key() + QLatin1Char('=') + it.value()).toLocal8Bit());
    return lines;
}

} // namespace

std::unique_ptr<PtyProcess> PtyProcess::spawn(const Options &options, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return std::unique_ptr<PtyProcess>();
    };
    const QString program = resolveProgram(options.program);
    if (program.isEmpty())
        return fail(QStringLiteral("executable not found: %1").arg(options.program));
    if (!options.workingDirectory.isEmpty() && !QFileInfo(options.workingDirectory).isDir())
        return fail(QStringLiteral("working directory not found: %1").arg(options.workingDirectory));
    ChildReaper::instance();

    // Everything the child needs is built before the fork: after it, only
    // async-signal-safe calls.
    const QByteArray path = program.toLocal8Bit();
    std::vector<QByteArray> args{options.program.toLocal8Bit()};
    for (const QString &a : options.arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    auto envLines = environmentLines(options.environment);
    std::vector<char *> envp;
    for (auto &e : envLines)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const QByteArray folder = options.workingDirectory.toLocal8Bit();

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct winsize size = {};
    size.ws_row = ushort(qMax(1, options.rows));
    size.ws_col = ushort(qMax(1, options.columns));
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        const int code = errno;
        ::close(report[0]);
        ::close(report[1]);
        return fail(
            QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(code))));
    }
    if (pid == 0) {
        ::close(report[0]);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s : {SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE})
            ::signal(s, SIG_DFL);
        if (!folder.isEmpty() && ::chdir(folder.constData()) != 0) {
            const int code = errno;
            [[maybe_unused]] auto w = ::write(report[1], &code, sizeof code);
            ::_exit(127);
        }
        ::execve(path.constData(), argv.data(), envp.data());
        const int code = errno;
        [[maybe_unused]] auto w = ::write(report[1], &code, sizeof code);
        ::_exit(127);
    }
    ::close(report[1]);
    int childError = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == ssize_t(sizeof childError)) {
        ::close(master);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return fail(QStringLiteral("cannot start %1: %2")
                        .arg(options.program, QString::fromLocal8Bit(std::strerror(childError))));
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    std::unique_ptr<PtyProcess> process(new PtyProcess(master, pid));
    ChildReaper::instance().watch(pid, process.get());
    // It may have ended before we watched it.
    ChildReaper::instance().reapNow();
    return process;
}

PtyProcess::PtyProcess(int master, qint64 pid) : _master(master), _pid(pid)
{
    _readNotifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(_readNotifier, &QSocketNotifier::activated, this, &PtyProcess::readAvailable);
    _writeNotifier = new QSocketNotifier(master, QSocketNotifier::Write, this);
    _writeNotifier->setEnabled(false);
    connect(_writeNotifier, &QSocketNotifier::activated, this, &PtyProcess::flushWrites);
}

PtyProcess::~PtyProcess()
{
    kill();
    ChildReaper::instance().forget(_pid);
    delete _readNotifier;
    delete _writeNotifier;
    if (_master >= 0)
        ::close(_master);
}

void PtyProcess::readAvailable()
{
    // Up to a budget per turn, handed on as one piece: fewer, larger writes
    // into the screen model, and the loop still gets its turn under a flood.
    constexpr qsizetype kBudget = 64 * 1024;
    QByteArray chunk;
    char buffer[65536];
    while (chunk.size() < kBudget) {
        const ssize_t n = ::read(_master, buffer, sizeof buffer);
        if (n > 0) {
            chunk.append(buffer, qsizetype(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            // EIO: every holder of the terminal's other side is gone.
            _readEnded = true;
            _readNotifier->setEnabled(false);
        }
        break;
    }
    if (!chunk.isEmpty())
        Q_EMIT output(chunk);
}

void PtyProcess::setReadPaused(bool paused)
{
    if (_readPaused == paused)
        return;
    _readPaused = paused;
    if (_readNotifier && !_readEnded && isRunning())
        _readNotifier->setEnabled(!paused);
}

void PtyProcess::write(const QByteArray &bytes)
{
    if (_master < 0 || !isRunning())
        return;
    _pendingWrite += bytes;
    flushWrites();
}

void PtyProcess::flushWrites()
{
    while (!_pendingWrite.isEmpty()) {
        const ssize_t n = ::write(_master, _pendingWrite.constData(), size_t(_pendingWrite.size()));
        if (n > 0) {
            _pendingWrite.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            _writeNotifier->setEnabled(true);
            return;
        }
        _pendingWrite.clear();
    }
    _writeNotifier->setEnabled(false);
}

void PtyProcess::resize(int rows, int columns)
{
    if (_master < 0)
        return;
    struct winsize size = {};
    size.ws_row = ushort(qMax(1, rows));
    size.ws_col = ushort(qMax(1, columns));
    ::ioctl(_master, TIOCSWINSZ, &size);
}

void PtyProcess::kill()
{
    // Background jobs may outlive the shell: the session goes even then.
    if (_killed)
        return;
    _killed = true;
    const qint64 session = _pid;
    signalSession(session, SIGHUP);
    signalSession(session, SIGCONT);
    // Whatever ignores the hang-up goes a little later, also when this object is gone.
    QTimer::singleShot(kKillGraceMs, QCoreApplication::instance(), [session] { signalSession(session, SIGKILL); });
}

void PtyProcess::reaped(int status)
{
    // The last output may still sit in the terminal's buffer.
    _readEnded = true;
    _readNotifier->setEnabled(false);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(_master, buffer, sizeof buffer);
        if (n > 0) {
            Q_EMIT output(QByteArray(buffer, int(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    Q_EMIT finished(*_exitCode);
}

} // namespace base::platform
