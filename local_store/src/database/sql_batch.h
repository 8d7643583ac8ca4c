#pragma once

#include "base/sql/sql.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace SQLite {
class Database;
}

namespace local_store {

// Statements collected and committed together in one transaction; the same
// statement text is prepared once and bound again for each row.
class SqlBatch final
{
public:
    SqlBatch();
    ~SqlBatch();
    SqlBatch(const SqlBatch &);
    SqlBatch &operator=(const SqlBatch &);
    SqlBatch(SqlBatch &&) noexcept;
    SqlBatch &operator=(SqlBatch &&) noexcept;

    void insert(const QString &table, const base::RowMap &row, base::sql::Conflict conflict = base::sql::Conflict::None);
    // A row received from another device: replaces the stored row of its
    // uuid unless that one is newer by updateTime, an edit made here after
    // the merge decided. Checked in the statement itself, so no edit can
    // slip in between.
    void insertUnlessNewer(const QString &table, const base::RowMap &row);
    void update(const QString &table, const base::RowMap &values, const QString &where,
                const base::sql::Args &whereArgs);
    void execute(const QString &sqlText, const base::sql::Args &args = {});
    qsizetype size() const { return _ops.size(); }

    // All or nothing: the first failing statement rolls back the whole batch.
    void commit(SQLite::Database &db) const;
    // The batch writes rows received from another device: they are not
    // journaled as owed to this device's change log.
    void markReceived() { _received = true; }

private:
    struct Op
    {
        std::shared_ptr<const std::string> sql; // shared by the ops of one statement
        base::sql::Args args;
    };
    void append(const QString &sqlText, base::sql::Args args);

    QList<Op> _ops;
    QString _lastSql;
    // The statement of the last insert, so rows of one shape skip rebuilding it.
    QString _lastTable;
    QStringList _lastKeys;
    base::sql::Conflict _lastConflict = base::sql::Conflict::None;
    bool _received = false;
};

} // namespace local_store
