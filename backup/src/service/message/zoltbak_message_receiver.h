#pragma once

#include "backup/src/models/zoltbak_message.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <functional>
#include <memory>

namespace backup {

// Gets each message read from another device; completes when it is handled.
using ZoltbakMessageReceiverCallback = std::function<QCoro::Task<void>(ZoltbakMessage message)>;
// Receivers are held by identity, so one added twice is called once.
using ZoltbakMessageReceiver = std::shared_ptr<ZoltbakMessageReceiverCallback>;
using MessageReceivers = QList<ZoltbakMessageReceiver>;

} // namespace backup
