#pragma once

#include "base/json_util.h"
#include "cloud_client/src/protocol/entity_records.h"

namespace tavrio {

// The fields of a published document node row that a tree shows or places the
// node by, whatever the rest of the row holds.
cloud_client::DuvuZirNode docNodeShownFields(const base::Json &json);

} // namespace tavrio
