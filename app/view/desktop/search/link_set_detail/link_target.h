#pragma once

#include <QString>

#include <optional>

namespace tavrio {

namespace global_search {
class SearchResult;
}

// What a new link points at, taken from a search hit or a quick creation.
struct LinkTarget
{
    std::optional<QString> type;
    std::optional<QString> targetUuid;
    QString title;
    // Empty text is stored as none.
    QString description;

    // A note hit links the note, a document hit its node, a task hit its
    // task; a task item hit links the task it belongs to, as the search
    // opens it there.
    static LinkTarget fromSearchResult(const global_search::SearchResult &hit);
};

} // namespace tavrio
