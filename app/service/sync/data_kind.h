#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"
#include "base/sql/row_map.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace tavrio {

// Brings one received row's columns to the kinds the local records read.
using DataKindConverter = void (*)(base::Json &row);

// Stores received rows of one kind in a space; empty for kinds that stay local.
using DataKindMergeHandler = std::function<QCoro::Task<void>(QString spaceId, std::vector<base::Json> rows)>;

// Rows of the kind carry a tags text; their tag relations name `targetType`.
// `label` starts the scanner's progress lines.
struct DataKindTagTarget
{
    QString targetType;
    QString label;
    // Whole-space scans visit tables in ascending rank; the counts they
    // report depend on that order.
    int scanRank = 0;
};

// How a local-only space's rows of the kind go into the upload cache.
struct DataKindPacking
{
    // Kinds are packed in ascending rank.
    int rank = 0;
    bool liveRowsOnly = true;
    QString failureText;
};

// The record a kind's rows are read as, and the rows its service pushes.
struct DataKindRecordForm
{
    // Reads a converted row as the record its service stores; throws what
    // the record throws (a uuid that is no uuid, a date that is no date ...).
    void (*read)(const base::Json &row) = nullptr;
    // A stored row as its service pushes it: what the set-up upload and the
    // replay of owed rows send, so the other devices read them as any push.
    base::Json (*pushed)(const base::RowMap &row) = nullptr;
    // The fields the record reads as yes/no, and as date-times; none for
    // rows read as stored.
    const QStringList &(*yesNoFields)() = nullptr;
    const QStringList &(*timeFields)() = nullptr;
    // Where the pushed rows lie when they are not the kind's own table: an SQL
    // FROM clause joining the kind's table as "k" to the pushed rows as "p".
    QString pushedFrom;
};

// Everything the synchronisation knows about one kind of row; the content
// area owning the kind fills it in.
struct DataKind
{
    ZoltbakDataType type;
    // Sync messages, block lines, merge-store keys and change events carry it.
    QString wireName;
    // The local table; empty where the rows never leave this device's tables.
    QString table;
    DataKindConverter converter = nullptr;
    DataKindMergeHandler merge;
    std::optional<DataKindTagTarget> tagTarget;
    // Not packed when empty.
    std::optional<DataKindPacking> packing;
    // Every kind with a table has one.
    std::optional<DataKindRecordForm> record;

    // Brings a row from another device to the form its record reads. Older
    // homes sent stored rows, with 0 and 1 for yes and no and milliseconds
    // for times: in a field the record reads as yes/no, 0 and 1 are taken
    // (any other number is left for the record to refuse); in a time field,
    // a whole number is taken as milliseconds.
    void convertReceived(base::Json &row) const;
    // Why the record cannot be read from the received row, or none.
    std::optional<QString> unreadableReason(const base::Json &row) const;
    // "FROM …" naming the kind's table "k" and the rows its service pushes "p".
    QString pushedFromClause() const;
};

} // namespace tavrio
