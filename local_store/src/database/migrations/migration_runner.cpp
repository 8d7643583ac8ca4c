/*
 * Owns the ordered set of schema steps and applies them to a file. A new file goes through
 * runAll(), which uses the version 1 step alone; an older one goes through run(), which selects
 * the steps between two versions, sorts them and stops at the first that throws. The highest
 * registered version is what LocalDatabase reports as the schema version.
 */
#include "local_store/src/database/migrations/migration_runner.h"
#include "base/app_context.h"

#include "base/sql/sql.h"
#include "local_store/src/database/console.h"
#include "local_store/src/database/migrations/migrations_v13_v23.h"
#include "local_store/src/database/migrations/migrations_v24_v30.h"
#include "local_store/src/database/migrations/migrations_v2_v8.h"
#include "local_store/src/database/migrations/v1_initial_migration.h"

#include <QStringList>

#include <algorithm>

namespace local_store {

MigrationRunner &MigrationRunner::instance()
{
    base::AppContext::checkLookup("MigrationRunner");
    static MigrationRunner runner;
    return runner;
}

// Registering a step here is what makes it run, and a higher number also raises currentVersion().
// Numbers may have gaps, since run() selects by range: after 14 the next step is 16.
MigrationRunner::MigrationRunner()
{
    _migrations.push_back(std::make_unique<V1InitialMigration>());
    _migrations.push_back(std::make_unique<V2UserTableMigration>());
    _migrations.push_back(std::make_unique<V3UserFieldsMigration>());
    _migrations.push_back(std::make_unique<V4SyncTablesMigration>());
    _migrations.push_back(std::make_unique<V5NoteServerMergeTimeMigration>());
    _migrations.push_back(std::make_unique<V6FileTablesMigration>());
    _migrations.push_back(std::make_unique<V7FileInfoSha256Migration>());
    _migrations.push_back(std::make_unique<V8FileInfoSyncFieldsMigration>());
    _migrations.push_back(std::make_unique<V13ZoltFileInfoMigration>());
    _migrations.push_back(std::make_unique<V14SyncTaskMigration>());
    _migrations.push_back(std::make_unique<V16AiConfigFieldsMigration>());
    _migrations.push_back(std::make_unique<V20RepairMigration>());
    _migrations.push_back(std::make_unique<V21TagTablesMigration>());
    _migrations.push_back(std::make_unique<V22ProjectTablesMigration>());
    _migrations.push_back(std::make_unique<V23SkillFieldsMigration>());
    _migrations.push_back(std::make_unique<V24TaskNodeNullableTaskIdMigration>());
    _migrations.push_back(std::make_unique<V25SyncTaskDeletableMigration>());
    _migrations.push_back(std::make_unique<V26AiEmployeeTablesMigration>());
    _migrations.push_back(std::make_unique<V27AiEmployeeRepairMigration>());
    _migrations.push_back(std::make_unique<V28SessionProviderConfigMigration>());
    _migrations.push_back(std::make_unique<V29AiEmployeeDeviceBindMigration>());
    _migrations.push_back(std::make_unique<V30ProjectGitUrlMigration>());
}

// Defined here because the header only forward-declares Migration, and deleting the list needs the
// complete type.
MigrationRunner::~MigrationRunner() = default;

int MigrationRunner::currentVersion() const
{
    int v = 0;
    for (const auto &m : _migrations)
        v = std::max(v, m->version());
    return v;
}

// Later steps never run on a new file, so whatever a new migration adds must also be part of what
// version 1 builds.
void MigrationRunner::runAll(SQLite::Database &db) const
{
    base::sql::transaction(db, [&] {
        for (const auto &m : _migrations) {
            if (m->version() == 1) {
                m->up(db);
                // Leaves the lambda, not just the loop, so the transaction ends normally after
                // this one step.
                return;
            }
        }
    });
}

void MigrationRunner::run(SQLite::Database &db, int oldVersion, int newVersion) const
{
    if (oldVersion == newVersion)
        return;
    printLine(QStringLiteral("[MigrationRunner] Running migrations: %1 -> %2").arg(oldVersion).arg(newVersion));
    std::vector<Migration *> pending;
    for (const auto &m : _migrations) {
        // The lower bound is exclusive and the upper inclusive: 20 -> 23 selects 21, 22 and 23.
        // When oldVersion is the higher one nothing matches, so no step runs.
        if (m->version() > oldVersion && m->version() <= newVersion)
            pending.push_back(m.get());
    }
    QStringList versions;
    for (auto *m : pending)
        versions.append(QString::number(m->version()));
    printLine(QString(QStringLiteral("[MigrationRunner] Pending migrations: [") + versions.join(QStringLiteral(", "))
                      + QStringLiteral("]")));
    // Steps build on the tables of earlier ones, so they must run in ascending order wherever they
    // were registered. Equal versions would keep their registration order.
    std::stable_sort(pending.begin(), pending.end(),
                     [](Migration *a, Migration *b) { return a->version() < b->version(); });
    for (auto *m : pending) {
        printLine(QStringLiteral("[MigrationRunner] Running migration %1").arg(m->version()));
        try {
            m->up(db);
        } catch (const std::exception &e) {
            printLine(QStringLiteral("[MigrationRunner] Migration %1 failed: %2")
                          .arg(m->version())
                          .arg(QString::fromUtf8(e.what())));
            // Passed on unchanged so that the caller's transaction rolls back the steps already
            // completed as well. Errors swallowed by safeExecute() do not get this far.
            throw;
        }
        printLine(QStringLiteral("[MigrationRunner] Migration %1 completed").arg(m->version()));
    }
    printLine(QStringLiteral("[MigrationRunner] All migrations completed"));
}

} // namespace local_store
