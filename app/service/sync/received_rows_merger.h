#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace tavrio {

// Hands rows that arrived from another device to the content service that
// owns their kind. Project kinds are never merged: project tables stay local.
using ReceivedRowsMerger =
    std::function<QCoro::Task<void>(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows)>;

bool isMergedKind(ZoltbakDataType type);
QCoro::Task<void> mergeReceivedRows(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows);

// Uuids of received notes, document repositories, document nodes and tasks,
// whose tag relations are rebuilt after a batch.
class ReceivedTagTargets final
{
public:
    void collect(ZoltbakDataType type, const std::vector<base::Json> &rows);
    bool isEmpty() const;
    // Scans the four kinds in a fixed order and forgets the ids.
    QCoro::Task<void> rebuild(QString spaceId);

private:
    QSet<QString> _noteIds;
    QSet<QString> _repositoryIds;
    QSet<QString> _nodeIds;
    QSet<QString> _taskIds;
};

} // namespace tavrio
