#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"

#include <QString>

#include <optional>
#include <vector>

namespace tavrio::content {

// Why its service could not read the received row, or none when it can.
std::optional<QString> unreadableReason(ZoltbakDataType type, const base::Json &row);

// The received rows whose converted form its service can read, in order. One
// bad row is logged once (kind, uuid, reason) and left out, so it cannot fail
// the rows around it.
std::vector<base::Json> readableRows(ZoltbakDataType type, std::vector<base::Json> rows);

// The uuid of a row for a line about it; "(无)" when it has none.
QString rowIdText(const base::Json &row);

} // namespace tavrio::content
