#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio::mcp_text {

// The key-value notation of the note, document and screenshot answers:
// {key: value, key: [a, b]}; texts without quotes, absent values as null.
QString keyValue(const base::Json &value);

// Local ISO 8601 to the millisecond without a zone, or null.
base::Json isoTime(const std::optional<base::DateTime> &time);

// Compact JSON, non-ASCII written as itself.
QString compact(const base::Json &value);

// What a write left out of the caller's Markdown, as a line after its
// answer, as an import says it; nothing when it took everything in.
QString leftOutLine(const QStringList &leftOut);

// Argument reading shared by the tools. A number read as a count must be
// whole; anything else throws with a readable text.
std::optional<QString> optString(const base::Json &args, const char *key);
std::optional<qint64> optWhole(const base::Json &args, const char *key);
std::optional<double> optReal(const base::Json &args, const char *key);
std::optional<bool> optBool(const base::Json &args, const char *key);
std::optional<QStringList> optStringList(const base::Json &args, const char *key);

} // namespace tavrio::mcp_text
