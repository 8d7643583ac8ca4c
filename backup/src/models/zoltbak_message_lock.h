#pragma once

#include "base/json_util.h"

#include <QByteArray>

#include <optional>

namespace backup {

// The 16-byte "msg.lock" object: two signed big-endian 64-bit times.
struct ZoltbakMessageLock
{
    std::optional<qint64> timestamp;
    std::optional<qint64> msgTimestamp;

    QByteArray toBytes() const;
    static ZoltbakMessageLock fromBytes(const QByteArray &bytes);
    base::Json toJson() const;
    static ZoltbakMessageLock fromJson(const base::Json &json);
};

} // namespace backup
