#pragma once

#include "agent/src/skill/mcp/mcp_transport.h"

#include <QMap>
#include <QProcess>
#include <QStringList>

#include <optional>

namespace agent {

class JsonLineReader;

// A server run as a child process, speaking newline-delimited JSON-RPC on its
// standard input and output. A line past the peer message bound ends the
// session: the server is stopped and what waits on it fails with the reason.
class StdioMcpTransport final : public McpTransport
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StdioMcpTransport)

public:
    StdioMcpTransport(QString command, QStringList args, std::optional<QMap<QString, QString>> env,
                      QObject *parent = nullptr);
    ~StdioMcpTransport() override;

    QCoro::Task<void> start() override;
    QCoro::Task<void> send(base::Json message) override;
    QCoro::Task<void> close() override;

    qint64 processId() const;

private:
    void _readOutput();
    void _handLine(const std::optional<base::Json> &message, const QByteArray &line);
    // Ends the session over a message past the bound.
    void _refuseOversized();
    void _finish();

    QString _command;
    QStringList _args;
    std::optional<QMap<QString, QString>> _env;
    QProcess *_process;
    QByteArray _buffer;
    JsonLineReader *_reader;
    bool _finishWhenRead = false;
    bool _refused = false;
    bool _closed = false;
    bool _closing = false;
};

} // namespace agent
