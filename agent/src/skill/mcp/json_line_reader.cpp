#include "agent/src/skill/mcp/json_line_reader.h"

#include "agent/src/agent/tool/background_json.h"

#include "base/outside_json.h"

#include <QPointer>

namespace agent {

JsonLineReader::JsonLineReader(Sink sink, QObject *parent) : QObject(parent), _sink(std::move(sink)) {}

JsonLineReader::~JsonLineReader() = default;

void JsonLineReader::push(QByteArray line)
{
    // Short lines behind none go at once, as they always did.
    if (!_draining && _lines.empty() && line.size() <= kInlineJsonChars) {
        _sink(base::tryParseOutsideJson(line), line);
        return;
    }
    _lines.push_back(std::move(line));
    if (!_draining)
        _drain();
}

void JsonLineReader::clear()
{
    _lines.clear();
}

QCoro::Task<void> JsonLineReader::_drain()
{
    QPointer<JsonLineReader> self(this);
    _draining = true;
    while (self && !_lines.empty()) {
        QByteArray line = std::move(_lines.front());
        _lines.pop_front();
        const std::optional<base::Json> message = co_await parseOutsideJsonAwaited(line);
        if (!self)
            co_return;
        // A sink may clear the reader or let it go: it is told once per line.
        const Sink sink = _sink;
        sink(message, line);
    }
    if (!self)
        co_return;
    _draining = false;
    emit idle();
}

} // namespace agent
