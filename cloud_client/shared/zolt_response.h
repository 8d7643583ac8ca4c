#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace cloud_client {

// Result of most endpoint calls and of the local repositories' operations.
// Unlike the entity records it writes every key, null included.
struct ZoltResponse
{
    qint64 code = 0;
    std::optional<QString> message = std::nullopt;
    std::optional<QString> error = std::nullopt;
    // Taken over as it came; its keys depend on the operation.
    std::optional<base::Json> data = std::nullopt;

    static constexpr const char *className = "ZoltResponse";
    static ZoltResponse fromJson(const base::Json &json);
    base::Json toJson() const;
    // ZoltResponse{code: 500, message: uuid is required, error: null, data: null}
    QString toString() const;
};

// A JSON value in the "key: value" form that logs and toasts print.
QString plainText(const base::Json &value);

} // namespace cloud_client
