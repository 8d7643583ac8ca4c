#pragma once

#include "local_store/src/models/system_log.h"

#include <QString>

#include <optional>

namespace tavrio {

// The pane's filter: a keyword and a level, each possibly unset.
struct LogFilterState
{
    std::optional<QString> keyword;
    std::optional<local_store::LogLevel> level;

    bool hasActiveFilter() const { return keyword.has_value() || level.has_value(); }
    LogFilterState withKeyword(std::optional<QString> value) const { return {std::move(value), level}; }
    LogFilterState withLevel(std::optional<local_store::LogLevel> value) const { return {keyword, value}; }
    bool operator==(const LogFilterState &) const = default;
};

} // namespace tavrio
