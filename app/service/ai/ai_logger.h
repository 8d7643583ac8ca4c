#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio {

// Console lines of all AI code; warnings and errors also go to the current
// space's log without waiting for it.
class AILogger final
{
public:
    static void debug(const QString &message);
    static void info(const QString &message, const std::optional<base::Json> &extra = std::nullopt);
    static void warning(const QString &message, const std::optional<base::Json> &extra = std::nullopt);
    static void error(const QString &message, const std::optional<QString> &error = std::nullopt,
                      const std::optional<QString> &stackTrace = std::nullopt,
                      const std::optional<base::Json> &extra = std::nullopt);
};

} // namespace tavrio
