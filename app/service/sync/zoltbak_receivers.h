#pragma once

#include "backup/src/models/zoltbak_message.h"
#include "backup/src/service/data/zoltbak_data_receiver.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace tavrio {

// The two receivers of a space: rows of downloaded blocks, and messages read
// from other devices (buffered until the end of a read, then merged).
class ZoltbakReceivers
{
public:
    virtual ~ZoltbakReceivers() = default;
    virtual std::shared_ptr<backup::ZoltbakDataReceiver> rowReceiver() = 0;
    virtual QCoro::Task<void> onMessage(backup::ZoltbakMessage message) = 0;
    virtual QCoro::Task<void> onMessageEnd() = 0;
};

using ZoltbakReceiversFactory = std::function<std::shared_ptr<ZoltbakReceivers>(const QString &spaceId)>;

} // namespace tavrio
