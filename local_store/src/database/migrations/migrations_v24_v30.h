/*
 * Declares the migrations for versions 24 to 30 through the LOCAL_STORE_MIGRATION macro, which
 * this header takes from migrations_v2_v8.h. Each class answers its version number and leaves up()
 * to be defined elsewhere; a free function supplies text for version 28.
 */
#pragma once

#include "local_store/src/database/migrations/migrations_v2_v8.h"

#include <optional>

namespace local_store {

LOCAL_STORE_MIGRATION(V24TaskNodeNullableTaskIdMigration, 24)
LOCAL_STORE_MIGRATION(V25SyncTaskDeletableMigration, 25)
LOCAL_STORE_MIGRATION(V26AiEmployeeTablesMigration, 26)
LOCAL_STORE_MIGRATION(V27AiEmployeeRepairMigration, 27)
LOCAL_STORE_MIGRATION(V28SessionProviderConfigMigration, 28)
LOCAL_STORE_MIGRATION(V29AiEmployeeDeviceBindMigration, 29)
LOCAL_STORE_MIGRATION(V30ProjectGitUrlMigration, 30)

// The provider configuration text that version 28 stores for a session.
QString sessionProviderConfigJson(const QString &type, const QString &model, const QString &apiKey,
                                  const std::optional<QString> &baseUrl);

} // namespace local_store
