#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace backup {

struct ZoltbakMessage
{
    std::optional<QString> uuid;
    std::optional<QString> content;
    std::optional<qint64> timestamp;

    base::Json toJson() const;
    // Throws on a present value of the wrong kind.
    static ZoltbakMessage fromJson(const base::Json &json);
    QString toJsonString() const;
};

} // namespace backup
