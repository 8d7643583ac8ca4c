/*
 * Passes responses from a producer to one coroutine reader through a buffer, an error slot and two
 * end flags. push, fail, close and cancel change that state and call wake, which posts the
 * reader's resumption to the event loop; next then reads the state to choose between a response, a
 * rethrow and an empty result.
 */
#include "agent/src/agent/processor/response_stream.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace agent {

struct ResponseStream::Awaiter
{
    ResponseStream *stream;
    bool await_ready() const noexcept
    {
        return !stream->_buffer.empty() || stream->_error || stream->_closed || stream->_cancelled;
    }
    void await_suspend(std::coroutine_handle<> handle) noexcept { stream->_waiter = handle; }
    void await_resume() const noexcept {}
};

void ResponseStream::push(StreamResponse response)
{
    if (_cancelled || _closed)
        return;
    _buffer.push_back(std::move(response));
    wake();
}

void ResponseStream::fail(std::exception_ptr error)
{
    if (_cancelled || _closed)
        return;
    _error = std::move(error);
    wake();
}

void ResponseStream::close()
{
    _closed = true;
    wake();
}

void ResponseStream::cancel()
{
    _cancelled = true;
    _buffer.clear();
    wake();
}

void ResponseStream::wake()
{
    if (!_waiter || _wakeScheduled)
        return;
    // Three pushes before the loop turns post one call, not three.
    _wakeScheduled = true;
    // The stream stays alive until the reader has run.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self = shared_from_this()] {
            self->_wakeScheduled = false;
            // Emptied before resuming, because the reader may call next again at once and store a
            // new handle.
            if (auto handle = std::exchange(self->_waiter, nullptr))
                handle.resume();
        },
        Qt::QueuedConnection);
}

QCoro::Task<std::optional<StreamResponse>> ResponseStream::next()
{
    // Keeps the stream alive while this coroutine is suspended.
    auto self = shared_from_this();
    co_await Awaiter{this};
    // Buffered responses go out before a failure that came after them.
    if (!_buffer.empty()) {
        StreamResponse response = std::move(_buffer.front());
        _buffer.pop_front();
        co_return response;
    }
    if (_error)
        std::rethrow_exception(std::exchange(_error, nullptr));
    co_return std::nullopt;
}

} // namespace agent
