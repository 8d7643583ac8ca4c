/*
 * Declares the schema steps from version 13 to 23; numbers without an entry, such as 15, have no
 * step and an upgrade passes over them.
 */
#pragma once

#include "local_store/src/database/migrations/migrations_v2_v8.h"

namespace local_store {

LOCAL_STORE_MIGRATION(V13ZoltFileInfoMigration, 13)
LOCAL_STORE_MIGRATION(V14SyncTaskMigration, 14)
LOCAL_STORE_MIGRATION(V16AiConfigFieldsMigration, 16)
LOCAL_STORE_MIGRATION(V20RepairMigration, 20)
LOCAL_STORE_MIGRATION(V21TagTablesMigration, 21)
LOCAL_STORE_MIGRATION(V22ProjectTablesMigration, 22)
LOCAL_STORE_MIGRATION(V23SkillFieldsMigration, 23)

} // namespace local_store
