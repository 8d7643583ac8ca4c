#pragma once

#include "local_store/src/database/migrations/migration.h"

namespace local_store {

// New files only: every table in its latest form and the full index list.
class V1InitialMigration final : public Migration
{
public:
    int version() const override { return 1; }
    void up(SQLite::Database &db) override;
};

} // namespace local_store
