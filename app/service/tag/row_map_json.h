#pragma once

#include "base/json_util.h"
#include "local_store/src/database/row_map.h"

#include <QList>

#include <vector>

namespace tavrio {

// Stored rows as the bridge takes them: integers, reals, texts and nulls as
// they are, blobs as base64 text (the form sqlRowToJson reads a statement in).
base::Json rowMapToJson(const local_store::RowMap &row);
std::vector<base::Json> rowMapsToJson(const QList<local_store::RowMap> &rows);

// A received row as a stored row: booleans become 0 or 1; objects and lists
// are refused with RowTypeError, no table column holds them.
local_store::RowMap jsonToRowMap(const base::Json &row);

} // namespace tavrio
