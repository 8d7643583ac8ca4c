#pragma once

#include <QString>

namespace SQLite {
class Database;
}

namespace local_store {

// The notes' titles and text in a trigram index, so a substring search of
// three or more characters reads the matching rows instead of every row. The
// index only narrows the rows: the search keeps its LIKE test, so the hits are
// those of the plain scan.
class NoteSearchIndex final
{
public:
    static constexpr const char *kTable = "zolt_note_fts";
    // A trigram index answers only for phrases of at least three characters.
    static constexpr qsizetype kMinimumLength = 3;

    // Creates the index, fills it from the stored notes and adds the triggers
    // that keep it in step, when the file has none yet; also the indexes the
    // note list's orders read. A SQLite without FTS5 leaves the plain scan.
    static void install(SQLite::Database &db);
    // A file whose note table is empty, about to take a whole space from
    // another device, builds the index in one pass afterwards instead of row
    // by row: kept up per row it costs more than the rows themselves. Drops
    // the index and its triggers when the table has no rows and says whether
    // it did; install() builds them again. Meanwhile searches take the plain
    // scan (covers() is false), and a file opened again builds the index.
    static bool dropWhileEmpty(SQLite::Database &db);
    // Whether the index can answer keyword on this connection.
    static bool covers(SQLite::Database &db, const QString &keyword);
    // The MATCH argument that finds every row containing keyword.
    static QString matchPhrase(const QString &keyword);
};

} // namespace local_store
