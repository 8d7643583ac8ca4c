#pragma once

#include <coroutine>
#include <deque>

namespace agent::test {

// Holds executor runs until the test lets them finish, one at a time, oldest first.
class RunGate
{
public:
    struct Awaiter
    {
        RunGate &gate;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { gate._waiting.push_back(handle); }
        bool await_resume() const noexcept { return gate._answer; }
    };

    Awaiter wait() { return Awaiter{*this}; }
    int waiting() const { return int(_waiting.size()); }
    void release(bool answer)
    {
        if (_waiting.empty())
            return;
        _answer = answer;
        auto handle = _waiting.front();
        _waiting.pop_front();
        handle.resume();
    }

private:
    std::deque<std::coroutine_handle<>> _waiting;
    bool _answer = true;
};

} // namespace agent::test
