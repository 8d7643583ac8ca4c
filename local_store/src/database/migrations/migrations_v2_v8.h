/*
 * Supplies the macro that declares a migration class and uses it for versions 2 to 8.
 */
#pragma once

#include "local_store/src/database/migrations/migration.h"

namespace local_store {

// The macro stays defined after this header, and migrations_v24_v30.h relies on that. It ends with
// its own semicolon, so uses carry none. up() is only declared, so each new name needs a
// definition in a source file.
#define LOCAL_STORE_MIGRATION(Name, Version)                                                       \
    class Name final : public Migration                                                            \
    {                                                                                              \
    public:                                                                                        \
        int version() const override { return Version; }                                           \
        void up(SQLite::Database &db) override;                                                    \
    };

LOCAL_STORE_MIGRATION(V2UserTableMigration, 2)
LOCAL_STORE_MIGRATION(V3UserFieldsMigration, 3)
LOCAL_STORE_MIGRATION(V4SyncTablesMigration, 4)
LOCAL_STORE_MIGRATION(V5NoteServerMergeTimeMigration, 5)
LOCAL_STORE_MIGRATION(V6FileTablesMigration, 6)
LOCAL_STORE_MIGRATION(V7FileInfoSha256Migration, 7)
LOCAL_STORE_MIGRATION(V8FileInfoSyncFieldsMigration, 8)

} // namespace local_store
