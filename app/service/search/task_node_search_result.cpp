/*
 * Builds a task item hit; the card texts are read first because the base is initialised before
 * source takes over the item.
 */
#include "app/service/search/task_node_search_result.h"

#include "app/service/search/search_time.h"

#include <utility>

namespace tavrio::global_search {

TaskNodeSearchResult::TaskNodeSearchResult(cloud_client::ZoltTaskNode item)
    : SearchResult(item.uuid.toString(), item.name.value_or(kDefaultName), item.description.value_or(QString()), kType,
                   toLocalDateTime(item.createTime))
    , source(std::move(item))
{
}

} // namespace tavrio::global_search
