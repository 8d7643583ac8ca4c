#pragma once

#include "base/json_util.h"

#include <QList>
#include <QString>

#include <optional>

namespace cloud_client {

// One filter of a page request: "searchKey", a column key or a fixed field.
struct ZoltPageFilter
{
    std::optional<QString> fn = std::nullopt;
    // 1 for column filters chosen in a table header; null otherwise.
    std::optional<qint64> ft = std::nullopt;
    std::optional<base::Json> fvList = std::nullopt;

    static constexpr const char *className = "ZoltPageFilter";
    static ZoltPageFilter fromJson(const base::Json &json);
    base::Json toJson() const;
};

// A paged, filtered and sorted table query; page counts from 1.
struct ZoltPageRequest
{
    std::optional<qint64> page = std::nullopt;
    std::optional<qint64> pageSize = std::nullopt;
    std::optional<QString> key = std::nullopt;
    std::optional<QString> orderKey = std::nullopt;
    // "desc" sorts descending, anything else ascending.
    std::optional<QString> orderType = std::nullopt;
    std::optional<QList<ZoltPageFilter>> globalFilters = std::nullopt;
    std::optional<QList<ZoltPageFilter>> columnFilters = std::nullopt;

    static constexpr const char *className = "ZoltPageRequest";
    static ZoltPageRequest fromJson(const base::Json &json);
    base::Json toJson() const;
};

} // namespace cloud_client
