#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace editor {

// A stored element map that cannot be read: nothing is built from it.
class ElementJsonError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace element_json {

// Each reader answers none for a missing or null key and throws
// ElementJsonError when the value has the wrong JSON kind.
std::optional<QString> optString(const base::Json &map, const char *key);
std::optional<qint64> optInt(const base::Json &map, const char *key);
std::optional<double> optReal(const base::Json &map, const char *key);
std::optional<bool> optBool(const base::Json &map, const char *key);
QString requireString(const base::Json &map, const char *key);
qint64 requireInt(const base::Json &map, const char *key);
void requireObject(const base::Json &value, const char *what);

} // namespace element_json
} // namespace editor
