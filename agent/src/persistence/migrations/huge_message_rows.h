#pragma once

namespace SQLite {
class Database;
}

namespace agent::agentdb {

// Cuts, in place, the rows an older build stored with a tool's whole huge
// answer: each text of the row's metadata past one answer's bound is stored
// cut as a read would cut it, and a result group's text joined again from its
// results. The huge values are read a piece at a time and never held whole,
// so no later read of the chat holds them either.
void cutHugeMessageRows(SQLite::Database &db);

} // namespace agent::agentdb
