#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace cloud_client {

// A saved server of the server list; type "local" marks an entry whose
// address is not offered for a private server.
struct ServerEntry
{
    std::optional<QString> uuid = std::nullopt;
    std::optional<QString> name = std::nullopt;
    std::optional<QString> address = std::nullopt;
    std::optional<QString> folder = std::nullopt;
    std::optional<QString> type = std::nullopt;
    std::optional<bool> official = std::nullopt;

    static ServerEntry fromJson(const base::Json &json);
    // All six keys, null included.
    base::Json toJson() const;

    // Entries are the same entry when their uuids agree.
    friend bool operator==(const ServerEntry &a, const ServerEntry &b) { return a.uuid == b.uuid; }
};

} // namespace cloud_client
