#include "local_store/src/database/pending_push_journal.h"

#include "local_store/src/database/console.h"

#include <SQLiteCpp/Database.h>

namespace local_store {

const QStringList &PendingPushJournal::tables()
{
    static const QStringList names{
        QStringLiteral("zolt_note"),           QStringLiteral("zolt_doc_repository"),
        QStringLiteral("zolt_doc_group"),      QStringLiteral("zolt_doc_node"),
        QStringLiteral("zolt_doc_node_content"), QStringLiteral("zolt_task"),
        QStringLiteral("zolt_task_node"),      QStringLiteral("zolt_task_node_note"),
        QStringLiteral("zolt_task_node_file"), QStringLiteral("zolt_task_node_issue"),
        QStringLiteral("zolt_task_node_link"), QStringLiteral("zolt_task_node_record"),
        QStringLiteral("zolt_link"),           QStringLiteral("zolt_link_set"),
        QStringLiteral("zolt_file_info"),      QStringLiteral("zolt_tag"),
    };
    return names;
}

void PendingPushJournal::install(SQLite::Database &db)
{
    // Numbers only grow, so those left by earlier runs stay apart from ours.
    db.exec("CREATE TABLE IF NOT EXISTS zolt_pending_push(seq INTEGER PRIMARY KEY AUTOINCREMENT, "
            "tableName TEXT NOT NULL, uuid TEXT NOT NULL)");
    db.exec("CREATE INDEX IF NOT EXISTS zolt_pending_push_row ON zolt_pending_push(tableName, uuid)");
    // Temporary objects live with this connection: whether the job running
    // now writes received rows, and the last entry an earlier run left.
    db.exec("CREATE TEMP TABLE IF NOT EXISTS pending_push_mode(received INTEGER NOT NULL, "
            "startSeq INTEGER NOT NULL)");
    db.exec("INSERT INTO temp.pending_push_mode SELECT 0, (SELECT coalesce(max(seq), 0) FROM main.zolt_pending_push) "
            "WHERE NOT EXISTS (SELECT 1 FROM temp.pending_push_mode)");
    for (const QString &table : tables()) {
        // The names come from the fixed list above.
        const std::string name = table.toStdString();
        for (const char *event : {"INSERT", "UPDATE"}) {
            const std::string sql = std::string("CREATE TEMP TRIGGER IF NOT EXISTS pending_push_") + name + "_" + event
                + " AFTER " + event + " ON main." + name
                + " WHEN NEW.uuid IS NOT NULL AND (SELECT received FROM temp.pending_push_mode) = 0"
                  " BEGIN INSERT INTO zolt_pending_push(tableName, uuid) VALUES('"
                + name + "', NEW.uuid); END";
            try {
                db.exec(sql);
            } catch (const std::exception &e) {
                // A file without that table (an older or foreign one) has nothing to journal there.
                printLine(QStringLiteral("[LocalDatabase] 无法记录待推送的 ") + table + QStringLiteral(": ")
                          + QString::fromUtf8(e.what()));
            }
        }
    }
}

PendingPushJournal::ReceivedWrites::ReceivedWrites(SQLite::Database &db) : _db(db)
{
    _db.exec("UPDATE temp.pending_push_mode SET received = 1");
}

PendingPushJournal::ReceivedWrites::~ReceivedWrites()
{
    try {
        _db.exec("UPDATE temp.pending_push_mode SET received = 0");
    } catch (...) {
        // A failed reset only journals too much; the rows are pushed once more.
    }
}

} // namespace local_store
