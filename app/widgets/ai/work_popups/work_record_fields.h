#pragma once

#include "base/json_util.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrio::work_records {

// A text under `key`; nullopt when absent or null, a type error otherwise.
std::optional<QString> text(const base::Json &map, const char *key);
std::optional<qint64> integer(const base::Json &map, const char *key);
// Milliseconds since the epoch in local time, when the value is an integer.
std::optional<QDateTime> millisTime(const base::Json &map, const char *key);
QDateTime now();

} // namespace tavrio::work_records
