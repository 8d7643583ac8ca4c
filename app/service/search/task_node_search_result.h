/*
 * Declares the search hit for task items; its card title comes from the record's name, and the
 * whole record stays available as source.
 */
#pragma once

#include "app/service/search/search_result.h"
#include "cloud_client/src/protocol/task_records.h"

namespace tavrio::global_search {

class TaskNodeSearchResult final : public SearchResult
{
public:
    static inline const QString kType = QStringLiteral("任务项");
    static inline const QString kDefaultName = QStringLiteral("未命名任务项");

    explicit TaskNodeSearchResult(cloud_client::ZoltTaskNode source);

    const cloud_client::ZoltTaskNode source;
};

} // namespace tavrio::global_search
