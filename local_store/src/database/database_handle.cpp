/*
 * Opens one SQLite file, brings its schema to the current version and runs jobs on it through an
 * executor. The constructor only records the path and gives the executor openVersioned as its way
 * to open the file. openVersioned compares the file's user_version with the migration runner's
 * version, then creates, upgrades or leaves the schema alone. Failures on that path reach the
 * caller as DatabaseOpenError.
 */
#include "local_store/src/database/database_handle.h"

#include "base/sql/sql.h"
#include "local_store/src/database/console.h"
#include "local_store/src/database/migrations/migration_runner.h"
#include "local_store/src/database/note_search_index.h"
#include "local_store/src/database/pending_push_journal.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QFileInfo>

namespace local_store {

DatabaseHandle::DatabaseHandle(QString path) : _state(std::make_shared<State>())
{
    // The path is copied into the state first, because the next line moves it away.
    _state->path = path.toStdString();
    _executor = std::make_unique<base::DbExecutor>(std::move(path), &DatabaseHandle::openVersioned);
}

DatabaseHandle::~DatabaseHandle() = default;

// Runs inside the transaction that openVersioned has begun, as does onUpgrade, so a throw undoes
// the migrations already done.
static void onCreate(SQLite::Database &db, int version)
{
    printLine(QStringLiteral("[LocalDatabase] Creating database, version: %1").arg(version));
    MigrationRunner::instance().runAll(db);
}

static void onUpgrade(SQLite::Database &db, int oldVersion, int newVersion)
{
    printLine(QStringLiteral("[LocalDatabase] Upgrading database from %1 to %2").arg(oldVersion).arg(newVersion));
    MigrationRunner::instance().run(db, oldVersion, newVersion);
}

std::unique_ptr<SQLite::Database> DatabaseHandle::openVersioned(const QString &path)
{
    const int target = MigrationRunner::instance().currentVersion();
    // Builds the exception without throwing it, so that callers write throw themselves.
    const auto fail = [&](const QString &why) {
        return DatabaseOpenError(
            QString(QStringLiteral("Cannot open database ") + path + QStringLiteral(": ") + why).toStdString());
    };
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw fail(QString(QStringLiteral("cannot create folder ") + folder));
    printLine(QStringLiteral("[LocalDatabase] Opening database: %1, target version: %2").arg(path).arg(target));

    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // A statement that meets a lock held by another connection waits up to 5 seconds before it
        // fails.
        db->setBusyTimeout(5000);
        const int stored = db->execAndGet("PRAGMA user_version").getInt();
        // A file written by a newer version keeps its version and schema.
        if (stored < target) {
            base::sql::begin(*db, base::sql::Begin::Exclusive);
            try {
                // SQLite reports user_version 0 for a new file. With target 5, a stored 0 creates,
                // 3 upgrades from 3 to 5, 5 does nothing and 6 only prints the message below.
                if (stored == 0)
                    onCreate(*db, target);
                else
                    onUpgrade(*db, stored, target);
                // Written in the same transaction as the schema, so the version and the tables
                // change together or not at all.
                db->exec("PRAGMA user_version = " + std::to_string(target));
                base::sql::commit(*db);
            } catch (...) {
                base::sql::rollback(*db);
                throw;
            }
        } else if (stored > target) {
            printLine(QStringLiteral("[LocalDatabase] Database version %1 is newer than %2, opened without migrating")
                          .arg(stored)
                          .arg(target));
        }
        // Only after a successful creation or upgrade, so a failed one leaves the file untouched.
        db->exec("PRAGMA journal_mode=WAL");
        // A file of a newer version keeps its schema as it is.
        if (stored <= target) {
            // Reached on every open of such a file, not only after a migration, so both installs
            // must cope with having run before.
            PendingPushJournal::install(*db);
            NoteSearchIndex::install(*db);
        }
    } catch (const DatabaseOpenError &) {
        // Passed on as it is, so the message does not get its prefix twice.
        throw;
    } catch (const std::exception &e) {
        throw fail(QString::fromUtf8(e.what()));
    }
    return db;
}

QCoro::Task<void> DatabaseHandle::open()
{
    // The empty job makes the executor reach a working database; if that throws, _opened is not
    // set.
    auto job = [](SQLite::Database &) {};
    co_await _executor->run(std::move(job));
    _opened = true;
}

QCoro::Task<void> DatabaseHandle::close()
{
    // Set before the await, so holders of the shared state see the closing while the executor is
    // still finishing.
    _state->closed = true;
    co_await _executor->close();
}

} // namespace local_store
