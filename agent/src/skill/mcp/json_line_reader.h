#pragma once

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace agent {

// The messages of one MCP peer, parsed in the order they came: a short one
// at once, a long one (a server's answer of megabytes) on a worker thread so
// the window goes on meanwhile; what came after it waits for it. The sink
// gets each message, or none with its line when it cannot be read.
class JsonLineReader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(JsonLineReader)

public:
    using Sink = std::function<void(const std::optional<base::Json> &message, const QByteArray &line)>;

    explicit JsonLineReader(Sink sink, QObject *parent = nullptr);
    ~JsonLineReader() override;

    void push(QByteArray line);
    // Nothing waits to be parsed or handed on.
    bool isIdle() const { return !_draining && _lines.empty(); }
    // Drops what waits: the session is over.
    void clear();

signals:
    // Emitted once the last line pushed has been handed on.
    void idle();

private:
    QCoro::Task<void> _drain();

    Sink _sink;
    std::deque<QByteArray> _lines;
    bool _draining = false;
};

} // namespace agent
