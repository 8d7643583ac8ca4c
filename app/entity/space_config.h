#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio {

// One space: its own storage folder, database and optional storage server.
struct SpaceConfig
{
    std::optional<QString> uuid;
    std::optional<QString> name;
    std::optional<QString> storagePath;
    std::optional<QString> serverType; // "s3", "minio", "webdav", "private", "official" or none
    std::optional<QString> serverConfig; // JSON text, holds credentials
    std::optional<QString> keyConfig;    // JSON text, holds the space secret
    std::optional<base::DateTime> createTime;

    base::Json toJson() const;
    // Throws std::invalid_argument when a text key holds another kind; an
    // unreadable createTime is dropped instead.
    static SpaceConfig fromJson(const base::Json &json);

    // Records are the same space when their uuids are equal.
    friend bool operator==(const SpaceConfig &a, const SpaceConfig &b) { return a.uuid == b.uuid; }
};

} // namespace tavrio
