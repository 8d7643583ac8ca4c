/*
 * Builds a note hit; an absent title gives the default name, while a title that is present but
 * empty stays empty.
 */
#include "app/service/search/note_search_result.h"

#include "app/service/search/search_time.h"

#include <utility>

namespace tavrio::global_search {

NoteSearchResult::NoteSearchResult(cloud_client::ZoltNote item)
    : SearchResult(item.uuid.toString(), item.title.value_or(kDefaultName), item.previewContent.value_or(QString()), kType,
                   toLocalDateTime(item.createTime))
    , source(std::move(item))
{
}

} // namespace tavrio::global_search
