#pragma once

#include "app/service/import/data_stats.h"
#include "app/service/sync/zoltbak_data_type.h"
#include "base/sql/row_map.h"

#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace tavrio {

// One data kind an importer copies, in the order all importers walk them:
// files first, notes last.
struct ImportKind
{
    ZoltbakDataType type;
    QString label;
    QString table;
    // What the step's log lines call the rows: "已导入 3 个任务节点".
    QString noun;
    // Kinds with rich content name the images they show.
    bool scansImages = false;
    // A cloud account's rows of the kind are asked of its server; its rows
    // in a database are read as their service pushes them (see readPushedRows).
    bool onServer = true;

    QString name() const { return zoltbakDataTypeName(type); }
    QString successText(qint64 n) const;
    QString failureText() const;
};

const std::vector<ImportKind> &importKinds();
const ImportKind &importKind(ZoltbakDataType type);
// The progress label of any kind, "数据" when none is current.
QString importKindLabel(std::optional<ZoltbakDataType> type);
// Counts per kind folded into the five counts of a source.
DataStats statsOfKindCounts(const QMap<ZoltbakDataType, qint64> &counts);

} // namespace tavrio
