/*
 * The first settle fixes the winner and signals; later calls return.
 */
#include "agent/src/agent/tool/builtin/first_event.h"

namespace agent {

void FirstEvent::settle(int which)
{
    if (_winner >= 0)
        return;
    // Stored before the signal, so slots already see the winner.
    _winner = which;
    emit settled();
}

} // namespace agent
