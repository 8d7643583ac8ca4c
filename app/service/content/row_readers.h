#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"

#include <vector>

namespace tavrio::content {

// Reads a converted row as the record its service stores; throws what the
// record throws (a uuid that is no uuid, a date that is no date ...).
void readAsRecord(ZoltbakDataType type, const base::Json &convertedRow);

// The received rows whose converted form its service can read, in order. One
// bad row is printed and left out, so it cannot fail the rows around it.
std::vector<base::Json> readableRows(ZoltbakDataType type, std::vector<base::Json> rows);

} // namespace tavrio::content
