#pragma once

#include <QString>

#include <optional>

namespace tavrio::countdown_limit {

// The limit a typed minute count asks for: a whole number above 0, else none
// (the dialog then keeps the old limit). No upper bound.
std::optional<qint64> acceptedMinutes(const QString &text);

// The limit in whole minutes, as the chips compare it.
qint64 wholeMinutes(qint64 limitMs);

} // namespace tavrio::countdown_limit
