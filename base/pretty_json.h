#pragma once

#include "base/json_util.h"

#include <QString>

namespace base {

// Two-blank indented JSON in the value's own key order.
QString prettyJson(const Json &value);
// The text decoded and printed again indented; text that is not JSON comes back unchanged.
QString prettyJsonText(const QString &text);

} // namespace base
