/*
 * Builds a document hit; the base copies its card values out of the item before the item is moved
 * into source.
 */
#include "app/service/search/doc_search_result.h"

#include "app/service/search/search_time.h"

#include <utility>

namespace tavrio::global_search {

DocSearchResult::DocSearchResult(cloud_client::DuvuZirNodeContent item)
    : SearchResult(item.uuid.toString(), item.title.value_or(kDefaultName), item.previewContent.value_or(QString()), kType,
                   toLocalDateTime(item.createTime))
    , source(std::move(item))
{
}

} // namespace tavrio::global_search
