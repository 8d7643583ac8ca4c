/*
 * Describes one background command: fixed data set at construction, state that changes as its
 * process reports, and bounded output. Callers start it once, then poll the getters or await its
 * end.
 */
#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace agent {

// Only declared here, so the session's destructor has to be defined where this type is complete,
// for the unique_ptr below.
class ChildProcess;

// completed means exit code 0, failed another code or a crash, cancelled a kill, and error a
// program that never started.
enum class CommandSessionStatus { running, completed, failed, cancelled, error };

QString commandSessionStatusName(CommandSessionStatus status);

// One shell command running in the background, with the newest part of its output.
class CommandSession final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultMaxBufferChars = 512000;

    CommandSession(QString sessionId, QString command, std::optional<QString> workingDirectory,
                   int maxBufferChars = kDefaultMaxBufferChars);
    ~CommandSession() override;

    // Completes once the process runs or failed to start.
    QCoro::Task<void> start();
    QString getStdout(int tail = 0) const;
    QString getStderr(int tail = 0) const;
    base::Json getSummary() const;
    qint64 elapsedSeconds() const;
    // True once ended; false when the limit passed first (the command runs on).
    QCoro::Task<bool> waitUntilDone(std::optional<std::chrono::milliseconds> limit = std::nullopt);
    void kill();

    const QString sessionId;
    const QString command;
    const std::optional<QString> workingDirectory;
    const base::DateTime createdAt;
    const int maxBufferChars;

    CommandSessionStatus status() const { return _status; }
    std::optional<int> exitCode() const { return _exitCode; }
    // Empty until the program has launched, and for good if it never does.
    std::optional<qint64> pid() const { return _pid; }
    qint64 stdoutTotalChars() const { return _stdout.total; }
    qint64 stderrTotalChars() const { return _stderr.total; }
    bool stdoutTruncated() const { return _stdout.truncated; }
    bool stderrTruncated() const { return _stderr.truncated; }

signals:
    // Emitted at most once; after a kill it may come before the process has ended.
    void done();

private:
    struct Tail
    {
        // May hold up to twice the bound between cuts; the getters trim it.
        QString text;
        qint64 total = 0;
        bool truncated = false;
    };
    void append(Tail &tail, const QString &chunk);
    void onEnded();
    void markDone();

    std::unique_ptr<ChildProcess> _process;
    // Starts as running, before any launch, so the pool counts a new session right away.
    CommandSessionStatus _status = CommandSessionStatus::running;
    // Empty until the process ends, so possibly for a moment after a kill too.
    std::optional<int> _exitCode;
    std::optional<qint64> _pid;
    Tail _stdout;
    Tail _stderr;
    bool _collecting = true;
    bool _done = false;
    bool _started = false;
};

} // namespace agent
