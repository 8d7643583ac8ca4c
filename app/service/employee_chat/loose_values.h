#pragma once

#include "agent/src/agent/adapter/retry_config.h"

#include "base/date_time.h"
#include "base/json_util.h"

#include <QStringList>

#include <optional>

namespace tavrio {

// Readers of event data that may cross the network with loose types: a
// count as the text "3", a flag as 1. A wrong type reads as none (or false).
namespace loose {

std::optional<QString> stringValue(const base::Json &value);
std::optional<int> intValue(const base::Json &value);
bool boolValue(const base::Json &value);
std::optional<base::DateTime> dateTimeValue(const base::Json &value);
// Elements as texts, blanks dropped; one non-empty text is a list of one.
QStringList stringList(const base::Json &value);
std::optional<base::Json> mapValue(const base::Json &value);
// The member of an object, null when absent.
const base::Json &member(const base::Json &object, const char *key);

std::optional<agent::AgentRetryProgress> retryProgressFromValue(const base::Json &value);
std::optional<QString> lastRetryError(const std::optional<agent::AgentRetryProgress> &progress);

} // namespace loose

} // namespace tavrio
