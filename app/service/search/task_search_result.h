#pragma once

#include "app/service/search/search_result.h"

#include <QVariantMap>

namespace tavrio::global_search {

// A task hit, built from the task row map (taskRowMap) that it keeps as its
// source; "tags" and "isCompleted" stay there for the card.
class TaskSearchResult final : public SearchResult
{
public:
    static inline const QString kType = QStringLiteral("任务");
    static inline const QString kDefaultName = QStringLiteral("未命名任务");

    // Throws std::invalid_argument when "uuid" is not text or "createTime" is
    // neither a date-time nor null.
    explicit TaskSearchResult(QVariantMap source);

    const QVariantMap source;
};

} // namespace tavrio::global_search
