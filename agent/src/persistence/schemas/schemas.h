#pragma once

namespace SQLite {
class Database;
}

// Table creators of the agent database; each runs inside a migration's write
// transaction and uses CREATE ... IF NOT EXISTS, so rerunning one is harmless.
namespace agent {

struct EmployeeSchema { static void create(SQLite::Database &db); };
struct SessionSchema { static void create(SQLite::Database &db); };
struct MessageSchema { static void create(SQLite::Database &db); };
struct SkillSchema { static void create(SQLite::Database &db); };
struct DeviceConfigSchema { static void create(SQLite::Database &db); };
struct ScheduledTaskSchema { static void create(SQLite::Database &db); };
struct SyncWatermarkSchema { static void create(SQLite::Database &db); };
struct SessionSummarySchema
{
    static void create(SQLite::Database &db);
    // Adds the four request columns and their indexes where a file lacks them.
    static void ensurePendingColumns(SQLite::Database &db);
};
struct FileOperationSchema { static void create(SQLite::Database &db); };
struct TodoTopicSchema
{
    static void create(SQLite::Database &db);
    static void _ensureColumn(SQLite::Database &db, const char *table, const char *column, const char *definition);
};
struct TodoTaskItemSchema { static void create(SQLite::Database &db); };
struct GlobalSkillSchema { static void create(SQLite::Database &db); };
struct ProjectSchema { static void create(SQLite::Database &db); };

// Column lists shared by the creators and the table rebuilds of the migrations.
namespace schema_sql {
extern const char *const kEmployeesColumns;
extern const char *const kSyncWatermarkColumns;
extern const char *const kSpecItemsV13Columns;
} // namespace schema_sql

} // namespace agent
