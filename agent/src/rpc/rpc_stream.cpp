#include "agent/src/rpc/rpc_stream.h"

namespace agent {

void RpcStream::listen(EventFn onEvent, ErrorFn onError, DoneFn onDone)
{
    _onEvent = std::move(onEvent);
    _onError = std::move(onError);
    _onDone = std::move(onDone);
    while (!_buffer.empty() && !_cancelled) {
        Item item = std::move(_buffer.front());
        _buffer.pop_front();
        deliver(std::move(item));
    }
}

void RpcStream::cancel()
{
    if (_cancelled)
        return;
    _cancelled = true;
    _buffer.clear();
    _onEvent = {};
    _onError = {};
    _onDone = {};
    if (auto action = std::move(_onCancel))
        action();
}

void RpcStream::add(RpcStreamEvent event)
{
    if (_closed || _cancelled)
        return;
    if (!_onEvent)
        _buffer.emplace_back(std::move(event));
    else
        deliver(std::move(event));
}

void RpcStream::addError(std::exception_ptr error)
{
    if (_closed || _cancelled)
        return;
    if (!_onEvent)
        _buffer.emplace_back(std::move(error));
    else
        deliver(std::move(error));
}

void RpcStream::close()
{
    if (_closed)
        return;
    _closed = true;
    if (_cancelled)
        return;
    if (!_onEvent)
        _buffer.emplace_back(std::monostate{});
    else
        deliver(std::monostate{});
}

void RpcStream::deliver(Item item)
{
    if (auto *event = std::get_if<RpcStreamEvent>(&item)) {
        if (_onEvent)
            _onEvent(*event);
    } else if (auto *error = std::get_if<std::exception_ptr>(&item)) {
        if (_onError)
            _onError(*error);
    } else if (_onDone) {
        auto done = std::move(_onDone);
        done();
    }
}

} // namespace agent
