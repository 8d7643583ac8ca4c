#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace crdt {

// A callback slot one pointer wide: most shared types never get a handler,
// and a document of many paragraphs holds many types.
template <class Signature>
class LazyFunction;

template <class R, class... Args>
class LazyFunction<R(Args...)>
{
public:
    using Function = std::function<R(Args...)>;

    LazyFunction() = default;
    LazyFunction(std::nullptr_t) {}
    LazyFunction(const LazyFunction &other) : _f(other._f ? std::make_unique<Function>(*other._f) : nullptr) {}
    LazyFunction &operator=(const LazyFunction &other)
    {
        if (this != &other)
            assign(other.get());
        return *this;
    }
    LazyFunction &operator=(std::nullptr_t)
    {
        _f.reset();
        return *this;
    }
    template <class F,
              std::enable_if_t<
                  !std::is_same_v<std::decay_t<F>, LazyFunction> && !std::is_same_v<std::decay_t<F>, std::nullptr_t>,
                  int> = 0>
    LazyFunction &operator=(F &&f)
    {
        assign(Function(std::forward<F>(f)));
        return *this;
    }

    explicit operator bool() const { return _f != nullptr; }
    // A copy, so the handler may replace or clear itself while it runs.
    Function get() const { return _f ? *_f : Function(); }
    R operator()(Args... args) const { return (*_f)(std::forward<Args>(args)...); }

private:
    void assign(Function f)
    {
        if (!f)
            _f.reset();
        else if (_f)
            *_f = std::move(f);
        else
            _f = std::make_unique<Function>(std::move(f));
    }

    std::unique_ptr<Function> _f;
};

} // namespace crdt
