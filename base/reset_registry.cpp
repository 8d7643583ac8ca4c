#include "base/reset_registry.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace base {

namespace {
struct Registry
{
    std::mutex lock;
    std::vector<ResetFunction> resets;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}
} // namespace

bool registerReset(ResetFunction reset)
{
    auto &r = registry();
    std::lock_guard guard(r.lock);
    if (std::find(r.resets.begin(), r.resets.end(), reset) == r.resets.end())
        r.resets.push_back(reset);
    return true;
}

void resetAllForTesting()
{
    std::vector<ResetFunction> resets;
    {
        // A reset may make (and so register) another singleton: no lock while they run.
        auto &r = registry();
        std::lock_guard guard(r.lock);
        resets = r.resets;
    }
    for (auto it = resets.rbegin(); it != resets.rend(); ++it)
        (*it)();
}

} // namespace base
