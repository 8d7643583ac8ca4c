#pragma once

#include "base/sql/row_map.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <limits>
#include <optional>

namespace tavrio {

// Reads every row of one table of a space's database, a page at a time by
// ascending id, so a large space is never held whole. `condition`, an SQL
// condition on the row as `t`, leaves out the rows it does not hold for.
class SpaceRowPages final
{
public:
    SpaceRowPages(QString databasePath, QString table, bool liveOnly, QString condition = {});
    // The next page; empty once every row was read.
    QCoro::Task<QList<base::RowMap>> next();

    static constexpr int kPageSize = 500;

private:
    QString _path;
    QString _table;
    bool _liveOnly;
    QString _condition;
    qint64 _lastId = std::numeric_limits<qint64>::min();
    bool _done = false;
};

// COUNT(*) of live rows (deleted = 0) of a table that meet `condition` (on
// the row as `t`, as for SpaceRowPages); throws what the query throws.
QCoro::Task<qint64> countLiveRows(QString databasePath, QString table, QString condition = {});

} // namespace tavrio
