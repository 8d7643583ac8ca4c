#pragma once

#include "base/json_util.h"

namespace SQLite {
class Statement;
}

namespace tavrio {

// The current row of a statement as a JSON object: columns by name, integers,
// reals, texts and nulls as they are, blobs as base64 text.
base::Json sqlRowToJson(SQLite::Statement &statement);

} // namespace tavrio
