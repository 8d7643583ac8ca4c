#pragma once

#include "base/time_uuid.h"

namespace mindmap {

// Node ids come from the one generator the editor uses too.
using base::newTimeUuid;

} // namespace mindmap
