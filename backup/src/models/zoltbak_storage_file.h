#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace backup {

// One entry of a storage listing: a path relative to the storage root,
// "/"-separated, with no leading or trailing "/".
struct ZoltbakStorageFile
{
    std::optional<QString> path;
    std::optional<bool> isDir;

    base::Json toJson() const;
    static ZoltbakStorageFile fromJson(const base::Json &json);
};

} // namespace backup
