#pragma once

#include "agent/src/persistence/migrations/migration.h"

#include <vector>

namespace agent::agentdb {

// The chain V1 ... V22, in version order.
const std::vector<const Migration *> &allMigrations();

} // namespace agent::agentdb
