#pragma once

#include "backup/src/models/zoltbak_data_line.h"

#include <qcoro/qcorotask.h>

#include <QList>

namespace backup {

// Takes the lines of downloaded blocks, in batches of at most 500 per block.
class ZoltbakDataReceiver
{
public:
    virtual ~ZoltbakDataReceiver();
    virtual QCoro::Task<void> onReceive(QList<ZoltbakDataLine> lines) = 0;
    // Once after the last batch of each block, also for an empty block.
    virtual QCoro::Task<void> onReceiveEnd() = 0;
};

} // namespace backup
