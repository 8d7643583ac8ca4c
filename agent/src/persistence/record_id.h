#pragma once

#include <QString>

namespace agent {

// Ids of todo topics, task items and spec items: "<prefix>_<ms>_<8 hex>".
// The time alone collided when two records were added in one millisecond and
// INSERT OR REPLACE then overwrote the first; the random part keeps them apart
// (also between devices).
QString makeRecordId(const QString &prefix);

} // namespace agent
