#pragma once

#include "base/json_util.h"

#include <QString>

namespace cloud_client {

// Request of the server's unified query over one of its tables.
struct UnifiedQueryRequest
{
    QString dataType;
    qint64 page = 1;
    qint64 pageSize = 20;

    static constexpr const char *className = "UnifiedQueryRequest";
    // A missing or null key takes the default: "", 1, 20.
    static UnifiedQueryRequest fromJson(const base::Json &json);
    base::Json toJson() const;
};

} // namespace cloud_client
