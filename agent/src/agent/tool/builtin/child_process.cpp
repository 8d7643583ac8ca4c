#include "agent/src/agent/tool/builtin/child_process.h"

#include "base/next_signal.h"
#include "base/platform/process_tree.h"

#include <QPointer>
#include <QProcess>

namespace agent {

ChildProcess::ChildProcess(QObject *parent) : QObject(parent), _process(new QProcess(this))
{
    connect(_process, &QProcess::readyReadStandardOutput, this,
            [this] { emit stdoutText(_stdoutDecoder.decode(_process->readAllStandardOutput())); });
    connect(_process, &QProcess::readyReadStandardError, this,
            [this] { emit stderrText(_stderrDecoder.decode(_process->readAllStandardError())); });
    connect(_process, &QProcess::started, this, [this] {
        _pid = _process->processId();
        // Below the reaper, the program reads an empty input of its own and the
        // pipe stays open: its end tells the reaper to end the tree.
        if (!_reaped)
            _process->closeWriteChannel();
        _launched = true;
        emit launched(true);
    });
    connect(_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        drain();
        _exitCode = status == QProcess::NormalExit ? code : -1;
        finish();
    });
    connect(_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        _failedToStart = true;
        _errorText = _process->errorString();
        _launched = true;
        finish();
        emit launched(false);
    });
}

ChildProcess::~ChildProcess()
{
    if (_process->state() != QProcess::NotRunning) {
        killGroup();
        _process->waitForFinished(2000);
    }
}

void ChildProcess::setEnvironment(const QProcessEnvironment &environment)
{
    _process->setProcessEnvironment(environment);
}

void ChildProcess::start(const QString &program, const QStringList &arguments,
                         const std::optional<QString> &workingDirectory)
{
    base::platform::setOwnProcessTree(*_process, _marker);
    if (workingDirectory && !workingDirectory->isEmpty())
        _process->setWorkingDirectory(*workingDirectory);
    const base::platform::ProcessTreeLaunch launch = base::platform::processTreeLaunch(program, arguments);
    _reaped = launch.reaped;
    _process->start(launch.program, launch.arguments);
}

QCoro::Task<bool> ChildProcess::waitLaunched()
{
    if (_launched)
        co_return !_failedToStart;
    // The signal's own answer: its owner may drop this process while it waits, and then it never ran.
    co_return co_await base::nextSignal(this, &ChildProcess::launched);
}

QCoro::Task<bool> ChildProcess::waitEnded(std::optional<std::chrono::milliseconds> limit)
{
    if (_ended)
        co_return true;
    if (!limit) {
        co_await base::nextSignal(this, &ChildProcess::ended);
        co_return true;
    }
    QPointer<ChildProcess> self(this);
    const auto result = co_await base::nextSignal(this, &ChildProcess::ended,
                                                  std::max(*limit, std::chrono::milliseconds(0)));
    // Dropped while it waited: it ended with its owner, as without a limit.
    co_return result.has_value() || !self || _ended;
}

void ChildProcess::killGroup()
{
    const bool running = _process->state() != QProcess::NotRunning;
    // The root is the reaper when there is one: the orphans it adopted are its
    // descendants. Without it, the marker still finds those that outlived the shell.
    base::platform::killProcessTree(running ? (_pid > 0 ? _pid : _process->processId()) : 0, _marker);
    if (running)
        _process->kill();
}

void ChildProcess::drain()
{
    const QByteArray out = _process->readAllStandardOutput();
    if (!out.isEmpty())
        emit stdoutText(_stdoutDecoder.decode(out));
    const QByteArray err = _process->readAllStandardError();
    if (!err.isEmpty())
        emit stderrText(_stderrDecoder.decode(err));
}

void ChildProcess::finish()
{
    if (_ended)
        return;
    _ended = true;
    emit ended();
}

} // namespace agent
