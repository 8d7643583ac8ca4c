#include "base/reset_registry.h"

#include "base/app_context.h"

namespace base {

bool registerReset(ResetFunction reset)
{
    AppContext::adoptReset(AppContext::Tier::service, reset);
    return true;
}

bool registerViewReset(void (*reset)())
{
    AppContext::adoptReset(AppContext::Tier::view, reset);
    return true;
}

void resetAllForTesting()
{
    AppContext::resetForTesting();
}

} // namespace base
