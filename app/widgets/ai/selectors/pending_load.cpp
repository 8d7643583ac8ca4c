/*
 * Numbers overlapping loads: after begin returned 1 and then 2, end(1) is ignored and end(2) emits
 * ended.
 */
#include "app/widgets/ai/selectors/pending_load.h"

namespace tavrio {

int PendingLoad::begin()
{
    _running = true;
    return ++_latest;
}

void PendingLoad::end(int ticket, const QString &error)
{
    if (ticket != _latest)
        return;
    _running = false;
    Q_EMIT ended(error);
}

} // namespace tavrio
