/*
 * Ends the reading at whichever comes first of an error, a done item, closure or a timeout; items
 * fed later are ignored.
 */
#include "agent/src/service/sub_agent_stream_reader.h"

namespace agent {

void SubAgentStreamReader::feed(const StreamResponse &item)
{
    if (_ended)
        return;
    emit itemArrived();
    if (item.error) {
        _error = *item.error;
        _end();
        return;
    }
    if (item.content && !item.content->isEmpty())
        _output += *item.content;
    if (item.isDone == true)
        _end();
}

void SubAgentStreamReader::streamClosed()
{
    if (!_ended)
        _end();
}

void SubAgentStreamReader::timedOut()
{
    if (_ended)
        return;
    _timedOut = true;
    _end();
}

void SubAgentStreamReader::_end()
{
    // Set before the signal, so a slot that calls back in finds the reader ended.
    _ended = true;
    emit ended();
}

} // namespace agent
