#pragma once

#include "app/entity/space_config.h"

namespace tavrio {

// After the caller's turn: the space's full sync (an upload and a download
// task) is stored, its pending data upgrades run, then its queue. Nothing for
// a space without a server type; a failure is printed only.
void triggerSpaceSync(const SpaceConfig &space);

} // namespace tavrio
