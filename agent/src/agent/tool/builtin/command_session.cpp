/*
 * Runs a shell command in the background and keeps the newest part of each output stream for later
 * reading. start launches the process and returns once it runs or failed; from then on signals
 * drive the session, with append collecting output and onEnded settling status and exit code. kill
 * can settle it earlier, before the process has really gone, so both paths meet in markDone, which
 * announces the end once.
 */
#include "agent/src/agent/tool/builtin/command_session.h"

#include "agent/src/agent/tool/builtin/child_process.h"
#include "base/signal_within.h"
#include "agent/src/utils/logger.h"

#include "base/clock.h"
#include "base/platform/process_group.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>

namespace agent {
namespace {

Logger &log()
{
    static Logger logger(QStringLiteral("CommandSession"));
    return logger;
}

// A tail of 0 or less, or one not shorter than the text, means the whole text; "abcdef" with 2
// gives "ef".
QString tailOf(const QString &text, int tail)
{
    if (tail > 0 && tail < text.size())
        return text.right(tail);
    return text;
}

} // namespace

QString commandSessionStatusName(CommandSessionStatus status)
{
    switch (status) {
    case CommandSessionStatus::running: return QStringLiteral("running");
    case CommandSessionStatus::completed: return QStringLiteral("completed");
    case CommandSessionStatus::failed: return QStringLiteral("failed");
    case CommandSessionStatus::cancelled: return QStringLiteral("cancelled");
    case CommandSessionStatus::error: return QStringLiteral("error");
    }
    return QStringLiteral("error");
}

CommandSession::CommandSession(QString sessionId, QString command, std::optional<QString> workingDirectory,
                               int maxBufferChars)
    : sessionId(std::move(sessionId)), command(std::move(command)), workingDirectory(std::move(workingDirectory)),
      createdAt(base::DateTime::now(base::Clock::current())), maxBufferChars(maxBufferChars)
{
}

CommandSession::~CommandSession() = default;

QCoro::Task<void> CommandSession::start()
{
    if (_started)
        co_return;
    // Set before the first suspension, so a second call returns at once even while the launch is
    // still pending.
    _started = true;
    _process = std::make_unique<ChildProcess>();
    connect(_process.get(), &ChildProcess::stdoutText, this, [this](const QString &chunk) {
        if (_collecting)
            append(_stdout, chunk);
    });
    connect(_process.get(), &ChildProcess::stderrText, this, [this](const QString &chunk) {
        if (_collecting)
            append(_stderr, chunk);
    });
    // Connected before the launch, since a failure to start can be reported at once. onEnded has
    // then run before waitLaunched answers, so a failed start leaves _status at error and _pid
    // empty.
    connect(_process.get(), &ChildProcess::ended, this, &CommandSession::onEnded);
    _process->start(base::platform::shellProgram(), base::platform::shellArguments(command), workingDirectory);
    // The session may be dropped by its pool while this waits.
    QPointer<CommandSession> self(this);
    const bool running = co_await _process->waitLaunched();
    if (!self)
        co_return;
    if (running) {
        _pid = _process->pid();
        log().info(QStringLiteral("Session %1 started: pid=%2, cmd=%3").arg(sessionId).arg(*_pid).arg(command));
    }
}

// With a bound of 100, 150 characters stay whole in the buffer while truncated is already true, as
// the getters show only the last 100; the cut itself comes past 200. total goes on counting what
// was dropped.
void CommandSession::append(Tail &tail, const QString &chunk)
{
    tail.total += chunk.size();
    tail.text += chunk;
    // Cut back only once the buffer holds twice its bound, so a flood costs
    // one copy of the tail per bound's worth of output, not one per chunk.
    if (tail.text.size() > 2 * qsizetype(maxBufferChars))
        tail.text = tail.text.right(maxBufferChars);
    tail.truncated = tail.total > maxBufferChars;
}

void CommandSession::onEnded()
{
    if (_process->failedToStart()) {
        _status = CommandSessionStatus::error;
        _exitCode = -1;
        log().error(QStringLiteral("Session %1 failed to start: %2").arg(sessionId, _process->errorText()));
        markDone();
        return;
    }
    _exitCode = _process->exitCode().value_or(-1);
    // After a kill the status is already cancelled and must stay so; only the exit code is still
    // filled in.
    if (_status == CommandSessionStatus::running)
        _status = *_exitCode == 0 ? CommandSessionStatus::completed : CommandSessionStatus::failed;
    log().info(QStringLiteral("Session %1 ended: status=%2, exitCode=%3")
                   .arg(sessionId, commandSessionStatusName(_status))
                   .arg(*_exitCode));
    markDone();
}

void CommandSession::markDone()
{
    if (_done)
        return;
    _done = true;
    emit done();
}

// Applies the bound first, because the buffer may hold up to twice as much; a larger tail still
// gets at most maxBufferChars.
QString CommandSession::getStdout(int tail) const
{
    return tailOf(_stdout.text.right(maxBufferChars), tail);
}

QString CommandSession::getStderr(int tail) const
{
    return tailOf(_stderr.text.right(maxBufferChars), tail);
}

// Counts up to now, also after the command ended, in whole seconds rounded down: 1,999,999
// microseconds give 1.
qint64 CommandSession::elapsedSeconds() const
{
    return (base::Clock::current().nowMicros() - createdAt.micros()) / 1'000'000;
}

// Values not known yet are written as null, so the set of keys stays the same in every state.
base::Json CommandSession::getSummary() const
{
    base::Json map = base::Json::object();
    map["sessionId"] = sessionId.toStdString();
    map["command"] = command.toStdString();
    map["workingDirectory"] = workingDirectory ? base::Json(workingDirectory->toStdString()) : base::Json();
    map["status"] = commandSessionStatusName(_status).toStdString();
    map["exitCode"] = _exitCode ? base::Json(*_exitCode) : base::Json();
    map["pid"] = _pid ? base::Json(*_pid) : base::Json();
    map["createdAt"] = createdAt.toIso8601().toStdString();
    map["elapsedSeconds"] = elapsedSeconds();
    map["stdoutTotalChars"] = _stdout.total;
    map["stderrTotalChars"] = _stderr.total;
    map["stdoutTruncated"] = _stdout.truncated;
    map["stderrTruncated"] = _stderr.truncated;
    return map;
}

QCoro::Task<bool> CommandSession::waitUntilDone(std::optional<std::chrono::milliseconds> limit)
{
    if (!_started || _done)
        co_return true;
    const QPointer<CommandSession> self(this);
    const bool signalled = co_await base::signalWithin(this, &CommandSession::done, limit);
    // The end can coincide with the limit, so the flag is read again; a session destroyed without
    // the signal gives false.
    co_return signalled || (self && self->_done);
}

// Marks the session cancelled before the kill, so that onEnded, whenever it runs, does not turn it
// into failed. done goes out without waiting for the process, and output arriving later is
// dropped.
void CommandSession::kill()
{
    if (!_process || _status != CommandSessionStatus::running)
        return;
    _status = CommandSessionStatus::cancelled;
    _process->killGroup();
    _collecting = false;
    markDone();
    log().info(QStringLiteral("Session %1 killed").arg(sessionId));
}

} // namespace agent
