#pragma once

#include "agent/src/agent/adapter/stream_response.h"

#include <QObject>

#include <optional>

namespace agent {

// Reads a sub-agent's stream: gathers its text and tells when the reading
// ended (done, error, end of the stream or the inactivity limit).
class SubAgentStreamReader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubAgentStreamReader)

public:
    SubAgentStreamReader() = default;

    void feed(const StreamResponse &item);
    void streamClosed();
    void timedOut();

    bool isEnded() const { return _ended; }
    bool isTimedOut() const { return _timedOut; }
    const QString &output() const { return _output; }
    const std::optional<QString> &error() const { return _error; }

signals:
    void itemArrived();
    void ended();

private:
    void _end();

    QString _output;
    std::optional<QString> _error;
    bool _ended = false;
    bool _timedOut = false;
};

} // namespace agent
