#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {
// A copyWith argument that can also clear: outer set with an inner nullopt.
template<typename T>
using Clearable = std::optional<std::optional<T>>;
} // namespace agent

// Readers of record maps (the camelCase map forms). A present value of the
// wrong kind fails the read with a TypeError naming the key; null counts as absent.
namespace agent::map_read {

std::optional<QString> optText(const base::Json &map, const char *key);
QString requireText(const base::Json &map, const char *key);
std::optional<qint64> optInt(const base::Json &map, const char *key);
// A time is integer milliseconds or an ISO 8601 text; returns ms.
std::optional<qint64> optTime(const base::Json &map, const char *key);
std::optional<bool> optBool(const base::Json &map, const char *key);

inline base::Json orNull(const std::optional<QString> &v) { return v ? base::Json(base::toStd(*v)) : base::Json(); }
inline base::Json orNull(const std::optional<qint64> &v) { return v ? base::Json(*v) : base::Json(); }

} // namespace agent::map_read
