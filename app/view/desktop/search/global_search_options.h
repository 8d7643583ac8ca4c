#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace tavrio {

namespace global_search {
class SearchResult;
}

// How the global search dialog opens: the starting day and type, a tag to
// search within, and who takes a picked hit (the hit's page opens when none).
struct GlobalSearchOptions
{
    std::optional<QDateTime> initialDate;
    std::optional<QString> initialType;
    std::function<void(const global_search::SearchResult &)> onResultTap;
    std::optional<QString> tag;
};

} // namespace tavrio
