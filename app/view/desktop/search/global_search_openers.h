#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QVariantMap>

#include <variant>

class QWidget;

namespace tavrio {

namespace global_search {
class SearchResult;
}

// What the tag link dialog hands on for a picked hit: the hit's source
// record, or nothing for a task item.
using SearchPickRecord = std::variant<std::monostate, cloud_client::ZoltNote, cloud_client::DuvuZirNodeContent,
                                      cloud_client::DuvuZirRepository, QVariantMap>;

// Opens a hit's page through the page history: the note, the document's group
// at its node, the task, or the task at its item. Hits that carry no way
// there (a document without group, an item without task) open nothing.
void _defaultOpen(QWidget *context, const global_search::SearchResult &hit);

// Replaces the current route with the picked record's page: "/note/detail/",
// "/doc/repo/" for a repository, "/task/detail/" for a task map; a document
// content opens its group at its node as a hit would; nothing else opens.
void _openResult(QWidget *context, const SearchPickRecord &record);

// The record a tag link pick hands on for a hit.
SearchPickRecord pickRecordOf(const global_search::SearchResult &hit);

} // namespace tavrio
