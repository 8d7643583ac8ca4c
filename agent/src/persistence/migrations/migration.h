#pragma once

#include <vector>

namespace SQLite {
class Database;
}

namespace agent::agentdb {

// One step of the agent database's schema chain. onUpgrade runs on the file's
// thread inside the write transaction that also sets user_version.
class Migration
{
public:
    virtual ~Migration() = default;
    virtual int version() const = 0;
    virtual void onUpgrade(SQLite::Database &db) const = 0;
};

#define AGENT_MIGRATION(N)                                                                                  \
    class V##N##Migration final : public Migration                                                          \
    {                                                                                                       \
    public:                                                                                                 \
        int version() const override { return N; }                                                          \
        void onUpgrade(SQLite::Database &db) const override;                                                \
    };

AGENT_MIGRATION(1) AGENT_MIGRATION(2) AGENT_MIGRATION(3) AGENT_MIGRATION(4) AGENT_MIGRATION(5)
AGENT_MIGRATION(6) AGENT_MIGRATION(7) AGENT_MIGRATION(8) AGENT_MIGRATION(9) AGENT_MIGRATION(10)
AGENT_MIGRATION(11) AGENT_MIGRATION(12) AGENT_MIGRATION(13) AGENT_MIGRATION(14) AGENT_MIGRATION(15)
AGENT_MIGRATION(16) AGENT_MIGRATION(17) AGENT_MIGRATION(18) AGENT_MIGRATION(19) AGENT_MIGRATION(20)
AGENT_MIGRATION(21) AGENT_MIGRATION(22) AGENT_MIGRATION(23)

#undef AGENT_MIGRATION

} // namespace agent::agentdb
