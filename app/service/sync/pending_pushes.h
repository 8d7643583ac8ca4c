#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace tavrio {

// The space database's journal of rows committed on this device that the
// change log may not hold yet (filled in the rows' own transactions).
class PendingPushes final
{
public:
    // uuid and row time of each pushed row that has a uuid.
    using Versions = QList<QPair<QString, qint64>>;
    static Versions versionsOf(const std::vector<base::Json> &rows);

    // The rows' block lines are written, or the space keeps no change log:
    // their entries go, unless the database holds a newer version by now.
    static QCoro::Task<void> settle(QString spaceId, ZoltbakDataType type, Versions versions);

    // Rows still owed, of one kind, read back in the shape their services push.
    struct Owed
    {
        ZoltbakDataType type;
        QString table;
        QStringList uuids;
        qint64 upToSeq = 0;
        std::vector<base::Json> rows;
    };
    // The oldest rows of one kind that earlier runs left owed (entries made
    // before the database was opened), at most `limit`; none when nothing is
    // left. Entries of rows no longer in their table are dropped on the way.
    static QCoro::Task<std::optional<Owed>> nextOwed(QString spaceId, int limit);
    // The owed rows were pushed: their entries up to the read go.
    static QCoro::Task<void> forget(QString spaceId, Owed owed);
    static QCoro::Task<int> count(QString spaceId);
};

} // namespace tavrio
