#pragma once

#include "base/json_util.h"

#include <QVariant>

namespace base {

// Values of the key-value boxes: null, bool, integer, double, text, list, map.
// Integers and doubles stay apart ("2" and "2.0"), so a reader gets the kind
// the writer stored.
Json variantToJson(const QVariant &value);
QVariant jsonToVariant(const Json &value);

} // namespace base
