#pragma once

#include "base/platform/process_tree.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <chrono>
#include <optional>

class QProcess;
class QProcessEnvironment;

namespace agent {

// One program run by a tool as the root of a process tree of its own, below
// the reaper where there is one, so that a kill ends everything it started,
// also what left its process group, and nothing it started outlives its end
// or the app's. Output arrives decoded as UTF-8; the program's standard input
// is empty, since no one can answer a prompt.
class ChildProcess final : public QObject
{
    Q_OBJECT
public:
    explicit ChildProcess(QObject *parent = nullptr);
    ~ChildProcess() override;

    void start(const QString &program, const QStringList &arguments,
               const std::optional<QString> &workingDirectory = std::nullopt);
    // The environment of the next start; the app's own without it.
    void setEnvironment(const QProcessEnvironment &environment);
    // Completes once the program runs or failed to start; true when it runs.
    QCoro::Task<bool> waitLaunched();
    // True once it ended; false when the limit passed first.
    QCoro::Task<bool> waitEnded(std::optional<std::chrono::milliseconds> limit = std::nullopt);
    // Ends the whole tree, also descendants still running after the root ended.
    void killGroup();

    bool hasLaunched() const { return _launched; }
    bool hasEnded() const { return _ended; }
    bool failedToStart() const { return _failedToStart; }
    // -1 for a crash or a kill by a signal.
    std::optional<int> exitCode() const { return _exitCode; }
    QString errorText() const { return _errorText; }
    qint64 pid() const { return _pid; }

signals:
    void stdoutText(const QString &chunk);
    void stderrText(const QString &chunk);
    void launched(bool running);
    void ended();

private:
    void drain();
    void finish();

    QProcess *_process;
    QStringDecoder _stdoutDecoder{QStringDecoder::Utf8};
    QStringDecoder _stderrDecoder{QStringDecoder::Utf8};
    bool _launched = false;
    bool _ended = false;
    bool _failedToStart = false;
    std::optional<int> _exitCode;
    QString _errorText;
    qint64 _pid = 0;
    bool _reaped = false;
    const QString _marker = base::platform::newProcessTreeMarker();
};

} // namespace agent
