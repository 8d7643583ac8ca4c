#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSocketNotifier;

namespace base::platform {

// A program on a pseudo-terminal of its own: the child leads a new session,
// its output arrives as `output`, its end as `finished` once every byte it
// wrote has been read.
class PtyProcess final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PtyProcess)

public:
    struct Options
    {
        QString program;
        QStringList arguments;
        // Empty: the application's own folder.
        QString workingDirectory;
        // The child's whole environment; TERM and LANG are added when absent.
        QHash<QString, QString> environment;
        int rows = 24;
        int columns = 80;
    };

    // The running process, or none with `error` set.
    static std::unique_ptr<PtyProcess> spawn(const Options &options, QString *error);
    ~PtyProcess() override;

    qint64 pid() const { return _pid; }
    bool isRunning() const { return !_exitCode.has_value(); }
    std::optional<int> exitCode() const { return _exitCode; }

    void write(const QByteArray &bytes);
    // A reader that cannot keep up stops the reads; the program then blocks on
    // its full terminal instead of the output piling up in memory.
    void setReadPaused(bool paused);
    void resize(int rows, int columns);
    // SIGHUP to the child's session now, SIGKILL to what is left shortly after.
    // Also run by the destructor.
    void kill();

    static constexpr int kKillGraceMs = 300;

Q_SIGNALS:
    void output(const QByteArray &bytes);
    // The exit status, or 128 plus the signal that ended it.
    void finished(int exitCode);

private:
    PtyProcess(int master, qint64 pid);
    void readAvailable();
    void flushWrites();
    void reaped(int status);

    int _master;
    qint64 _pid;
    QSocketNotifier *_readNotifier = nullptr;
    QSocketNotifier *_writeNotifier = nullptr;
    QByteArray _pendingWrite;
    std::optional<int> _exitCode;
    bool _killed = false;
    bool _readEnded = false;
    bool _readPaused = false;

    friend class ChildReaper;
};

// Signals every process of a session, also those a shell moved into process
// groups of their own (background jobs).
void signalSession(qint64 sessionId, int signal);

} // namespace base::platform
