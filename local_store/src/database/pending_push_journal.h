#pragma once

#include <QString>
#include <QStringList>

namespace SQLite {
class Database;
}

namespace local_store {

// Rows committed on this device that the backup change log may not hold yet.
// Every write to a synchronised table adds (table, uuid) in the same
// transaction, so a process killed right after a commit still knows what it
// owes; the backup bridge removes the entries once the row's block line is
// written, and replays what is left when it starts.
class PendingPushJournal final
{
public:
    static constexpr const char *kTable = "zolt_pending_push";

    // The synchronised tables whose writes are journaled.
    static const QStringList &tables();
    // Creates the journal table when missing and, on this connection only,
    // the triggers that fill it (other programs writing the file are not
    // held to them). Entries up to `temp.pending_push_mode.startSeq` were
    // there when the connection opened: left by an earlier run.
    static void install(SQLite::Database &db);

    // Rows that arrived from another device are in that device's change log:
    // writes made while one of these lives are not journaled.
    class ReceivedWrites final
    {
    public:
        explicit ReceivedWrites(SQLite::Database &db);
        ~ReceivedWrites();
        ReceivedWrites(const ReceivedWrites &) = delete;
        ReceivedWrites &operator=(const ReceivedWrites &) = delete;

    private:
        SQLite::Database &_db;
    };
};

} // namespace local_store
