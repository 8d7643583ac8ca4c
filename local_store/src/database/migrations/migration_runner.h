#pragma once

#include <memory>
#include <vector>

namespace SQLite {
class Database;
}

namespace local_store {

class Migration;

class MigrationRunner final
{
public:
    static MigrationRunner &instance();

    // The highest version of the list, 0 when it is empty.
    int currentVersion() const;
    const std::vector<std::unique_ptr<Migration>> &migrations() const { return _migrations; }

    // A new file: only the initial migration, which builds the latest schema.
    void runAll(SQLite::Database &db) const;
    // An older file: every migration above `oldVersion` up to `newVersion`, ascending.
    void run(SQLite::Database &db, int oldVersion, int newVersion) const;

    ~MigrationRunner();

private:
    MigrationRunner();
    std::vector<std::unique_ptr<Migration>> _migrations;
};

} // namespace local_store
