/*
 * Stores the card values a concrete hit passes up; the members are const, so a hit does not change
 * once it is built.
 */
#include "app/service/search/search_result.h"

#include <utility>

namespace tavrio::global_search {

SearchResult::SearchResult(QString uuid, QString name, QString description, QString type,
                           std::optional<QDateTime> createTime)
    : uuid(std::move(uuid))
    , name(std::move(name))
    , description(std::move(description))
    , type(std::move(type))
    , createTime(std::move(createTime))
{
}

SearchResult::~SearchResult() = default;

} // namespace tavrio::global_search
