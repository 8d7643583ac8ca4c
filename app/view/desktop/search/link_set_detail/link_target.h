#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// What a new link points at, taken from a search hit or a quick creation.
struct LinkTarget
{
    std::optional<QString> type;
    std::optional<QString> targetUuid;
    QString title;
    // Empty text is stored as none.
    QString description;
};

} // namespace tavrio
