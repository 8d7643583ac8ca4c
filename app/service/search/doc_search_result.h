/*
 * Declares the search hit for documents: the common card fields plus the complete cloud record,
 * kept const for whoever opens the hit.
 */
#pragma once

#include "app/service/search/search_result.h"
#include "cloud_client/src/protocol/doc_records.h"

namespace tavrio::global_search {

class DocSearchResult final : public SearchResult
{
public:
    static inline const QString kType = QStringLiteral("文档");
    static inline const QString kDefaultName = QStringLiteral("未命名文档");

    explicit DocSearchResult(cloud_client::DuvuZirNodeContent source);

    const cloud_client::DuvuZirNodeContent source;
};

} // namespace tavrio::global_search
