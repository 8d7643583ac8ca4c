#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// `message` with every occurrence of `secret` masked: a provider's error
// text may echo the key it refused, and toasts are also written to the log.
QString withoutSecret(const QString &message, const std::optional<QString> &secret);

} // namespace tavrio
