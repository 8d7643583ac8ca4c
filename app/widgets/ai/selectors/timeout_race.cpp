/*
 * Emits done() on the first finish() only; later calls return early.
 */
#include "app/widgets/ai/selectors/timeout_race.h"

namespace tavrio {

void RaceFinish::finish()
{
    if (finished)
        return;
    finished = true;
    Q_EMIT done();
}

} // namespace tavrio
