#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace tavrio {

// What runs by itself for one space: its sync queue's timer and runner, its
// backup bridge with the message engine that polls the storage, and its AI
// employees' agents with their scheduled tasks. A space
// being deleted has them stopped first, so nothing writes into its folder
// once the folder is gone.
class SpaceEngines final
{
public:
    // How long stop() waits for work under way before it gives up waiting.
    static constexpr std::chrono::milliseconds kSettleBound{15000};

    // Never throws. Later lookups of the space make fresh engines, which only
    // run again for a space that is still listed.
    static QCoro::Task<void> stop(QString spaceId);
};

} // namespace tavrio
