#pragma once

#include "app/service/sync/received_row_buffers.h"
#include "app/service/sync/received_rows_merger.h"
#include "backup/src/models/zoltbak_message.h"

#include <qcoro/qcorotask.h>

namespace tavrio {

// Applies the rows of sync messages from other devices (message files or LAN
// peers) to one space: buffered per data type, merged through the content
// services at the end of a read or once 100 rows of a type have gathered.
class ZoltbakMessageReceiver final
{
public:
    static constexpr qsizetype kFlushSize = 100;

    explicit ZoltbakMessageReceiver(QString spaceId, ReceivedRowsMerger merger = mergeReceivedRows);

    // Whether the content was a readable sync message.
    QCoro::Task<bool> onMessage(backup::ZoltbakMessage message);
    QCoro::Task<void> onMessageEnd();

private:
    QCoro::Task<void> dealMessages(QString typeName);

    QString _spaceId;
    ReceivedRowsMerger _merger;
    ReceivedRowBuffers _buffers;
    ReceivedTagTargets _tagTargets;
};

} // namespace tavrio
