#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace crdt {

template<class Sig>
class FunctionRef;

// Non-owning view of a callable: lets transact take any lambda without the
// heap allocation of std::function on every keystroke.
template<class R, class... Args>
class FunctionRef<R(Args...)>
{
public:
    template<class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>, int> = 0>
    FunctionRef(F &&f)
        : _object(const_cast<void *>(static_cast<const void *>(std::addressof(f)))),
          _call([](void *o, Args... args) -> R {
              return (*static_cast<std::add_pointer_t<std::remove_reference_t<F>>>(o))(std::forward<Args>(args)...);
          })
    {}

    R operator()(Args... args) const { return _call(_object, std::forward<Args>(args)...); }

private:
    void *_object;
    R (*_call)(void *, Args...);
};

} // namespace crdt
