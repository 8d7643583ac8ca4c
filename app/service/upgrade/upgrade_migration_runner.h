#pragma once

#include "app/service/upgrade/app_migration.h"

#include <memory>
#include <vector>

namespace tavrio {

// The registered data upgrades and the run of those between two versions.
class UpgradeMigrationRunner final
{
public:
    using Migrations = std::vector<std::shared_ptr<AppMigration>>;

    static const Migrations &migrations();
    // The largest registered version; 0 without any.
    static int currentVersion();
    // Runs the migrations above `from` up to `to`, lowest first; the first
    // failure stops the run and is raised.
    static QCoro::Task<void> run(int from, int to, QString spaceId);

    static void setMigrationsForTesting(Migrations migrations);
    static void resetForTesting();
};

} // namespace tavrio
