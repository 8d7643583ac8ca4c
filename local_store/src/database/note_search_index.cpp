#include "local_store/src/database/note_search_index.h"

#include "base/sql/schema.h"
#include "local_store/src/database/console.h"
#include "local_store/src/services/note_list_order.h"

#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace local_store {

void NoteSearchIndex::install(SQLite::Database &db)
{
    if (!base::sql::tableExists(db, QStringLiteral("zolt_note")))
        return;
    try {
        // Lists are read in a sort mode's order and stop at a page: these walk them in order.
        db.exec("CREATE INDEX IF NOT EXISTS idx_note_deleted_createTime ON zolt_note(deleted, createTime)");
        db.exec("CREATE INDEX IF NOT EXISTS idx_note_deleted_updated ON zolt_note(deleted, COALESCE(updateTime, "
                "createTime))");
        db.exec(QString(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_note_deleted_title ON zolt_note(deleted, ")
                        + noteTitleSortSql(QStringLiteral("title")) + QLatin1Char(')'))
                    .toStdString());
        // One transaction: an index left half filled by a crash would be
        // taken as whole and miss rows.
        base::sql::transaction(db, base::sql::Begin::Immediate, [&db] {
            if (!base::sql::tableExists(db, QString::fromLatin1(kTable))) {
                db.exec("CREATE VIRTUAL TABLE zolt_note_fts USING fts5(title, textContent, content='zolt_note', "
                        "content_rowid='id', tokenize='trigram')");
                db.exec("INSERT INTO zolt_note_fts(zolt_note_fts) VALUES('rebuild')");
            }
            // Stored in the file, so every writer of it keeps the index in step.
            db.exec("CREATE TRIGGER IF NOT EXISTS zolt_note_fts_insert AFTER INSERT ON zolt_note BEGIN "
                    "INSERT INTO zolt_note_fts(rowid, title, textContent) VALUES (new.id, new.title, new.textContent); "
                    "END");
            db.exec("CREATE TRIGGER IF NOT EXISTS zolt_note_fts_delete AFTER DELETE ON zolt_note BEGIN "
                    "INSERT INTO zolt_note_fts(zolt_note_fts, rowid, title, textContent) "
                    "VALUES ('delete', old.id, old.title, old.textContent); END");
            db.exec("CREATE TRIGGER IF NOT EXISTS zolt_note_fts_update AFTER UPDATE OF title, textContent ON "
                    "zolt_note BEGIN INSERT INTO zolt_note_fts(zolt_note_fts, rowid, title, textContent) "
                    "VALUES ('delete', old.id, old.title, old.textContent); "
                    "INSERT INTO zolt_note_fts(rowid, title, textContent) VALUES (new.id, new.title, "
                    "new.textContent); END");
        });
    } catch (const std::exception &e) {
        printLine(QStringLiteral("[LocalDatabase] 无法建立笔记搜索索引，搜索将逐行查找: ")
                  + QString::fromUtf8(e.what()));
    }
}

bool NoteSearchIndex::dropWhileEmpty(SQLite::Database &db)
{
    if (!base::sql::tableExists(db, QString::fromLatin1(kTable)))
        return false;
    // Checked and dropped in one transaction, so no row slips in between.
    return base::sql::transaction(db, base::sql::Begin::Immediate, [&db] {
        SQLite::Statement any(db, "SELECT 1 FROM zolt_note LIMIT 1");
        if (any.executeStep())
            return false;
        // The triggers first: they would fail every insert without the index.
        db.exec("DROP TRIGGER IF EXISTS zolt_note_fts_insert");
        db.exec("DROP TRIGGER IF EXISTS zolt_note_fts_delete");
        db.exec("DROP TRIGGER IF EXISTS zolt_note_fts_update");
        db.exec("DROP TABLE zolt_note_fts");
        return true;
    });
}

bool NoteSearchIndex::covers(SQLite::Database &db, const QString &keyword)
{
    // Characters, not UTF-16 units: a trigram of a surrogate pair is one character.
    return keyword.toUcs4().size() >= kMinimumLength && base::sql::tableExists(db, QString::fromLatin1(kTable));
}

QString NoteSearchIndex::matchPhrase(const QString &keyword)
{
    // One quoted phrase: its characters are taken as they are, quotes doubled.
    QString quoted = keyword;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace local_store
