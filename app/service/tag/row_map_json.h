#pragma once

#include "base/json_util.h"
#include "base/sql/row_map.h"

#include <QList>

#include <vector>

namespace tavrio {

// Stored rows as the bridge takes them: integers, reals, texts and nulls as
// they are, blobs as base64 text (the form sqlRowToJson reads a statement in).
base::Json rowMapToJson(const base::RowMap &row);
std::vector<base::Json> rowMapsToJson(const QList<base::RowMap> &rows);

// A received row as a stored row: booleans become 0 or 1; objects and lists
// are refused with base::RowTypeError, no table column holds them.
base::RowMap jsonToRowMap(const base::Json &row);

} // namespace tavrio
