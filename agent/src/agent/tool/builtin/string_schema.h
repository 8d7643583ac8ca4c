#pragma once

#include "base/json_util.h"

#include <QString>

#include <initializer_list>
#include <optional>

namespace agent {

// A JSON-schema string property for a tool's input, with its allowed values
// when any are given.
base::Json stringProperty(const QString &description, std::initializer_list<const char *> values = {});

// A text argument that was given and is not empty.
bool isFilled(const std::optional<QString> &value);

} // namespace agent
