#pragma once

#include "agent/src/rpc/rpc_protocol.h"

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <variant>

namespace agent {

// A single-subscription stream of RpcStreamEvent. Items added before the
// listener arrives are kept for it; errors do not close it, close() does.
class RpcStream final
{
public:
    using EventFn = std::function<void(const RpcStreamEvent &)>;
    using ErrorFn = std::function<void(std::exception_ptr)>;
    using DoneFn = std::function<void()>;

    static std::shared_ptr<RpcStream> create() { return std::make_shared<RpcStream>(); }

    void listen(EventFn onEvent, ErrorFn onError = {}, DoneFn onDone = {});
    // The consumer gives up: no more items reach it, and the cancel action runs.
    void cancel();
    void setOnCancel(std::function<void()> action) { _onCancel = std::move(action); }

    void add(RpcStreamEvent event);
    void addError(std::exception_ptr error);
    void close();

    bool isClosed() const { return _closed; }
    bool hasListener() const { return bool(_onEvent); }

private:
    using Item = std::variant<RpcStreamEvent, std::exception_ptr, std::monostate>;
    void deliver(Item item);

    EventFn _onEvent;
    ErrorFn _onError;
    DoneFn _onDone;
    std::function<void()> _onCancel;
    std::deque<Item> _buffer;
    bool _closed = false;
    bool _cancelled = false;
};

} // namespace agent
