#include "agent/src/skill/mcp/stdio_mcp_transport.h"

#include "agent/src/skill/mcp/json_line_reader.h"
#include "agent/src/skill/mcp/mcp_types.h"
#include "agent/src/utils/completer.h"
#include "agent/src/utils/logger.h"

#include "base/error.h"
#include "base/input_bounds.h"
#include "base/outside_json.h"
#include "base/signal_within.h"

#include <QPointer>
#include <QProcessEnvironment>
#include <QTimer>

namespace agent {

namespace {

const Logger &logger()
{
    static const Logger instance(QStringLiteral("StdioMcpTransport"));
    return instance;
}

} // namespace

StdioMcpTransport::StdioMcpTransport(QString command, QStringList args, std::optional<QMap<QString, QString>> env,
                                     QObject *parent)
    : McpTransport(parent), _command(std::move(command)), _args(std::move(args)), _env(std::move(env)),
      _process(new QProcess(this)),
      _reader(new JsonLineReader(
          [this](const std::optional<base::Json> &message, const QByteArray &line) { _handLine(message, line); }, this))
{
    connect(_process, &QProcess::readyReadStandardOutput, this, &StdioMcpTransport::_readOutput);
    connect(_process, &QProcess::readyReadStandardError, this, [this] {
        // Servers log to standard error; drain it so the pipe never fills.
        const QByteArray text = _process->readAllStandardError().trimmed();
        if (!text.isEmpty())
            logger().debug(QString::fromUtf8(text.left(500)));
    });
    connect(_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        // A server that went away on its own says so to what waited on it.
        if (!_closing && _closeReason.isEmpty())
            _closeReason = status == QProcess::CrashExit
                               ? QStringLiteral("MCP 服务进程异常终止")
                               : QStringLiteral("MCP 服务进程已退出（退出码 %1）").arg(exitCode);
        _finish();
    });
    connect(_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || _closing)
            return; // start() reports a failed start; a crash while we stop it is expected
        emit errorOccurred(_process->errorString());
    });
}

StdioMcpTransport::~StdioMcpTransport()
{
    _closed = true;
    if (_process->state() != QProcess::NotRunning) {
        _process->kill();
        _process->waitForFinished(2000);
    }
}

QCoro::Task<void> StdioMcpTransport::start()
{
    if (_env && !_env->isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (auto it = _env->cbegin(); it != _env->cend(); ++it)
            environment.insert(it.key(), it.value());
        _process->setProcessEnvironment(environment);
    }
    // The program is started from its argument list; nothing passes through a shell.
    _process->start(_command, _args);
    // Waiting for `started` alone would let a program that cannot start hold
    // every connect attempt for the whole time-out: a failed start ends the wait too.
    QPointer<QProcess> process(_process);
    if (process->state() == QProcess::Starting) {
        auto settled = std::make_shared<Completer<Done>>();
        const auto onStarted = connect(process, &QProcess::started, this, [settled] { settled->complete(Done{}); });
        const auto onFailed = connect(process, &QProcess::errorOccurred, this, [settled](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                settled->complete(Done{});
        });
        QTimer::singleShot(std::chrono::seconds(30), process, [settled] { settled->complete(Done{}); });
        co_await settled->future();
        if (!process)
            throw std::runtime_error("MCP 服务进程已释放");
        disconnect(onStarted);
        disconnect(onFailed);
    }
    const bool started = process->state() == QProcess::Running;
    if (!started)
        throw base::Error(QStringLiteral("无法启动 MCP 服务进程 %1: 找不到该命令，或没有运行它的权限").arg(_command));
}

QCoro::Task<void> StdioMcpTransport::send(base::Json message)
{
    if (_closed || _process->state() != QProcess::Running)
        throw McpNotSentError(_closeReason.isEmpty() ? QStringLiteral("MCP 服务进程未运行") : _closeReason);
    QByteArray line = QByteArray::fromStdString(message.dump());
    line.append('\n');
    _process->write(line);
    co_return;
}

QCoro::Task<void> StdioMcpTransport::close()
{
    if (_process->state() == QProcess::NotRunning) {
        _finish();
        co_return;
    }
    QPointer<StdioMcpTransport> self(this);
    _closing = true;
    _process->closeWriteChannel();
    _process->terminate();
    // Our own signal wait, not QCoro's process wait: the library's copy of that
    // wait shares the finished signal's argument types with the executable, and
    // a copy the executable exports in their place broke it.
    const bool finished = co_await base::signalWithin(_process, &QProcess::finished, std::chrono::seconds(2));
    if (!self)
        co_return;
    if (!finished && _process->state() != QProcess::NotRunning) {
        _process->kill();
        co_await base::signalWithin(_process, &QProcess::finished, std::chrono::seconds(2));
    }
    if (self)
        _finish();
}

qint64 StdioMcpTransport::processId() const
{
    return _process->processId();
}

void StdioMcpTransport::_readOutput()
{
    if (!_closeReason.isEmpty()) {
        _process->readAllStandardOutput(); // the session is over; what still comes is dropped
        return;
    }
    // Only the new bytes are searched for a line end.
    qsizetype at = _buffer.size();
    _buffer.append(_process->readAllStandardOutput());
    qsizetype start = 0;
    qsizetype end;
    while ((end = _buffer.indexOf('\n', at)) >= 0) {
        const QByteArray line = _buffer.mid(start, end - start).trimmed();
        start = at = end + 1;
        if (line.size() > base::kMaxPeerMessageBytes) {
            _refuseOversized();
            return;
        }
        if (line.isEmpty())
            continue;
        _reader->push(line);
        if (!_closeReason.isEmpty())
            return;
    }
    _buffer.remove(0, start);
    // A line that never ends would hold everything the server writes.
    if (_buffer.size() > base::kMaxPeerMessageBytes)
        _refuseOversized();
}

void StdioMcpTransport::_handLine(const std::optional<base::Json> &message, const QByteArray &line)
{
    if (_refused)
        return; // the session was ended over a line past the bound
    if (!message) {
        if (_unreadableOutput.isEmpty())
            _unreadableOutput = QString::fromUtf8(line.left(240)).left(80);
        // Its size only: what a server echoes may hold what the person wrote.
        emit errorOccurred(QStringLiteral("无法解析的消息（%1 字节）").arg(line.size()));
        return;
    }
    emit messageReceived(*message);
}

void StdioMcpTransport::_refuseOversized()
{
    _refused = true;
    _reader->clear();
    _closeReason =
        QStringLiteral("MCP 服务返回的消息超过上限 %1，已断开").arg(base::describeBytes(base::kMaxPeerMessageBytes));
    _buffer.clear();
    _buffer.squeeze();
    logger().warn(_closeReason);
    emit errorOccurred(_closeReason);
    _closing = true;
    if (_process->state() != QProcess::NotRunning)
        _process->kill();
    else
        _finish();
}

void StdioMcpTransport::_finish()
{
    // What the server wrote before it went is handed on before the session
    // reads as closed: its last answer may still be being read.
    if (!_reader->isIdle()) {
        if (!std::exchange(_finishWhenRead, true))
            connect(_reader, &JsonLineReader::idle, this, &StdioMcpTransport::_finish, Qt::SingleShotConnection);
        return;
    }
    if (std::exchange(_closed, true))
        return;
    emit closed();
}

} // namespace agent
