#pragma once

#include "app/entity/space_config.h"

namespace tavrio {

// After the caller's turn: the space's pending data upgrades, then its full
// sync (an upload and a download task). Nothing for a space without a
// server type; a failure is printed only.
void triggerSpaceSync(const SpaceConfig &space);

} // namespace tavrio
