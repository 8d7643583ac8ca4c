#pragma once

#include "app/service/sync/received_row_buffers.h"
#include "app/service/sync/received_rows_merger.h"
#include "backup/src/service/data/zoltbak_data_receiver.h"

#include <memory>
#include <optional>

namespace tavrio {

// Applies the block lines of downloaded block files to one space. A merge
// failure fails the block, so the engine offers it again on a later download
// (merging the same rows twice changes nothing).
// One batch merges while the next lines are read and the next batch starts
// its own merge; everything is through when onReceiveEnd completes.
// A row its record cannot be read from is left out, and once the block's
// other rows are in, the block fails saying so: the sync reads failed, and
// the block comes again, readable once this device can read it.
class ZoltbakRowReceiver final : public backup::ZoltbakDataReceiver,
                                 public std::enable_shared_from_this<ZoltbakRowReceiver>
{
public:
    static constexpr qsizetype kFlushAbove = 500;
    // Tag relations are rebuilt once this many merged rows wait for it, not
    // only at the block's end: a block can hold every row of a space.
    static constexpr qsizetype kRebuildTagsFrom = 2000;

    explicit ZoltbakRowReceiver(QString spaceId, ReceivedRowsMerger merger = mergeReceivedRows);

    QCoro::Task<void> onReceive(QList<backup::ZoltbakDataLine> lines) override;
    QCoro::Task<void> onReceiveEnd() override;

private:
    QCoro::Task<void> dealRows(QString typeName);
    // Starts the merge of a buffer, then waits for the one started before.
    QCoro::Task<void> startDealing(QString typeName);
    // Waits for the merge in flight, rethrowing its failure.
    QCoro::Task<void> finishDealing();
    void dropBlock();

    QString _spaceId;
    ReceivedRowsMerger _merger;
    ReceivedRowBuffers _buffers;
    ReceivedTagTargets _tagTargets;
    std::optional<QCoro::Task<void>> _dealing;
    // Rows of this block left out, and the first of them.
    int _unreadable = 0;
    QString _firstUnreadable;
};

} // namespace tavrio
