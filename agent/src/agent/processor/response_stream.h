#pragma once

#include "agent/src/agent/adapter/stream_response.h"

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

namespace agent {

// A single-subscription stream of one run's responses: the producer pushes,
// the reader takes them one at a time. A waiting reader resumes on a later
// turn of the event loop, never inside the producer's push.
class ResponseStream final : public std::enable_shared_from_this<ResponseStream>
{
public:
    void push(StreamResponse response);
    void fail(std::exception_ptr error);
    void close();
    // The reader lets go: later pushes are dropped.
    void cancel();
    bool isCancelled() const { return _cancelled; }

    // The next response, nothing once the stream is closed; rethrows a failure.
    QCoro::Task<std::optional<StreamResponse>> next();

private:
    struct Awaiter;
    void wake();

    std::deque<StreamResponse> _buffer;
    std::exception_ptr _error;
    bool _closed = false;
    bool _cancelled = false;
    bool _wakeScheduled = false;
    std::coroutine_handle<> _waiter;
};

} // namespace agent
