#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"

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
};

} // namespace tavrio
