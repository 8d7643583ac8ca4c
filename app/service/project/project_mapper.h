#pragma once

#include "app/entity/zolt_project_records.h"

#include "agent/src/persistence/entities/project_entities.h"

#include <optional>

namespace tavrio {

// The agent database's project record as the mobile project pages show it;
// the uuid reads in lower case, however a peer wrote it.
ZoltProject zoltProjectFromAgentProject(const agent::ProjectEntity &record);

// The record to store for `value` (none: a new project with a fresh v4 uuid)
// with the given texts; created now unless the value has a creation time,
// updated now.
agent::ProjectEntity agentProjectFromZoltProject(const std::optional<ZoltProject> &value,
                                                 std::optional<QString> spaceId, QString title,
                                                 std::optional<QString> description, std::optional<QString> workPath,
                                                 std::optional<QString> gitUrl);

} // namespace tavrio
