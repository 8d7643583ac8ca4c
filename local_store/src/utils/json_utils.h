#pragma once

#include "base/json_util.h"

#include <optional>

namespace local_store {

// Lenient readers for values of rows and of JSON maps.
class JsonUtils final
{
public:
    static std::optional<bool> readBool(const base::Json &value);
    static std::optional<qint64> readInt(const base::Json &value);
};

} // namespace local_store
