#pragma once

#include "base/sql/row_map.h"
#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

namespace local_store {

// One statement on the space file of path, each row read into a record on the file's
// thread: thousands of large rows read on the UI thread would block it.
template <typename Record>
QCoro::Task<QList<Record>> queryRecords(QString path, QString sqlText, QList<base::SqlValue> args,
                                        Record (*decode)(const base::RowMap &))
{
    auto db = co_await LocalDatabase::getInstance(path);
    auto job = [sqlText, args, decode](SQLite::Database &raw) {
        const QList<base::RowMap> rows = base::sql::query(raw, sqlText, args);
        QList<Record> out;
        out.reserve(rows.size());
        for (const base::RowMap &r : rows)
            out << decode(r);
        return out;
    };
    co_return co_await db->run(std::move(job));
}

} // namespace local_store
