#pragma once

#include "base/json_util.h"
#include "base/sql/row_map.h"
#include "local_store/src/models/zolt_file_info.h"

#include <QString>

#include <optional>

namespace tavrio::scan_rows {

// Readers for rows of any shape: a value of the wrong kind (a malformed row
// written by another device or by hand) reads as missing instead of failing
// the whole scan.
QString textOf(const base::RowMap &row, const QString &key);
std::optional<QString> optTextOf(const base::RowMap &row, const QString &key);
std::optional<qint64> optIntOf(const base::RowMap &row, const QString &key);
base::Json jsonOf(const base::RowMap &row);

// The fields a scan keeps of a zolt_file_info row.
local_store::ZoltFileInfo fileRecordOf(const base::RowMap &row);

} // namespace tavrio::scan_rows
