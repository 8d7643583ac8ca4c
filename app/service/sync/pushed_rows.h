#pragma once

#include "app/service/sync/data_kind.h"
#include "base/sql/sql.h"

#include <optional>
#include <vector>

namespace tavrio {

// A stored row as its kind's service pushes it, and the uuid of the row of
// the kind's own table it stands for (the key the pending-push journal keeps).
struct PushedRow
{
    QString key;
    base::Json row;
    // Why the stored row could not take that form; `row` is null then.
    std::optional<QString> error;
};

// Inside the database's job. `where` and `tail` (ORDER, LIMIT …) name the
// kind's table "k" and the pushed rows "p"; both come from this program, the
// values go in `args`.
std::vector<PushedRow> readPushedRows(SQLite::Database &db, const DataKind &kind, const QString &where,
                                      const base::sql::Args &args = {}, const QString &tail = {});

} // namespace tavrio
