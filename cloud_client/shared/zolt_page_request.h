#pragma once

#include "base/json_util.h"

#include <QList>
#include <QString>

#include <optional>

namespace cloud_client {

// One filter of a page request: "searchKey", a column key or a fixed field.
struct ZoltPageFilter
{
    std::optional<QString> fn;
    // 1 for column filters chosen in a table header; null otherwise.
    std::optional<qint64> ft;
    std::optional<base::Json> fvList;

    static constexpr const char *className = "ZoltPageFilter";
    static ZoltPageFilter fromJson(const base::Json &json);
    base::Json toJson() const;
};

// A paged, filtered and sorted table query; page counts from 1.
struct ZoltPageRequest
{
    std::optional<qint64> page;
    std::optional<qint64> pageSize;
    std::optional<QString> key;
    std::optional<QString> orderKey;
    // "desc" sorts descending, anything else ascending.
    std::optional<QString> orderType;
    std::optional<QList<ZoltPageFilter>> globalFilters;
    std::optional<QList<ZoltPageFilter>> columnFilters;

    static constexpr const char *className = "ZoltPageRequest";
    static ZoltPageRequest fromJson(const base::Json &json);
    base::Json toJson() const;
};

} // namespace cloud_client
