#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/error.h"
#include "base/json_util.h"

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <vector>

namespace tavrio {

// Hands rows that arrived from another device to the content service that
// owns their kind. Project kinds are never merged: project tables stay local.
using ReceivedRowsMerger =
    std::function<QCoro::Task<void>(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows)>;

// Some rows could not be read as their records: the others were merged.
class UnreadableRowsError final : public base::Error
{
public:
    UnreadableRowsError(int count, QString first);
    int count;
    // Kind, uuid and why, of the first of them.
    QString first;
};

bool isMergedKind(ZoltbakDataType type);
// Rows whose records cannot be read are left out, each logged; the others are
// merged, and then UnreadableRowsError says how many were left out.
QCoro::Task<void> mergeReceivedRows(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows);
// Builds the note search index that mergeReceivedRows let go while filling an
// empty note table; called once a download is through, whatever its outcome.
QCoro::Task<void> restoreHeldNoteSearch(QString spaceId);

// Uuids of received rows of the kinds with a tag target, whose tag relations
// are rebuilt after a batch.
class ReceivedTagTargets final
{
public:
    void collect(ZoltbakDataType type, const std::vector<base::Json> &rows);
    bool isEmpty() const;
    // The ids waiting for the next rebuild, of all kinds.
    qsizetype size() const;
    // Scans the kinds in ZoltbakDataType order and forgets the ids.
    QCoro::Task<void> rebuild(QString spaceId);

private:
    std::array<QSet<QString>, kZoltbakDataTypeCount> _ids;
};

} // namespace tavrio
