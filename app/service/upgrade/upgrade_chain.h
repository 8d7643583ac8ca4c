#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrio {

// The start-up's upgrade of a space, followed, only when it succeeded, by the
// work that must not see old data (LAN auto-start, full synchronisation).
// A failure is printed by the upgrade service and stops the chain; it never
// leaves this call. Answers whether the follow-up ran.
QCoro::Task<bool> runUpgradeChain(QString spaceId, std::function<QCoro::Task<void>()> afterUpgrade);

} // namespace tavrio
