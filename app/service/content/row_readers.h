#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"

#include <QString>

#include <optional>
#include <vector>

namespace tavrio::content {

// Reads a converted row as the record its service stores; throws what the
// record throws (a uuid that is no uuid, a date that is no date ...).
void readAsRecord(ZoltbakDataType type, const base::Json &convertedRow);

// Why its service could not read the row, or none when it can.
std::optional<QString> unreadableReason(ZoltbakDataType type, const base::Json &row);

// The received rows whose converted form its service can read, in order. One
// bad row is logged once (kind, uuid, reason) and left out, so it cannot fail
// the rows around it.
std::vector<base::Json> readableRows(ZoltbakDataType type, std::vector<base::Json> rows);

} // namespace tavrio::content
